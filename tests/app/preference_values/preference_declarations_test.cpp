// Every declared preference, walked from its declaration alone: the save
// writes it under its key and the load gives it back, its page's reset puts
// it back, the search finds its label on its page, and a value outside its
// limits never comes into force.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/preference_values/preference_values_live.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_keys.h"
#include "settings/preference_store.h"
#include "ui/preferences/preferences_sections.h"

using nlohmann::json;

namespace {

// A value other than `value` that lies inside the declared limits.
bool OtherValue(const PreferenceLimits& /*limits*/, bool value) { return !value; }
// Adding a character makes a different text for an empty value too, where "" becomes "x". The
// limits are not consulted, as Inside and OutsideValue deal in numbers.
std::string OtherValue(const PreferenceLimits& /*limits*/, const std::string& value) { return value + "x"; }
std::array<std::string, 6> OtherValue(const PreferenceLimits& /*limits*/, std::array<std::string, 6> texts) {
    // One changed element is enough to make the whole array compare unequal.
    texts[2] += "x";
    return texts;
}
// Steps up a quarter, or down a quarter when that would pass the high bound: with a high of 1.0,
// 0.5 gives 0.75 and 1.0 gives 0.75. An infinite high always steps up.
float OtherValue(const PreferenceLimits& limits, float value) {
    return value + 0.25f <= limits.high ? value + 0.25f : value - 0.25f;
}
int32_t OtherValue(const PreferenceLimits& limits, int32_t value) {
    // For a list, the first entry serves unless it is the current value, and then the second does,
    // so a list needs two entries for this to work.
    if (limits.one_of_count > 0) return limits.one_of[0] == value ? limits.one_of[1] : limits.one_of[0];
    // With no rule for outside values and no upper end, the value goes down by one, and 0 goes to
    // 1 so that the result does not turn negative: 5 gives 4, 1 gives 0.
    if (limits.outside == OutsideRule::None && std::isinf(limits.high)) return value == 0 ? 1 : value - 1;
    // At the high bound the step turns round: with a high of 10, 9 gives 10 and 10 gives 9.
    return value + 1 <= limits.high ? value + 1 : value - 1;
}

// One finite end is enough. The range checks ask this first, because OutsideValue has no finite
// number to offer when both ends are infinite.
bool HasLimits(const PreferenceLimits& limits) {
    return limits.one_of_count > 0 || std::isfinite(limits.low) || std::isfinite(limits.high);
}

// A list takes the place of the bounds. Otherwise the high bound belongs to the range and the low
// one does too unless it is declared excluded. NaN is never inside, since its comparisons are
// false.
bool Inside(const PreferenceLimits& limits, double value) {
    if (limits.one_of_count > 0)
        return std::find(limits.one_of.begin(), limits.one_of.begin() + limits.one_of_count, value) !=
               limits.one_of.begin() + limits.one_of_count;
    return (limits.low_excluded ? value > limits.low : value >= limits.low) && value <= limits.high;
}

// A number the limits keep out: past the high bound, else below the low one;
// for a list, the first whole number between its ends that it leaves out.
double OutsideValue(const PreferenceLimits& limits) {
    // The list need not be sorted, so its ends are searched for first.
    if (limits.one_of_count > 0) {
        const auto [lo, hi] = std::minmax_element(limits.one_of.begin(), limits.one_of.begin() + limits.one_of_count);
        for (int32_t n = *lo; n <= *hi; ++n)
            if (!Inside(limits, n)) return n;
        // Reached when the list has no gap: {1, 2, 4} gives 3 from the loop above, but {0, 1, 2}
        // gives 3 from here.
        return *hi + 1;
    }
    // A range of 1 to 240 gives 241, and one with just a low end of 1 gives 0, which is outside
    // whether or not that end is excluded.
    return std::isfinite(limits.high) ? limits.high + 1 : limits.low - 1;
}

template <typename T>
T Value(const T& value) {
    return value;
}
// Overload resolution prefers this more specialised template for an atomic field, so the live walk
// can compare plain values whichever way a field is stored.
template <typename T>
T Value(const AtomicPreference<T>& value) {
    return value.Load();
}

// The tests change the shared live settings, so the fixture keeps a copy of the whole record and
// puts it back after each test. The helpers each take a declaration row and the member it names,
// and are run through std::visit because the member's type differs from row to row.
class PreferenceDeclarationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept_ = Preferences();
        SetMachineRamLimitGb(64);  // a RAM limit above the default is allowed
        InstallGpuDecodePreferences();
    }
    void TearDown() override {
        Preferences() = kept_;
        SetMachineRamLimitGb(0);
    }

    // The preference is changed in the window, saved, put back everywhere it
    // lives, and loaded from the save.
    template <typename Setting>
    void SavedAndLoaded(const PreferenceKey& row, Setting member) {
        const PreferenceValues before = CapturePreferenceValues();
        PreferenceValues after = before;
        SettingIn(after, member) = OtherValue(row.limits, SettingValue(before, member));
        ASSERT_NE(SettingValue(after, member), SettingValue(before, member));
        // Taken before the apply, so that the two saves can be compared under the same key.
        json saved_before = json::object();
        WritePreferences(saved_before);
        ApplyPreferenceValues(before, after, {});
        json saved = json::object();
        WritePreferences(saved);
        // A preference declared as not written has no key to look for and nothing to load, so for
        // it the walk ends after the apply.
        if (row.write_rule != WriteRule::NotWritten) {
            ASSERT_TRUE(saved.contains(row.key)) << "saved under its key";
            // A key that was absent from the first save counts as null here, so a preference
            // written only once it differs still shows its change.
            EXPECT_NE(saved[row.key], saved_before.value(row.key, json())) << "the change shows under its key";
            // Without this step the live value would already be the changed one, and the load
            // check would pass even if the load did nothing.
            ApplyPreferenceValues(after, before, {});
            ASSERT_EQ(SettingValue(CapturePreferenceValues(), member), SettingValue(before, member))
                << "put back before the load";
            ReadPreferences(saved);
            EXPECT_EQ(SettingValue(CapturePreferenceValues(), member), SettingValue(after, member)) << "loaded back";
        }
        // The present state is captured as the starting side, because an apply works from the
        // difference between its two records and the live value may be either one by now.
        ApplyPreferenceValues(CapturePreferenceValues(), before, {});
    }

    template <typename Setting>
    void PutBackByItsPage(const PreferenceKey& row, Setting member) {
        // Works on two local records, so the live settings take no part in the reset check.
        const PreferenceValues defaults;
        PreferenceValues values = defaults;
        SettingIn(values, member) = OtherValue(row.limits, SettingValue(defaults, member));
        EXPECT_TRUE(ResetPreferencesSection(row.place.section, values, defaults));
        EXPECT_EQ(SettingValue(values, member), SettingValue(defaults, member)) << "reset gives the default";
    }

    template <typename Setting>
    void KeptInsideItsLimits(const PreferenceKey& row, Setting member) {
        using T = SettingType<Setting>;
        // Bool counts as arithmetic in C++ and has no range to test, so it is excluded by name.
        // The constexpr branch also keeps the conversion to double from being compiled for texts
        // and arrays.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (!HasLimits(row.limits)) return;
            const double outside = OutsideValue(row.limits);
            // The load gets an object with this one key. The number is a double even for a
            // whole-number setting, and the check accepts any value inside the limits, be it a
            // clamped one, a default or the one held before.
            ReadPreferences({{row.key, outside}});
            const T held = SettingValue(CapturePreferenceValues(), member);
            EXPECT_TRUE(Inside(row.limits, double(held))) << outside << " gave " << held;
        }
    }

    // The control a page draws from the declaration suits the setting's
    // value, and a slider's ends are values the load keeps as they are (an
    // end the load refuses or moves would be lost at the next start).
    template <typename Setting>
    void DrawnAsDeclared(const PreferenceKey& row, Setting member) {
        using T = SettingType<Setting>;
        const PreferenceControl& control = row.place.control;
        if (control.kind == ControlKind::Toggle) EXPECT_TRUE((std::is_same_v<T, bool>)) << "a toggle of a number";
        if (control.kind != ControlKind::Slider) return;
        // The casts below need a number, so for other types this branch is not compiled and a
        // slider declared on one fails in the else branch.
        if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
            EXPECT_LT(control.low, control.high);
            if (std::is_same_v<T, float>) EXPECT_NE(control.format, nullptr) << "a fraction's slider needs its format";
            if (!HasLimits(row.limits)) return;
            // The end is cast to the setting's own type before it is loaded and compared, so a
            // whole-number slider is tested with the value it would really store.
            for (const float end : {control.low, control.high}) {
                ReadPreferences({{row.key, static_cast<T>(end)}});
                EXPECT_EQ(SettingValue(CapturePreferenceValues(), member), static_cast<T>(end)) << "slider end";
            }
        } else {
            ADD_FAILURE() << "a slider of a value that is not a number";
        }
    }

    // A preference the window does not show, walked through its live value.
    template <typename Holder>
    void LiveSavedLoadedAndLimited(const PreferenceKey& row, Holder PreferenceValues::*field) {
        using T = decltype(Value(std::declval<const Holder&>()));
        const T fresh = Value(Preferences().*field);
        // Assigned straight to the live field, since a preference without a window setting cannot
        // be reached through a working copy and an apply.
        Preferences().*field = OtherValue(row.limits, fresh);
        const T changed = Value(Preferences().*field);
        ASSERT_NE(changed, fresh);
        json saved = json::object();
        WritePreferences(saved);
        ASSERT_TRUE(saved.contains(row.key)) << "saved under its key";
        // Put back by hand so that the load has to bring the changed value in.
        Preferences().*field = fresh;
        ReadPreferences(saved);
        EXPECT_EQ(Value(Preferences().*field), changed) << "loaded back";
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            if (HasLimits(row.limits)) {
                ReadPreferences({{row.key, OutsideValue(row.limits)}});
                EXPECT_TRUE(Inside(row.limits, double(Value(Preferences().*field)))) << "outside its limits";
            }
        }
        // The fixture restores the record only after the whole test, so the next row would
        // otherwise start from the value loaded here.
        Preferences().*field = fresh;
    }

