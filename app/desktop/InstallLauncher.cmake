# Run by cmake --install: makes the launcher (.desktop file) that starts the program installed
# in this prefix and installs it. Its Exec line names the program by its full path, written as
# the Desktop Entry format wants it: in double quotes, with " ` $ (and \) escaped by a
# backslash, then every backslash doubled for the file's own escapes. A path that the format
# cannot name (one with a control character, such as a line break), that desktops cannot start
# (one with a %: GLib looks for the program before it reads %% as %) or that the install itself
# cannot write into (one with a backslash) is refused with a message, before the install puts
# anything down.
#
# It runs inside the install script: its own variables are named so that they meet no other.
# Given: QUILLMERE_APP_ID, QUILLMERE_BINDIR, QUILLMERE_DATADIR, QUILLMERE_LAUNCHER_TEMPLATE,
# QUILLMERE_LAUNCHER_FOLDER (where the made launcher is kept in the build, one folder a prefix);
# QUILLMERE_LAUNCHER_CHECK_ONLY to refuse a prefix before the install puts anything down.

set(_quillmere_program "${CMAKE_INSTALL_PREFIX}/${QUILLMERE_BINDIR}/quillmere")

foreach(_quillmere_code RANGE 1 31)
  string(ASCII ${_quillmere_code} _quillmere_control)
  string(FIND "${_quillmere_program}" "${_quillmere_control}" _quillmere_at)
  if(NOT _quillmere_at EQUAL -1)
    message(FATAL_ERROR "quillmere: cannot make a launcher for the program at \"${_quillmere_program}\": the path holds a "
                        "control character (code ${_quillmere_code}, such as a line break), which a launcher's Exec line "
                        "cannot name. Install into a prefix without one.")
  endif()
endforeach()
string(ASCII 127 _quillmere_control)
string(FIND "${_quillmere_program}" "${_quillmere_control}" _quillmere_at)
if(NOT _quillmere_at EQUAL -1)
  message(FATAL_ERROR "quillmere: cannot make a launcher for the program at \"${_quillmere_program}\": the path holds a "
                      "control character (code 127). Install into a prefix without one.")
endif()
string(FIND "${_quillmere_program}" "\\" _quillmere_at)
if(NOT _quillmere_at EQUAL -1)
  message(FATAL_ERROR "quillmere: cannot install into \"${CMAKE_INSTALL_PREFIX}\": the path holds a backslash, "
                      "which cmake --install takes for a folder separator (it would put the files elsewhere). "
                      "Install into a prefix without one.")
endif()
string(FIND "${_quillmere_program}" "%" _quillmere_at)
if(NOT _quillmere_at EQUAL -1)
  message(FATAL_ERROR "quillmere: cannot make a launcher for the program at \"${_quillmere_program}\": the path "
                      "holds a %, which GLib's launchers (gio, GNOME and most desktops) cannot start even when the "
                      "launcher writes it as %% as the Desktop Entry format says. Install into a prefix without one.")
endif()

if(QUILLMERE_LAUNCHER_CHECK_ONLY)
  return()
endif()

# One argument in double quotes, its reserved characters escaped.
set(_quillmere_argument "${_quillmere_program}")
string(REPLACE "\\" "\\\\" _quillmere_argument "${_quillmere_argument}")
string(REPLACE "\"" "\\\"" _quillmere_argument "${_quillmere_argument}")
string(REPLACE "`" "\\`" _quillmere_argument "${_quillmere_argument}")
string(REPLACE "$" "\\$" _quillmere_argument "${_quillmere_argument}")
set(QUILLMERE_EXEC "\"${_quillmere_argument}\"")
# The file's escapes are read before the quoting: each backslash is written twice.
string(REPLACE "\\" "\\\\" QUILLMERE_EXEC "${QUILLMERE_EXEC}")

string(MD5 _quillmere_prefix_key "${CMAKE_INSTALL_PREFIX}")
set(_quillmere_launcher "${QUILLMERE_LAUNCHER_FOLDER}/${_quillmere_prefix_key}/${QUILLMERE_APP_ID}.desktop")
configure_file("${QUILLMERE_LAUNCHER_TEMPLATE}" "${_quillmere_launcher}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUILLMERE_DATADIR}/applications" TYPE FILE FILES "${_quillmere_launcher}")
