/*
 * Checks that a saved session comes back as playlist rows with their state, and that damaged
 * entries cost no more than their own row. FakePlayer plays both ends: its save hooks feed
 * SaveSessionConfig, and its restore hooks receive what RestoreLastSession or
 * ProgressiveSessionRestore reads from the JSON. The restore also fills shared lists outside the
 * player, such as deferred probes, frame rates and picture layers, so the fixture clears some of
 * them before each test. Later tests call the smaller readers and the label functions directly.
 */
#include "settings/last_session_restore.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "model/item_state_json.h"
#include "model/playlist_item.h"
#include "model/playlist_item_note.h"
#include "settings/last_session_restore_entry.h"
#include "settings/last_session_restore_labels.h"
#include "settings/last_session_restore_layers.h"
#include "settings/last_session_restore_progressive.h"
#include "settings/session_config.h"
#include "tests/settings/settings_fixture.h"

using nlohmann::json;

namespace {

// The grade's JSON form belongs to a higher floor; these stand-ins carry
// enough of it to prove the values travel both ways.
json FakeGradeToJson(const GradingParams& grade) {
    return {{"exposure", grade.exposure}, {"input_space", grade.input_space}};
}
// at() throws on a missing key and get() on a value that cannot be converted, so a damaged grade
// shows up as an exception instead of as a half-filled one.
GradingParams FakeGradeFromJson(const json& object) {
    GradingParams grade;
    grade.exposure = object.at("exposure").get<float>();
    grade.input_space = object.at("input_space").get<int32_t>();
    return grade;
}

ItemStateReaders FakeReaders() {
    ItemStateReaders readers;
    readers.grade_from_json = FakeGradeFromJson;
    return readers;
}

// A playlist, a probe table and the view state of a player, as the hooks see them.
struct FakePlayer {
    std::vector<PlaylistItem> rows;
    int32_t current = -1;
    // The low three bits hold the mask and bits 8 to 15 the opacity, so a fresh player has mask 0
    // and opacity 60. Tests restore other values to show that the word was really replaced.
    uint32_t guides_word = 60u << 8;
    // Stays null until the restore hands over the compare clip, and holds null again if the
    // session has none.
    json track_b_given;
    std::set<std::string> probe_entries;
    std::set<std::string> refused_media;  // add_media adds nothing for these
    // The path and single-frame flag of each set_add_context call, in call order.
    std::vector<std::pair<std::string, bool>> add_contexts;
    int change_count = 0;
    bool journal_clean = false;
    bool offer_withdrawn = false;
    std::string thumb_anchor;

    // The lambdas hold a pointer to this player, so it must stay alive and in place for as long as
    // the hooks can be called.
    LiveSessionHooks SaveHooks() {
        LiveSessionHooks hooks;
        hooks.row_media_paths = [this] {
            std::vector<std::string> paths;
            for (const PlaylistItem& row : rows) paths.push_back(row.path);
            return paths;
        };
        // The row is lent to the callback by reference and at() throws on a bad index, so a wrong
        // row number is noticed instead of reading outside the list.
        hooks.read_row = [this](std::size_t row, const LiveSessionHooks::RowReader& read) { read(rows.at(row)); };
        hooks.current_index = [this] { return current; };
        hooks.framing_guides_word = [this] { return guides_word; };
        hooks.framing_guides_to_json = [](uint32_t word) {
            return json{{"mask", word & 7u}, {"opacity", (word >> 8) & 0xFFu}};
        };
        hooks.track_b_json = [] { return json{{"path", "/media/compare.mov"}}; };
        // Index 1 picks "diffuse" from the two layers. It is the layer of the open clip, so after
        // a save it belongs to the current row.
        hooks.clip_layers = [] { return ClipLayerSnapshot{{"rgba", "diffuse"}, 1}; };
        return hooks;
    }

