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
