# Writes the Desktop Entry that starts the installed bundle, in the user's applications folder.
# Expects BUNDLE (the bundle's absolute path). Run by `cmake --install`.
if(DEFINED ENV{XDG_DATA_HOME} AND NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
  set(applications "$ENV{XDG_DATA_HOME}/applications")
else()
  set(applications "$ENV{HOME}/.local/share/applications")
endif()
set(program "${BUNDLE}/Contents/Linux/brimcove")
# Exec= quoting of the Desktop Entry rules: escape inside double quotes, then the string escape.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
file(MAKE_DIRECTORY "${applications}")
set(entry "${applications}/global.vantro.brimcove.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Brimcove
Comment=Folders that float on the desktop, and a tidy Desktop
Exec=\"${quoted}\"
Icon=${BUNDLE}/Contents/Resources/icons/rectangle.3.group.svg
Terminal=false
Categories=Utility;
")
