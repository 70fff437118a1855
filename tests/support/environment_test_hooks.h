#pragma once
// The test hooks (platform/test_hooks.h) as the environment of a test program
// or of the player's test build names them, so an end-to-end suite can hand
// them to the player it starts. The shipped player reads none of these.
#include <string>
#include <string_view>

#include "platform/test_hooks.h"

namespace testsupport {

inline constexpr const char* kRefuseAllocationsVariable = "QJ_TEST_REFUSE_ALLOCATIONS";
inline constexpr const char* kNoteCopyDelayVariable = "DOVRANE_TEST_NOTE_COPY_DELAY_MS";
inline constexpr const char* kProbeDelayVariable = "DOVRANE_TEST_PROBE_DELAY_MS";
inline constexpr const char* kNetworkProfileVariable = "DOVRANE_TEST_NETWORK_PROFILE";
inline constexpr const char* kReviewExportWorkersVariable = "DOVRANE_TEST_REVIEW_EXPORT_WORKERS";
inline constexpr const char* kRemoteGuestStreamVariable = "DOVRANE_TEST_REMOTE_GUEST_STREAM";
inline constexpr const char* kProxyUploadScriptVariable = "DOVRANE_TEST_PROXY_UPLOAD_SCRIPT";
inline constexpr const char* kUpdateKeyFileVariable = "DOVRANE_TEST_UPDATE_KEY_FILE";
inline constexpr const char* kMemoryBudgetVariable = "DOVRANE_TEST_RAM_BUDGET_GB";

// Every hook from the variables above; an unset or unreadable one keeps its default.
TestHooks TestHooksFromEnvironment();

// True when an environment entry ("NAME=value") sets one of the variables above.
bool NamesTestHook(const std::string& entry);

// Each variable's reading, null meaning unset:
// the refusal period: the C library's decimal reading (leading blanks, a
// sign, digits, the rest ignored) when 2 or more, else 0;
int32_t ParseAllocationRefusalPeriod(const char* value);
// the note copy delay: the same reading clamped to 0..5000 ms;
int32_t ParseNoteCopyDelayMs(const char* value);
// the probe delay: digits only, at most 60000 ms, else 0;
int32_t ParseProbeDelayMs(const char* value);
// the network profile: trimmed, without case: "public" 1, "private" 2,
// "domain" 3, anything else 0;
int ParseNetworkProfile(const std::string& text);
// the review export workers: a whole decimal 1 or more, else 0;
int32_t ParseReviewExportWorkers(std::string_view text);
// the memory budget: GiB as a memory simulation reads them
// (ParseSimulatedGigabytes: below 1 or not a number gives 0).

}  // namespace testsupport
