// export.json, export.html and the review folder written from rows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "review/reports/html_text.h"
#include "review/reports/review_folder.h"
#include "review/reports/review_page.h"
#include "review/reports/review_record.h"
#include "tests/review/reports/html_blocks.h"
#include "tests/support/temp_dir.h"

namespace review_folder_test {

using nlohmann::json;

// The points are fractions of the picture, so on a 1920 by 1080 frame this line runs from x 192 to
// x 1728 at y 540. Only "Ann" carries a colour; any other author gets -1, which the record answers
// by writing the name without a "color" key.
Stroke Line(const std::string& author, int32_t hold = 1, bool proposed = false) {
    Stroke stroke;
    stroke.points = {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}};
    stroke.color = {1.0f, 0.0f, 0.0f, 1.0f};
    stroke.author = {author, author == "Ann" ? 0xFF0000 : -1};
    stroke.hold = hold;
    stroke.proposed = proposed;
    return stroke;
}

// Two rows made with one name share path and display name, which is how the tests below provoke
// clashing picture names.
PlaylistItem Row(const std::string& name) {
    PlaylistItem row = PlaylistItemForPath("/show/" + name + ".mov");
    row.display_name = name;
    return row;
}

// Numbering runs parallel to the rows, one entry for each at the same index. It starts at 1001, so
// stored frame 0 is shown as 1001 and frame 12 as 1013.
ReviewRecord RecordOf(const std::vector<PlaylistItem>& rows) {
    std::vector<RowFrameNumbering> numbering;
    for (const PlaylistItem& row : rows) numbering.push_back(RowFrameNumberingOfRow(row, 1001));
    return BuildReviewRecord(rows, numbering);
}

// An end the player keeps unset (an in point on the first frame, an out point
// on the last) is the clip's own; a row that sets neither has no range.
TEST(ReviewRecord, AnUnsetEndOfTheRangeIsTheClipsOwn) {
    struct Case {
        int32_t in, out, duration;
        json range;  // frame_in, frame_out, display_frame_in, display_frame_out; null for none
    };
    // With 12 frames and no out point the last frame is 11, shown as 1012. With a duration of 0
    // there is no last frame to fall back on, and an in point of 5 after an out point of 4 spans
    // nothing, so both give no range.
    const Case cases[] = {
        {-1, 8, 12, {0, 8, 1001, 1009}},
        {3, -1, 12, {3, 11, 1004, 1012}},
        {2, 9, 12, {2, 9, 1003, 1010}},
        {-1, -1, 12, nullptr},
        {3, -1, 0, nullptr},
        {5, 4, 12, nullptr},
    };
    for (const Case& c : cases) {
        PlaylistItem row = Row("sh 010");
        row.in_frame = c.in;
        row.out_frame = c.out;
        row.duration = c.duration;
        const json shot = json::parse(RecordOf({row}).text)["shots"][0];
        // A shot without a range has no frame_in key at all, so that case is turned into a null
        // value to compare equal to the nullptr in the table.
        const json got = shot.contains("frame_in") ? json{shot["frame_in"], shot["frame_out"], shot["display_frame_in"],
                                                          shot["display_frame_out"]}
                                                   : json();
        EXPECT_EQ(got, c.range) << c.in << " " << c.out << " " << c.duration;
    }
}

