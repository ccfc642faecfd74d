# The wizard's tests: its pages on a real form, clicked through.
set(wizard_files ${CMAKE_CURRENT_BINARY_DIR}/wizardfiles)
set(wizard_ids 21100 21103 21400 21401 21402 21403)
set(wizard_names licence_eng.txt licence_jpn.txt
  payload_uninstall.bin payload_rimo.bin payload_bridge.bin payload_guide.bin)
set(wizard_rc ${CMAKE_CURRENT_BINARY_DIR}/wizardfiles.rc)
set(wizard_rc_text "")
set(wizard_outputs "")
foreach(id name IN ZIP_LISTS wizard_ids wizard_names)
  string(APPEND wizard_rc_text "${id} BINRES \"${wizard_files}/${name}\"\n")
  list(APPEND wizard_outputs ${wizard_files}/${name})
endforeach()
add_custom_command(
  OUTPUT ${wizard_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/makewizardfiles.py ${wizard_files}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/makewizardfiles.py
  VERBATIM)
file(WRITE ${wizard_rc} "${wizard_rc_text}")
set_source_files_properties(${wizard_rc} PROPERTIES OBJECT_DEPENDS "${wizard_outputs}")

# SCREEN: the wizard's runs install into the prefix and meet windows titled
# like the tray application; the last tests click Install.exe's wizard. Each
# of those takes up to a minute on a loaded machine (measured: the six took
# 271 s beside eight builds), hence the longer time-out.
rimo_add_test(installwizard_tests SCREEN SETTINGS TIMEOUT 900
  SOURCES
    ${CMAKE_SOURCE_DIR}/setup/kit/tests/setuptestkit.cpp
    ${CMAKE_SOURCE_DIR}/foundation/tests/testfolder.cpp
    ${CMAKE_SOURCE_DIR}/uninstall/tests/uninstallfixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installwizardtestkit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installwizardrules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installwizard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/installprogram_test.cpp
    ${CMAKE_SOURCE_DIR}/setup/ui/tests/setupui_tests.rc
    ${wizard_rc}
  LIBS installwizard uitestsupport)
if(TARGET installwizard_tests)
  rimo_use_art(installwizard_tests Install)
  target_include_directories(installwizard_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/setup/kit/tests ${CMAKE_SOURCE_DIR}/foundation/tests ${CMAKE_SOURCE_DIR}/uninstall/tests
    ${CMAKE_SOURCE_DIR}/setup/lang)
  add_dependencies(installwizard_tests Install Uninstall RimoAppWindowStandin RimoFileHolder)
endif()
