/*
 * Checks how settings and the last session travel to session_config.json and back, using real
 * files in the fixture's profile. A test prepares a file or the LiveSessionHooks, loads or saves,
 * then compares the JSON, the log and the calls the hooks recorded. Preferences, the kept last
 * session and the hooks are state shared outside the test objects, so hooks must be set before the
 * save that is to use them. The cases run from a first start through damaged files to failed
 * writes, which must leave the old file as it was.
 */
#include "settings/session_config.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "model/playlist_item.h"
#include "settings/preference_keys.h"
#include "foundation/toasts.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/skip_kind.h"
#include "tests/support/small_filesystem.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ReadWholeFile;

namespace {

// Stands in for the GPU decode group's owner and records what it was handed.
struct FakeGroup {
    std::vector<json> reads;
    // The reader captures this, so the object has to stay in place for as long as a load can call
    // it. The writer adds the same key whatever was read.
    void Install() {
        InstallPreferenceGroup(
            PreferenceGroup::GpuDecode, [this](const json& settings) { reads.push_back(settings); },
            [](json& settings) { settings["kvor_gpu_decode"] = false; });
    }
};

// The old saved_at makes a rewrite visible: a save that built the session afresh would stamp the
// current time, so a file equal to this object holds the loaded session untouched.
const json kLoadedSession = {
    {"playlist", json::array({{{"path", "/shots/a.exr"}, {"layer", "diffuse"}}})},
    {"current_index", 0},
    {"playhead", 1012},
    {"saved_at", 1700000000},
};

}  // namespace

using SessionConfigTest = SettingsFileTest;

TEST_F(SessionConfigTest, FirstRunKeepsDefaultsAndTheFirstSaveWritesEveryKey) {
    FakeGroup gpu;
    gpu.Install();

    LoadSessionConfig();
    EXPECT_FALSE(ConfigExistedAtStart());
    // The group is called once even without a file, with an empty object, so its owner can apply
    // its defaults on a first start as well.
    ASSERT_EQ(gpu.reads.size(), 1u);
    EXPECT_EQ(gpu.reads[0], json::object());
    EXPECT_EQ(LogText().find("[Session]"), std::string::npos);
    EXPECT_FALSE(fs::exists(ConfigPath()));

    SaveSessionConfig(0);
    const json saved = ReadConfig();
    EXPECT_EQ(saved["saved_by_version"], "1.0.0630");
    // Every key a writer of its own writes (another part's state, a group, a record).
    for (const PreferenceKey& row : PreferenceKeys()) {
        if (row.writer == nullptr) continue;
        if (std::string_view(row.key) == "user_name") continue;  // written only once the user typed one
        if (std::string_view(row.key) == "ocio_view") continue;  // written only once one is chosen
        // Written only when they hold something: a role given, notes left to publish.
        if (std::string_view(row.key) == "role_memory" || std::string_view(row.key) == "unpublished_review") continue;
        EXPECT_TRUE(saved.contains(row.key)) << row.key;
    }
    const json& last = saved["last_session"];
    EXPECT_EQ(last["playlist"], json::array());
    EXPECT_EQ(last["current_index"], -1);
    EXPECT_EQ(last["playhead"], 0);
    EXPECT_EQ(last["playlist_path"], "");
    EXPECT_FALSE(fs::exists(ConfigPath() + ".tmp"));
}

TEST_F(SessionConfigTest, FileIsIndentedByFourSortedAndKeepsUtf8Unescaped) {
    LiveSessionHooks hooks;
    hooks.playlist_path = [] { return std::string("/média/Été.qjl"); };
    SetLiveSessionHooks(hooks);
    SaveSessionConfig(0);

    const std::string text = ReadWholeFile(ConfigPath());
    // rfind from position 0 tests only the start of the text: the brace, then a first key four
    // spaces in. The nested playlist_path below has eight, and its accented letters stand as their
    // own bytes, not as escapes.
    EXPECT_EQ(text.rfind("{\n    \"", 0), 0u) << text;
    EXPECT_NE(text.find("\n    \"display_in_timecode\": false,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n        \"playlist_path\": \"/média/Été.qjl\""), std::string::npos);
    EXPECT_LT(text.find("\"last_session\""), text.find("\"lock_in_out\""));
    EXPECT_LT(text.find("\"lock_in_out\""), text.find("\"saved_by_version\""));
}

