#pragma once
// Values that provoke rare paths a test must reach: a slow probe, a refused
// allocation, a network profile, a fixed export worker count, an update
// signed by a key of the test's own, a memory budget of its own. The shipped
// program never sets them, so every path behaves as it does for a user; a test
// program, or the player's test build, fills them once before its first
// thread starts (tests/support/environment_test_hooks.h reads them from the
// environment there). Kept on the lowest floor so every library can read them.
#include <cstdint>
#include <string>

struct TestHooks {
    int32_t allocation_refusal_period = 0;  // the decode threads refuse every this-many-th guarded allocation; 0 none
    int32_t note_copy_delay_ms = 0;         // the note-image store's wait before each copy beside a saved playlist
    int32_t probe_delay_ms = 0;             // every background probe sleeps this long first
    int network_profile = 0;                // the category NetworkCategoryNow reports (0 unknown)
    int32_t review_export_workers = 0;      // the review folder's export workers; 0 leaves the count to the job
    bool remote_guest_stream = false;       // stream the viewport to guests outside any session
    std::string proxy_upload_script;        // the proxy upload script in place of the one beside the program
    std::string update_key_file;            // a public key that also signs a manifest served from this machine
    // What the memory rules let the RAM cache hold, whatever the machine's
    // free memory (a test's own budget); 0 reads the machine.
    uint64_t memory_budget_bytes = 0;
};

// The values in force: all defaults unless a test set them.
const TestHooks& ActiveTestHooks();

// Tests and the test build only, before any thread reads the values.
void SetTestHooks(const TestHooks& hooks);
