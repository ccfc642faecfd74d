# The quick-start guide is rendered at build time from app/guide/guide.txt by
# tools/guidegen (Python standard library only) and lies beside the programs,
# where RIMO looks for it until the installer carries it.
#
#   RIMO_GUIDE_PDF   the rendered guide

set(RIMO_GUIDE_PDF ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ZEP_IREL_TERMINAL_QSG.pdf)
add_custom_command(
  OUTPUT ${RIMO_GUIDE_PDF}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/guidegen/guidegen.py
          ${CMAKE_SOURCE_DIR}/app/guide/guide.txt ${RIMO_GUIDE_PDF}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/guidegen/guidegen.py ${CMAKE_SOURCE_DIR}/app/guide/guide.txt
  COMMENT "Rendering the quick-start guide"
  VERBATIM)
add_custom_target(rimo_guide ALL DEPENDS ${RIMO_GUIDE_PDF})

if(RIMO_BUILD_TESTS)
  add_test(NAME guide_tests
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/guidegen/test_guidegen.py
                   ${RIMO_GUIDE_PDF})
endif()
