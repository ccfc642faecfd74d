# The Display page on a form of the main window's size, against the DXGI stand-in.
rimo_add_test(app_displaypage_tests SCREEN
  SOURCES pagedisplay_test.cpp
  LIBS rimoapp uitestsupport standin_dxgi_control
  DLL_OVERRIDES dxgi d3d11)
if(TARGET app_displaypage_tests)
  rimo_app_resources(app_displaypage_tests)
  add_dependencies(app_displaypage_tests standin_dxgi standin_d3d11)
endif()
