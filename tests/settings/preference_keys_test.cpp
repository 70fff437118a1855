/*
 * Checks how each preference passes between the settings JSON and the live values. A table gives a
 * key's default, a value that survives a load and a save, a value beyond its limits and one of the
 * wrong kind, and a single test walks it. Further tests cover edges, keys that depend on each
 * other, effects set off by a load and the one-time moves of older profiles. The live preferences,
 * the effects, the machine's RAM limit and the toast switch are shared by the whole process, so
 * the fixture resets them around each test, and tests that load repeatedly reset in between where
 * old values would show.
 */
#include "settings/preference_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/toasts.h"
#include "settings/machine_ram_limit.h"
#include "settings/ocio_preferences.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "tests/settings/settings_fixture.h"

using nlohmann::json;

namespace {

// Every live preference at its default and nothing installed above the settings.
void ResetLivePreferences() {
    Preferences() = PreferenceValues{};
    // Drops effects that a test installed. They can hold references to that test's locals, which
    // are gone by the time the fixture's TearDown runs.
    SetPreferenceEffects({});
    // Zero stands for a machine budget that is not known yet.
    SetMachineRamLimitGb(0);
    SetToastsEnabled(true);
}

// Starts from an empty object, so a key found in the result was written by this save and is not
// left over from a loaded file.
json SaveAll() {
    json settings = json::object();
    WritePreferences(settings);
    return settings;
}

// The value a save writes for `key`, or null when it writes none.
json SavedValue(const std::string& key) {
    // A key that is missing and a key saved as null look the same to the caller.
    const json saved = SaveAll();
    return saved.contains(key) ? saved[key] : json();
}

// A case without companion keys passes null here, and the base then stays as it is. Where both
// hold a key, the one in extra wins.
json Merged(json base, const json& extra) {
    if (extra.is_object()) base.update(extra);
    return base;
}

// A default json is null, which is what SavedValue returns for a missing key, so comparing with it
// tests for absence.
const json kAbsent;  // the save leaves the key out

// Takes the values as float and lets json widen them, as happens when a float preference is saved.
// 77.0f / 255.0f widened is not the same number as 77.0 / 255.0, so double literals would not
// compare equal.
json Floats(std::initializer_list<float> values) {
    json array = json::array();
    for (float value : values) array.push_back(value);
    return array;
}

// One key of the catalogue: what a fresh profile saves, a value that survives a
// load and a save unchanged, a value outside its limits and what that becomes,
// and a value of the wrong kind, which either leaves the default or makes the
// whole file unreadable.
struct KeyCase {
    const char* key;
    json fresh;
    json valid;
    // An empty pair of braces in the table makes a null json, and the walk then skips this step.
    json outside;        // null when the key has no limits
    json outside_saved;  // what the save writes after loading `outside`
    json wrong_kind;
    // True when ReadPreferences throws on such a value. False when it ignores the value and the
    // default stays.
    bool wrong_kind_is_fatal;
    // Holds the marker of a one-time move where the key has one. Without it the load would treat
    // the value as coming from an older profile and change it.
    json alongside = json();  // other keys the file needs for the case
};

// Builds the table afresh for each caller. Numbers beyond a limit go one of two ways, and the row
// says which: tracker_cache_days 400 is pulled back to 365, while default_start_number 10000001 is
// dropped for the default 1001.
std::vector<KeyCase> Catalogue() {
    const json dictation_defaults = {{"enabled", false}, {"language", "auto"}};
    const json info_bar_defaults = {{"top_left", "{clip}  {version}"},
                                    {"top_center", ""},
                                    {"top_right", "{user}  {date}"},
                                    {"bottom_left", "{frame}  {timecode}"},
                                    {"bottom_center", "{status}"},
                                    {"bottom_right", "{resolution}  {fps} fps  {display_space}"},
                                    {"scale", 1.0},
                                    {"background", true}};
    const json info_bar_edited = {{"top_left", "{shot}"}, {"top_center", "A"},   {"top_right", "B"},
                                  {"bottom_left", "C"},   {"bottom_center", ""}, {"bottom_right", "D"},
                                  {"scale", 1.5},         {"background", false}};
    const json onion_defaults = {{"before", 2}, {"after", 2}, {"opacity", 0.5}, {"tint", true}};
    // Longer than both text limits in the table: the custom text is cut to 127 bytes, the image
    // path to 255.
    const std::string long_text(300, 'x');
    const json default_laser = Floats({1.0f, 77.0f / 255.0f, 77.0f / 255.0f, 1.0f});
    const json paint_tool = {{"size", 3.3333333f}, {"opacity", 1.0}, {"softness", 0.0}};
    // The defaults are spelled out, but a loaded object comes back as it was: the valid case holds
    // a number for "tool" and still survives the round trip. An array in its place leaves these
    // defaults.
    const json paint_defaults = {{"draw", paint_tool},  {"text", paint_tool}, {"arrow", paint_tool},
                                 {"shape", paint_tool}, {"tool", "draw"},     {"shape_kind", "square"}};
    // Marks the positions as already moved to the centred layout, so x 100 comes back as 100.
    // Without the marker a load shifts it to 88.
    const json centred = {{"contact_sheet_layout_centered", true}};
    // Without this marker a stored "auto" counts as the word of an earlier version and is turned
    // off, so the valid case could not survive.
    const json migrated = {{"slow_decode_tier_migrated", true}};

    // To read a row, take still_seconds: a fresh profile saves 0, a stored 4 comes back as 4, a
    // stored 25 is saved as 10, and 4.5 is of the wrong kind and leaves 0 without failing the
    // load.
    return {
        // key, fresh, valid, outside, outside_saved, wrong kind, fatal
        {"startup_behavior", 0, 2, 1, 0, 2.0, false},
        {"open_in_running_player", true, false, {}, {}, "no", false},
        {"check_for_updates", true, false, {}, {}, 0, false},
        {"update_ignored_version", kAbsent, "1.0.0700", {}, {}, 7, false},
        {"display_in_timecode", false, true, {}, {}, "yes", true},
        {"lock_in_out", false, true, {}, {}, "yes", false},
        {"resume_playback_by_default", true, false, {}, {}, 1, true},
        {"start_playback_on_open", true, false, {}, {}, 0, false},
        {"align_start_frames", true, false, {}, {}, "no", false},
        {"default_start_number", 1001, 10000000, 10000001, 1001, 86.5, false},
        {"sequence_default_fps", 24.0, 12.5, 0.5, 1.0, "30", false},
        {"auto_detect_sequence", true, false, {}, {}, "no", false},
        {"still_seconds", 0, 4, 25, 10, 4.5, false},
        {"timecode_drop_frame", false, true, {}, {}, "no", false},
        {"double_click_fullscreen", false, true, {}, {}, 1, false},
        {"show_hover_indicators", true, false, {}, {}, "no", true},
        {"ab_label_show_clip_name", false, true, {}, {}, "no", false},
        {"preload_b_versions", true, false, {}, {}, "no", false},
        {"show_watermark", false, true, {}, {}, "on", true},
        {"onion_skin",
         onion_defaults,
         {{"before", 3}, {"after", 1}, {"opacity", 0.75}, {"tint", false}},
         {},
         {},
         "thin",
         false},
        {"paint_tools", paint_defaults, {{"tool", 2}, {"presets", json::array()}}, {}, {}, json::array({1}), false},
        {"laser_size", 4.0, 6.5, 30, 20.0, "big", true},
        {"laser_sound", false, true, {}, {}, "loud", true},
        {"laser_color",
         default_laser,
         {0.0, 0.5, 1.0, 0.25},
         {1.0, 0.0, 0.0},
         default_laser,
         {1.0, 0.0, "red", 1.0},
         true},
        {"watermark_source", 0, 1, 7, 7, "custom", true},  // no range test
        {"watermark_custom_text", "CONFIDENTIAL", "For review only", long_text, std::string(127, 'x'), 5, true},
        {"watermark_pos_mode", 1, 2, 3, 1, "tiled", true},
        {"watermark_scale", 1.0, 2.5, 0, 1.0, "2", true},
        {"watermark_opacity", 0.25, 0.5, 1.5, 0.25, "half", true},
        {"watermark_type", 0, 1, 2, 0, "logo", true},
        {"watermark_image_path", "", "/logos/studio.png", long_text, std::string(255, 'x'), 1, true},
        {"watermark_show_name", true, false, {}, {}, 0, true},
        {"watermark_show_email", true, false, {}, {}, 0, true},
        {"watermark_show_ip", true, false, {}, {}, 0, true},
        {"watermark_show_time", true, false, {}, {}, 0, true},
        {"watermark_fixed_pos", 2, 4, 5, 2, "centre", true},
        // A cell outside the grid falls back to the cell of the fixed position.
        {"watermark_cell", 6, 4, 9, 6, "center", false},
        {"watermark_tile_angle", -30.0, 45.0, 91.0, -30.0, "steep", false},
        {"watermark_tile_spacing", 2.0, 4.0, 0.25, 2.0, "wide", false},
        {"watermark_legibility", "shadow", "outline", "halo", "shadow", 1, false},
        {"realtime_playback", true, false, {}, {}, "no", true},
        {"load_alpha", false, true, {}, {}, "no", true},
        {"kvbx_bc6h_vram", false, true, {}, {}, "no", false},
        {"gpu_prores_decode", false, true, {}, {}, "no", false},
        {"auto_hide_panels", false, true, {}, {}, "no", true},
        {"vsync_enabled", true, false, {}, {}, "no", false},
        {"present_through_dwm", false, true, {}, {}, "no", false},
        {"slow_decode_tier", "off", "auto", "sometimes", "off", 5, false, migrated},
        {"dictated_notes",
         dictation_defaults,
         {{"enabled", true}, {"language", "fr"}, {"model_mirror", "https://models.example.org"}},
         {},
         {},
         "on",
         false},
        {"info_bar_enabled", false, true, {}, {}, "no", false},
        {"info_bar", info_bar_defaults, info_bar_edited, {}, {}, "bottom", false},
        {"info_bar_on_top", false, true, {}, {}, "no", false},
        {"ruffle_exporter_path", "", "/opt/ruffle/exporter", {}, {}, 3, false},
        {"tracker_cache_days", 7, 30, 400, 365, 7.5, false},
        {"bilinear_filtering", true, false, {}, {}, "no", true},
        {"cache_bit_depth", 8, 16, 24, 8, "16", true},
        {"cache_float", kAbsent, kAbsent, {}, {}, "yes", false},  // follows a 32-bit cache, never written
        {"cache_8bit_save_ram", false, true, {}, {}, "no", false},
        {"dpi_scale", 1.0, 1.25, 5, 1.0, "big", true},
        {"disk_cache_enabled", true, false, {}, {}, "no", true},
        {"disk_cache_keep_across_sessions", true, false, {}, {}, "no", true},
        {"disk_cache_max_gb", 50, 200, 0, 50, "lots", true},
        {"ram_limit_gb", 16, 32, 0, 1, "lots", true},
        {"ram_limit_chosen", false, true, {}, {}, "yes", false},
        {"vram_ring_manual_gb", 0, 8, 300, 256, "auto", true},
        {"video_lookahead_frames", 48, 120, 1000, 600, "many", true},
        {"preload_all_to_ram", true, false, {}, {}, "no", true},
        {"dont_wait_incomplete_shots", false, true, {}, {}, "no", false},
        {"default_space_scene_linear", 5, 3, 8, 5, "ACEScg", true},
        {"default_space_display", 1, 0, -1, 1, "sRGB", true},
        {"ocio_config",
         nullptr,
         {{"source", "builtin"}, {"name", "ocio://studio-config-v1.0.0"}},
         {{"source", "web"}},
         nullptr,
         5,
         false},
        {"ocio_view",
         kAbsent,
         {{"display", "sRGB"}, {"view", "ACES 1.0 SDR"}},
         {{"display", "sRGB\n"}},
         kAbsent,
         json::array(),
         false},
        {"hardware_decode_enabled", false, true, {}, {}, "no", true},
        {"notes_export_dir", kAbsent, "/reviews/notes", {}, {}, 1, false},
        {"enterprise_sso_issuer", kAbsent, "https://sso.studio.example/realms/a", {}, {}, 1, false},
        {"enterprise_sso_client_id", kAbsent, "dovrane-review", {}, {}, 1, false},
        {"enable_chat_notifications", true, false, {}, {}, "no", false},
        {"dismissed_notices", json::array(), {"alpha", "ram_fit"}, {"layers", "unknown"}, {"layers"}, "alpha", false},
        {"notify_chat_messages", true, false, {}, {}, "no", true},
        {"notify_hand_raises", true, false, {}, {}, "no", true},
        {"notify_presence", true, false, {}, {}, "no", true},
        {"notify_driver_changes", true, false, {}, {}, "no", true},
        {"notify_reactions", true, false, {}, {}, "no", true},
        {"timeline_close_notice_seen", false, true, {}, {}, "no", false},
        {"timeline_pinned", false, true, {}, {}, "no", true},
        {"left_panel_pinned", false, true, {}, {}, "no", true},
        {"right_panel_pinned", false, true, {}, {}, "no", true},
        {"top_bar_pinned", false, true, {}, {}, "no", true},
        {"contact_sheet_positions",
         json::object(),
         {{"/shots/a.mov", {{"x", 100.0}, {"y", 50.0}}}},
         {},
         {},
         "left",
         false,
         centred},
        {"contact_sheet_layout_centered", true, true, {}, {}, "yes", false},
        {"contact_sheet_reflow_grid", false, true, {}, {}, "no", true},
        {"contact_sheet_card_w", 220.0, 300.5, {}, {}, "wide", false},
    };
}

class PreferenceKeysTest : public SettingsFileTest {
protected:
    // The base fixture comes first and the reset after it, and TearDown undoes them in the
    // opposite order, so no test starts from the preferences or effects of another.
    void SetUp() override {
        SettingsFileTest::SetUp();
        ResetLivePreferences();
    }
    void TearDown() override {
        ResetLivePreferences();
        SettingsFileTest::TearDown();
    }
};

}  // namespace

