# In-process tests of the sequence and the command line, in the build tree's
# prefix. SCREEN: they write the product's folders and registry entries and
# open windows titled like the tray application, as the setup kit's tests do.
# The test kit of the in-process programs, with the payload and the setup texts.
set(install_test_kit
  ${CMAKE_SOURCE_DIR}/setup/kit/tests/setuptestkit.cpp
  ${CMAKE_SOURCE_DIR}/foundation/tests/testfolder.cpp
  ${CMAKE_SOURCE_DIR}/uninstall/tests/uninstallfixture.cpp
  ${CMAKE_SOURCE_DIR}/setup/kit/tests/folderswaprace.cpp
  ${CMAKE_SOURCE_DIR}/foundation/tests/testlink.cpp
  ${RIMO_INSTALL_PAYLOAD_RC}
  ${CMAKE_SOURCE_DIR}/setup/lang/setup_lang.rc)
set(install_test_includes ${CMAKE_SOURCE_DIR}/setup/kit/tests ${CMAKE_SOURCE_DIR}/foundation/tests
  ${CMAKE_SOURCE_DIR}/uninstall/tests ${CMAKE_SOURCE_DIR}/setup/lang)
rimo_add_test(install_tests SCREEN SETTINGS
  SOURCES
    ${install_test_kit}
    tests/appinstall_test.cpp
    tests/installprocess_test.cpp
    tests/installentrykeep_test.cpp
    tests/installsettingsrace_test.cpp
    tests/installsettings_test.cpp
    tests/installfulldisk_test.cpp
    tests/installresources_test.cpp
  LIBS installapp)
if(TARGET install_tests)
  target_include_directories(install_tests PRIVATE ${install_test_includes})
  add_dependencies(install_tests Install ${RIMO_INSTALL_PAYLOAD_TARGETS} RimoAppWindowStandin RimoFolderSwapper)
  # Small filesystems that run full, mounted around the tests (as root; the
  # cleanup runs whatever the tests gave). The test finds them beside bin/.
  set(small_disks ${CMAKE_BINARY_DIR}/smalldisks)
  foreach(action mount unmount)
    add_test(NAME install_smalldisks.${action}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/smalldisks.sh ${action} ${small_disks} 8 12 20)
  endforeach()
  set_tests_properties(install_smalldisks.mount PROPERTIES FIXTURES_SETUP install_smalldisks)
  set_tests_properties(install_smalldisks.unmount PROPERTIES FIXTURES_CLEANUP install_smalldisks)
  set_property(TEST install_tests APPEND PROPERTY FIXTURES_REQUIRED install_smalldisks)
endif()

# Install runs ended at each of their file steps (the steps run in this
# program started again), the next install and the real uninstaller after
# them; apart from the tests above, as a round takes seconds.
rimo_add_test(install_ended_tests SCREEN SETTINGS TIMEOUT 900
  SOURCES ${install_test_kit} tests/installended_test.cpp
  LIBS installapp)
if(TARGET install_ended_tests)
  target_include_directories(install_ended_tests PRIVATE ${install_test_includes})
  add_dependencies(install_ended_tests Install Uninstall ${RIMO_INSTALL_PAYLOAD_TARGETS})
endif()

# The installer and the uninstaller as programs, in a prefix of their own that
# is made fresh for each run: its snapshot is of a machine that never had the
# product.
set(install_root ${CMAKE_BINARY_DIR}/wine-install)
file(WRITE ${install_root}/flavour.env
  "RIMO_FLAVOUR=${RIMO_FLAVOUR}\nRIMO_PROBE=${CMAKE_BINARY_DIR}/bin/rimo_wineprobe.exe\n")
add_executable(install_roundtrip_tests
  ${CMAKE_SOURCE_DIR}/setup/kit/tests/setuptestkit.cpp
  ${CMAKE_SOURCE_DIR}/foundation/tests/testfolder.cpp
  ${CMAKE_SOURCE_DIR}/foundation/tests/testlink.cpp
  ${CMAKE_SOURCE_DIR}/setup/kit/tests/folderswaprace.cpp
  tests/installroundtrip_test.cpp)
target_include_directories(install_roundtrip_tests PRIVATE ${CMAKE_SOURCE_DIR}/setup/kit/tests
  ${CMAKE_SOURCE_DIR}/foundation/tests)
target_link_libraries(install_roundtrip_tests PRIVATE setupkit ole32 uuid shell32 GTest::gtest_main)
set_target_properties(install_roundtrip_tests PROPERTIES WIN32_EXECUTABLE OFF)
add_dependencies(install_roundtrip_tests Install Uninstall RimoAppWindowStandin RimoFileHolder rimo_wineprobe)

add_test(NAME install_wine.start
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/freshprefix.sh ${CMAKE_SOURCE_DIR}/tools ${install_root})
add_test(NAME install_wine.stop COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-harness stop ${install_root})
set_tests_properties(install_wine.start PROPERTIES FIXTURES_SETUP install_wine TIMEOUT 300)
set_tests_properties(install_wine.stop PROPERTIES FIXTURES_CLEANUP install_wine)
# Split so that each stays far from its time-out on a loaded machine (a round
# of install and uninstall takes up to a minute there); all share the one
# prefix, so they run one after another.
set(install_roundtrip_parts
  "install_roundtrip_tests|-*SettingsLinkRound*:*ProgramDataMoved*"
  "install_roundtrip_links_before_tests|BeforeInstall/SettingsLinkRound.*"
  "install_roundtrip_links_after_tests|AfterInstall/SettingsLinkRound.*"
  "install_roundtrip_relocated_tests|*ProgramDataMoved*")
foreach(part IN LISTS install_roundtrip_parts)
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 part_name)
  list(GET part 1 part_filter)
  add_test(NAME ${part_name}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-exec ${install_root} $<TARGET_FILE:install_roundtrip_tests>
      --gtest_filter=${part_filter})
  set_tests_properties(${part_name} PROPERTIES FIXTURES_REQUIRED install_wine TIMEOUT 600
    RESOURCE_LOCK install_wine_prefix SKIP_RETURN_CODE ${RIMO_TEST_SKIP_CODE} LABELS ${RIMO_FLAVOUR})
endforeach()

# The entry itself, with an allocation that fails on request.
rimo_add_test(install_entry_tests
  SOURCES ${CMAKE_SOURCE_DIR}/setup/install/installmain.cpp tests/installentry_test.cpp
  LIBS installapp installwizard)
