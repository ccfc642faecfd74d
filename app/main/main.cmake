# The main window: entry, start sequence, timers and messages, edit mode,
# its frame (title buttons, page tabs, terminal tabs, RESET and SAVE), the
# tray menu and the waiting panel.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/appmainutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appinstanceutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/functiondevicesutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmmain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clmainpagelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainuifun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainuimessagefun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainwindowfun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panelwaitingutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formmainutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/traypopmenuutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resetsaveutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editmodefun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titlebuttonsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menubuttonsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminalmenuutil.cpp
)