TEST_F(PreferenceKeysTest, EveryCataloguedKeyHasItsDefaultLimitsAndKindTest) {
    for (const KeyCase& c : Catalogue()) {
        SCOPED_TRACE(c.key);

        // Each step starts from a reset. Without it, a value from the step before could pass for a
        // default, or hide that a refused value was never stored.
        ResetLivePreferences();
        EXPECT_EQ(SavedValue(c.key), c.fresh) << "fresh profile";

        ResetLivePreferences();
        // In nlohmann::json a list of pairs that start with a string becomes an object, so the
        // double braces give an object with this one key, even when the value is itself an array.
        ReadPreferences(Merged({{c.key, c.valid}}, c.alongside));
        EXPECT_EQ(SavedValue(c.key), c.valid) << "round trip";

        if (!c.outside.is_null()) {
            ResetLivePreferences();
            // The load must not throw here: a value of the right kind beyond its limits is
            // corrected or dropped, whatever the key does with a wrong kind.
            ReadPreferences(Merged({{c.key, c.outside}}, c.alongside));
            EXPECT_EQ(SavedValue(c.key), c.outside_saved) << "outside its limits";
        }

        ResetLivePreferences();
        const json wrong = Merged({{c.key, c.wrong_kind}}, c.alongside);
        if (c.wrong_kind_is_fatal) {
            // Nothing is compared after the throw, because a failed load keeps what it read up to
            // that key. A test further down covers that.
            EXPECT_THROW(ReadPreferences(wrong), std::exception) << "wrong kind";
        } else {
            EXPECT_NO_THROW(ReadPreferences(wrong));
            EXPECT_EQ(SavedValue(c.key), c.fresh) << "wrong kind";
        }
    }
}

