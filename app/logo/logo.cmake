# The logo page and its colour swatches.
target_sources(rimoapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/clpagezeplogo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcllogocolorbutton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagezeplogoutil.cpp
)
