# Tests run under wine64 inside the harness of this build tree (tools/wine-harness).
#
#   rimo_add_test(NAME SOURCES src... [LIBS lib...] [DLL_OVERRIDES dll...]
#                 [SCREEN] [TIMEOUT seconds])
#     builds a GoogleTest program and registers it with CTest.
#     DLL_OVERRIDES: DLLs the program loads from the bin folder (stand-ins);
#       an entry dll=disabled makes the program find no such DLL at all.
#     SCREEN: the test paints on or reads the shared display; such tests run one at a time.
#
#   rimo_wine_overrides(PROGRAM dll...)
#     the same overrides for any other program run under the harness (PROGRAM with .exe);
#     several calls for one program add up.
#
#   rimo_wine_setup_command(NAME program [args...])
#     a program run in the prefix at every harness start (registrations).

set(RIMO_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)

function(rimo_wine_overrides program)
  string(REPLACE ";" " " dlls "${ARGN}")
  string(REPLACE ";" "_" key "${ARGN}")
  string(REPLACE "=" "-" key "${key}")
  file(WRITE ${RIMO_WINE_ROOT}/overrides/${program}@${key}.txt "${dlls}\n")
endfunction()

function(rimo_wine_setup_command name)
  string(REPLACE ";" " " line "${ARGN}")
  file(WRITE ${RIMO_WINE_ROOT}/setup.d/${name}.cmd "${line}\n")
endfunction()

if(NOT RIMO_BUILD_TESTS)
  function(rimo_add_test)
  endfunction()
  return()
endif()

enable_testing()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-exec ${RIMO_WINE_ROOT})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-harness start ${RIMO_WINE_ROOT})
add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-harness stop ${RIMO_WINE_ROOT})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

function(rimo_add_test name)
  cmake_parse_arguments(T "SCREEN" "TIMEOUT" "SOURCES;LIBS;DLL_OVERRIDES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT})
  if(T_SCREEN)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK screen)
  endif()
  if(T_DLL_OVERRIDES)
    rimo_wine_overrides(${name}.exe ${T_DLL_OVERRIDES})
  endif()
endfunction()