// A key with a field of its own, or a member the window shows, is walked from
// its declaration alone (preference_declarations_test): a new one needs no
// case here. A reader's keys have neither, so only a case of theirs holds them,
// or, for a key another part keeps beside its own state, that part's tests.
TEST_F(PreferenceKeysTest, TheCaseTableCoversEveryReaderTheDeclarationWalkCannot) {
    // These names have no row in the table. They are listed so that a reader added without a case,
    // here or elsewhere, makes this test fail.
    std::set<std::string> covered = {
        "saved_by_version",     "user_name",          "user_email",      "metadata_pinned_keys",
        "role_memory",          "keymap_f13_f24_row", "console",         "scopes",
        "color_panel_scopes",   "color_panel",        "cache_inspector", "essential_toolbar",
        "notes_only_annotated", "unpublished_review", "timeline_shown",  "last_session",
        "appearance",           "ui_level",           "window"};
    for (const KeyCase& c : Catalogue()) covered.insert(c.key);
    for (const PreferenceKey& row : PreferenceKeys()) {
        // A monostate stands for "none": here that the key names no setting to show, and below
        // that it has no field of its own.
        const bool shown = !std::holds_alternative<std::monostate>(row.place.setting);
        // A key shown in the window counts as walked only when it has a preferences page, and
        // having a field does not make up for a missing page. A key that is not shown needs the
        // field.
        const bool walked =
            shown ? row.place.section != kNoPreferencesPage : !std::holds_alternative<std::monostate>(row.field);
        // The check runs one way, from the key list to the covered names. A covered name that no
        // longer has a row goes unnoticed.
        if (!walked) EXPECT_TRUE(covered.count(row.key)) << row.key;
    }
}

