# "cmake --build BUILD --target uninstall": removes every file that the last
# "cmake --install" of this build put in place, as its manifest lists them.
# Folders stay, since other programs may share them. The verbs and the
# context-menu entries belong to the user, not to the install: remove them
# first with "quorvel --unregister".
set(manifest "${QUORVEL_BINARY_DIR}/install_manifest.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: ${manifest} does not exist")
endif()
file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "$ENV{DESTDIR}${file}" OR EXISTS "$ENV{DESTDIR}${file}")
    message(STATUS "Removing: $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
endforeach()
