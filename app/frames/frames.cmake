# The main window's pop-up frames: settings, message and direction check, the
# pop-up frame they share, the mask that dims the window under them and the
# guide the settings frame opens.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kovaframeutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popupframeutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainpopupmaskutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclframemessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclframeverifydirection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frameverifydirectionutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclframesettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/framesettingsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainhelputil.cpp
)
