# Every action after the start while the server is away, on a server of the test's own.
zorvix_add_test(shell_serveraway_test shell/serveraway_test.cpp)
