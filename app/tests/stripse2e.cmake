# The Display page's strip buttons and header editor in RIMO.exe run as a
# separate process, clicked with the real mouse, against the simulated terminal.
rimo_add_test(app_strips_e2e_tests SCREEN TIMEOUT 300
  SOURCES rimoprocess.cpp stripediting_e2e_test.cpp
  LIBS terminalsim terminalprotocolsim devices classlib uitestsupport)
if(TARGET app_strips_e2e_tests)
  add_dependencies(app_strips_e2e_tests RIMO IrelRimoCom standin_setupapi standin_hid standin_dxgi standin_d3d11)
  target_compile_definitions(app_strips_e2e_tests PRIVATE RIMO_BIN_DIR="Z:${CMAKE_BINARY_DIR}/bin")
  target_include_directories(app_strips_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/dxgi)
endif()
