# Editing in RIMO.exe run as a separate process, with the real keyboard and
# mouse, against the simulated terminals and the lighting service stand-in.
rimo_add_test(app_editing_e2e_tests SCREEN TIMEOUT 300
  SOURCES rimoprocess.cpp editing_e2e_test.cpp
  LIBS terminalsim terminalprotocolsim devices classlib uitestsupport irelservice_control ole32 oleaut32)
if(TARGET app_editing_e2e_tests)
  add_dependencies(app_editing_e2e_tests RIMO IrelRimoCom IrelServiceStandin standin_setupapi standin_hid standin_dxgi
                   standin_d3d11)
  target_compile_definitions(app_editing_e2e_tests PRIVATE RIMO_BIN_DIR="Z:${CMAKE_BINARY_DIR}/bin")
  target_include_directories(app_editing_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/dxgi)
endif()
