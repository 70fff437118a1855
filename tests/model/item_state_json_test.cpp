/*
 * Pins the JSON that WriteItemStateJson makes from a playlist row: which keys are always there,
 * which depend on the row's state, and how text that is not valid UTF-8 is handled. The grade is
 * written through a hook that is shared by the whole program, so the fixture installs a small one
 * and puts the earlier one back. The last test covers the reading side for the start frame key.
 */
#include "model/item_state_json.h"
#include "model/stroke_json.h"
#include "model/playlist_item_note.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Stand-ins for the grading and drawing writers that start-up installs.
class ItemStateJsonTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = SetItemStateJsonHooks(ItemStateJsonHooks{
            [](const GradingParams& grade) {
                // Two fields are enough to show that the hook's result lands under "grading", and
                // they keep the expected JSON independent of the real grade writer.
                return json{{"exposure", grade.exposure}, {"mask", grade.mask}};
            },
        });
    }
    void TearDown() override { SetItemStateJsonHooks(previous_); }

private:
    ItemStateJsonHooks previous_;
};

TEST_F(ItemStateJsonTest, DefaultRow) {
    const json expected = json::parse(R"({
        "path": "", "is_video": false, "color_space_user_set": false,
        "in_frame": -1, "out_frame": -1, "notes": "", "status": 0,
        "target_fps_idx": 1, "custom_fps": 24.0, "proxy_idx": 4, "proxy_rev": 2,
        "has_saved_settings": false, "annotations": {}
    })");
    // The comparison is exact, so a new key that is written for every row fails here until it is
    // added to the expected object. Optional keys such as start_frame must stay absent from a
    // default row.
    EXPECT_EQ(WriteItemStateJson(PlaylistItem{}), expected);
}

TEST_F(ItemStateJsonTest, OptionalKeys) {
    struct Case {
        const char* name;
        void (*apply)(PlaylistItem&);
        const char* key;
        bool present;
    };
    // Start frame 0 is a real value and is written, while -1 means unset. A passage needs note
    // text, an end not before its start and an end of at most 10,000,000. The zoom and the grade
    // need has_saved_settings, and CDL values alone are not enough without the present flag.
    const Case cases[] = {
        {"start 0", [](PlaylistItem& r) { r.start_frame = 0; }, "start_frame", true},
        {"start -1", [](PlaylistItem& r) { r.start_frame = -1; }, "start_frame", false},
        {"single", [](PlaylistItem& r) { r.single_frame = true; }, "single_frame", true},
        {"passage without note",
         [](PlaylistItem& r) {
             r.note_in = 1;
             r.note_out = 5;
         },
         "note_in", false},
        {"passage",
         [](PlaylistItem& r) {
             r.notes = "n";
             r.note_in = 1;
             r.note_out = 5;
         },
         "note_in", true},
        {"reversed passage",
         [](PlaylistItem& r) {
             r.notes = "n";
             r.note_in = 5;
             r.note_out = 3;
         },
         "note_in", false},
        {"passage past the end",
         [](PlaylistItem& r) {
             r.notes = "n";
             r.note_in = 0;
             // One past the largest frame accepted; the same limit applies when a start frame is
             // read.
             r.note_out = 10'000'001;
         },
         "note_out", false},
        {"guest notes", [](PlaylistItem& r) { r.guest_notes.emplace_back(); }, "guest_notes", true},
        {"attachments", [](PlaylistItem& r) { r.attachments.emplace_back(); }, "attachments", true},
        {"view without saved settings", [](PlaylistItem& r) { r.zoom = 3.0f; }, "zoom", false},
        {"grading without saved settings", [](PlaylistItem& r) { r.grading.Edit().exposure = 1; }, "grading", false},
        {"absent cdl", [](PlaylistItem& r) { r.cdl.Edit().values.slope[0] = 2; }, "cdl", false},
        {"present cdl", [](PlaylistItem& r) { r.cdl.Edit().present = true; }, "cdl", true},
    };
    for (const Case& c : cases) {
        // A fresh row for each case keeps one case's change from making another case's key appear.
        PlaylistItem row;
        c.apply(row);
        EXPECT_EQ(WriteItemStateJson(row).contains(c.key), c.present) << c.name;
    }
}

