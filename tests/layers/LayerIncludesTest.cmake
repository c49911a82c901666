# The game's layers refuse what they may not include: a file of common/ or scenes/ that
# includes a host, platform, program or SDL header, or a layer above its own, stops the build,
# either because the layer's include folders do not resolve it or because the include check
# that runs before the layer compiles refuses it. Each case is a file of one include, compiled
# as the layer compiles its own and checked as the build checks them; the allowed includes are
# the control that the refused ones fail for their include alone.
#   cmake -DCXX=... -DCOMMON_INCLUDES="a|b" -DSCENES_INCLUDES="a|b" -DSYSTEM_INCLUDES="a|b"
#         -DCHECK=check_layer_includes.cmake -DWORK=dir -P LayerIncludesTest.cmake
string(REPLACE "|" ";" common_includes "${COMMON_INCLUDES}")
string(REPLACE "|" ";" scenes_includes "${SCENES_INCLUDES}")
# The compiler's own folders are searched anyway (and given again with -I they upset its headers).
string(REPLACE "|" ";" system_includes "${SYSTEM_INCLUDES}")
if(system_includes)
  list(REMOVE_ITEM common_includes ${system_includes})
  list(REMOVE_ITEM scenes_includes ${system_includes})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# layer | the include | refused by (include folders, check) or allowed
set(cases
  "scenes|\"host/RecordingHost.h\"|folders"
  "scenes|\"platform/WindowEvents.h\"|folders"
  "scenes|\"sdl/SdlWindow.h\"|folders"
  "scenes|\"gl/GlRenderBackend.h\"|folders"
  "scenes|\"app/GameApp.h\"|folders"
  "common|\"scenes/menus/SelectionScene.h\"|folders"
  "common|\"app/qa/Finishers.h\"|folders"
  "scenes|<SDL2/SDL.h>|check"
  "common|<SDL2/SDL.h>|check"
  "scenes|\"../../host/RecordingHost.h\"|check"
  "scenes|\"common/SceneFrame.h\"|allowed"
  "scenes|\"scenes/menus/SelectionScene.h\"|allowed"
  "scenes|\"hostapi/HostContract.h\"|allowed"
  "scenes|<vector>|allowed"
  "common|\"common/Stage.h\"|allowed"
  "common|\"nodes/Sprite.h\"|allowed")

set(failures "")
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  math(EXPR n "${n} + 1")
  set(file ${WORK}/case${n}.cpp)
  file(WRITE ${file} "#include ${header}\n")
  set(flags -std=c++20 -fsyntax-only)
  foreach(dir IN LISTS ${layer}_includes)
    list(APPEND flags -I${dir})
  endforeach()
  execute_process(COMMAND ${CXX} ${flags} ${file} RESULT_VARIABLE compiled OUTPUT_VARIABLE out ERROR_VARIABLE out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} -DROOT=${WORK} -DFILES=${file} -DSTAMP=${WORK}/stamp${n}
                          -P ${CHECK}
                  RESULT_VARIABLE checked OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" name "${header}")
  if(expected STREQUAL "allowed")
    if(NOT compiled EQUAL 0 OR NOT checked EQUAL 0)
      string(APPEND failures "${layer}: #include ${header} should build:\n${out}${said}\n")
    endif()
  elseif(expected STREQUAL "folders")
    if(compiled EQUAL 0 OR NOT out MATCHES "${name}: No such file")
      string(APPEND failures "${layer}: #include ${header} should not resolve; the compiler said:\n${out}\n")
    endif()
  else()
    string(FIND "${said}" "${name}" named)
    if(checked EQUAL 0 OR named EQUAL -1)
      string(APPEND failures "${layer}: #include ${header} should be refused by the check; it said:\n${said}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${n} includes: each refused or allowed as its layer says")