TEST_F(SessionConfigTest, ReadWriteRoundTripKeepsAnOfferedSessionAndDropsUnknownKeys) {
    WriteConfig(json{{"saved_by_version", "1.0.0500"},
                     {"display_in_timecode", true},
                     {"lock_in_out", true},
                     {"key_of_a_later_version", 7},
                     {"last_session", kLoadedSession}}
                    .dump());
    LoadSessionConfig();
    EXPECT_TRUE(ConfigExistedAtStart());
    EXPECT_EQ(SavedByVersion(), "1.0.0500");
    EXPECT_TRUE(Preferences().display_in_timecode);
    EXPECT_TRUE(Preferences().lock_in_out);
    EXPECT_EQ(LastSessionObject(), kLoadedSession);

    // The resume card still offers that session and nothing was opened: every
    // save writes it back as it was loaded.
    int set_aside_calls = 0;
    int thumb_saves = 0;
    LiveSessionHooks hooks;
    hooks.save_thumb_cache = [&](const std::string&) { ++thumb_saves; };
    hooks.resume_offer_present = [] { return true; };
    hooks.set_aside_last_session_if_replaced = [&] { ++set_aside_calls; };
    SetLiveSessionHooks(hooks);
    // Two saves show that writing the offered session back does not use it up. The set-aside hook
    // runs for each of them, but the thumbnail hook does not, since no live session was written.
    SaveSessionConfig(5);
    SaveSessionConfig(6);

    const json saved = ReadConfig();
    EXPECT_EQ(saved["last_session"], kLoadedSession);
    EXPECT_EQ(saved["saved_by_version"], "1.0.0630");
    EXPECT_EQ(saved["display_in_timecode"], true);
    EXPECT_EQ(saved["lock_in_out"], true);
    // A save builds a new object from the known keys and does not start from the loaded file, so a
    // key it does not know is lost.
    EXPECT_FALSE(saved.contains("key_of_a_later_version"));
    EXPECT_EQ(set_aside_calls, 2);
    EXPECT_EQ(thumb_saves, 0);
}

TEST_F(SessionConfigTest, GuardedKeyOfTheWrongKindIsIgnoredAndTheLoadGoesOn) {
    // A string where a bool is expected leaves this setting at false and the load continues, so
    // the session is still read and the file stays in place. display_in_timecode is read without
    // such a test, as the PlainKeyOfWrongKind case below shows.
    WriteConfig(json{{"lock_in_out", "yes"}, {"last_session", kLoadedSession}}.dump());
    LoadSessionConfig();
    EXPECT_FALSE(Preferences().lock_in_out);
    EXPECT_EQ(LastSessionObject(), kLoadedSession);
    EXPECT_TRUE(fs::exists(ConfigPath()));
    EXPECT_FALSE(fs::exists(CorruptPath()));
}

struct UnreadableCase {
    const char* name;
    std::string text;
    std::optional<std::string> saved_by_version_after;  // applied before the failure
    // gtest finds PrintTo by argument lookup and uses it to show the case in its messages; without
    // it the struct would appear as raw bytes.
    friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }
};

class UnreadableSessionConfigTest : public SettingsFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSessionConfigTest, IsSetAsideAndThePlayerStartsWithDefaults) {
    const UnreadableCase& unreadable = GetParam();
    // An earlier set-aside file is already there and must be replaced; the comparison below
    // expects the new damaged text, not this one.
    testsupport::WriteWholeFile(CorruptPath(), "an older damaged file");
    WriteConfig(unreadable.text);

    LoadSessionConfig();

