# The Display page's controls and arithmetic, without a main window.
rimo_add_test(app_display_tests SCREEN SETTINGS
  SOURCES kovaslider_test.cpp displaylayout_test.cpp pagedisplaycolor_test.cpp pagedisplayauto_test.cpp
          displayratio_test.cpp
  LIBS rimodisplay uitestsupport standin_dxgi_control
  DLL_OVERRIDES dxgi d3d11)
if(TARGET app_display_tests)
  rimo_use_art(app_display_tests RIMO)
endif()

# The Display page on a form of the main window's size, against the DXGI stand-in.
rimo_add_test(app_displaypage_tests SCREEN SETTINGS
  SOURCES pagedisplay_test.cpp
  LIBS rimoapp uitestsupport standin_dxgi_control
  DLL_OVERRIDES dxgi d3d11)
if(TARGET app_displaypage_tests)
  rimo_app_resources(app_displaypage_tests)
  add_dependencies(app_displaypage_tests standin_dxgi standin_d3d11)
endif()

# The Display page's strip buttons and header editor on a form, with a recording terminal.
rimo_add_test(app_stripeditor_tests SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pagedisplayeditor_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_stripeditor_tests)
  rimo_app_resources(app_stripeditor_tests)
  target_include_directories(app_stripeditor_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/controls/tests ${PROJECT_SOURCE_DIR}/engine/tests)
endif()

# The Display page's strip buttons and header editor arithmetic, the logo page's swatches.
rimo_add_test(app_strips_tests SCREEN
  SOURCES tclstripbutton_test.cpp tcllogocolorbutton_test.cpp pagedisplaystrips_test.cpp pagezeplogo_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_strips_tests)
  rimo_app_resources(app_strips_tests)
  target_include_directories(app_strips_tests PRIVATE ${PROJECT_SOURCE_DIR}/controls/tests)
endif()

# The Display page's strip buttons and header editor in RIMO.exe run as a
# separate process, clicked with the real mouse, against the simulated terminal.
rimo_add_process_test(app_strips_e2e_tests 300 stripediting_e2e_test.cpp)

# Terminal.ini in RIMO.exe: SAVE with the simulated terminal unplugged right
# after the click.
rimo_add_process_test(app_terminalini_e2e_tests 400 terminalini_e2e_test.cpp)

# RIMO.exe answers the system right after SAVE: a display change to no outputs
# darkens the simulated terminal, an unplugged terminal is seen as gone.
rimo_add_process_test(app_rightaftersave_e2e_tests 400 rightaftersave_e2e_test.cpp)

# Editing and the direction check in RIMO.exe run as a separate process, with
# the real keyboard and mouse, against the simulated terminals and the
# lighting service stand-in.
rimo_add_test(app_editing_e2e_tests SCREEN SETTINGS TIMEOUT 450
  SOURCES rimoprocess.cpp editing_e2e_test.cpp directioncheck_e2e_test.cpp
  LIBS terminalsim terminalprotocolsim devices classlib uitestsupport irelservice_control ole32 oleaut32)
if(TARGET app_editing_e2e_tests)
  add_dependencies(app_editing_e2e_tests RIMO IrelRimoCom IrelServiceStandin standin_setupapi standin_hid standin_dxgi
                   standin_d3d11)
  target_compile_definitions(app_editing_e2e_tests PRIVATE RIMO_BIN_DIR="Z:${CMAKE_BINARY_DIR}/bin")
  target_include_directories(app_editing_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/standins/dxgi)
endif()
