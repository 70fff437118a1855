#include "platform/test_hooks.h"

namespace {

// Function-local, so a reader in another file's start-up code still sees defaults.
TestHooks& Hooks() {
    static TestHooks hooks;
    return hooks;
}

}  // namespace

const TestHooks& ActiveTestHooks() { return Hooks(); }

void SetTestHooks(const TestHooks& hooks) { Hooks() = hooks; }