    LastSessionRestoreHooks RestoreHooks() {
        LastSessionRestoreHooks hooks;
        hooks.readers = FakeReaders();
        hooks.row_count = [this] { return rows.size(); };
        hooks.row_media_path = [this](std::size_t row) { return rows.at(row).path; };
        // Returns the index of the new row, which is the last one: after the third append it is 2.
        hooks.append_row = [this](const std::string& path) {
            rows.push_back(PlaylistItemForPath(path));
            return static_cast<int32_t>(rows.size() - 1);
        };
        // Returns nothing and may add nothing, so whether a row was made can be seen only by
        // comparing row_count before and after the call.
        hooks.add_media = [this](const std::string& path) {
            if (!refused_media.count(path)) rows.push_back(PlaylistItemForPath(path));
        };
        hooks.set_add_context = [this](const std::string& path, bool single) {
            add_contexts.emplace_back(path, single);
        };
        hooks.edit_row = [this](std::size_t row, const std::function<void(PlaylistItem&)>& edit) {
            edit(rows.at(row));
        };
        hooks.raise_change_count = [this] { ++change_count; };
        hooks.mark_journal_clean = [this] { journal_clean = true; };
        hooks.reload_thumb_cache = [this](const std::string& anchor) { thumb_anchor = anchor; };
        hooks.set_framing_guides_word = [this](uint32_t word) { guides_word = word; };
        hooks.withdraw_resume_offer = [this] { offer_withdrawn = true; };
        hooks.register_pending_probe = [this](const std::string& path) { probe_entries.insert(path); };
        hooks.has_probe_entry = [this](const std::string& path) { return probe_entries.count(path) > 0; };
        // A session without guides yields the default choice; with guides, wrong value types throw
        // from get().
        hooks.framing_guides_from_json = [](const json& last) {
            FramingGuidesChoice guides;
            if (!last.contains("framing_guides")) return guides;
            guides.mask = last["framing_guides"]["mask"].get<uint32_t>();
            guides.opacity = last["framing_guides"]["opacity"].get<int32_t>();
            return guides;
        };
        hooks.apply_pending_track_b = [this](const json& last) { track_b_given = last.value("track_b", json()); };
        return hooks;
    }
};

// A row with values set by hand across its state, so a field lost on the way through the file
// shows up as a difference.
PlaylistItem ReviewedMovie() {
    PlaylistItem row = PlaylistItemForPath("/media/Shot_A.mov");
    row.is_video = true;
    row.notes = "fix the sky";
    // Fills the edit buffer on the saving side, which lets the first test show that the restored
    // row has its note but no buffer.
    SetNoteEditBuffer(row, row.notes);
    row.note_in = 3;
    row.note_out = 9;
    row.status = kStatusApproved;
    row.in_frame = 5;
    row.out_frame = 40;
    row.target_fps_idx = 2;
    row.proxy_idx = kProxyQuarter;
    row.has_saved_settings = true;
    row.zoom = 2.5f;
    row.pan_x = 0.25f;
    row.flip_h = true;
    row.rotation = 90;
    row.grading.Edit().exposure = 1.5f;
    row.grading.Edit().input_space = kInputArriLogC3;
    row.input_space_name = "ARRI LogC3";
    // The name is valid for one input space only, so this number has to match the grade's
    // input_space set above.
    row.input_space_name_for = kInputArriLogC3;
    row.cdl.Edit().present = true;
    row.cdl.Edit().values.slope = {1.1, 1.0, 0.9};
    row.cdl.Edit().id = "sh010";
    Stroke stroke;
    stroke.text = "here";
    stroke.points.push_back({0.5f, 0.0f, 1.0f});
    row.annotations[12].strokes.push_back(stroke);
    return row;
}

class LastSessionRestoreTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        // The setter hands back the hooks it replaces; TearDown needs them to leave other tests as
        // they were.
        previous_item_hooks_ = SetItemStateJsonHooks({FakeGradeToJson});
        DeferredProbeList().clear();
        RestoredFrameRates().clear();
    }
    void TearDown() override {
        SetItemStateJsonHooks(previous_item_hooks_);
        // The installed hooks point at a FakePlayer local to the test body, which is already
        // destroyed here, so they must not remain callable.
        SetLastSessionRestoreHooks({});
        SettingsFileTest::TearDown();
    }

    ItemStateJsonHooks previous_item_hooks_;
};

}  // namespace

