# The game's layers (common/, scenes/) are libraries of their own, and each sees only what it
# may use: the engine, the layers below it and the standard library. A layer's headers are
# reached through a folder of the build that holds a link to that layer's folder alone, so an
# include of the host, the platform, the program or a layer above does not resolve; the rest
# (a system header such as SDL's, a path climbing out with "..") is refused by a check that
# runs before the layer compiles.
#
#   quillmere_game_layer(TARGET game_scenes FOLDER scenes USES game_common)
function(quillmere_game_layer)
  cmake_parse_arguments(LAYER "" "TARGET;FOLDER" "USES" ${ARGN})
  set(folder ${CMAKE_SOURCE_DIR}/${LAYER_FOLDER})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)

  set(seen ${CMAKE_BINARY_DIR}/layers/${LAYER_FOLDER})
  file(MAKE_DIRECTORY ${seen})
  if(NOT IS_SYMLINK ${seen}/${LAYER_FOLDER})
    file(CREATE_LINK ${folder} ${seen}/${LAYER_FOLDER} SYMBOLIC)
  endif()

  set(stamp ${CMAKE_BINARY_DIR}/layers/${LAYER_FOLDER}.includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${LAYER_FOLDER} -DROOT=${CMAKE_SOURCE_DIR} "-DFILES=${files}" -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/tools/check_layer_includes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/tools/check_layer_includes.cmake
    COMMENT "Checking what ${LAYER_FOLDER}/ includes"
    VERBATIM)
  add_custom_target(${LAYER_TARGET}_includes DEPENDS ${stamp})

  add_library(${LAYER_TARGET} STATIC ${sources})
  add_dependencies(${LAYER_TARGET} ${LAYER_TARGET}_includes)
  target_include_directories(${LAYER_TARGET} PUBLIC ${seen})
  target_link_libraries(${LAYER_TARGET} PUBLIC engine ${LAYER_USES})
endfunction()