TEST_F(PreferenceKeysTest, MoreLimitsAtTheirEdges) {
    struct Edge {
        const char* key;
        json stored;
        json saved;
    };
    // Limits include their ends: watermark_scale takes 10 but drops 10.5 for the default 1.0, and
    // dpi_scale takes 0.5 but not 0.25. Truncation comes before the limits, so ram_limit_gb 0.5
    // becomes 0 and is then raised to 1. Huge numbers stop at 2147483647 first. 4294967298 is 2^32
    // + 2 and would wrap to 2, a valid startup_behavior, but is refused and leaves 0.
    const Edge edges[] = {
        {"still_seconds", -3, 0},
        {"sequence_default_fps", 500, 240.0},
        {"tracker_cache_days", 1, 1},
        {"tracker_cache_days", 0, 1},
        {"tracker_cache_days", 2, 2},
        {"tracker_cache_days", 365, 365},
        {"default_start_number", -5, 1001},
        {"default_start_number", 0, 0},
        {"video_lookahead_frames", 0, 0},
        {"video_lookahead_frames", 1, 1},
        {"vram_ring_manual_gb", -4, 0},
        {"laser_size", 0.5, 1.0},
        {"watermark_scale", 10, 10.0},
        {"watermark_scale", 10.5, 1.0},
        {"watermark_opacity", 0, 0.0},
        {"dpi_scale", 0.5, 0.5},
        {"dpi_scale", 0.25, 1.0},
        {"cache_bit_depth", 32, 32},
        // A plain integer key takes a number with a fraction truncated toward zero.
        {"watermark_pos_mode", 1.9, 1},
        {"cache_bit_depth", 16.7, 16},
        {"ram_limit_gb", 0.5, 1},
        // Values beyond 32 bits never wrap into range.
        {"watermark_source", 5000000000, 2147483647},
        {"still_seconds", 5000000000, 10},
        {"startup_behavior", 4294967298, 0},
    };
    for (const Edge& edge : edges) {
        ResetLivePreferences();
        ReadPreferences({{edge.key, edge.stored}});
        // nlohmann::json compares an integer and a float by value, so a stored 10 matches a saved
        // 10.0. This checks the number, not how it is written.
        EXPECT_EQ(SavedValue(edge.key), edge.saved) << edge.key << " " << edge.stored;
    }
}