TEST_F(LastSessionRestoreTest, ASavedSessionComesBackWithItsRowsViewStateDrawingsCdlAndLayer) {
    FakePlayer before;
    before.rows = {ReviewedMovie(), PlaylistItemForPath("/media/plates/shot_b.0001.exr")};
    before.current = 1;
    // Mask 3 and opacity 80 make 3 + 80 * 256 = 20483, unlike the 15360 the second player starts
    // with.
    before.guides_word = 3u | (80u << 8);
    SetLiveSessionHooks(before.SaveHooks());
    SaveSessionConfig(17);

    // Emptying the kept session first means the restored values have to come in through
    // LoadSessionConfig and not from memory left by the save.
    KeepLastSessionObject(json());
    LoadSessionConfig();
    FakePlayer after;
    SetLastSessionRestoreHooks(after.RestoreHooks());
    const LastSessionRestoreResult result = RestoreLastSession();

    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(result.playhead, 17);
    ASSERT_EQ(after.rows.size(), 2u);
    const PlaylistItem& movie = after.rows[0];
    const PlaylistItem& original = before.rows[0];
    EXPECT_EQ(movie.path, original.path);
    EXPECT_EQ(movie.notes, "fix the sky");
    EXPECT_EQ(PlaylistItemNoteText(movie), "fix the sky");
    EXPECT_FALSE(movie.note_edit_buffer.Held()) << "made at the first edit, not for every restored row";
    EXPECT_EQ(movie.note_in, 3);
    EXPECT_EQ(movie.note_out, 9);
    EXPECT_EQ(movie.status, kStatusApproved);
    EXPECT_EQ(movie.in_frame, 5);
    EXPECT_EQ(movie.out_frame, 40);
    EXPECT_EQ(movie.target_fps_idx, 2);
    EXPECT_EQ(movie.proxy_idx, kProxyQuarter);
    EXPECT_TRUE(movie.has_saved_settings);
    EXPECT_EQ(movie.zoom, 2.5f);
    EXPECT_EQ(movie.pan_x, 0.25f);
    EXPECT_TRUE(movie.flip_h);
    EXPECT_EQ(movie.rotation, 90);
    EXPECT_EQ(movie.grading, original.grading);
    EXPECT_EQ(movie.input_space_name, "ARRI LogC3");
    EXPECT_EQ(movie.input_space_name_for, kInputArriLogC3);
    EXPECT_EQ(movie.input_space_name_flag, 2);
    EXPECT_EQ(movie.cdl, original.cdl);
    ASSERT_EQ(movie.annotations.count(12), 1u);
    ASSERT_EQ(movie.annotations.at(12).strokes.size(), 1u);
    EXPECT_EQ(movie.annotations.at(12).strokes[0].text, "here");

    // The open row's picture layer waits for the layer chooser.
    EXPECT_EQ(SessionLayers().restored_layers.at("/media/plates/shot_b.0001.exr"), "diffuse");
    EXPECT_EQ(after.guides_word, 3u | (80u << 8));
    EXPECT_EQ(after.track_b_given, json({{"path", "/media/compare.mov"}}));
    EXPECT_TRUE(after.offer_withdrawn);
    EXPECT_TRUE(after.journal_clean);
    // The whole restore counts as one change, not one per row.
    EXPECT_EQ(after.change_count, 1);
    EXPECT_EQ(after.thumb_anchor, ConfigPath());
    // Every row waits for its probe; the opened one is probed as it opens.
    EXPECT_EQ(DeferredProbeList(), std::deque<std::string>{"/media/Shot_A.mov"});
    // The frame-rate choice is also remembered by path, beside the copy in the row.
    EXPECT_EQ(RestoredFrameRates().at("/media/Shot_A.mov").target_fps_idx, 2);
    EXPECT_NE(LogText().find("[Session] resumed: 2 row(s), row 1 opened, 1 probed after its first picture"),
              std::string::npos);
}

