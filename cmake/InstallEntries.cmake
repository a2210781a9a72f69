# Writes what starts the installed bundle, in the user's data folder: the Desktop Entry, with one
# action for each ready-made shortcut, and the session bus's service file, so that a call to a
# Brimcove that does not run starts it. Expects BUNDLE (the bundle's absolute path) and ACTIONS (the
# entry's actions as the build wrote them, the program written @EXEC@). Run by `cmake --install`.
if(DEFINED ENV{XDG_DATA_HOME} AND NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
  set(data "$ENV{XDG_DATA_HOME}")
else()
  set(data "$ENV{HOME}/.local/share")
endif()
set(program "${BUNDLE}/Contents/Linux/brimcove")
# Inside double quotes, as both files read them: escape \ " ` and $.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
set(service_exec "\"${quoted}\"")
# The Desktop Entry reads its value as a string first: escape the backslashes again, and %.
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(entry_exec "\"${quoted}\"")

file(READ "${ACTIONS}" actions)
string(REPLACE "@EXEC@" "${entry_exec}" actions "${actions}")
file(MAKE_DIRECTORY "${data}/applications")
set(entry "${data}/applications/global.vantro.brimcove.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Brimcove
Comment=Folders that float on the desktop, and a tidy Desktop
Exec=${entry_exec}
Icon=${BUNDLE}/Contents/Resources/icons/rectangle.3.group.svg
Terminal=false
Categories=Utility;
${actions}")

file(MAKE_DIRECTORY "${data}/dbus-1/services")
set(service "${data}/dbus-1/services/global.vantro.brimcove.service")
message(STATUS "Installing: ${service}")
file(WRITE "${service}" "[D-BUS Service]
Name=global.vantro.brimcove
Exec=${service_exec}
")