TEST_F(PreferenceKeysTest, KeysThatFallBackToTheirDefaultWhenMissing) {
    // Sets each value away from its default, since a missing key that resets and one that is left
    // alone would look the same otherwise.
    Preferences().default_start_number = 5;
    Preferences().ram_limit_chosen = true;
    Preferences().open_in_running_player = false;
    Preferences().check_for_updates = false;
    Preferences().lock_in_out = true;  // guarded: a missing key leaves it alone
    // An empty object is a file in which each key is missing. The start number goes back from 5 to
    // 1001, while lock_in_out keeps the true set above.
    ReadPreferences(json::object());
    EXPECT_EQ(Preferences().default_start_number, 1001);
    EXPECT_FALSE(Preferences().ram_limit_chosen);
    EXPECT_TRUE(Preferences().open_in_running_player);
    EXPECT_TRUE(Preferences().check_for_updates);
    EXPECT_TRUE(Preferences().lock_in_out);
}

TEST_F(PreferenceKeysTest, ALoadThatFailsKeepsWhatWasReadBeforeTheFailingKey) {
    // The order written here has no effect, because a json object sorts its keys by name. What
    // counts is the order in which ReadPreferences goes through its own keys: the first two come
    // before show_watermark, the last two after it.
    const json file = {{"startup_behavior", 2},
                       {"still_seconds", 3},
                       {"show_watermark", "yes"},  // read without a kind test
                       {"vsync_enabled", false},
                       {"notify_presence", false}};
    EXPECT_THROW(ReadPreferences(file), std::exception);
    EXPECT_EQ(Preferences().startup_behavior, 2);
    EXPECT_EQ(Preferences().still_seconds, 3);
    // Still the default true although the file says false, because the load ended before this key.
    // Nothing is rolled back either, so the live preferences are a mix of the file and the old
    // values.
    EXPECT_TRUE(Preferences().vsync_enabled);
    EXPECT_TRUE(Preferences().notify_presence);
}

TEST_F(PreferenceKeysTest, ThirtyTwoBitCacheAlsoTurnsOnThirtyTwoBitDecoding) {
    ReadPreferences({{"cache_bit_depth", 32}});
    EXPECT_TRUE(Preferences().cache_float);
    // A refused depth leaves the depth already held, not the default. The table expects 8 for the
    // same 24 only because it loads after a reset.
    ReadPreferences({{"cache_bit_depth", 24}});  // refused: still 32
    EXPECT_TRUE(Preferences().cache_float);
    ReadPreferences({{"cache_bit_depth", 16}});
    EXPECT_FALSE(Preferences().cache_float);
}