TEST_F(LastSessionRestoreTest, AnEntryThatDoesNotReadLeavesItsRowAtDefaultsAndTheOthersAreRestored) {
    // Five entries, one fault each in the middle three: a status that is a text, an entry that is
    // no object, and a drawings key that is no number. In the fourth, key "12" is good and "x" is
    // not, so applying values as they are read would leave a drawing and the note behind.
    const json last = {
        {"playlist",
         json::array({{{"path", "/m/a.mov"}, {"notes", "note a"}},
                      {{"path", "/m/b.mov"}, {"notes", "lost"}, {"status", "approved"}},
                      "not an entry",
                      {{"path", "/m/c.exr"},
                       {"notes", "half"},
                       {"annotations", {{"12", {{"strokes", json::array()}}}, {"x", {{"strokes", json::array()}}}}}},
                      {{"path", "/m/d.swf"}, {"notes", "note d"}, {"single_frame", true}}})},
        {"current_index", 4},
        {"playhead", 12.0},
    };
    FakePlayer player;
    const LastSessionRestoreResult result = RestoreLastSession(last, player.RestoreHooks());

    // The plain text makes no row, while the two entries with bad values do, since their paths are
    // readable: 5 entries give 4 rows.
    ASSERT_EQ(player.rows.size(), 4u);
    EXPECT_EQ(player.rows[0].notes, "note a");
    EXPECT_EQ(player.rows[1].notes, "");  // not half-applied
    EXPECT_EQ(player.rows[2].notes, "");
    EXPECT_TRUE(player.rows[2].annotations.empty());
    EXPECT_EQ(player.rows[3].notes, "note d");
    // current_index counts entries, not rows. Entry 4 became row 3 because one entry before it
    // made no row; using the saved number directly would point past the end.
    EXPECT_EQ(result.row, 3);
    EXPECT_EQ(result.playhead, 0);  // a float is not a frame number
    // The Flash file went through the media panel with its single-frame flag.
    EXPECT_EQ(player.add_contexts.back(), std::make_pair(std::string("/m/d.swf"), true));
    // The path handled by the media panel is not registered as a pending probe by the restore as
    // well.
    EXPECT_EQ(player.probe_entries.count("/m/d.swf"), 0u);

    const std::string log = LogText();
    EXPECT_NE(log.find("Row 1 of the last session (/m/b.mov) is restored without its saved state, a value "
                       "does not read: "),
              std::string::npos);
    EXPECT_NE(log.find("the drawings key \"x\" is not a frame number"), std::string::npos);
    EXPECT_NE(log.find("[Session] resumed: 4 row(s), row 3 opened"), std::string::npos);
}

TEST_F(LastSessionRestoreTest, NothingUsableRestoresNothingAndLogsNothing) {
    // The last case has a proper array, but one path is a number and the other entry is an array,
    // so there is still nothing to make a row from.
    const json cases[] = {json(), json::object(), json{{"playlist", json::object()}},
                          json{{"playlist", json::array({json{{"path", 3}}, json::array()})}}};
    for (const json& last : cases) {
        FakePlayer player;
        const LastSessionRestoreResult result = RestoreLastSession(last, player.RestoreHooks());
        EXPECT_EQ(result.row, -1);
        EXPECT_EQ(result.playhead, 0);
        EXPECT_TRUE(player.rows.empty());
        // An empty restore must not count as a change to the playlist.
        EXPECT_EQ(player.change_count, 0);
    }
    EXPECT_EQ(LogText().find("resumed"), std::string::npos);
}

// A file name that is not UTF-8 is saved escaped and restored as its bytes.
TEST_F(LastSessionRestoreTest, ANameThatIsNotUtf8ComesBackAsTheSameBytes) {
    PlaylistItem row;
    // The byte E9 alone is not valid UTF-8, which JSON text has to be. The percent sign is in the
    // name on purpose: it must be escaped as %25 too, or unescaping could not tell a literal one
    // from the start of an escape.
    row.path = "/m/caf\xE9_50%.exr";
    const json entry = WriteItemStateJson(row);
    EXPECT_EQ(entry["path"], "/m/caf%E9_50%25.exr");
    FakePlayer player;
    RestoreLastSession({{"playlist", json::array({entry})}}, player.RestoreHooks());
    ASSERT_EQ(player.rows.size(), 1u);
    EXPECT_EQ(player.rows[0].path, row.path);
}

TEST_F(LastSessionRestoreTest, CurrentIndexOfAnEntryWithoutRowOpensNothingAndDefersEveryProbe) {
    // Index 1 is the number 7, which makes no row. The restore then opens nothing instead of
    // sliding to a neighbour, and with no opened row to leave out, both paths wait in the deferred
    // list.
    const json last = {{"playlist", json::array({json{{"path", "/m/a.exr"}}, 7, json{{"path", "/m/b.exr"}}})},
                       {"current_index", 1}};
    FakePlayer player;
    EXPECT_EQ(RestoreLastSession(last, player.RestoreHooks()).row, -1);
    EXPECT_EQ(DeferredProbeList(), (std::deque<std::string>{"/m/a.exr", "/m/b.exr"}));
}