    // True although the load failed and the file was moved away: it tells whether a file was
    // found, not whether it was usable.
    EXPECT_TRUE(ConfigExistedAtStart());
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_EQ(ReadWholeFile(CorruptPath()), unreadable.text);
    const std::string log = LogText();
    EXPECT_NE(log.find("[Session] session_config.json is unreadable ("), std::string::npos) << log;
    EXPECT_NE(log.find(") -- starting with defaults.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Session] The unreadable file was kept as " + CorruptPath() + "\n"), std::string::npos) << log;
    EXPECT_FALSE(Preferences().display_in_timecode);
    EXPECT_TRUE(LastSessionObject().is_null());
    EXPECT_EQ(Preferences().saved_by_version, unreadable.saved_by_version_after.value_or(""));

    // The next save writes a complete new file.
    SaveSessionConfig(0);
    EXPECT_EQ(ReadConfig()["saved_by_version"], "1.0.0630");
}

// The array and null are valid JSON but not objects, so they count as unreadable too. In the last
// case nlohmann sorts the keys, which puts display_in_timecode first in the text, yet
// saved_by_version is still applied: the loader goes by its own order, not the file's.
INSTANTIATE_TEST_SUITE_P(
    Damage, UnreadableSessionConfigTest,
    ::testing::Values(UnreadableCase{"Empty", "", std::nullopt},
                      UnreadableCase{"Truncated", "{\"display_in_timecode\": tr", std::nullopt},
                      UnreadableCase{"Comment", "{\"display_in_timecode\": true /* on */}", std::nullopt},
                      UnreadableCase{"TopLevelArray", "[{\"display_in_timecode\": true}]", std::nullopt},
                      UnreadableCase{"TopLevelNull", "null", std::nullopt},
                      UnreadableCase{"BadUtf8", "{\"saved_by_version\": \"\xff\"}", std::nullopt},
                      // A key read without a kind test stops the load where it stands: keys
                      // read before it stay applied, the last session after it is not kept.
                      UnreadableCase{"PlainKeyOfWrongKind",
                                     json{{"saved_by_version", "1.0.0500"},
                                          {"display_in_timecode", "yes"},
                                          {"last_session", kLoadedSession}}
                                         .dump(),
                                     "1.0.0500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionConfigTest, SaveWritesTheLiveRowsWithTheirLayersAndThenItsFollowUps) {
    std::vector<std::string> thumb_anchors;
    struct Remembered {
        std::string path;
        int32_t playhead;
        int32_t frames;
    };
    std::vector<Remembered> remembered;
    int set_aside_calls = 0;
    uint32_t guides_word = 60u << 8;  // the defaults
    // Row 1 has no path and is left out of the file, so four live rows become three saved ones and
    // live index 3 has to be written as 2.
    const std::vector<std::string> paths = {"/shots/a.exr", "", "/shots/b.mov", "/shots/c.exr"};

    // A layer can come from two places: a.exr has one chosen by path here, while c.exr is the
    // current row and takes entry 2, specular, from clip_layers. b.mov gets no layer key.
    SessionLayers().chosen_layers["/shots/a.exr"] = "diffuse";
    LiveSessionHooks hooks;
    hooks.row_media_paths = [&] { return paths; };
    hooks.read_row = [&](std::size_t row, const LiveSessionHooks::RowReader& read) {
        PlaylistItem item = PlaylistItemForPath(paths.at(row));
        item.is_video = paths[row].ends_with(".mov");
        read(item);
    };
    hooks.current_index = [] { return 3; };
    hooks.notes_json = [] { return json::array({{{"path", "/shots/a.exr"}}}); };
    hooks.playlist_path = [] { return std::string("/reviews/day1.qjl"); };
    hooks.framing_guides_word = [&] { return guides_word; };
    hooks.framing_guides_to_json = [](uint32_t word) { return json{{"word", word}}; };
    hooks.save_thumb_cache = [&](const std::string& anchor) { thumb_anchors.push_back(anchor); };
    hooks.track_b_json = [] { return json{{"path", "/shots/b.mov"}}; };
    hooks.clip_layers = [] { return ClipLayerSnapshot{{"rgba", "diffuse", "specular"}, 2}; };
    hooks.clip_on_screen = [] { return ClipOnScreenFacts{false, 0, 48}; };
    hooks.remember_clip_position = [&](const std::string& path, int32_t playhead, int32_t frames) {
        remembered.push_back({path, playhead, frames});
    };
    hooks.resume_offer_present = [] { return true; };
    hooks.set_aside_last_session_if_replaced = [&] { ++set_aside_calls; };
    SetLiveSessionHooks(hooks);
    KeepLastSessionObject(kLoadedSession);  // offered, but rows are open: not written back

    // saved_at holds whole seconds, so this time is cut to seconds as well before comparing; a
    // finer comparison could fail when both fall within the same second.
    const auto before = std::chrono::system_clock::now();
    SaveSessionConfig(1010);

    const json last = ReadConfig()["last_session"];
    ASSERT_EQ(last["playlist"].size(), 3u);
    EXPECT_EQ(last["playlist"][0]["path"], "/shots/a.exr");
    EXPECT_EQ(last["playlist"][0]["layer"], "diffuse");
    EXPECT_EQ(last["playlist"][1]["path"], "/shots/b.mov");
    EXPECT_FALSE(last["playlist"][1].contains("layer"));
    EXPECT_EQ(last["playlist"][2]["path"], "/shots/c.exr");
    EXPECT_EQ(last["playlist"][2]["layer"], "specular");
    EXPECT_EQ(last["current_index"], 2);
    EXPECT_EQ(last["playhead"], 1010);
    EXPECT_EQ(last["playlist_path"], "/reviews/day1.qjl");
    EXPECT_EQ(last["clip_annotations"], json::array({{{"path", "/shots/a.exr"}}}));
    EXPECT_EQ(last["track_b"], (json{{"path", "/shots/b.mov"}}));
    // The guides word still has its default 60 << 8, that is 15360, so no key is written. Setting
    // bit 3 below makes it 15368 and the key appears. The hook captures guides_word by reference,
    // so it need not be installed again.
    EXPECT_FALSE(last.contains("framing_guides"));
    const auto saved_at = last["saved_at"].get<int64_t>();
    EXPECT_GE(saved_at, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count());

    EXPECT_EQ(set_aside_calls, 1);
    ASSERT_EQ(thumb_anchors.size(), 1u);
    EXPECT_EQ(thumb_anchors[0], ConfigPath());
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0].path, "/shots/c.exr");
    EXPECT_EQ(remembered[0].playhead, 1010);
    EXPECT_EQ(remembered[0].frames, 48);

    guides_word |= 1u << 3;  // safe areas on
    SaveSessionConfig(1010);
    EXPECT_EQ(ReadConfig()["last_session"]["framing_guides"], (json{{"word", guides_word}}));
}

