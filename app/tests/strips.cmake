# The Display page's strip buttons and header editor on a form, with a recording terminal.
rimo_add_test(app_stripeditor_tests SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pagedisplayeditor_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_stripeditor_tests)
  rimo_app_resources(app_stripeditor_tests)
  target_include_directories(app_stripeditor_tests PRIVATE
    ${PROJECT_SOURCE_DIR}/controls/tests ${PROJECT_SOURCE_DIR}/engine/tests)
endif()
