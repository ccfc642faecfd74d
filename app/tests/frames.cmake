# The main window's pop-up frames in-process: the direction check and the settings
# frame, and the Ctrl+PrintScreen chord while a pop-up or the message box is open.
rimo_add_test(app_popup_tests SCREEN SETTINGS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frameverifydirection_test.cpp ${CMAKE_CURRENT_LIST_DIR}/framesettings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/autochordmodal_test.cpp
  LIBS rimoapp uitestsupport)
if(TARGET app_popup_tests)
  rimo_app_resources(app_popup_tests)
  add_dependencies(app_popup_tests rimo_guide)
endif()
