// What the parse of a playlist document refuses, clamps and leaves out.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "playlist/playlist_document.h"
#include "tests/playlist/saved_playlist_of_document.h"

namespace {

using nlohmann::json;

// Takes the default for what is kept of the rows, which fills document.rows; the test of a load
// passes kUnknownMembers instead.
PlaylistDocumentParse Parse(const std::string& text) { return ParsePlaylistDocument(text); }

// A document whose only row is `row`.
std::string OneRow(const std::string& row) { return R"({"playlist": [)" + row + "]}"; }

// Nested(3) gives [[[]]]: the innermost list is empty and counts as a level.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(PlaylistDocumentParseTest, DamagedTextIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // 1e400 is well-formed JSON but too large for a double, and it refuses the document even
    // though it belongs to an unknown member. The 0xFF here stands between tokens, where no single
    // row or member can be blamed for it, so the whole document goes.
    const Case cases[] = {
        {"empty file", "", "not valid JSON"},
        {"cut short", R"({"playlist": [{"path": "/a.mov")", "not valid JSON"},
        {"lone brace", "{", "not valid JSON"},
        {"bad UTF-8 outside a string", "{\"playlist\": []\xff}", "not valid JSON"},
        {"broken byte-order mark", "\xEF\xBB{\"playlist\": []}", "byte-order mark"},
        {"number overflow", R"({"playlist": [], "x": 1e400})", "not valid JSON"},
    };
    for (const Case& c : cases) {
        const PlaylistDocumentParse parsed = Parse(c.text);
        EXPECT_EQ(parsed.problem, PlaylistDocumentProblem::kNotJson) << c.name;
        EXPECT_NE(parsed.message.find(c.says), std::string::npos) << c.name << ": " << parsed.message;
        // A refused document hands out no rows, not even those read before the damage.
        EXPECT_TRUE(parsed.document.rows.empty()) << c.name;
    }
    // A complete byte-order mark is skipped; only a broken one is an error.
    EXPECT_TRUE(Parse("\xEF\xBB\xBF{\"playlist\": []}").ok());
}

