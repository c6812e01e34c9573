# Run by `cmake --install`: the desktop entry for PREFIX/share/applications,
# its Exec naming the installed veskal-start by its full path, so that the
# entry starts the program whether or not PREFIX/bin is on the desktop's PATH.
# Takes VESKAL_DESKTOP_TEMPLATE (the entry with @VESKAL_START@ in its Exec) and
# VESKAL_DESKTOP_BUILT (where the finished entry is written before it is
# installed, so that the install's manifest lists it).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(start "${prefix}/lib/veskal/veskal-start")
# Exec quotes an argument in double quotes, inside which ", `, $ and \ take a
# backslash; the file's own escapes then double every backslash, and a % is
# written %%.
string(REPLACE "\\" "\\\\" quoted "${start}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
file(READ "${VESKAL_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@VESKAL_START@" "\"${quoted}\"" entry "${entry}")
file(WRITE "${VESKAL_DESKTOP_BUILT}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${VESKAL_DESKTOP_BUILT}")
