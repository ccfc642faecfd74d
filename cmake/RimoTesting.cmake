# Tests run under Wine inside the harness of this build tree (tools/wine-harness):
# both flavours build them, the x86_64 programs run under wine64 and the i686
# ones through WoW64 in a win64 prefix of their own (build/i686/wine).
#
#   rimo_add_test(NAME SOURCES src... [LIBS lib...] [DLL_OVERRIDES dll...]
#                 [SCREEN] [SETTINGS] [TIMEOUT seconds])
#     builds a GoogleTest program and registers it with CTest.
#     DLL_OVERRIDES: DLLs the program loads from the bin folder (stand-ins);
#       an entry dll=disabled makes the program find no such DLL at all.
#     SCREEN: the test paints on or reads the display, or changes its prefix: it
#       holds one slot of the harness (a display and a prefix) alone for its whole
#       run. Other tests share a slot with each other; tests in different slots
#       run side by side.
#     SETTINGS: the test makes, changes or removes {CommonAppData}\QUON (the
#       settings folder) or the product's install (its files, shortcuts and
#       registry entries): like SCREEN it holds its slot alone for its whole
#       run, so no two such programs ever work in one prefix at once.
#     Where the harness finds that this flavour's programs cannot run here, the
#     test reports itself skipped with the reason (tools/wine-exec).
#
#   rimo_add_x87_test(NAME SOURCES src... [LIBS lib...])
#     x86_64 flavour only: a GoogleTest program whose own sources are compiled with
#     x87 floating point (-mfpmath=387), so arithmetic that silently depends on
#     single-precision rounding shows a difference there.
#
#   rimo_add_refused_build_test(NAME SOURCES src... MESSAGE text [INCLUDES dir...]
#                               [OPTIONS compile options...])
#     a test that passes only when compiling SOURCES with OPTIONS fails with MESSAGE
#     (a check in the source that refuses such a build).
#
#   rimo_wine_overrides(PROGRAM dll...)
#     the same overrides for any other program run under the harness (PROGRAM with .exe);
#     several calls for one program add up.
#
#   rimo_wine_standin(TARGET)
#     a stand-in DLL the harness puts into the prefix's system folder, where the
#     programs load system DLLs from; only programs whose overrides name it get it.
#     The target rimo_run (what tools/run.sh builds) builds it too.
#
#   rimo_wine_setup_command(NAME program [args...])
#     a program run in the prefix at every harness start (registrations).

set(RIMO_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
if(RIMO_32BIT)
  set(RIMO_FLAVOUR i686)
else()
  set(RIMO_FLAVOUR x86_64)
endif()
# tools/wine-exec answers this when the flavour's programs cannot run here.
set(RIMO_TEST_SKIP_CODE 77)

function(rimo_wine_overrides program)
  string(REPLACE ";" " " dlls "${ARGN}")
  string(REPLACE ";" "_" key "${ARGN}")
  string(REPLACE "=" "-" key "${key}")
  file(WRITE ${RIMO_WINE_ROOT}/overrides/${program}@${key}.txt "${dlls}\n")
endfunction()

function(rimo_wine_standin target)
  file(GENERATE OUTPUT ${RIMO_WINE_ROOT}/standins/${target}.txt CONTENT "$<TARGET_FILE:${target}>\n")
  if(TARGET rimo_run)
    add_dependencies(rimo_run ${target})
  endif()
endfunction()

function(rimo_wine_setup_command name)
  string(REPLACE ";" " " line "${ARGN}")
  file(WRITE ${RIMO_WINE_ROOT}/setup.d/${name}.cmd "${line}\n")
endfunction()

if(NOT RIMO_BUILD_TESTS)
  function(rimo_add_test)
  endfunction()
  function(rimo_add_x87_test)
  endfunction()
  function(rimo_add_refused_build_test)
  endfunction()
  return()
endif()

# What tools/run.sh needs to run RIMO.exe here and nothing more (no test
# program): the units that make the pieces add them. The harness's overrides/
# and setup.d/ files are written when CMake configures the tree.
add_custom_target(rimo_run)

enable_testing()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-exec ${RIMO_WINE_ROOT})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The harness runs this program once at its start to learn whether this
# flavour's programs run on this machine.
add_executable(rimo_wineprobe ${CMAKE_SOURCE_DIR}/tools/wineprobe.c)
set_target_properties(rimo_wineprobe PROPERTIES WIN32_EXECUTABLE OFF)
file(WRITE ${RIMO_WINE_ROOT}/flavour.env
  "RIMO_FLAVOUR=${RIMO_FLAVOUR}\nRIMO_PROBE=${CMAKE_BINARY_DIR}/bin/rimo_wineprobe.exe\n")