// A byte that is not UTF-8 inside a text (a file edited by hand in another
// encoding) costs only the row, kept entry or member that holds it.
TEST(PlaylistDocumentParseTest, ARawByteThatIsNotUtf8RefusesOnlyWhatHoldsIt) {
    // Rows 2 and 3 are lost, one for its path and one for its notes. So are the first kept entry
    // and the member "studio", while their neighbours stay.
    const PlaylistDocumentParse parsed = Parse(
        "{\"playlist\": [{\"path\": \"/a.mov\"}, {\"path\": \"/caf\xE9.mov\"}, {\"path\": \"/c.mov\", \"notes\": "
        "\"\xFF\"}],"
        " \"clip_annotations\": [{\"path\": \"/k\xE9.mov\", \"notes\": \"n\"}, {\"path\": \"/k.mov\", \"notes\": "
        "\"n\"}],"
        " \"studio\": \"\x80\", \"kept\": 1}");
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    ASSERT_EQ(parsed.document.rows.size(), 1u);
    EXPECT_EQ(parsed.document.rows[0].item.path, "/a.mov");
    EXPECT_EQ(parsed.document.kept_notes.size(), 1u);
    EXPECT_EQ(parsed.document.unknown_keys, json({{"kept", 1}}));
    // The returned JSON has lost the bad rows too, so its list no longer has the positions of the
    // file.
    EXPECT_EQ(parsed.root["playlist"].size(), 1u);
    const std::vector<std::string>& warnings = parsed.document.warnings;
    // Four warnings for four losses, with the rows first, then the kept entries, then the root's
    // members. Their numbers count from 1 in the list as written: row 2 is the one at index 1.
    ASSERT_EQ(warnings.size(), 4u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("row 2 holds bytes that are not UTF-8"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("row 3 "), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("clip_annotations entry 1 "), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("\"studio\""), std::string::npos) << warnings[3];
}

// These texts are valid JSON, so they get a problem of their own instead of kNotJson. What counts
// is a "playlist" member in a root object; a root that is the string "playlist" does not pass.
TEST(PlaylistDocumentParseTest, DocumentsOfOtherProgramsAreNotPlaylists) {
    for (const char* text :
         {R"([{"path": "/a.mov"}])", R"({"name": "app", "version": "1.0.0"})", R"("playlist")", "null"}) {
        const PlaylistDocumentParse parsed = Parse(text);
        EXPECT_EQ(parsed.problem, PlaylistDocumentProblem::kNotAPlaylist) << text;
        EXPECT_NE(parsed.message.find("\"playlist\""), std::string::npos) << text;
    }
}

TEST(PlaylistDocumentParseTest, ValidationNamesTheFirstBadValue) {
    struct Case {
        std::string text;
        const char* message;
    };
    // A null is a wrong type here and not the same as a missing member. Flags take only true and
    // false, so flip_h with 1 is refused. The value 1e39 is an ordinary double but lies beyond the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"playlist": {}})", "\"playlist\" is not a list"},
        {R"({"playlist": [{"path": "/a.mov"}, 5]})", "row 2 is not an object"},
        {OneRow(R"({"path": 7})"), "row 1: \"path\" is not a string"},
        {OneRow(R"({"notes": null})"), "row 1: \"notes\" is not a string"},
        {OneRow(R"({"in_frame": "12"})"), "row 1: \"in_frame\" is not a number"},
        {OneRow(R"({"custom_fps": [24]})"), "row 1: \"custom_fps\" is not a number"},
        {OneRow(R"({"has_saved_settings": "yes"})"), "row 1: \"has_saved_settings\" is not a boolean"},
        {OneRow(R"({"has_saved_settings": true, "flip_h": 1})"), "row 1: \"flip_h\" is not a boolean"},
        {OneRow(R"({"has_saved_settings": true, "zoom": "big"})"), "row 1: \"zoom\" is not a number"},
        // Numbers that do not fit the member they fill are refused, never cast.
        {OneRow(R"({"in_frame": 3000000000})"), "row 1: \"in_frame\" is out of range"},
        {OneRow(R"({"out_frame": -2147483649})"), "row 1: \"out_frame\" is out of range"},
        {OneRow(R"({"target_fps_idx": 18446744073709551615})"), "row 1: \"target_fps_idx\" is out of range"},
        {OneRow(R"({"status": 1e300})"), "row 1: \"status\" is out of range"},
        {OneRow(R"({"custom_fps": 1e39})"), "row 1: \"custom_fps\" is out of range"},
        {OneRow(R"({"has_saved_settings": true, "pan_x": -1e39})"), "row 1: \"pan_x\" is out of range"},
        {OneRow(R"({"has_saved_settings": true, "rotation": 4294967296})"), "row 1: \"rotation\" is out of range"},
    };
    for (const Case& c : cases) {
        const PlaylistDocumentParse parsed = Parse(c.text);
        EXPECT_EQ(parsed.problem, PlaylistDocumentProblem::kRefused) << c.text;
        // rfind from position 0 finds the text only at the start, so this asks whether the message
        // begins with the expected words; more may follow them.
        EXPECT_EQ(parsed.message.rfind(c.message, 0), 0u) << c.text << " gave: " << parsed.message;
    }
}

