# The main window: its units, its start, its frame, the tray and the shut-down.

# The application's units in-process.
rimo_add_test(app_tests SCREEN SETTINGS
  SOURCES appmain_test.cpp appinstance_test.cpp panelwaiting_test.cpp keyboardhook_test.cpp functiondevices_test.cpp
          buttons_test.cpp language_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_tests)
  rimo_app_resources(app_tests)
  target_include_directories(app_tests PRIVATE ${PROJECT_SOURCE_DIR}/controls/tests
    ${PROJECT_SOURCE_DIR}/foundation/tests)
endif()

# RIMO.exe as a separate process against the stand-ins, as a user runs it.
rimo_add_process_test(app_e2e_tests 600 rimo_e2e_test.cpp)

# How those tests judge what a simulated terminal shows and was sent.
rimo_add_test(app_terminalstream_tests SOURCES terminalstream_test.cpp LIBS terminalsim terminalprotocolsim)

# The whole start sequence in-process, against the stand-ins.
rimo_add_test(app_start_tests SCREEN SETTINGS
  SOURCES startsequence_test.cpp
  LIBS rimoapp uitestsupport
  DLL_OVERRIDES dxgi d3d11 setupapi hid)
if(TARGET app_start_tests)
  rimo_app_resources(app_start_tests)
  add_dependencies(app_start_tests IrelRimoCom standin_setupapi standin_hid standin_dxgi standin_d3d11)
endif()

# The main window's frame, its pop-ups and the guide, in-process.
# Stands for the PDF viewer: records the command line the shell started it with.
add_executable(app_open_recorder openrecorder.cpp)
target_link_options(app_open_recorder PRIVATE -municode)
rimo_add_test(app_frame_tests SCREEN SETTINGS
  SOURCES mainhelp_test.cpp editmode_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_frame_tests)
  rimo_app_resources(app_frame_tests)
  add_dependencies(app_frame_tests app_open_recorder rimo_guide)
  target_include_directories(app_frame_tests PRIVATE ${PROJECT_SOURCE_DIR}/controls/tests)
endif()

# The running program in-process against the simulated terminal: messages
# that arrive inside the pumps of a walk, a resume and the device tick.
rimo_add_test(app_shutdown_tests SCREEN SETTINGS
  SOURCES shutdownrace_test.cpp
  LIBS rimoapp terminalsim terminalprotocolsim uitestsupport
  DLL_OVERRIDES dxgi d3d11 setupapi hid)
if(TARGET app_shutdown_tests)
  rimo_app_resources(app_shutdown_tests)
  add_dependencies(app_shutdown_tests IrelRimoCom standin_setupapi standin_hid standin_dxgi standin_d3d11)
endif()

# RIMO.exe started twice in quick succession: one copy runs, shown.
rimo_add_process_test(app_singleinstance_e2e_tests 900 singleinstance_e2e_test.cpp
  ${PROJECT_SOURCE_DIR}/app/main/appinstanceutil.cpp)
if(TARGET app_singleinstance_e2e_tests)
  target_include_directories(app_singleinstance_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/app/main
    ${PROJECT_SOURCE_DIR}/foundation)
endif()

# RIMO.exe ended by Quit and by the setup programs' close, against the simulated terminal.
rimo_add_process_test(app_shutdown_e2e_tests 400 shutdown_e2e_test.cpp)

# RIMO.exe against a terminal unplugged without the interface removal notice, then plugged again.
rimo_add_process_test(app_lostremoval_e2e_tests 300 lostremoval_e2e_test.cpp)

# RIMO.exe against a terminal whose writes fail for a moment while the picture changes.
rimo_add_process_test(app_failedwrite_e2e_tests 300 failedwrite_e2e_test.cpp)
if(TARGET app_failedwrite_e2e_tests)
  target_include_directories(app_failedwrite_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/engine/tests)
endif()

# RIMO.exe against a terminal plugged in, or unplugged and plugged in again, while it starts.
rimo_add_process_test(app_startplug_e2e_tests 400 startplug_e2e_test.cpp
  ${PROJECT_SOURCE_DIR}/app/main/appinstanceutil.cpp)
if(TARGET app_startplug_e2e_tests)
  target_include_directories(app_startplug_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR}/app/main
    ${PROJECT_SOURCE_DIR}/foundation)
endif()

# RIMO.exe against a terminal unplugged and plugged in again within half a second.
rimo_add_process_test(app_replug_e2e_tests 400 replug_e2e_test.cpp)

# The tray menu's Quit, the title bar's Close and Minimize in RIMO.exe, clicked
# with the real mouse, against the simulated terminal.
rimo_add_process_test(app_tray_e2e_tests 300 tray_e2e_test.cpp)

# Starts that cannot finish: on an unsupported system, without the bridge library.
foreach(variant IN ITEMS nobridge win7)
  set(version)
  set(defs RIMO_TEST_WINDOWS_7=0)
  if(variant STREQUAL "win7")
    # Measured under Wine 8.0: "win7" reports 6.1 as a server product
    # (Windows Server 2008 R2), "win2008r2" reports 6.1 as a workstation.
    set(version WINDOWS_VERSION win2008r2)
    set(defs RIMO_TEST_WINDOWS_7=1)
  endif()
  rimo_add_test(app_start_${variant}_tests SCREEN ${version}
    SOURCES startfailure_test.cpp
    LIBS rimoapp uitestsupport
    DEFINITIONS ${defs}
    DLL_OVERRIDES dxgi d3d11 setupapi hid)
  if(TARGET app_start_${variant}_tests)
    rimo_app_resources(app_start_${variant}_tests)
  endif()
endforeach()

# Starts whose window cannot be created: the application window or the main form.
foreach(variant IN ITEMS TApplication TForm)
  rimo_add_test(app_nowindow_${variant}_tests SCREEN
    SOURCES windowfailure_test.cpp
    LIBS rimoapp
    DEFINITIONS RIMO_TEST_REFUSED_CLASS=L"${variant}"
    DLL_OVERRIDES dxgi d3d11 setupapi hid)
  if(TARGET app_nowindow_${variant}_tests)
    rimo_app_resources(app_nowindow_${variant}_tests)
  endif()
endforeach()

# The main window's frame, page tabs, terminal tabs and message frame in-process,
# after the real start sequence against the terminal, DXGI and service stand-ins.
rimo_add_test(app_window_tests SCREEN SETTINGS TIMEOUT 600
  SOURCES mainwindow_test.cpp
  LIBS rimoapp uitestsupport terminalsim terminalprotocolsim irelservice_control
  DLL_OVERRIDES dxgi d3d11 setupapi hid)
if(TARGET app_window_tests)
  rimo_app_resources(app_window_tests)
  add_dependencies(app_window_tests IrelRimoCom IrelServiceStandin standin_setupapi standin_hid standin_dxgi standin_d3d11)
endif()
