# Power events that arrive inside the pumps of a suspend or a resume, and
# outputs that are not back when a wake is handled, in-process.
rimo_add_test(app_suspend_tests SCREEN SETTINGS
  SOURCES suspendrace_test.cpp
  LIBS rimoapp terminalsim terminalprotocolsim uitestsupport
  DLL_OVERRIDES dxgi d3d11 setupapi hid)
if(TARGET app_suspend_tests)
  rimo_app_resources(app_suspend_tests)
  add_dependencies(app_suspend_tests IrelRimoCom standin_setupapi standin_hid standin_dxgi standin_d3d11)
  target_include_directories(app_suspend_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/dxgi)
endif()

# RIMO.exe sent power events close together, and closed while it starts.
rimo_add_process_test(app_power_e2e_tests 400 power_e2e_test.cpp)