TEST(PlaylistDocumentParseTest, NumbersAreTakenWithinTheirRange) {
    struct Case {
        std::string row;
        int32_t in_frame;
        int32_t start_frame;
        int32_t status;
    };
    // Fractions are cut toward zero, so 12.9 gives 12 and -12.9 gives -12, and true counts as 1. A
    // start_frame is stricter: it must be written as an integer and be at most 10000000, otherwise
    // it falls back to -1, as 1001.0 does. A status of 5 or -1 falls back to 0. These fallbacks do
    // not refuse the document, unlike numbers that do not fit their member.
    const Case cases[] = {
        {R"({"path": "/a.mov", "in_frame": 2147483647})", 2147483647, -1, 0},
        {R"({"path": "/a.mov", "in_frame": -2147483648})", -2147483648, -1, 0},
        {R"({"path": "/a.mov", "in_frame": 12.9})", 12, -1, 0},
        {R"({"path": "/a.mov", "in_frame": -12.9})", -12, -1, 0},
        {R"({"path": "/a.mov", "in_frame": true})", 1, -1, 0},
        {R"({"path": "/a.mov", "start_frame": 10000000, "status": 2})", -1, 10000000, 2},
        {R"({"path": "/a.mov", "start_frame": 10000001, "status": 5})", -1, -1, 0},
        {R"({"path": "/a.mov", "start_frame": 1001.0, "status": -1})", -1, -1, 0},
    };
    for (const Case& c : cases) {
        const PlaylistDocumentParse parsed = Parse(OneRow(c.row));
        ASSERT_TRUE(parsed.ok()) << c.row << ": " << parsed.message;
        const PlaylistItem& row = parsed.document.rows.at(0).item;
        EXPECT_EQ(row.in_frame, c.in_frame) << c.row;
        EXPECT_EQ(row.start_frame, c.start_frame) << c.row;
        EXPECT_EQ(row.status, c.status) << c.row;
    }
    // A view's turn is kept in quarter turns; earlier builds wrote degrees.
    for (const auto& [stored, turns] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 0}, {1, 1}, {3, 3}, {5, 1}, {-1, 3}, {90, 1}, {180, 2}, {270, 3}, {360, 0}, {-90, 3}}) {
        // Small values wrap around at 4, so 5 gives 1 and -1 gives 3. Degrees are divided by 90
        // first: -90 becomes -1 and then 3. Wrapping alone would turn 90 into 2, so the two forms
        // have to be told apart before the wrap.
        const PlaylistDocumentParse turned = Parse(
            OneRow(R"({"path": "/a.mov", "has_saved_settings": true, "rotation": )" + std::to_string(stored) + "}"));
        ASSERT_TRUE(turned.ok()) << turned.message;
        EXPECT_EQ(turned.document.rows[0].item.rotation, turns) << stored;
    }
    // View settings are neither checked nor read without saved settings.
    const PlaylistDocumentParse unchecked =
        Parse(OneRow(R"({"path": "/a.mov", "has_saved_settings": false, "zoom": "big"})"));
    // The same zoom text is refused once has_saved_settings is true; here the row keeps the
    // default zoom of 1.
    ASSERT_TRUE(unchecked.ok()) << unchecked.message;
    EXPECT_EQ(unchecked.document.rows[0].item.zoom, 1.0f);
}

// Integers are always taken and moved into the range from -1 to the last row: with three rows 7
// becomes 2, and a huge negative number becomes -1. A fraction or a string is not taken at all,
// which has_current_idx tells apart from a real -1.
TEST(PlaylistDocumentParseTest, CurrentIndexIsClampedToTheRowsRead) {
    struct Case {
        const char* current;
        bool taken;
        int32_t index;
    };
    const Case cases[] = {
        {"1", true, 1},     {"7", true, 2},       {"18446744073709551615", true, 2}, {"-9223372036854775808", true, -1},
        {"1.5", false, -1}, {"\"2\"", false, -1},
    };
    for (const Case& c : cases) {
        // The value is pasted in as raw text, so numbers beyond int and values of other types
        // reach the parser unchanged.
        const std::string text = std::string(R"({"current_idx": )") + c.current +
                                 R"(, "playlist": [{"path": "/a"}, {"path": "/b"}, {"path": "/c"}]})";
        const PlaylistDocumentParse parsed = Parse(text);
        ASSERT_TRUE(parsed.ok()) << parsed.message;
        EXPECT_EQ(parsed.document.has_current_idx, c.taken) << c.current;
        EXPECT_EQ(parsed.document.current_idx, c.index) << c.current;
    }
    // Without rows there is no last row to clamp to, so the index is -1.
    const PlaylistDocumentParse empty = Parse(R"({"current_idx": 4, "playlist": []})");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.document.current_idx, -1);
}