private:
    PreferenceValues kept_;
};

TEST_F(PreferenceDeclarationsTest, EveryPreferenceTheWindowShows) {
    int walked = 0;
    for (const PreferenceKey& row : PreferenceKeys()) {
        if (row.place.section == kNoPreferencesPage) continue;
        SCOPED_TRACE(row.key + std::string(" / ") + (row.place.label ? row.place.label : "(no label)"));
        if (row.place.label != nullptr) {
            // A row declared for one platform is searched as on that platform, so its label is
            // checked on the others as well.
            const char* platform = row.place.platform ? row.place.platform : kPreferencesPlatform;
            const std::vector<int32_t> found = FilterPreferencesSections(StripImGuiId(row.place.label), platform);
            EXPECT_NE(std::find(found.begin(), found.end(), row.place.section), found.end()) << "found on its page";
        }
        // A row whose setting is std::monostate names no member of the record and is passed over.
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    ++walked;
                    // The reset check leaves the live settings alone and the save check puts them
                    // back. The last two leave their loaded value in force, which later rows allow
                    // for by capturing their own starting state.
                    PutBackByItsPage(row, member);
                    SavedAndLoaded(row, member);
                    KeptInsideItsLimits(row, member);
                    DrawnAsDeclared(row, member);
                }
            },
            row.place.setting);
    }
    // Keeps the test from passing without a check when the table is empty or no row has a setting.
    EXPECT_GT(walked, 0);
}