TEST_F(SessionConfigTest, FailedWriteKeepsTheOldFileAndSkipsTheFollowUps) {
    int follow_ups = 0;
    LiveSessionHooks hooks;
    hooks.row_media_paths = [] { return std::vector<std::string>{"/shots/a.exr"}; };
    hooks.current_index = [] { return 0; };
    hooks.save_thumb_cache = [&](const std::string&) { ++follow_ups; };
    hooks.remember_clip_position = [&](const std::string&, int32_t, int32_t) { ++follow_ups; };
    SetLiveSessionHooks(hooks);
    // A folder in the settings file's place makes the final rename fail.
    fs::create_directory(ConfigPath());
    testsupport::WriteWholeFile(fs::path(ConfigPath()) / "keep.txt", "old");

    SaveSessionConfig(3);

    // If these ran after a failed write, thumbnails and a clip position would be kept for a
    // session that the file does not hold.
    EXPECT_EQ(follow_ups, 0);
    EXPECT_EQ(ReadWholeFile(fs::path(ConfigPath()) / "keep.txt"), "old");
    EXPECT_FALSE(fs::exists(ConfigPath() + ".tmp"));
    EXPECT_NE(LogText().find("[Session] Could not replace " + ConfigPath() + ": "), std::string::npos);
}

// On a full disk the save says it failed and why, where the change was
// asked (its result and SettingsSaveProblem) and on screen; the file keeps
// its last whole version, and the next save once there is room clears it.
TEST_F(SessionConfigTest, AFullDiskFailsTheSaveWithItsReasonOnScreen) {
    testsupport::SmallFilesystem disk(256 * 1024);
    if (!disk.Available()) SKIP_MISSING() << "no small file system: " << disk.Problem();
    // This has to be set before the path is asked for on the next line. Locals are destroyed in
    // reverse order, so the variable is put back before the disk goes away.
    const testsupport::ScopedEnv profile_on_disk("APPDATA", disk.Path().string());
    const fs::path config = fs::path(SessionConfigPath());
    ASSERT_TRUE(SaveSessionConfig(1));
    EXPECT_EQ(SettingsSaveProblem(), "");
    const std::string before = ReadWholeFile(config);
    disk.FillUp();
    // A time one hour ahead clears notices left from before, so the single entry counted below has
    // to come from the failed save.
    Toasts().RemoveExpired(ToastClockSeconds() + 3600.0);

    // The flipped setting gives the second save something new to write: the unchanged file then
    // shows that nothing got through, and the changed file at the end that the save with room did.
    Preferences().lock_in_out = !Preferences().lock_in_out;
    EXPECT_FALSE(SaveSessionConfig(2));
    EXPECT_EQ(SettingsSaveProblem(), "No space left on device");
    EXPECT_EQ(SettingsNotSavedReason(), "the settings could not be saved: No space left on device");
    EXPECT_EQ(ReadWholeFile(config), before);
    EXPECT_FALSE(fs::exists(config.string() + ".tmp"));
    const std::vector<ToastEntry> notices = Toasts().Entries();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find("The settings could not be saved (No space left on device)"), std::string::npos)
        << notices[0].text;

    disk.MakeRoom();
    EXPECT_TRUE(SaveSessionConfig(3));
    EXPECT_EQ(SettingsSaveProblem(), "");
    EXPECT_NE(ReadWholeFile(config), before);
}