TEST(PlaylistDocumentParseTest, NestingBeyondTheLimitIsRefused) {
    // The root object is level 1, so the kept value may nest one level less.
    const std::string at_limit = R"({"playlist": [], "kept": )" + Nested(kMaxPlaylistDocumentDepth - 1) + "}";
    const PlaylistDocumentParse kept = Parse(at_limit);
    ASSERT_TRUE(kept.ok()) << kept.message;
    // Compares after saving, so a value at the limit must survive being written as well as being
    // read.
    EXPECT_EQ(testsupport::SavedPlaylistJson(kept.document)["kept"],
              json::parse(Nested(kMaxPlaylistDocumentDepth - 1)));

    // The second case nests inside a row's tracker data, where the levels around it count too. The
    // third is a million open brackets that never close. It must be refused for its depth, which
    // means the limit acts while reading and not after a complete parse.
    for (const std::string& text :
         {R"({"playlist": [], "kept": )" + Nested(kMaxPlaylistDocumentDepth) + "}",
          OneRow(R"({"path": "/a", "x_tracking": {"extra": )" + Nested(kMaxPlaylistDocumentDepth) + "}}"),
          std::string(1'000'000, '[')}) {
        const PlaylistDocumentParse parsed = Parse(text);
        // Too much depth is reported as kNotJson, even where the text is well formed. The words
        // expected below spell the limit out, so they must change together with
        // kMaxPlaylistDocumentDepth.
        EXPECT_EQ(parsed.problem, PlaylistDocumentProblem::kNotJson);
        EXPECT_NE(parsed.message.find("more than 64 levels deep"), std::string::npos) << parsed.message;
    }
    // Brackets inside strings do not nest anything.
    EXPECT_TRUE(Parse(R"({"playlist": [], "note": ")" + std::string(200, '[') + "\"}").ok());
}

TEST(PlaylistDocumentParseTest, RowsWithoutMediaNeedATracker) {
    // The first row has neither a path nor a tracker_kind and is left out, so rows[0] is the
    // second one listed. A tracker's shot name becomes the display name when there is no path, or
    // when the file name is only a string of 64 hex digits. The readable plate.mov keeps an empty
    // display name. A source_swf gives its file name without the last extension, so intro.anim.swf
    // becomes intro.anim.
    const PlaylistDocumentParse parsed = Parse(R"({"playlist": [
        {"x_tracking": {"shot_id": "1"}},
        {"path": "", "x_tracking": {"tracker_kind": "ftrack", "shot_name": "sh1", "version_id": "v2"}},
        {"path": "/c/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.mov",
         "x_tracking": {"tracker_kind": "kitsu", "shot_name": "sh2", "version_id": "v9"}},
        {"path": "/c/plate.mov", "x_tracking": {"tracker_kind": "kitsu", "shot_name": "sh3"}},
        {"path": "/c/intro.mp4", "source_swf": "/c/flash/intro.anim.swf"}
    ]})");
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    const auto& rows = parsed.document.rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].item.display_name, "sh1");
    EXPECT_EQ(rows[0].item.version_label, "v2");
    EXPECT_EQ(rows[1].item.display_name, "sh2");
    EXPECT_EQ(rows[1].item.version_label, "v9");
    EXPECT_EQ(rows[2].item.display_name, "");
    EXPECT_EQ(rows[3].item.display_name, "intro.anim");
}