TEST_F(ItemStateJsonTest, NoteTextAndPassage) {
    PlaylistItem row;
    row.notes = "kept";
    EXPECT_EQ(WriteItemStateJson(row)["notes"], "kept");
    // Once the edit buffer is set it wins over notes, so a save made while the user is typing
    // holds the newer text.
    SetNoteEditBuffer(row, "editing");
    row.note_in = 10;
    // Equal ends are a valid passage of one frame; only an end before the start is refused.
    row.note_out = 10;
    const json entry = WriteItemStateJson(row);
    EXPECT_EQ(entry["notes"], "editing");
    EXPECT_EQ(entry["note_in"], 10);
    EXPECT_EQ(entry["note_out"], 10);
}

TEST_F(ItemStateJsonTest, SavedSettingsWriteViewGradeAndMatchingSpaceName) {
    PlaylistItem row;
    // This flag lets the view values and the grade into the JSON; without it they are left out
    // even when they differ from the defaults.
    row.has_saved_settings = true;
    row.par_idx = 2;
    row.custom_par = 1.5f;
    row.zoom = 0.1f;
    row.pan_x = -4.0f;
    row.fit_mode = false;
    row.flip_v = true;
    row.rotation = 3;
    row.grading.Edit().exposure = 1.25f;
    row.grading.Edit().mask = kMaskLuminance;
    row.grading.Edit().input_space = kInputArriLogC3;
    row.input_space_name = "ARRI LogC3 (EI800)";
    row.input_space_name_for = kInputArriLogC3;

    json entry = WriteItemStateJson(row);
    EXPECT_EQ(entry["par_idx"], 2);
    EXPECT_EQ(entry["custom_par"], 1.5);
    // JSON numbers are doubles, and 0.1f widened is about 0.1000000015, so a comparison with the
    // literal 0.1 would fail. Values such as 1.5 and -4 are exact in both types.
    EXPECT_EQ(entry["zoom"].get<double>(), static_cast<double>(0.1f)) << "floats are widened";
    EXPECT_EQ(entry["pan_x"], -4.0);
    EXPECT_EQ(entry["pan_y"], 0.0);
    EXPECT_EQ(entry["fit_mode"], false);
    EXPECT_EQ(entry["flip_h"], false);
    EXPECT_EQ(entry["flip_v"], true);
    EXPECT_EQ(entry["rotation"], 3);
    EXPECT_EQ(entry["grading"], json::parse(R"({"exposure": 1.25, "mask": 5})"));
    EXPECT_EQ(entry["input_space_name"], "ARRI LogC3 (EI800)");

    // The name is only written while the space it was recorded for is still the grade's input
    // space. Otherwise a restored row would show the name of one space beside the number of
    // another.
    row.input_space_name_for = kInputSrgb;  // recorded for another input space
    EXPECT_FALSE(WriteItemStateJson(row).contains("input_space_name"));
}

TEST_F(ItemStateJsonTest, CdlPresentOrKeptRaw) {
    PlaylistItem row;
    row.cdl.Edit().present = true;
    // Being switched off is a state of its own: a CDL that is present but off must still be saved.
    row.cdl.Edit().on = false;
    row.cdl.Edit().id = "cc";
    EXPECT_EQ(WriteItemStateJson(row)["cdl"], CdlStateToJson(row.cdl));

    // The fresh ShotCdl drops the present flag, so what is written next can only come from the raw
    // JSON kept in extra.
    row.cdl = ShotCdl{};
    row.cdl.Edit().extra = json{{"slope", "garbled"}};
    EXPECT_EQ(WriteItemStateJson(row)["cdl"], *row.cdl->extra) << "an unreadable CDL goes back as it came";
}

