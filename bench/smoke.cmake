# A quick pass of the generator and the benchmark over a tiny corpus: the
# generator must give the same bytes for the same seed, and the benchmark
# must run every goal and meet the ones on opens, bytes and memory.
foreach(var MAKE_CORPUS BENCH WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Pages both under and over 64 KiB, so that both read rules are exercised.
set(corpus_args --pages 60 --seed 7 --min-bytes 512 --max-bytes 98304)
foreach(copy a b)
  execute_process(COMMAND "${MAKE_CORPUS}" "${WORK}/${copy}" ${corpus_args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_corpus failed (${rc}): ${out}${err}")
  endif()
endforeach()

# A second run into a used folder must refuse rather than mix two corpora.
execute_process(COMMAND "${MAKE_CORPUS}" "${WORK}/a" ${corpus_args}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "make_corpus wrote into a folder that already held a corpus")
endif()

file(GLOB_RECURSE files_a RELATIVE "${WORK}/a" LIST_DIRECTORIES false "${WORK}/a/*")
file(GLOB_RECURSE files_b RELATIVE "${WORK}/b" LIST_DIRECTORIES false "${WORK}/b/*")
list(SORT files_a)
list(SORT files_b)
if(NOT files_a STREQUAL files_b)
  message(FATAL_ERROR "the same seed gave different file names")
endif()
set(small 0)
set(large 0)
foreach(f IN LISTS files_a)
  file(SHA256 "${WORK}/a/${f}" ha)
  file(SHA256 "${WORK}/b/${f}" hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "the same seed gave different bytes in ${f}")
  endif()
  file(SIZE "${WORK}/a/${f}" size)
  if(f MATCHES "^pages/p")
    if(size GREATER 65536)
      math(EXPR large "${large} + 1")
    else()
      math(EXPR small "${small} + 1")
    endif()
  endif()
endforeach()
if(small EQUAL 0 OR large EQUAL 0)
  message(FATAL_ERROR "the smoke corpus lacks pages on one side of 64 KiB (${small} / ${large})")
endif()

# 8 MiB on one line is well past the 4 MiB bound: a reader that held a whole
# line would fail here.
execute_process(COMMAND "${BENCH}" --corpus "${WORK}/a" --rounds 1 --big-mib 8 --work "${WORK}/scratch" --strict
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bench_engine failed (${rc})")
endif()
foreach(goal "1 one open per page" "2 bytes read, pages <= 64 KiB" "3 memory" "4 builder Run / floor" "5 job")
  string(FIND "${out}" "${goal}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bench_engine printed no row for \"${goal}\"")
  endif()
endforeach()
file(GLOB leftovers "${WORK}/scratch/*")
if(leftovers)
  message(FATAL_ERROR "bench_engine left scratch files behind: ${leftovers}")
endif()
file(REMOVE_RECURSE "${WORK}")