// A key is read as the number it starts with, so 12abc is frame 12 and abc is no frame at all.
// Both 07 and 7 mean frame 7, and the later one replaces the earlier.
TEST(PlaylistDocumentParseTest, DrawingKeysAndUnreadableFrames) {
    const PlaylistDocumentParse parsed = Parse(OneRow(R"({"path": "/a.mov", "annotations": {
        "12abc": {"strokes": [{"text": "twelve", "size": 1}]},
        "abc": {"strokes": [{"text": "dropped", "size": 1}]},
        "99999999999": {"strokes": []},
        "07": {"strokes": [{"text": "early", "size": 1}]},
        "7": {"strokes": [{"text": "late", "size": 1}]},
        "-4": {"strokes": [{"text": "negative", "size": 1}]},
        "5": {"strokes": "not a list"}
    }})"));
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    const auto& drawings = parsed.document.rows[0].item.annotations;
    // Frames 12, 7 and -4 are left. The key 99999999999 is too large for a 32-bit frame, and frame
    // 5 has strokes that are not a list; each costs only its own drawing.
    ASSERT_EQ(drawings.size(), 3u);
    EXPECT_EQ(drawings.at(12).strokes.at(0).text, "twelve");
    EXPECT_EQ(drawings.at(7).strokes.at(0).text, "late");
    EXPECT_EQ(drawings.at(-4).strokes.at(0).text, "negative");

    // Drawings may also come as a list, where the position is the frame: the second entry is frame
    // 1.
    const PlaylistDocumentParse listed = Parse(
        OneRow(R"({"path": "/a.mov", "annotations": [{"strokes": []}, {"strokes": [{"text": "one", "size": 2}]}]})"));
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.document.rows[0].item.annotations.at(1).strokes.at(0).text, "one");
}

TEST(PlaylistDocumentParseTest, SingleValuesLeftOutWithAWarning) {
    // The note range runs backwards, from 9 to 3, and both ends go back to -1 instead of being
    // swapped. The notes themselves do not refuse the row.
    const PlaylistDocumentParse parsed = Parse(OneRow(R"({
        "path": "/a.mov", "notes": "n", "note_in": 9, "note_out": 3,
        "has_saved_settings": true, "input_space_name": "bad\u0007name",
        "x_tracking": {"shotgrid_version_id": 1e30, "studio_status_of": 4294967296, "tracker_kind": "s"}
    })"));
    // Tracker numbers that do not fit are clamped or dropped, never cast.
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    const PlaylistItem& row = parsed.document.rows[0].item;
    EXPECT_EQ(row.note_in, -1);
    EXPECT_EQ(row.note_out, -1);
    EXPECT_EQ(row.input_space_name, "");
    EXPECT_EQ(row.x_tracking->shotgrid_version_id, 0);
    // A cast of 4294967296 to 32 bits would give 0, which could pass for a real value; -1 cannot
    // be mistaken for one.
    EXPECT_EQ(row.x_tracking->studio_status_of, -1);
    const std::vector<std::string> expected = {
        "/a.mov: input_space_name has a control character, left out",
    };
    // Compares the complete list, so it also shows that the dropped note range and tracker numbers
    // give no warning.
    EXPECT_EQ(parsed.document.warnings, expected);
}

// A long document is read several ranges of rows at a time: its rows keep
// their order, a row with neither media nor a tracker item is left out, and
// the warnings come in the rows' order.
TEST(PlaylistDocumentParseTest, ALongDocumentsRowsAndWarningsKeepTheirOrder) {
    json rows = json::array();
    std::vector<std::string> paths, warnings;
    for (int i = 0; i < 300; ++i) {
        const std::string path = "/shots/sh" + std::to_string(i) + ".mov";
        // Rows 7, 57 and so on to 257 are empty, six in all, so 294 of the 300 come out. Any row
        // after the first gap therefore has another index in the result than in the file.
        if (i % 50 == 7) {
            rows.push_back(json::object());
            continue;
        }
        json row = {{"path", path}};
        // Eight rows, from 3 to 283, give a warning each. They end in 3 and the empty ones in 7,
        // so no row is both.
        if (i % 40 == 3) {
            row["has_saved_settings"] = true;
            row["input_space_name"] = "bad\x07name";
            warnings.push_back(path + ": input_space_name has a control character, left out");
        }
        rows.push_back(row);
        paths.push_back(path);
    }
    const PlaylistDocumentParse parsed = Parse(json{{"playlist", rows}}.dump());
    ASSERT_TRUE(parsed.ok()) << parsed.message;
    ASSERT_EQ(parsed.document.rows.size(), paths.size());
    for (std::size_t row = 0; row < paths.size(); ++row)
        EXPECT_EQ(parsed.document.rows[row].item.path, paths[row]) << "row " << row;
    // Exact equality catches warnings that come in the order in which the ranges finish instead of
    // the order of the rows.
    EXPECT_EQ(parsed.document.warnings, warnings);
}