TEST(ReviewRecord, ShotsAreWrittenAsTheyStandAndReadBack) {
    PlaylistItem first = Row("sh 010");
    first.status = 2;
    // Each piece needs its own treatment in JSON: newline, tab and the 0x01 control character are
    // escaped, the two-byte é passes through unchanged, quotes get a backslash, and the lone 0xFF,
    // which is not valid UTF-8, becomes the replacement character EF BF BD.
    first.notes = "line\n\ttab \x01 caf\xC3\xA9 \"q\" bad\xFF";
    first.in_frame = 2;
    first.out_frame = 9;
    first.guest_notes = {{"n1", "a1", "Ann", "", 0, 0, {}}};
    // Three strokes by two authors make one frame entry: Ann is listed once, before Bob, the hold
    // is 3, and Bob's single proposed stroke is enough to mark the frame as proposed.
    first.annotations[12].strokes = {Line("Ann", 3), Line("Bob", 1, true), Line("Ann")};
    first.annotations[4].strokes = {Line("")};
    // A frame whose strokes are all gone must yield neither a frame entry nor a picture slot; the
    // list of names below has nothing for display frame 1008.
    first.annotations[7].strokes = {};
    first.x_tracking.Edit().shot_name = "SH010";
    // The extra keys are merged into x_tracking, but a key that the record writes itself wins:
    // shot_id reads back as the row's own empty value, while cut_in comes through as 1001.
    first.x_tracking.Edit().extra = json{{"shot_id", "ignored"}, {"cut_in", 1001}};
    PlaylistItem second = Row("sh 010");  // alike-named, drawn on the same display frame
    // With an out point this large the shot is written without any range, although the unset in
    // point alone would count as frame 0.
    second.out_frame = 10000001;
    second.annotations[4].strokes = {Line("")};

    const ReviewRecord record = RecordOf({first, second});
    // The raw text is searched before parsing, because a parser would accept other spellings of
    // the same escapes and other layouts.
    EXPECT_NE(record.text.find("\"note\": \"line\\n\\ttab \\u0001 caf\xC3\xA9 \\\"q\\\" bad\xEF\xBF\xBD\",\n"),
              std::string::npos)
        << record.text;
    // Both numberings stand on one line: stored frames 2 and 9 beside 1003 and 1010, each 1001
    // higher.
    EXPECT_NE(record.text.find("      \"frame_in\": 2, \"frame_out\": 9, \"display_frame_in\": 1003, "
                               "\"display_frame_out\": 1010,\n"),
              std::string::npos);
    EXPECT_NE(record.text.find("      \"guest_notes\": [],\n"), std::string::npos);
    EXPECT_NE(
        record.text.find("        { \"frame\": 12, \"display_frame\": 1013, \"image\": \"sh_010_frame_1013.jpg\", "
                         "\"authors\": [{\"color\":\"#ff0000\",\"name\":\"Ann\"},{\"name\":\"Bob\"}], "
                         "\"hold\": 3, \"proposed\": true }"),
        std::string::npos)
        << record.text;

    const json parsed = json::parse(record.text);
    const json& shots = parsed["shots"];
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]["status"], "Not Approved");
    EXPECT_EQ(shots[0]["x_tracking"]["shot_id"], "");
    EXPECT_EQ(shots[0]["x_tracking"]["cut_in"], 1001);
    EXPECT_FALSE(shots[1].contains("frame_in"));
    EXPECT_FALSE(shots[1].contains("x_tracking"));

    std::vector<std::string> names;
    // Slots run row by row and by rising frame within a row, so frame 4 comes before frame 12
    // although it was added later. The second row's frame 4 would also be sh_010_frame_1005.jpg
    // and takes the suffix _r2 to keep its picture from replacing the first one.
    for (const PictureSlot& slot : record.slots) names.push_back(slot.file_name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"sh_010_frame_1005.jpg", "sh_010_frame_1013.jpg", "sh_010_frame_1005_r2.jpg"}));
    // The record has to name the same file as the slot, suffix included, or a reader would open
    // the first shot's picture for the second.
    EXPECT_EQ(shots[1]["frames"][0]["image"], "sh_010_frame_1005_r2.jpg");
}