TEST(ReadItemStateJson, KeysFollowTheirRules) {
    // The row starts with values that are not defaults, so "left alone" can be told from "reset".
    PlaylistItem row = PlaylistItemForPath("/m/a.exr");
    row.status = kStatusNotApproved;
    row.cdl.Edit().present = true;
    row.cdl.Edit().id = "kept";
    // Status 3 and the null CDL leave the row's own values standing. has_saved_settings is false,
    // so the zoom of 2.0 is ignored and stays at 1. The in-point 7.9 is cut to 7, not rounded to
    // 8, and the whole number 25 is accepted as a frame rate.
    ReadItemStateJson({{"status", 3},
                       {"has_saved_settings", false},
                       {"zoom", 2.0},
                       {"cdl", nullptr},
                       {"in_frame", 7.9},
                       {"custom_fps", 25}},
                      row, ItemStateReaders{});
    EXPECT_EQ(row.status, kStatusNotApproved);
    EXPECT_EQ(row.zoom, 1.0f);
    EXPECT_EQ(row.cdl->id, "kept");
    EXPECT_EQ(row.in_frame, 7);
    EXPECT_EQ(row.custom_fps, 25.0f);
    EXPECT_EQ(row.note_in, -1);  // no note, no passage

    // A CDL that does not read is kept verbatim for the next save.
    const json bad_cdl = {{"slope", {500, 1, 1}}};
    ReadItemStateJson({{"cdl", bad_cdl}}, row, ItemStateReaders{});
    // The row had a CDL from the first part of this test. The refused one switches it off, so a
    // correction that could not be read is not replaced by stale values.
    EXPECT_FALSE(row.cdl->present);
    EXPECT_EQ(row.cdl->extra, bad_cdl);
    EXPECT_EQ(row.cdl->refusal, "the red slope 500 is not between 0 and 100");
    EXPECT_EQ(WriteItemStateJson(row)["cdl"], bad_cdl);

    const std::string long_note(20000, 'n');
    // The passage is taken here because a note comes with it.
    ReadItemStateJson({{"notes", long_note}, {"note_in", 4}, {"note_out", 8}}, row, ItemStateReaders{});
    EXPECT_EQ(row.notes.size(), 20000u);
    EXPECT_EQ(PlaylistItemNoteText(row), long_note);  // the edit buffer waits for the first edit
    EXPECT_FALSE(row.note_edit_buffer.Held());
    EXPECT_EQ(row.note_in, 4);
    EXPECT_EQ(row.note_out, 8);

    // The integer 1 is not accepted as a boolean. The reader lets the exception out; it is the
    // session restore that catches it, logs it and keeps the row plain.
    EXPECT_THROW(ReadItemStateJson({{"flip_h", 1}, {"has_saved_settings", true}}, row, ItemStateReaders{}),
                 nlohmann::json::type_error);
}

TEST(ReadItemStateJson, ProxyChoiceNeedsTheNewNumberingForReducedTiers) {
    struct Case {
        json entry;
        int32_t proxy;
    };
    // A reduced tier counts only when proxy_rev is the integer 2; the same index 2 is refused
    // under revision 1. Index 0 needs no revision. Index 7 is out of range, and numbers stored as
    // floats are refused for either key.
    const Case cases[] = {
        {{{"proxy_idx", 2}, {"proxy_rev", 1}}, kProxySmartRamFit},
        {{{"proxy_idx", 2}, {"proxy_rev", 2}}, kProxyQuarter},
        {{{"proxy_idx", 7}, {"proxy_rev", 2}}, kProxySmartRamFit},
        {{{"proxy_idx", 0}}, kProxyFull},
        {{{"proxy_idx", 2.0}, {"proxy_rev", 2}}, kProxySmartRamFit},  // integers only
        {{{"proxy_idx", 3}, {"proxy_rev", 2.0}}, kProxySmartRamFit},
        {json::object(), kProxySmartRamFit},
    };
    for (const Case& c : cases) {
        PlaylistItem row;
        ReadItemStateJson(c.entry, row, ItemStateReaders{});
        EXPECT_EQ(row.proxy_idx, c.proxy) << c.entry.dump();
    }
}