TEST_F(ItemStateJsonTest, AnnotationsKeyedByFrameIncludingEmptyAndNegative) {
    PlaylistItem row;
    row.annotations[12].strokes.resize(2);
    row.annotations[-1].strokes.resize(1);
    // Indexing alone creates the entry. The frame must come out with an empty stroke list instead
    // of being dropped.
    row.annotations[7];  // a frame whose drawings were all undone
    json stroke;
    WriteStrokeShape(stroke, Stroke{});
    const json annotations = WriteItemStateJson(row)["annotations"];
    // Frame numbers become text because JSON object keys are strings, and -1 is kept like any
    // other frame. The order in which the frames are listed here does not matter to the
    // comparison.
    EXPECT_EQ(annotations, (json{{"12", {{"strokes", {stroke, stroke}}}},
                                 {"-1", {{"strokes", {stroke}}}},
                                 {"7", {{"strokes", json::array()}}}}));
}

TEST_F(ItemStateJsonTest, GuestNotesAndAttachmentsUseTheNoteForms) {
    PlaylistItem row;
    const NoteAttachment stored{std::string(64, 'b'), "p.png", "image/png", 99, 10, 20, "/local", ""};
    // This one has no sha256 and carries an "att-" value instead. Guest notes leave it out when
    // they are written.
    const NoteAttachment on_relay{"", "q.png", "image/png", 5, 0, 0, "att-" + std::string(32, 'c'), ""};
    row.attachments = {stored};
    row.guest_notes.push_back(GuestNote{"n", "a", "Ann", "look", 4, 1700, {stored, on_relay}});
    row.guest_notes.push_back(GuestNote{"m", "b", "Bo", "ok", 1, 1800, {on_relay}});
    const json entry = WriteItemStateJson(row);
    // The last two members of NoteAttachment, among them "/local", do not appear in the saved
    // form.
    const json attachment = json::parse(R"({"sha256": ")" + std::string(64, 'b') +
                                        R"(", "name": "p.png", "content_type": "image/png",
                                           "bytes": 99, "width": 10, "height": 20})");
    EXPECT_EQ(entry["attachments"], json::array({attachment}));
    EXPECT_EQ(entry["guest_notes"][0], json({{"note_id", "n"},
                                             {"author_id", "a"},
                                             {"author_name", "Ann"},
                                             {"text", "look"},
                                             {"rev", 4},
                                             {"client_ts", 1700},
                                             {"attachments", json::array({attachment})}}));
    // The second guest note has nothing but the left-out attachment, so the key itself is missing
    // rather than holding an empty array.
    EXPECT_FALSE(entry["guest_notes"][1].contains("attachments"));
}

TEST_F(ItemStateJsonTest, LongMultiByteNoteSurvivesSaveRestoreSave) {
    // Mixes characters of two, three and four bytes, so a cut at a byte limit would be likely to
    // split one.
    const std::string pattern = "Grain \xC3\xA0 revoir \xE2\x80\x94 \xF0\x9F\x8E\xA5 plan 12. ";
    std::string note;
    while (note.size() + pattern.size() <= 20000) note += pattern;
    // The pattern is 34 bytes long, so 588 copies give 19,992 and eight dots fill the rest.
    // Padding with single bytes reaches the exact length without cutting a character.
    note.append(20000 - note.size(), '.');
    ASSERT_EQ(note.size(), 20000u);

    PlaylistItem row;
    row.notes = note;
    // The saved text now comes from the buffer, so a buffer that shortened the note would lose its
    // end on disk as well.
    FillNoteEditBufferFromNotes(row);  // as the notes panel does on showing the row
    const std::string saved = WriteItemStateJson(row).dump();

    PlaylistItem restored;
    restored.notes = json::parse(saved)["notes"].get<std::string>();
    EXPECT_EQ(restored.notes, note);
    // The second pass repeats the whole path on the restored text, which shows a loss that only
    // appears after a restore.
    FillNoteEditBufferFromNotes(restored);
    const json second = json::parse(WriteItemStateJson(restored).dump());
    EXPECT_EQ(second["notes"].get<std::string>(), note);
}

