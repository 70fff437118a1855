/*
 * Loads and saves preferences by walking the key declarations, letting each row's data decide how
 * its value is converted. On load a row either hands the whole settings object to its own reader,
 * or has its key looked up and checked for kind, then limits, before the value is stored in the
 * live record. Saving goes the other way, from that record into the JSON object. Rows run in
 * declaration order, and an exception from one ends the load there, with the earlier rows already
 * stored.
 */
#include "settings/preference_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "foundation/toasts.h"
#include "settings/preference_key_readers.h"
#include "settings/preference_store.h"

namespace {

using Rule = ReadRule;

// ---- Reading one key ------------------------------------------------------------

const PreferenceValues& Defaults() {
    // Built once on first use and never changed, so it keeps the field initialisers after the live
    // record has moved on.
    static const PreferenceValues defaults;
    return defaults;
}

[[noreturn]] void ThrowWrongKind(const PreferenceKey& row, const char* expected, const nlohmann::json& value) {
    throw std::runtime_error(std::string(row.key) + " must be " + expected + ", not " + value.type_name());
}

bool InsideLimits(const PreferenceLimits& limits, double value) {
    // A non-empty list replaces the bounds, and only its first one_of_count slots count: with {1,
    // 2, 0} and a count of 2, the value 0 is outside.
    if (limits.one_of_count > 0)
        return std::find(limits.one_of.begin(), limits.one_of.begin() + limits.one_of_count, value) !=
               limits.one_of.begin() + limits.one_of_count;
    const bool above_low = limits.low_excluded ? value > limits.low : value >= limits.low;
    return above_low && value <= limits.high;
}

// The number to store, or nothing when the value in memory stays (`use_default`
// set when the default replaces it).
std::optional<double> ApplyLimits(const PreferenceLimits& limits, double value, bool& use_default) {
    if (limits.outside == OutsideRule::None || InsideLimits(limits, value)) return value;
    // Only outside values get here. Clamp gives the row's own replacement, which need not be the
    // bound: low 1 with below 5 turns 0 into 5.
    switch (limits.outside) {
        case OutsideRule::Clamp: return value < limits.low ? limits.below : limits.above;
        case OutsideRule::Default: use_default = true; return std::nullopt;
        // Refuse ends here: no number and use_default untouched, which tells the caller to keep
        // the live value.
        default: return std::nullopt;
    }
}

// A text cut to at most `longest` bytes without splitting a character.
std::string CutText(std::string text, std::size_t longest) {
    if (longest == 0 || text.size() <= longest) return text;
    // Steps back while the first dropped byte is a UTF-8 continuation byte. With a limit of 4,
    // "abc" plus a two-byte character is cut to 3, so that character goes as a whole.
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

template <typename Number>
Number NarrowNumber(double value) {
    if constexpr (std::is_same_v<Number, float>) {
        return static_cast<float>(value);
    } else {
        // An integer key stores 32 bits: a value beyond them saturates instead of wrapping.
        const double bounded =
            std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
        // 3000000000 becomes 2147483647 here; casting it unbounded would be undefined behaviour.
        return static_cast<int32_t>(bounded);
    }
}

// Works on plain and atomic members alike: T is the plain value type and picks the JSON kind,
// while Holder is the member as stored. The live value is assigned only after the kind check has
// passed, or by a reset.
template <typename Holder>
void ReadValue(const PreferenceKey& row, Holder PreferenceValues::*member, const nlohmann::json* value) {
    using T = PreferenceValueOf<Holder>;
    Holder& live = Preferences().*member;
    const auto reset = [&] { live = Defaults().*member; };

    // A missing key is no error under any rule: the live value stays, except that GuardedOrDefault
    // restores the default.
    if (value == nullptr) {
        if (row.rule == Rule::GuardedOrDefault) reset();
        return;
    }

    bool right_kind = false;
    const char* expected = "";
    if constexpr (std::is_same_v<T, bool>) {
        right_kind = value->is_boolean();
        expected = "true or false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        right_kind = value->is_string();
        expected = "a text";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // A plain integer key takes a number with a fraction, truncated; a guarded one does not.
        right_kind = row.rule == Rule::Plain ? value->is_number() : value->is_number_integer();
        expected = "an integer";
    } else {
        right_kind = value->is_number();
        expected = "a number";
    }
    if (!right_kind) {
        // Thrown before the live value is touched, so this key keeps what it had.
        if (row.rule == Rule::Plain) ThrowWrongKind(row, expected, *value);
        if (row.rule == Rule::GuardedOrDefault) reset();
        return;
    }

    if constexpr (std::is_same_v<T, bool>) {
        const bool flag = value->get<bool>();
        live = row.write_rule == WriteRule::Inverted ? !flag : flag;
    } else if constexpr (std::is_same_v<T, std::string>) {
        live = CutText(value->get<std::string>(), row.longest_text);
    } else {
        double number = value->get<double>();
        // Truncated before the limits are tested, so with a low bound of 1 the value 0.9 counts as
        // 0 and is outside.
        if constexpr (std::is_same_v<T, int32_t>) number = std::trunc(number);
        bool use_default = false;
        const std::optional<double> kept = ApplyLimits(row.limits, number, use_default);
        if (kept) live = NarrowNumber<T>(*kept);
        else if (use_default)
            reset();
    }
}

// A row's reader takes precedence over its field. A row with neither reads nothing, yet its
// after_read still runs.
void ReadKey(const PreferenceKey& row, const nlohmann::json& settings) {
    if (row.reader != nullptr) {
        row.reader(settings);
    } else if (!std::holds_alternative<std::monostate>(row.field)) {
        const nlohmann::json* value = nullptr;
        // Settings that are not an object are treated as if every field's key were missing.
        if (settings.is_object()) {
            const auto found = settings.find(row.key);
            if (found != settings.end()) value = &*found;
        }
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) ReadValue(row, member, value);
            },
            row.field);
    }
    // Runs for a missing or ignored value too, but not when the read above threw.
    if (row.after_read != nullptr) row.after_read();
}

// ---- Writing one key ------------------------------------------------------------

template <typename Holder>
void WriteValue(const PreferenceKey& row, Holder PreferenceValues::*member, nlohmann::json& settings) {
    using T = PreferenceValueOf<Holder>;
    // Copied into the plain type once, so the test and the write below use the same value even for
    // an atomic member.
    const T value = Preferences().*member;
    if constexpr (std::is_same_v<T, bool>) {
        settings[row.key] = row.write_rule == WriteRule::Inverted ? !value : value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        // A skipped empty text leaves the object as it is; a key already in it is not erased.
        if (row.write_rule != WriteRule::WhenNotEmpty || !value.empty()) settings[row.key] = value;
    } else {
        settings[row.key] = value;
    }
}

// The row's writer replaces the field's write altogether; a row with neither adds nothing.
void WriteKey(const PreferenceKey& row, nlohmann::json& settings) {
    if (row.writer != nullptr) {
        row.writer(settings);
        return;
    }
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) WriteValue(row, member, settings);
        },
        row.field);
}

}  // namespace

void ReadPreferences(const nlohmann::json& settings) {
    for (const PreferenceKey& row : PreferenceKeys()) ReadKey(row, settings);
}

void WritePreferences(nlohmann::json& settings) {
    for (const PreferenceKey& row : PreferenceKeys()) WriteKey(row, settings);
}

void SetChatNotificationsEnabled(bool enabled) {
    // Both are set in one place because a change to the preference alone would leave the toasts in
    // their former state.
    Preferences().enable_chat_notifications = enabled;
    SetToastsEnabled(enabled);
}
