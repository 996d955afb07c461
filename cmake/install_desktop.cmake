# Run by "cmake --install": puts Quorvel on the user's desktop. The prefix
# is known only now (--prefix may change it), so the desktop entry's Exec
# and the link on the PATH are made here, and both go into the install
# manifest so that the uninstall target removes them too.
#
# Set by the install rules: QUORVEL_INSTALL_DIR (the program's folder under
# the prefix) and QUORVEL_DESKTOP_TEMPLATE.

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(program "${CMAKE_INSTALL_PREFIX}/${QUORVEL_INSTALL_DIR}/quorvel")

# The Exec key: the program's path as one argument by the Desktop Entry
# rules (in double quotes when it holds a reserved character, with " ` $ \
# escaped inside them; % doubled), then escaped once more as a string value.
set(exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
set(QUORVEL_DESKTOP_EXEC "${exec}")

set(entry "${prefix}/share/applications/quorvel.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${QUORVEL_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")

# The link on the PATH is relative, so the installed tree may be moved
# as a whole; the program finds its files beside its real path.
set(link "${prefix}/bin/quorvel")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "${prefix}/bin")
file(RELATIVE_PATH target "${CMAKE_INSTALL_PREFIX}/bin" "${program}")
file(REMOVE "${link}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
