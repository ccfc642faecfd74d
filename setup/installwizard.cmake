# The installer's wizard: its form, page list and five pages. Install.exe
# and the wizard's tests link it with the install sequence.
add_library(installwizard STATIC
  ${CMAKE_CURRENT_LIST_DIR}/licenseutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/combolanguageutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installcomponentutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clinstallpagelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forminstall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpageinstallstart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageinstallstartutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpageinstalloptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageinstalloptionsutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpagelisence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pagelisenceutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpageinstallprogress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageinstallprogressutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clpageinstallfinal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pageinstallfinalutil.cpp
)
target_include_directories(installwizard PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(installwizard PUBLIC setupui installapp)

if(RIMO_BUILD_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/tests/installwizardtests.cmake)
endif()
