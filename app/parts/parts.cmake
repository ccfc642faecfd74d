# What the window, the pages and the frames are built from: button groups, the
# page and terminal tab buttons, the part makers, the message form and the
# caption texts.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/buttonsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclmenubutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclterminalbutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maincomponentutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainmsgdialogutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maintextutil.cpp
)
