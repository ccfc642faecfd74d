# The logo page in-process: on a form of the main window's size, and against
# the simulated terminal through the HID stand-ins.
rimo_add_test(app_logo_tests SCREEN SETTINGS
  SOURCES clpagezeplogo_test.cpp
  LIBS rimoapp uitestsupport terminalsim terminalprotocolsim
  DLL_OVERRIDES setupapi hid)
if(TARGET app_logo_tests)
  rimo_app_resources(app_logo_tests)
  add_dependencies(app_logo_tests standin_setupapi standin_hid)
  target_include_directories(app_logo_tests PRIVATE ${PROJECT_SOURCE_DIR}/controls/tests)
endif()
