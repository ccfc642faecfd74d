# The main window's frame: title buttons, page tabs, terminal tabs and the message frame.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/maintextutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titlebuttonsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menubuttonsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclterminalbutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminalmenuutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclframemessage.cpp
)
