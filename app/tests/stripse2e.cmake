# The Display page's strip buttons and header editor in RIMO.exe run as a
# separate process, clicked with the real mouse, against the simulated terminal.
rimo_add_process_test(app_strips_e2e_tests 300 stripediting_e2e_test.cpp)