# The harness's slots: one per two cores, 2 to 8 (a slot's prefix takes 1.3 GB;
# measured on 8 cores with ctest -j6, the x64 tests: 1 slot 799 s, 4 slots 206 s,
# 8 slots 147 s and 156 s). CTest hands them out as the
# resource "wineslot" (the test presets name the spec file written here); a
# SCREEN test takes all of one slot, any other test one share of it. A ctest
# run outside the presets needs --resource-spec-file ROOT/resources.json, or
# every test runs in slot 0 and screen tests meet.
set(RIMO_WINE_SLOT_SHARES 4)
# The cores this process may run on, as tools/test.sh counts them for CTest's
# jobs (nproc honours an affinity such as taskset's); the machine's count if
# nproc is missing.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT cores MATCHES "^[1-9][0-9]*$")
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
set(RIMO_WINE_SLOTS "" CACHE STRING "Slots of the Wine test harness (empty: from the core count)")
set(slots ${RIMO_WINE_SLOTS})
if(slots AND NOT slots MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "RIMO_WINE_SLOTS is '${slots}': a number of slots (1 or more), or empty for one per two cores")
endif()
if(NOT slots)
  math(EXPR slots "${cores} / 2")
  if(slots LESS 2)
    set(slots 2)
  elseif(slots GREATER 8)
    set(slots 8)
  endif()
endif()
file(WRITE ${RIMO_WINE_ROOT}/slots.env "RIMO_WINE_SLOTS=${slots}\n")
set(resources)
math(EXPR last "${slots} - 1")
foreach(k RANGE ${last})
  list(APPEND resources "{\"id\": \"${k}\", \"slots\": ${RIMO_WINE_SLOT_SHARES}}")
endforeach()
list(JOIN resources ", " resources)
file(WRITE ${RIMO_WINE_ROOT}/resources.json
  "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"wineslot\": [${resources}]}]}\n")

add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-harness start ${RIMO_WINE_ROOT})
add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-harness stop ${RIMO_WINE_ROOT})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# WINDOWS_VERSION makes Wine report that version (winecfg's names: win7,
# win81, ...) to this one program, so a test sees an unsupported system.
function(rimo_register_wine_test name)
  cmake_parse_arguments(T "SCREEN;SETTINGS" "TIMEOUT;WINDOWS_VERSION" "DLL_OVERRIDES" ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${T_TIMEOUT}
    SKIP_RETURN_CODE ${RIMO_TEST_SKIP_CODE} LABELS ${RIMO_FLAVOUR})
  if(T_SCREEN OR T_SETTINGS)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS wineslot:${RIMO_WINE_SLOT_SHARES})
  else()
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS wineslot:1)
  endif()
  if(T_DLL_OVERRIDES)
    rimo_wine_overrides(${name}.exe ${T_DLL_OVERRIDES})
  endif()
  if(T_WINDOWS_VERSION)
    rimo_wine_setup_command(${name}-version reg.exe add
      "HKCU\\Software\\Wine\\AppDefaults\\${name}.exe" /v Version /t REG_SZ /d ${T_WINDOWS_VERSION} /f)
  endif()
endfunction()

function(rimo_add_test name)
  cmake_parse_arguments(T "SCREEN;SETTINGS" "TIMEOUT;WINDOWS_VERSION" "SOURCES;LIBS;DLL_OVERRIDES;DEFINITIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF)
  set(screen)
  if(T_SCREEN)
    set(screen SCREEN)
  endif()
  if(T_SETTINGS)
    list(APPEND screen SETTINGS)
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  endif()
  rimo_register_wine_test(${name} ${screen} TIMEOUT "${T_TIMEOUT}" WINDOWS_VERSION "${T_WINDOWS_VERSION}"
    DLL_OVERRIDES ${T_DLL_OVERRIDES})
endfunction()

function(rimo_add_x87_test name)
  if(RIMO_32BIT)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE -mfpmath=387)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE OFF)
  rimo_register_wine_test(${name})
endfunction()

function(rimo_add_refused_build_test name)
  cmake_parse_arguments(T "" "MESSAGE" "SOURCES;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${T_OPTIONS})
  target_include_directories(${name} PRIVATE ${T_INCLUDES})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # One build at a time in this tree.
  set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${T_MESSAGE}"
    RESOURCE_LOCK build_tree LABELS ${RIMO_FLAVOUR})
endfunction()

# The harness scripts themselves, against stand-in Wine and Xvfb programs
# (flavour-independent: run once, in the x86_64 tree).
if(NOT RIMO_32BIT)
  add_test(NAME harness_tests COMMAND bash ${CMAKE_SOURCE_DIR}/tools/tests/harness_test.sh)
  set_tests_properties(harness_tests PROPERTIES TIMEOUT 300 LABELS host)
  # Ctrl+C on the run command at each of its moments, against stand-in programs.
  add_test(NAME run_interrupt_tests COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/tests/run_interrupt_test.py)
  set_tests_properties(run_interrupt_tests PROPERTIES TIMEOUT 300 LABELS host)
  # Ctrl+C on the run command while its prefix is made, with the real Wine.
  add_test(NAME run_prefix_interrupt_tests COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/tests/run_prefix_interrupt_test.py)
  set_tests_properties(run_prefix_interrupt_tests PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS host)
endif()

# What the shipped flavour sees of the system (pointer size, registry view, folders).
rimo_add_test(flavour_tests SOURCES ${CMAKE_SOURCE_DIR}/tools/tests/flavour_test.cpp LIBS advapi32 shell32 ole32)