TEST_F(SessionConfigTest, TextsThatAreNotUtf8NeverStopASave) {
    const std::string latin1_name = "/shots/caf\xe9.exr";
    LiveSessionHooks hooks;
    hooks.row_media_paths = [&] { return std::vector<std::string>{latin1_name}; };
    hooks.read_row = [&](std::size_t, const LiveSessionHooks::RowReader& read) {
        read(PlaylistItemForPath(latin1_name));
    };
    hooks.current_index = [] { return 0; };
    hooks.playlist_path = [] { return std::string("/reviews/\xff\xfe.qjl"); };
    SetLiveSessionHooks(hooks);

    SaveSessionConfig(0);

    const json last = ReadConfig()["last_session"];  // parses: the file is valid UTF-8
    // Both texts hold bytes that are not UTF-8, but they are written differently. Each bad byte of
    // the playlist path turns into U+FFFD, the bytes EF BF BD, and its value is lost, while the
    // media path keeps its byte as %E9.
    EXPECT_EQ(last["playlist_path"], "/reviews/\xEF\xBF\xBD\xEF\xBF\xBD.qjl");
    EXPECT_EQ(last["playlist"][0]["path"], "/shots/caf%E9.exr");
}

TEST_F(SessionConfigTest, ASaveAwayFromTheLoopWritesTheNotedFrameOrZeroWhenNoneIsKnown) {
    LoadSessionConfig();
    // SaveSessionConfigNow takes no frame and uses the last one noted. A negative note means none,
    // so the second save writes 0, not -1 or the old 1042.
    NoteCurrentFrame(1042);
    SaveSessionConfigNow();
    EXPECT_EQ(ReadConfig()["last_session"]["playhead"], 1042);
    NoteCurrentFrame(-1);  // nothing on screen any more
    SaveSessionConfigNow();
    EXPECT_EQ(ReadConfig()["last_session"]["playhead"], 0);
}