TEST(ReadInputSpaceName, OnlyACleanShortTextIsTaken) {
    // Refused are the empty text, 256 bytes, a control character, bytes that are not UTF-8, and a
    // number. The check after the loop shows that 255 bytes still pass.
    const json refused[] = {"", std::string(256, 'a'), "bad\tname", "\xff\xfe", 3};
    for (const json& name : refused) {
        PlaylistItem row;
        ReadInputSpaceName({{"input_space_name", name}}, 4, row);
        // -1 says the row holds no name for any input space. The dump replaces bad bytes because a
        // strict one throws on the text that is not UTF-8.
        EXPECT_EQ(row.input_space_name_for, -1) << name.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    PlaylistItem row;
    ReadInputSpaceName({{"input_space_name", std::string(255, 'a')}}, 4, row);
    EXPECT_EQ(row.input_space_name_for, 4);
}

// Leading blanks, a sign and trailing characters are accepted, so "  -3abc" reads as -3. A key
// without digits and one that does not fit throw different exceptions; 2147483648 is one more than
// a 32-bit integer can hold.
TEST(FrameNumberOfDrawingsKey, ReadsLikeADecimalPrefix) {
    EXPECT_EQ(FrameNumberOfDrawingsKey("12"), 12);
    EXPECT_EQ(FrameNumberOfDrawingsKey("  -3abc"), -3);
    EXPECT_EQ(FrameNumberOfDrawingsKey("+7"), 7);
    EXPECT_THROW(FrameNumberOfDrawingsKey("x"), std::invalid_argument);
    EXPECT_THROW(FrameNumberOfDrawingsKey(""), std::invalid_argument);
    EXPECT_THROW(FrameNumberOfDrawingsKey("2147483648"), std::out_of_range);
}

TEST(SessionLayersFromLastSession, LongOrMissingLayersAreNotRestored) {
    const json last = {{"playlist", json::array({json{{"layer", std::string(256, 'l')}}, json{{"layer", "specular"}},
                                                 json{{"layer", 5}}})}};
    SessionLayerMemory memory;
    memory.chosen_layers["/old"] = "x";
    // Each pair joins an entry index to the path of its row. Entry 0 has a layer name of 256
    // characters, entry 2 a number, the fourth pair no path, and index 9 lies past the three
    // entries, which leaves "/b" alone. The layer chosen for "/old" goes too, since loading
    // replaces the memory instead of adding to it.
    LoadSessionLayersFromLastSession(memory, last, {{0, "/a"}, {1, "/b"}, {2, "/c"}, {1, ""}, {9, "/z"}});
    EXPECT_TRUE(memory.chosen_layers.empty());
    EXPECT_EQ(memory.restored_layers, (std::map<std::string, std::string>{{"/b", "specular"}}));
}

TEST_F(LastSessionRestoreTest, ProgressiveRestoreGivesEachRowTheStateOfTheEntryThatMadeIt) {
    const json last = {
        {"playlist", json::array({{{"path", "/m/a.exr"}, {"notes", "A"}, {"layer", "diffuse"}},
                                  {{"path", "/m/missing.exr"}, {"notes", "M"}},
                                  {{"path", "/m/c.exr"}, {"notes", "C"}, {"status", "bad"}},
                                  {{"path", "/m/d.exr"}, {"notes", "D"}}})},
        {"current_index", 3},
        {"playhead", 30},
        {"framing_guides", {{"mask", 2}, {"opacity", 150}}},
    };
    FakePlayer player;
    // Adding this path makes no row, so rows and entries are out of step from the second entry on.
    // Matching them by position would give the third entry's row the note "M".
    player.refused_media = {"/m/missing.exr"};
    ProgressiveSessionRestore restore(last, player.RestoreHooks());
    // The calls go in this order: Begin, then AddNext until it answers false, then Finish, which
    // returns the row and playhead to open.
    restore.Begin();
    EXPECT_EQ(restore.Progress(), 0.0f);
    int ticks = 0;
    while (restore.AddNext()) ++ticks;
    // The refused entry takes a step as well, so progress reaches 1 even though only three rows
    // exist.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(restore.Progress(), 1.0f);

    const LastSessionRestoreResult result = restore.Finish();
    EXPECT_EQ(player.guides_word, 2u | (100u << 8)) << "once the rows are in; opacity clamped";
    ASSERT_EQ(player.rows.size(), 3u);
    EXPECT_EQ(player.rows[0].notes, "A");
    EXPECT_EQ(player.rows[1].notes, "");   // c's entry does not read: logged, row kept plain
    EXPECT_EQ(player.rows[2].notes, "D");  // never M, the entry whose media added nothing
    // Entry 3 is the third row made, so the saved index 3 becomes row 2.
    EXPECT_EQ(result.row, 2);
    EXPECT_EQ(result.playhead, 30);
    EXPECT_EQ(SessionLayers().restored_layers.at("/m/a.exr"), "diffuse");
    // The log counts rows, not entries: this was entry 2 in the file and is row 1 in the playlist.
    EXPECT_NE(LogText().find("Row 1 of the last session (/m/c.exr)"), std::string::npos);
}

TEST(RestoringSessionCaption, ShowsUpToThreeDotsThreeStepsASecond) {
    EXPECT_EQ(RestoringSessionCaption(0.0), "Restoring session");
    EXPECT_EQ(RestoringSessionCaption(0.34), "Restoring session.");
    EXPECT_EQ(RestoringSessionCaption(1.0), "Restoring session...");
    EXPECT_EQ(RestoringSessionCaption(1.34), "Restoring session");
    EXPECT_EQ(RestoringSessionCaption(-5.0), "Restoring session");
}

TEST(ClosedAgoText, WordsTheTimeSinceTheClose) {
    // Fills the tm by hand, with no library call to derive one field from another. The year counts
    // from 1900 and the day of the year from 0, so day 10 is 11 January.
    auto at = [](int year, int yday, int hour, int minute) {
        std::tm time{};
        time.tm_year = year - 1900;
        time.tm_yday = yday;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_mon = yday == 364 ? 11 : 0;
        time.tm_mday = yday == 364 ? 31 : yday + 1;
        return time;
    };
    const std::tm now = at(2024, 10, 15, 0);
    // Seconds decide below one hour and the calendar day after that: 3599 gives 59 whole minutes,
    // 3601 already gives a clock time. A negative age, as after the clock was set back, reads as
    // just now.
    EXPECT_EQ(ClosedAgoText(now, now, 59), "closed just now");
    EXPECT_EQ(ClosedAgoText(now, now, -300), "closed just now");
    EXPECT_EQ(ClosedAgoText(now, now, 3599), "closed 59 min ago");
    EXPECT_EQ(ClosedAgoText(now, at(2024, 10, 9, 5), 3601), "closed today at 09:05");
    // 40000 seconds are about 11 hours, less than a day, yet the close lies before midnight and so
    // counts as yesterday.
    EXPECT_EQ(ClosedAgoText(now, at(2024, 9, 23, 59), 40000), "closed yesterday at 23:59");
    // Across the new year the day numbers run from 364 back to 0, so their plain difference is no
    // use and the year has to be taken into account.
    EXPECT_EQ(ClosedAgoText(at(2025, 0, 8, 0), at(2024, 364, 22, 1), 40000), "closed yesterday at 22:01");
    EXPECT_EQ(ClosedAgoText(now, at(2024, 3, 8, 0), 700000), "closed on 2024-01-04");
}

TEST(LastSessionClosedLabel, NeedsAPositiveWholeSavedTime) {
    const std::time_t now = 1'700'000'000;
    // A float is refused even when its value is whole, like the text of a number; zero, negative
    // and null values also give an empty label.
    for (const json& saved : {json(0), json(-5), json(1699999000.0), json("1699999000"), json()}) {
        EXPECT_EQ(LastSessionClosedLabelAt({{"saved_at", saved}}, now), "") << saved.dump();
    }
    EXPECT_EQ(LastSessionClosedLabelAt({{"saved_at", now - 120}}, now), "closed 2 min ago");
}

TEST(TimelineShown, ReadsABoolean) {
    // A real false is needed to hide the timeline; a text or a session that is not an object
    // leaves it shown.
    EXPECT_FALSE(ReadTimelineShown({{"timeline_shown", false}}));
    EXPECT_TRUE(ReadTimelineShown({{"timeline_shown", "yes"}}));
    EXPECT_TRUE(ReadTimelineShown(json::array()));
}