TEST_F(PreferenceKeysTest, KeepAcrossSessionsIsHeldAsTheClearOnExitFlag) {
    // The file and the field say opposite things, so the value is turned round both on loading and
    // on saving: false in the file is true in the field, and the false set below is saved as true.
    ReadPreferences({{"disk_cache_keep_across_sessions", false}});
    EXPECT_TRUE(Preferences().disk_cache_clear_on_exit);
    Preferences().disk_cache_clear_on_exit = false;
    EXPECT_EQ(SavedValue("disk_cache_keep_across_sessions"), true);
}

TEST_F(PreferenceKeysTest, ChosenRamLimitIsSavedOnlyWhileItIsBelowTheMachineBudget) {
    struct Case {
        int32_t machine;
        int32_t limit;
        bool chosen;
        bool saved;
    };
    // The limit must be strictly below the budget: 32 of 64 is saved as chosen, 64 of 64 is not.
    // When it does not count, the key is still written, as false.
    const Case cases[] = {
        {64, 32, true, true},   {64, 64, true, false}, {64, 96, true, false},
        {64, 32, false, false}, {0, 96, true, true},  // budget not known yet: the choice stays
    };
    for (const Case& c : cases) {
        // No reset is needed between cases, since each one sets the three inputs the result
        // depends on.
        SetMachineRamLimitGb(c.machine);
        Preferences().ram_limit_gb = c.limit;
        Preferences().ram_limit_chosen = c.chosen;
        EXPECT_EQ(SavedValue("ram_limit_chosen"), c.saved) << c.machine << " " << c.limit << " " << c.chosen;
    }
}

TEST_F(PreferenceKeysTest, DismissedNoticesCountOnlyTheFirstSixteenTexts) {
    // Nineteen unknown texts come first, so "ram_fit" is the twentieth and is not looked at.
    // Unknown names use up places although they set nothing.
    json late = json::array();
    for (int i = 0; i < 19; ++i) late.push_back("other");
    late.push_back("ram_fit");
    ReadPreferences({{"dismissed_notices", late}});
    EXPECT_EQ(Preferences().dismissed_notices, 0u);

    json padded = json::array();
    for (int i = 0; i < 30; ++i) padded.push_back(i);  // not texts: they do not count
    // Fifteen unknown texts put "ram_fit" in the sixteenth place, the last that counts. The thirty
    // numbers before them take no place.
    for (int i = 0; i < 15; ++i) padded.push_back("other");
    padded.push_back("ram_fit");
    padded.push_back("alpha");  // the seventeenth text
    ReadPreferences({{"dismissed_notices", padded}});
    // Notices are held as one bit each, and "ram_fit" is bit 7. "alpha" came one text too late, so
    // its bit stays clear.
    EXPECT_EQ(Preferences().dismissed_notices, 1u << 7);
    // The save turns the bits back into names, so unknown texts from the loaded file are not
    // written again.
    EXPECT_EQ(SavedValue("dismissed_notices"), json::array({"ram_fit"}));
}

TEST_F(PreferenceKeysTest, WatermarkLayoutKeysReadTogetherWithTheFixedPosition) {
    // There is no watermark_cell in this file, so the cell comes from the fixed position: 1 gives
    // cell 2. The spacing has the wrong kind and keeps its default of 2.0 without disturbing the
    // angle beside it, and the legibility name is matched whatever its letter case.
    ReadPreferences({{"watermark_fixed_pos", 1},
                     {"watermark_tile_angle", 45},
                     {"watermark_tile_spacing", "wide"},
                     {"watermark_legibility", "Outline"},
                     {"watermark_presets", {{{"name", "Client"}, {"opacity", 0.5}, {"legibility", "off"}}}}});
    const WatermarkLayout& layout = Preferences().watermark_layout;
    EXPECT_EQ(layout.cell, 2);  // top right, from the older position
    EXPECT_EQ(layout.tile_angle, 45.0f);
    EXPECT_EQ(layout.tile_spacing, 2.0f);
    EXPECT_EQ(layout.legibility, kLegibilityOutline);
    ASSERT_EQ(Preferences().watermark_presets.size(), 1u);
    // A preset's legibility is read from its name just like the main setting.
    EXPECT_EQ(Preferences().watermark_presets[0].settings.legibility, kLegibilityOff);

    const json saved = SaveAll();
    // The name is saved in its own spelling, not in the "Outline" of the loaded file.
    EXPECT_EQ(saved["watermark_legibility"], "outline");
    EXPECT_EQ(saved["watermark_cell"], 2);
    EXPECT_EQ(saved["watermark_presets"][0]["name"], "Client");
    EXPECT_EQ(saved["watermark_presets"][0]["opacity"], 0.5);
}

