# A quick pass of the generator and the benchmark over a tiny corpus: the
# generator must give the same bytes for the same seed, the benchmark must
# run every goal and meet the ones on opens, bytes and memory, and the
# catalogues it writes must have the bytes they have always had.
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
    --reference "${WORK}/catalogues" --sort-titles 5000
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bench_engine failed (${rc})")
endif()
foreach(goal "1 one open per page" "2 bytes read, pages <= 64 KiB" "3 memory" "4 floor + the calls every run needs"
    "4 builder, job's defaults / floor"
    "4 builder, samples + Probe 0 / floor" "4 peer: C title scanner" "4 peer: Python" "5 job" "6 memory"
    "7 catalogue byte for byte" "8 sort by title")
  string(FIND "${out}" "${goal}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bench_engine printed no row for \"${goal}\"")
  endif()
endforeach()
# The catalogues of the smoke corpus (the time of the run taken out of the
# "Created : " line; dates in UTC, the C locale's formats). A change to the
# engine must leave them byte for byte as they are; a change to the
# catalogue that is meant must update these digests and say so.
set(expected_catalogues
  "defaults=e383cbeb628448df51938388c349aa4d42bb5f286be6eceaf21ae7c3e40ce416"
  "samples-probe0-by-title=6648c25f5f63a35d4fd663520c68a07bd6545bf642ddf2fb8599d334b6394a12"
  "samples-by-date-descending=46038a4937944cf98fd3774f341d58e11f98ddc402eab499690a1ac4dfbc1b87"
  "by-name=63dc5cf7c26637cda07670e9cd489cd26303227e3956536ee363028df5cff0f8")
foreach(pair IN LISTS expected_catalogues)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 expected)
  if(NOT EXISTS "${WORK}/catalogues/${name}.htm")
    message(FATAL_ERROR "bench_engine wrote no catalogue ${name}.htm")
  endif()
  file(SHA256 "${WORK}/catalogues/${name}.htm" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "the catalogue ${name}.htm changed: SHA-256 ${actual}, expected ${expected}")
  endif()
endforeach()

file(GLOB leftovers "${WORK}/scratch/*")
if(leftovers)
  message(FATAL_ERROR "bench_engine left scratch files behind: ${leftovers}")
endif()
file(REMOVE_RECURSE "${WORK}")