TEST_F(ItemStateJsonTest, NonUtf8TextsSerialiseWithoutThrowing) {
    PlaylistItem row = PlaylistItemForPath(std::string("/show/\xff\xfe_plate.mov"));
    row.notes = std::string("caf\xe9");
    row.has_saved_settings = true;
    row.input_space_name = std::string("\xc0");
    // The name must match the current input space, or it would not be written and its bad byte
    // would go untested.
    row.input_space_name_for = row.grading->input_space;
    row.attachments.push_back(NoteAttachment{"", std::string("\xe9.png"), "image/png", 1, 1, 1, "", ""});
    row.guest_notes.push_back(GuestNote{"n", "a", std::string("J\xf6rg"), "t", 1, 1, {}});

    std::string text;
    // nlohmann's dump() throws by default on invalid UTF-8, so the texts have to be repaired
    // before this call, while the JSON is being built.
    ASSERT_NO_THROW(text = WriteItemStateJson(row).dump());
    const json read = json::parse(text);
    EXPECT_EQ(read["path"], "/show/%FF%FE_plate.mov");  // escaped: the restore finds the file again
    // A note gets the replacement character U+FFFD for the bad byte, so the original byte is lost,
    // whereas the path keeps its bytes in escaped form.
    EXPECT_EQ(read["notes"], "caf\xEF\xBF\xBD");
    EXPECT_EQ(read["guest_notes"][0]["author_name"], "J\xEF\xBF\xBDrg");
}

TEST(ItemStateJsonWithoutHooks, LeavesOutGradeAndStrokesButKeepsFrames) {
    // This test does not use the fixture, so it empties the shared hooks itself and has to restore
    // them.
    const ItemStateJsonHooks previous = SetItemStateJsonHooks({});
    PlaylistItem row;
    row.has_saved_settings = true;
    row.annotations[3].strokes.resize(1);
    const json entry = WriteItemStateJson(row);
    EXPECT_FALSE(entry.contains("grading"));
    // View values need no hook and must survive when the grade cannot be written.
    EXPECT_TRUE(entry.contains("zoom"));
    EXPECT_TRUE(entry["annotations"].contains("3"));
    // The checks above are all EXPECT, so a failure still reaches this line. A failing ASSERT
    // would return early and leave later tests without hooks.
    SetItemStateJsonHooks(previous);
}

TEST(ReadStartFrameKey, AcceptsOnlyIntegersFromZeroToTenMillion) {
    struct Case {
        const char* input;
        int32_t expected;
    };
    // The number must be stored as an integer: 1001.0 parses as a floating-point value and is
    // refused. The largest 64-bit value shows that the range has to be judged before narrowing to
    // int32_t. A document that is not an object gives -1 as well, without throwing.
    const Case cases[] = {
        {R"({"start_frame": 1001})", 1001},
        {R"({"start_frame": 0})", 0},
        {R"({"start_frame": 10000000})", 10000000},
        {R"({"start_frame": 10000001})", -1},
        {R"({"start_frame": -5})", -1},
        {R"({"start_frame": 1001.5})", -1},
        {R"({"start_frame": 1001.0})", -1},
        {R"({"start_frame": "1001"})", -1},
        {R"({"start_frame": true})", -1},
        {R"({"start_frame": 18446744073709551615})", -1},
        {R"({"start_frame": null})", -1},
        {R"({})", -1},
        {R"([1001])", -1},
        {R"(null)", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadStartFrameKey(json::parse(c.input)), c.expected) << c.input;
}

}  // namespace
