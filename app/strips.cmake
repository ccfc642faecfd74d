# The Display page's strip buttons and header editor.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pagedisplayeditorutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpagedisplaystrips.cpp
)
