# The programs' art is drawn at build time from app/art/manifest.csv by
# tools/artgen (Python standard library only); nothing drawn is committed.
#
#   rimo_use_art(TARGET PROGRAM)
#     links the art that PROGRAM (RIMO, Install or Uninstall) carries into TARGET
#     as resources. ${RIMO_ART_DIR}/art_index.h lists every picture.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(RIMO_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(RIMO_ART_PROGRAMS RIMO Install Uninstall)
set(_rimo_art_outputs ${RIMO_ART_DIR}/art_index.h)
foreach(program IN LISTS RIMO_ART_PROGRAMS)
  list(APPEND _rimo_art_outputs ${RIMO_ART_DIR}/${program}/art.rc)
endforeach()

add_custom_command(
  OUTPUT ${_rimo_art_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/artgen/artgen.py
          ${CMAKE_SOURCE_DIR}/app/art/manifest.csv ${RIMO_ART_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/artgen/artgen.py ${CMAKE_SOURCE_DIR}/tools/artgen/raster.py
          ${CMAKE_SOURCE_DIR}/app/art/manifest.csv
  COMMENT "Drawing the art"
  VERBATIM)
add_custom_target(rimo_art DEPENDS ${_rimo_art_outputs})

function(rimo_use_art target program)
  if(NOT program IN_LIST RIMO_ART_PROGRAMS)
    message(FATAL_ERROR "rimo_use_art: no art for ${program}")
  endif()
  target_sources(${target} PRIVATE ${RIMO_ART_DIR}/${program}/art.rc)
  add_dependencies(${target} rimo_art)
endfunction()
