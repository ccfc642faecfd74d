# The main window's pop-up frames: the direction check and the settings frame.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/popupframeutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclframeverifydirection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frameverifydirectionutil.cpp
)