TEST_F(PreferenceKeysTest, ContactSheetPositionsOfAnOlderLayoutMoveOnceAndThenStay) {
    // The file has no contact_sheet_layout_centered, which marks it as an older layout: x moves
    // from 100 to 88. The missing y is read as 0.
    ReadPreferences({{"contact_sheet_positions", {{"/shots/a.mov", {{"x", 100}}}}}});
    EXPECT_EQ(Preferences().contact_sheet_positions.at("/shots/a.mov"), (ContactSheetPoint{88.0f, 0.0f}));

    const json saved = SaveAll();
    // This marker is what stops a second move. If a save left it out, the sheet would shift again
    // at each start.
    EXPECT_EQ(saved["contact_sheet_layout_centered"], true);
    // Clears the moved position, so the one checked below must come from the saved json.
    ResetLivePreferences();
    ReadPreferences(saved);
    EXPECT_EQ(Preferences().contact_sheet_positions.at("/shots/a.mov"), (ContactSheetPoint{88.0f, 0.0f}));
}

TEST_F(PreferenceKeysTest, ChatNotificationsAreMirroredForOtherThreads) {
    ReadPreferences({{"enable_chat_notifications", false}});
    // The preference has a copy in the toast switch. A load and SetChatNotificationsEnabled must
    // each change both, or the settings and the toasts would disagree.
    EXPECT_FALSE(ToastsEnabled());
    SetChatNotificationsEnabled(true);
    EXPECT_TRUE(Preferences().enable_chat_notifications);
    EXPECT_TRUE(ToastsEnabled());
    SetChatNotificationsEnabled(false);
    EXPECT_FALSE(Preferences().enable_chat_notifications);
    EXPECT_FALSE(ToastsEnabled());
}

TEST_F(PreferenceKeysTest, LoadedKeysSetTheirEffectsInMotion) {
    std::vector<PinnedPanel> shown;
    std::vector<OcioConfigChoice> requested;
    std::vector<std::pair<bool, int32_t>> dictation;
    PreferenceEffects effects;
    // The effects write to this test's locals through references, so the fixture's reset has to
    // remove them before another test loads preferences.
    effects.show_pinned_panel = [&](PinnedPanel panel) { shown.push_back(panel); };
    effects.request_ocio_config = [&](const OcioConfigChoice& choice) { requested.push_back(choice); };
    effects.apply_dictation = [&](bool on, int32_t language) { dictation.emplace_back(on, language); };
    SetPreferenceEffects(effects);

    ReadPreferences({{"left_panel_pinned", false},
                     {"right_panel_pinned", true},
                     {"top_bar_pinned", true},
                     {"ocio_config", {{"source", "file"}, {"path", "/configs/show.ocio"}}},
                     {"dictated_notes", {{"enabled", true}, {"language", "de"}}}});
    // A panel stored as not pinned calls nothing. The other two arrive in the order their keys are
    // read.
    EXPECT_EQ(shown, (std::vector<PinnedPanel>{PinnedPanel::Right, PinnedPanel::TopBar}));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].path, "/configs/show.ocio");
    // The effect gets the language as a number, 4 for "de", and is called once although the object
    // has two members.
    EXPECT_EQ(dictation, (std::vector<std::pair<bool, int32_t>>{{true, 4}}));
    EXPECT_NE(LogText().find("[Dictation] on, language de\n"), std::string::npos);
}

TEST_F(PreferenceKeysTest, RefusedColourChoicesAreLoggedAndLeftOut) {
    // Both values are refused without an exception, so one bad colour choice does not keep the
    // other keys from loading. A "file" source needs a path, and the view has to be an object.
    ReadPreferences({{"ocio_config", {{"source", "file"}}}, {"ocio_view", "sRGB"}});
    const std::string log = LogText();
    EXPECT_NE(log.find("[OCIO] preference ignored: ocio_config has no path\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[OCIO] preference ignored: ocio_view is not an object\n"), std::string::npos) << log;
    EXPECT_TRUE(Preferences().ocio_config.Empty());
}

TEST_F(PreferenceKeysTest, ACustomTextIsCutBeforeASplitCharacter) {
    // 126 ASCII bytes then a two-byte character across the 127-byte limit.
    const std::string text = std::string(126, 'a') + "\xC3\xA9" + "tail";
    ReadPreferences({{"watermark_custom_text", text}});
    // Cutting at exactly 127 bytes would keep the lone 0xC3, half a character and no valid UTF-8.
    // The cut therefore goes back to the start of that character and leaves 126 bytes.
    EXPECT_EQ(Preferences().watermark_custom_text, std::string(126, 'a'));
}

