// The player's test build: the shipped player's own start, after the test
// hooks the environment names (tests/support/environment_test_hooks.h). Built
// only with the tests and never installed, so the installed program has no
// way in through its environment.
#include "app/startup/start_up.h"
#include "tests/support/environment_test_hooks.h"

int main(int argc, char** argv) {
    SetTestHooks(testsupport::TestHooksFromEnvironment());
    return RunPlayer(argc, argv);
}