// The names an apply gives the change of each shown preference, changed
// alone: its key as its declaration says, none for one declared unnamed, and
// for those its own step names, the names they have always been told by.
TEST_F(PreferenceDeclarationsTest, EachChangeIsNamedAsDeclared) {
    // Several keys may share one step: a change to the quota, the switch or the keep choice of the
    // disk cache is told as "disk_cache". An empty list means that the step tells no name.
    const std::map<std::string, std::vector<std::string>> named_by_their_steps = {
        {"dictated_notes", {"dictated_notes"}},
        {"slow_decode_tier", {"slow_decode_tier"}},
        {"dpi_scale", {"dpi_scale"}},
        {"ab_label_mode", {}},
        {"enable_chat_notifications", {"enable_chat_notifications"}},
        {"kvor_gpu_decode", {"kvor_gpu_decode"}},
        {"gpu_yuv_upload", {"gpu_yuv_upload"}},
        {"gpu_video_decode", {"gpu_video_decode"}},
        {"ram_limit_gb", {"ram_limit_gb"}},
        {"vram_ring_manual_gb", {"vram_ring_manual_gb"}},
        {"disk_cache_enabled", {"disk_cache"}},
        {"disk_cache_keep_across_sessions", {"disk_cache"}},
        {"disk_cache_max_gb", {"disk_cache"}},
        {"cache_bit_depth", {"cache_depth"}},
        {"cache_float", {"cache_depth"}},
        {"cache_8bit_save_ram", {"cache_depth"}},
        {"kvbx_bc6h_vram", {"cache_depth"}},
        {"load_alpha", {"cache_depth"}},
    };
    for (const PreferenceKey& row : PreferenceKeys()) {
        SCOPED_TRACE(row.key);
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    const PreferenceValues before = CapturePreferenceValues();
                    PreferenceValues after = before;
                    SettingIn(after, member) = OtherValue(row.limits, SettingValue(before, member));
                    const std::vector<const char*> told = ApplyPreferenceValues(before, after, {});
                    // Undone at once, so that the next row's change is again the only one.
                    ApplyPreferenceValues(CapturePreferenceValues(), before, {});
                    std::vector<std::string> expected;
                    // Expected stays empty for a change declared unnamed, which makes any name
                    // told for it a failure.
                    if (row.change_named == ChangeNamed::ByKey) expected = {row.key};
                    if (row.change_named == ChangeNamed::ByItsOwnStep) {
                        // A failed ASSERT returns from the lambda, not from the test, so the
                        // remaining rows are still walked. It also guards the at() below, which
                        // throws on a missing key.
                        ASSERT_TRUE(named_by_their_steps.contains(row.key)) << "named by a step of the apply's own";
                        expected = named_by_their_steps.at(row.key);
                    }
                    // The names are turned into strings first, because comparing const char*
                    // elements would compare addresses.
                    EXPECT_EQ(std::vector<std::string>(told.begin(), told.end()), expected);
                }
            },
            row.place.setting);
    }
}

TEST_F(PreferenceDeclarationsTest, EveryStoredPreferenceTheWindowDoesNotShow) {
    for (const PreferenceKey& row : PreferenceKeys()) {
        // The opposite choice to the window's walk: a row with a setting is skipped here, and the
        // visit goes to the live field instead.
        if (!std::holds_alternative<std::monostate>(row.place.setting)) continue;
        SCOPED_TRACE(row.key);
        std::visit(
            [&](auto field) {
                if constexpr (!std::is_same_v<decltype(field), std::monostate>) LiveSavedLoadedAndLimited(row, field);
            },
            row.field);
    }
}

}  // namespace
