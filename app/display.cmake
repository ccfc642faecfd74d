# The Display page's controls and arithmetic.
add_library(rimodisplay STATIC
  kovasliderutil.cpp
  tclkovaslider.cpp
  displaylayoututil.cpp
  tclmonitorpanel.cpp
  pagedisplaybrightnessutil.cpp
  pagedisplayautoutil.cpp
  displayratioutil.cpp
  monitorobjectutil.cpp
)
target_include_directories(rimodisplay PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(rimodisplay PUBLIC controls engine classlib)

rimo_add_test(app_display_tests SCREEN
  SOURCES
    tests/kovaslider_test.cpp
    tests/displaylayout_test.cpp
    tests/pagedisplaycolor_test.cpp
    tests/pagedisplayauto_test.cpp
    tests/displayratio_test.cpp
  LIBS rimodisplay uitestsupport standin_dxgi_control
  DLL_OVERRIDES dxgi d3d11)
if(TARGET app_display_tests)
  rimo_use_art(app_display_tests RIMO)
endif()