TEST_F(PreferenceKeysTest, ClampHelpers) {
    EXPECT_EQ(ClampSequenceFps(0.5f), 1.0f);
    EXPECT_EQ(ClampSequenceFps(500.0f), 240.0f);
    // NaN is neither below 1 nor above 240, so comparing with the limits would let it through. It
    // needs a test of its own and becomes the default of 24.
    EXPECT_EQ(ClampSequenceFps(std::numeric_limits<float>::quiet_NaN()), 24.0f);
    EXPECT_EQ(ClampSequenceFps(29.97f), 29.97f);
}

TEST(AtomicPreferenceTest, CopiesTheValueItHolds) {
    AtomicPreference<float> fps{24.0f};
    AtomicPreference<float> copy = fps;
    fps = 30.0f;
    // The copy is a snapshot: setting fps to 30 leaves it at 24 until it is assigned again.
    EXPECT_EQ(copy.Load(), 24.0f);
    copy = fps;
    EXPECT_EQ(float(copy), 30.0f);
}

// Through the settings file itself: the one-time move of the slow-decode tier.
class SlowDecodeMigrationTest : public PreferenceKeysTest {};

TEST_F(SlowDecodeMigrationTest, AnEarlierProfileSayingAutoLoadsOffOnceThenAsTheUserSetsIt) {
    const std::string migration_line =
        "[SlowDecode] a profile of an earlier version said \"auto\": Off now (one-time migration)\n";
    // No marker is stored beside the tier, which is how an earlier profile is recognised. The
    // capitals show that the word is matched whatever its letter case.
    WriteConfig(json{{"slow_decode_tier", "AUTO"}}.dump());
    LoadSessionConfig();
    // Tier 1 is "off" and tier 0 is "auto".
    EXPECT_EQ(Preferences().slow_decode_tier, 1);
    EXPECT_NE(LogText().find(migration_line), std::string::npos);

    SaveSessionConfig(0);
    EXPECT_EQ(ReadConfig()["slow_decode_tier"], "off");
    // Saved together with the tier, so the next load takes an "auto" as the user's own choice.
    EXPECT_EQ(ReadConfig()["slow_decode_tier_migrated"], true);

    Preferences().slow_decode_tier = 0;  // the user turns it on
    SaveSessionConfig(0);
    // Puts the live value back to its default, so the 0 checked below can only come from the file.
    ResetLivePreferences();
    LoadSessionConfig();
    EXPECT_EQ(Preferences().slow_decode_tier, 0);
    const std::string log = LogText();
    // The line was found after the first load, so equal first and last places mean that the second
    // load did not log it again.
    EXPECT_EQ(log.find(migration_line), log.rfind(migration_line)) << "logged once";
}

TEST_F(SlowDecodeMigrationTest, AFreshProfileSavesEveryCataloguedKey) {
    // No settings file has been written in this test, so the save that follows works from the
    // defaults.
    LoadSessionConfig();
    SaveSessionConfig(0);
    const json saved = ReadConfig();
    // Besides the texts: the identity once typed, a role given, notes left to
    // publish, and the GPU decode switches, which their group's part writes
    // where it is installed.
    const std::set<std::string> written_only_when_set = {
        "update_ignored_version",   "ocio_config",    "ocio_view",       "notes_export_dir", "enterprise_sso_issuer",
        "enterprise_sso_client_id", "user_name",      "user_email",      "role_memory",      "unpublished_review",
        "kvor_gpu_decode",          "gpu_yuv_upload", "gpu_video_decode"};
    for (const PreferenceKey& row : PreferenceKeys()) {
        if (written_only_when_set.count(row.key)) continue;
        // Some keys are read but never saved, such as cache_float, which follows the cache depth.
        if (row.write_rule == WriteRule::NotWritten) continue;
        EXPECT_TRUE(saved.contains(row.key)) << row.key;
    }
    // Checked by name, so these stay covered whatever rows the key list above holds.
    for (const char* companion : {"slow_decode_tier_migrated", "watermark_tile_angle", "watermark_tile_spacing",
                                  "watermark_legibility", "watermark_presets", "contact_sheet_labels",
                                  "contact_sheet_badges", "contact_sheet_storyboard", "contact_sheet_storyboard_mode"})
        EXPECT_TRUE(saved.contains(companion)) << companion;
}
