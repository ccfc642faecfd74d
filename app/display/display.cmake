# The Display page's controls and arithmetic, apart: their tests need no main window.
add_library(rimodisplay STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kovasliderutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclkovaslider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displaylayoututil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclmonitorpanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplaybrightnessutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplayautoutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displayratioutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitorobjectutil.cpp
)
target_include_directories(rimodisplay PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(rimodisplay PUBLIC controls engine classlib)

# The Display page, its strip buttons and header editor.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clpagedisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplayutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclstripbutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplaystripsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplayeditorutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpagedisplaystrips.cpp
)
