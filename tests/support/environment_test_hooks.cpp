/*
 * Turns environment variables into a TestHooks record. TestHooksFromEnvironment fetches each
 * variable's text and passes it on; the Parse functions defined here never touch the environment,
 * so they can be called with any text. Text they cannot use gives 0 and no error, the same as an
 * unset variable. NamesTestHook keeps its own list of the variables, so a new hook has to be added
 * in both places.
 */
#include "tests/support/environment_test_hooks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "platform/system_memory.h"

namespace testsupport {
namespace {

constexpr int32_t kMaxNoteCopyDelayMs = 5000;
constexpr int32_t kLongestProbeDelayMs = 60000;

// The C library's decimal reading, saturated to 32 bits where atoi would be undefined.
int32_t ReadDecimal(const char* value) {
    // strtoll stops at its own limits on overflow and gives 0 without digits, so the clamp gets a
    // defined value: 99999999999 becomes 2147483647.
    const long long number = std::strtoll(value, nullptr, 10);
    return static_cast<int32_t>(
        std::clamp<long long>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string ValueOr(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value == nullptr ? otherwise : value;
}

}  // namespace

int32_t ParseAllocationRefusalPeriod(const char* value) {
    if (!value) return 0;
    const int32_t period = ReadDecimal(value);
    // A period of 1 counts as none, like 0 and negative numbers.
    return period >= 2 ? period : 0;
}

int32_t ParseNoteCopyDelayMs(const char* value) {
    if (!value || !*value) return 0;
    return std::clamp(ReadDecimal(value), 0, kMaxNoteCopyDelayMs);
}

int32_t ParseProbeDelayMs(const char* value) {
    if (!value || !*value) return 0;
    int64_t milliseconds = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        // Capping at each digit keeps the product from overflowing however long the text is: 70000
        // goes 7, 70, 700, 7000, 60000. The loop runs on after the cap, so a later stray character
        // still gives 0.
        milliseconds = std::min<int64_t>(milliseconds * 10 + (*c - '0'), kLongestProbeDelayMs);
    }
    return static_cast<int32_t>(milliseconds);
}

int ParseNetworkProfile(const std::string& text) {
    const char* const blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return 0;
    std::string word = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "public" ? 1 : word == "private" ? 2 : word == "domain" ? 3 : 0;
}

int32_t ParseReviewExportWorkers(std::string_view text) {
    int32_t value = 0;
    // from_chars skips no blanks and takes no plus sign. The check of `end` then refuses a tail,
    // as in "4x", while "-3" parses and is raised to 0 below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    return std::max(value, 0);
}

bool NamesTestHook(const std::string& entry) {
    for (const char* name : {kRefuseAllocationsVariable, kNoteCopyDelayVariable, kProbeDelayVariable,
                             kNetworkProfileVariable, kReviewExportWorkersVariable, kRemoteGuestStreamVariable,
                             kProxyUploadScriptVariable, kUpdateKeyFileVariable, kMemoryBudgetVariable}) {
        // With the "=" in the prefix, a longer variable name that merely begins with this one does
        // not match.
        const std::string prefix = std::string(name) + "=";
        if (entry.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TestHooks TestHooksFromEnvironment() {
    TestHooks hooks;
    hooks.allocation_refusal_period = ParseAllocationRefusalPeriod(std::getenv(kRefuseAllocationsVariable));
    hooks.note_copy_delay_ms = ParseNoteCopyDelayMs(std::getenv(kNoteCopyDelayVariable));
    hooks.probe_delay_ms = ParseProbeDelayMs(std::getenv(kProbeDelayVariable));
    hooks.network_profile = ParseNetworkProfile(ValueOr(kNetworkProfileVariable, ""));
    // The parser gets a view of a temporary string, which lives until this statement ends.
    hooks.review_export_workers = ParseReviewExportWorkers(ValueOr(kReviewExportWorkersVariable, ""));
    hooks.remote_guest_stream = ValueOr(kRemoteGuestStreamVariable, "") == "1";
    hooks.proxy_upload_script = ValueOr(kProxyUploadScriptVariable, "");
    hooks.update_key_file = ValueOr(kUpdateKeyFileVariable, "");
    hooks.memory_budget_bytes = ParseSimulatedGigabytes(ValueOr(kMemoryBudgetVariable, ""));
    return hooks;
}

}  // namespace testsupport
