# The main window's frame, page tabs, terminal tabs and message frame in-process,
# after the real start sequence against the terminal, DXGI and service stand-ins.
rimo_add_test(app_window_tests SCREEN TIMEOUT 600
  SOURCES mainwindow_test.cpp
  LIBS rimoapp uitestsupport terminalsim terminalprotocolsim irelservice_control
  DLL_OVERRIDES dxgi d3d11 setupapi hid)
if(TARGET app_window_tests)
  rimo_app_resources(app_window_tests)
  add_dependencies(app_window_tests IrelRimoCom IrelServiceStandin standin_setupapi standin_hid standin_dxgi standin_d3d11)
endif()