TEST(ReviewPage, RowsShowDecisionsNotesImagesAndDrawings) {
    // The name holds characters unfit for a plain file name. In the copied image's name the #, the
    // space and both bytes of é each become an underscore, which together with the separator gives
    // sh_1____1_image_1.tif.
    PlaylistItem row = Row("sh#1 é");
    row.status = 2;
    row.notes = "<b>bold?</b>";
    NoteAttachment tiff{std::string(64, 'a'), "scan.tif", "image/tiff", 10, 4, 4, "", ""};
    NoteAttachment png{std::string(64, 'b'), "ref.png", "image/png", 10, 4, 4, "", ""};
    row.attachments = {tiff, png};
    Stroke text = Line("Ann");
    text.type = kStrokeText;
    // SVG text does not break at a newline, so each line becomes its own text element: the first
    // at y 540, the second one font size of 30 lower at y 570.
    text.text = "one\ntwo";
    text.size = 10.0f;
    row.annotations[0].strokes = {text};
    const std::vector<PlaylistItem> rows = {row};
    ReviewPageInput input;
    input.rows = &rows;
    // One list for each row, with one flag for each attachment in order: the TIFF was copied and
    // gets a link, the PNG was not and is shown as missing.
    input.copied_images = {{true, false}};
    // Taking the slots from the record keeps the picture names on the page equal to those in
    // export.json.
    input.slots = RecordOf(rows).slots;
    input.picture_sizes = {{1920, 1080}};
    const std::string page = BuildReviewPage(input);

    EXPECT_NE(page.find("<meta charset='utf-8'>"), std::string::npos);
    EXPECT_NE(page.find("<div class='shot-status status-rejected'><svg class='status-icon status-icon-cross'"),
              std::string::npos);
    EXPECT_NE(page.find("</svg> Not Approved</div>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;bold?&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.find("<a href='sh_1____1_image_1.tif'>sh_1____1_image_1.tif</a><div>scan.tif</div>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<em>missing</em><div>ref.png</div>"), std::string::npos);
    EXPECT_NE(page.find("<text x=\"192\" y=\"540\" font-size=\"30\""), std::string::npos) << page;
    EXPECT_NE(page.find("<text x=\"192\" y=\"570\" font-size=\"30\""), std::string::npos);
    EXPECT_NE(page.find("Frame 1001 - Ann</div>"), std::string::npos);
    // Encoding works byte by byte, so é becomes two escapes. A bare # in a link would start a
    // fragment and cut the file name short.
    EXPECT_EQ(PercentEncodeFileName("a b#\xC3\xA9.jpg"), "a%20b%23%C3%A9.jpg");
}

// The review page's notes, the row's and a guest's, set each paragraph in
// the direction of its own first letter, as the notes files do.
TEST(ReviewPage, NoteParagraphsTakeTheDirectionOfTheirOwnLetters) {
    PlaylistItem row = Row("sh010");
    row.notes = "Latin\n\u05E9\u05DC\u05D5\u05DD";
    GuestNote guest;
    guest.author_name = "Ana";
    guest.text = "\u0645\u0631\u062D\u0628\u0627";
    row.guest_notes = {guest};
    const std::vector<PlaylistItem> rows = {row};
    ReviewPageInput input;
    input.rows = &rows;
    // The row's own note comes before the guest's, and each note opens its own block. Within the
    // first note the Latin paragraph stays left to right while the Hebrew one below it turns.
    EXPECT_EQ(NoteBlocks(BuildReviewPage(input), "general-note"),
              "note\nltr|Latin\nrtl|\u05E9\u05DC\u05D5\u05DD\nnote\nrtl|\u0645\u0631\u062D\u0628\u0627\n");
}

TEST(ReviewFolder, WritesEveryFileAndReportsWhatItCouldNot) {
    testsupport::TempDir dir;
    PlaylistItem row = Row("sh010");
    row.annotations[1].strokes = {Line("Ann")};
    row.annotations[2].strokes = {Line("Ann")};
    ReviewDirJob job;
    job.folder = (dir / "review").string();
    job.rows = {row};
    job.numbering = {RowFrameNumberingOfRow(row, 1001)};
    // Frame 2 stands for a picture that cannot be made; it must end up in the missing list under
    // its display number 1003. The other frame gets 16 by 8 pixels at four bytes each.
    job.render = [](uint64_t, const PlaylistItem&, int32_t frame, DrawnFramePicture& picture) {
        if (frame == 2) return false;
        picture.width = 16;
        picture.height = 8;
        picture.rgba.assign(16 * 8 * 4, 200);
        return true;
    };
    const ReviewDirOutcome outcome = WriteReviewDir(job);
    // A missing picture alone does not make the export fail; it is only reported.
    EXPECT_TRUE(outcome.ok);
    // The page comes last because it needs the sizes of the pictures already made.
    EXPECT_EQ(outcome.written, (std::vector<std::string>{"sh010_frame_1002.jpg", "export.json", "export.html"}));
    EXPECT_EQ(outcome.missing, (std::vector<std::string>{"sh010, frame 1003: no picture"}));
    std::string jpeg;
    ASSERT_TRUE(ReadReviewDirFile(job.folder, "sh010_frame_1002.jpg", jpeg));
    // FF D8 is the marker that opens every JPEG stream, so the file holds an encoded picture and
    // not raw pixels.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    std::string page;
    ASSERT_TRUE(ReadReviewDirFile(job.folder, "export.html", page));
    EXPECT_NE(page.find("viewBox='0 0 16 8'"), std::string::npos) << "the made picture's own size";
    EXPECT_NE(page.find("viewBox='0 0 1920 1080'"), std::string::npos) << "the missing picture's stand-in size";

    // A folder that cannot hold files: the export says it failed, and what.
    std::ofstream(dir / "blocked") << "a file, not a folder";
    // The parent of this path is a regular file, so the folder cannot be created even by a user
    // with full rights.
    job.folder = (dir / "blocked" / "review").string();
    const ReviewDirOutcome failed = WriteReviewDir(job);
    EXPECT_FALSE(failed.ok);
    ASSERT_FALSE(failed.failures.empty());
    EXPECT_NE(failed.failures[0].find(job.folder), std::string::npos);
    EXPECT_TRUE(failed.written.empty());
}

}  // namespace review_folder_test