// A load's parse keeps only the rows' unknown members: those of the rows a
// load adds, in order, with the same warnings and current row as the parse
// that keeps every record.
TEST(PlaylistDocumentParseTest, ALoadsParseKeepsTheAddedRowsUnknownMembers) {
    json rows = json::array();
    for (int i = 0; i < 300; ++i) {
        json row = {{"path", "/shots/sh" + std::to_string(i) + ".mov"}, {"x_kept", i}};
        // Rows ending in 7 or 8 at this step have no media and no tracker_kind and are left out;
        // those ending in 9 have a tracker_kind and stay without a path. If the two parses
        // disagreed about which rows to add, an x_skipped would turn up or the x_kept values would
        // shift.
        if (i % 50 == 7) row = {{"x_skipped", i}};
        if (i % 50 == 8) row = {{"x_tracking", {{"shot_id", "1"}}}, {"x_skipped", i}};
        if (i % 50 == 9) row = {{"x_tracking", {{"tracker_kind", "kitsu"}}}, {"x_kept", i}};
        if (i % 40 == 3) {
            row["has_saved_settings"] = true;
            row["input_space_name"] = "bad\x07name";
        }
        // A row without unknown members still needs its entry in the list, or the members after it
        // would go to the wrong rows.
        if (i % 30 == 4) row.erase("x_kept");
        rows.push_back(row);
    }
    // 120 lies inside the list and 400 past its end. The second needs the clamp, which must know
    // the number of rows although this parse leaves document.rows empty.
    for (const char* current : {"120", "400"}) {
        const std::string text = json{{"playlist", rows}, {"current_idx", std::stoi(current)}, {"x_root", 1}}.dump();
        const PlaylistDocumentParse records = Parse(text);
        const PlaylistDocumentParse members = ParsePlaylistDocument(text, PlaylistRowsKept::kUnknownMembers);
        ASSERT_TRUE(records.ok()) << records.message;
        ASSERT_TRUE(members.ok()) << members.message;
        EXPECT_TRUE(members.document.rows.empty());
        // The two lists are matched by index below, so their sizes must agree first.
        ASSERT_EQ(members.document.row_unknown_keys.size(), records.document.rows.size());
        for (std::size_t row = 0; row < records.document.rows.size(); ++row)
            EXPECT_EQ(members.document.row_unknown_keys[row], records.document.rows[row].unknown_keys) << "row " << row;
        EXPECT_EQ(members.document.warnings, records.document.warnings);
        // Two empty lists would also be equal, so this makes sure that there were warnings to
        // compare.
        EXPECT_FALSE(members.document.warnings.empty());
        EXPECT_EQ(members.document.current_idx, records.document.current_idx) << current;
        EXPECT_EQ(members.document.unknown_keys, records.document.unknown_keys);
    }
}

// Reads the plain JSON without a parse of the document, so it has to step over entries that are
// not objects, such as the 5.
TEST(PlaylistDocumentParseTest, SingleFrameOfAPath) {
    const json document = json::parse(R"({"playlist": [
        5, {"path": "/s/a.1001.exr", "single_frame": true},
        {"path": "/s/b.1001.exr", "single_frame": 1},
        {"path": "/s/a.1001.exr", "single_frame": false}
    ]})");
    // The later row with the same path and false does not undo the true of the first.
    EXPECT_TRUE(PlaylistJsonSingleFrame(document, "/s/a.1001.exr"));
    // The flag must be a boolean, so 1 does not count. Paths are compared with their case, and a
    // root that is not an object gives false.
    EXPECT_FALSE(PlaylistJsonSingleFrame(document, "/s/b.1001.exr"));
    EXPECT_FALSE(PlaylistJsonSingleFrame(document, "/S/A.1001.exr"));
    EXPECT_FALSE(PlaylistJsonSingleFrame(json::array(), "/s/a.1001.exr"));
}

}  // namespace
