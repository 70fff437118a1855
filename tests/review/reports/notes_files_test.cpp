// CSV, HTML and PDF notes files made from export.json, and the export that
// writes one through a private temporary review folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "model/note_picture_kinds.h"
#include "review/reports/notes_file_export.h"
#include "review/reports/notes_files.h"
#include "review/reports/pdf_text.h"
#include "review/reports/review_record.h"
#include "tests/review/reports/html_blocks.h"
#include "tests/support/dropped_signal.h"
#include "tests/support/run_program.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using nlohmann::json;

// The smallest shot a report accepts in these tests. The list of pairs that each start with a
// string becomes a JSON object, and the empty frames array means no drawings.
json Shot(const std::string& name, const std::string& note) {
    return {{"name", name}, {"status", "Pending"}, {"note", note}, {"frames", json::array()}};
}

// A spreadsheet takes a cell that starts with =, -, @ or a tab as something to evaluate, so such
// text gets an apostrophe in front.
TEST(NotesCsv, FieldsNeverRunAsFormulas) {
    // The apostrophe is added before quoting: "-1, or less" needs it for the minus and then quotes
    // for the comma. Line breaks, a blank at the end and quotes inside also call for quoting, and
    // inner quotes are doubled.
    const std::pair<std::string, std::string> cases[] = {{"=SUM(A1)", "'=SUM(A1)"},
                                                         {"-1, or less", "\"'-1, or less\""},
                                                         {"two\nlines", "\"two\nlines\""},
                                                         {"end ", "\"end \""},
                                                         {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                         {"@cmd", "'@cmd"},
                                                         {"\tTab", "'\tTab"},
                                                         {"plain", "plain"},
                                                         {"", ""}};
    for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

TEST(NotesCsv, RowsPerShot) {
    // Without shots the file is still a valid table: the UTF-8 byte order mark, the header row and
    // a CRLF line end.
    EXPECT_EQ(WriteNotesCsv(json{{"shots", json::array()}}, {}),
              "\xEF\xBB\xBFShot,Version,Status,Author,Note,Timecode\r\n");
    // The last token of v and digits wins, so shot_v2_v10 gives v10. A v that follows a letter, as
    // in Av1, does not count, nor does a v without digits.
    for (const auto& [name, token] : std::vector<std::pair<std::string, std::string>>{
             {"sh010_comp_v003.mov", "v003"}, {"shot_v2_v10", "v10"}, {"Av1", ""}, {"v7", "v7"}, {"v", ""}})
        EXPECT_EQ(VersionTokenOf(name), token) << name;

    json noted = Shot("sh010_comp_v003", "fix");
    // The plain and the display numbers differ on purpose, so each expected text shows which of
    // them was used.
    noted["frame_in"] = 0;
    noted["frame_out"] = 9;
    noted["display_frame_in"] = 1001;
    noted["display_frame_out"] = 1010;
    noted["guest_notes"] = {{{"author", "Lee, B"}, {"text", "ok"}}, {{"author", "X"}, {"text", ""}}};
    noted["frames"] = {{{"frame", 49}, {"display_frame", 50}, {"image", "a.jpg"}}};
    const json document = {{"shots", {noted, Shot("sh020", "")}}};
    // The rates go by shot, 24 for the first and 25 for the second. The name is the author of the
    // shots' own notes; guest notes bring theirs.
    NotesCsvOptions options{{24.0, 25.0}, "me"};
    const std::string csv = WriteNotesCsv(document, options);
    // Timecode is counted from the display numbers at 24 frames a second: 1001 is 41 seconds and
    // 17 frames, 1010 is 42 seconds and 2 frames.
    EXPECT_NE(csv.find("sh010_comp_v003,v003,Pending,me,fix,00:00:41:17-00:00:42:02\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("sh010_comp_v003,v003,Pending,\"Lee, B\",ok,\r\n"), std::string::npos);
    // A drawing gets a row of its own without an author. Display frame 50 is 2 seconds and 2
    // frames; the plain frame 49 would have ended in 01.
    EXPECT_NE(csv.find("sh010_comp_v003,v003,Pending,,Drawing,00:00:02:02\r\n"), std::string::npos);
    // A shot with neither note nor drawing keeps one row, so its status is not lost from the
    // table.
    EXPECT_NE(csv.find("sh020,,Pending,,,\r\n"), std::string::npos);
    // Without a rate no timecode can be worked out, so the range is written in display frame
    // numbers.
    options.frame_rates.clear();
    EXPECT_NE(WriteNotesCsv(document, options).find(",me,fix,1001-1010\r\n"), std::string::npos);
    noted["display_frame_in"] = 20000001;
    noted["display_frame_out"] = -3;
    EXPECT_NE(WriteNotesCsv(json{{"shots", {noted}}}, options).find(",me,fix,0-9\r\n"), std::string::npos)
        << "display numbers out of range give way to the frames";
}

TEST(NotesHtml, SelfContainedPageWithoutScript) {
    testsupport::TempDir dir;
    // The length is given because the text holds zero bytes, which would otherwise end it early.
    // The 24 bytes are the PNG signature, the header chunk's start and the two sizes, enough to
    // measure the picture without any pixels.
    const std::string png_head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0", 24);  // 16384 wide
    json shot = Shot("<sh>", "a & b");
    shot["status"] = "approved";
    // Three ways a picture can fail to show: the loader refuses the first, the second's header
    // claims too large a size, and the third is a format offered as a download instead.
    shot["attachments"] = {{{"image", "../x.png"}, {"name", "up"}},
                           {{"image", "huge.png"}, {"name", "huge"}},
                           {{"image", "frame.exr"}, {"name", "exr"}}};
    // A drawn frame without an image is still listed, captioned by its number and marked missing.
    shot["frames"] = {{{"frame", 3}}};
    const NotesPictureLoader loader = [&](const std::string& name, std::string& bytes) {
        if (name == "huge.png") bytes = png_head;
        else if (name == "frame.exr")
            bytes = "EXR";
        else
            return false;
        return true;
    };
    const std::string page = WriteNotesHtml(json{{"shots", {shot}}}, loader, {"My Show", "2026-12-15"});
    EXPECT_NE(page.find("<title>Review \xE2\x80\x94 My Show \xE2\x80\x94 2026-12-15</title>"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    // The page is handed on as a single file, so it must work without any script.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"name\">&lt;sh&gt;</span><span class=\"status s0\">"), std::string::npos);
    EXPECT_NE(page.find("<em>missing</em><div class=\"cap\" dir=\"auto\">up</div>"), std::string::npos);
    EXPECT_NE(page.find("<em>missing</em><div class=\"cap\" dir=\"auto\">huge</div>"), std::string::npos)
        << "too large a header";
    // The file travels inside the link itself: RVhS is base64 for the three bytes EXR that the
    // loader gave.
    EXPECT_NE(page.find("<a download=\"frame.exr\" href=\"data:application/octet-stream;base64,RVhS\">frame.exr</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<em>missing</em><div class=\"cap\" dir=\"auto\">Frame 3</div>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"note\"><div dir=\"ltr\">a &amp; b</div></div>"), std::string::npos);
    // An array is not a review document. The page is still written, with a plain heading because
    // no title was given either.
    EXPECT_EQ(WriteNotesHtml(json::array(), loader, {}).find("<h1>Review</h1>") != std::string::npos, true);
}

// Each paragraph of a note, its own or a guest's, is set in the direction
// of its own first strong letter, as the PDF sets it, whatever an author's
// name or the paragraph before reads in; read by Python's HTML parser as a
// browser would nest the blocks.
TEST(NotesHtml, EachParagraphTakesTheDirectionOfItsOwnLetters) {
    // The empty line between the paragraphs is kept as a block of its own. It has no letters to
    // take a direction from and reads left to right.
    json shot = Shot("sh010", "Latin first\n\u05E9\u05DC\u05D5\u05DD\n\n\u0645\u0631\u062D\u0628\u0627 Dovrane");
    // The range is put in front of the first paragraph only, and its digits do not decide that
    // paragraph's direction.
    shot["frame_in"] = 1001;
    shot["frame_out"] = 1010;
    // The two guests mirror each other, a Latin name with Hebrew text and a Hebrew name with Latin
    // text. Taking the direction from the name would turn both around.
    shot["guest_notes"] = {{{"author", "Ana"}, {"text", "\u05E9\u05DC\u05D5\u05DD"}},
                           {{"author", "\u05D3\u05E0\u05D4"}, {"text", "Latin"}}};
    // No loader is needed, since this shot has no pictures to fetch.
    const std::string blocks = NoteBlocks(WriteNotesHtml(json{{"shots", {shot}}}, nullptr, {}), "note");
    EXPECT_EQ(blocks,
              "note\nltr|1001-1010 \u00B7 Latin "
              "first\nrtl|\u05E9\u05DC\u05D5\u05DD\nltr|\nrtl|\u0645\u0631\u062D\u0628\u0627 Dovrane\n"
              "note\nrtl|Ana: \u05E9\u05DC\u05D5\u05DD\n"
              "note\nltr|\u05D3\u05E0\u05D4: Latin\n");
}

// The reports measure a picture's header as the intake read it: a JPEG whose
// frame follows a standalone marker was taken in, so it is not shown missing.
TEST(NotePictureFits, MeasuresThePicturesTheIntakeTook) {
    // After the start marker come the standalone marker FF 01, which has no length field, and then
    // the frame header with its length and sample depth. Height stands before width there, so the
    // bytes added last are the height and a width of 4. A reader that expected a length after FF
    // 01 would miss the frame.
    const auto jpeg = [](uint8_t height_high, uint8_t height_low) {
        std::string bytes("\xFF\xD8\xFF\x01\xFF\xC0\x00\x11\x08", 9);
        for (const uint8_t byte : {height_high, height_low, uint8_t{0}, uint8_t{4}}) bytes += static_cast<char>(byte);
        return bytes + std::string(16, '\x03');
    };
    const std::string small = jpeg(0, 3), tall = jpeg(0x23, 0x28);  // 4 x 3 and 4 x 9000
    PictureProbe probe;
    // The intake has to accept this picture first, or the check that the report shows it would
    // prove nothing.
    ASSERT_TRUE(ProbeImageSize(reinterpret_cast<const uint8_t*>(small.data()), small.size(), probe));
    EXPECT_EQ(probe, (PictureProbe{2, 4, 3}));
    EXPECT_TRUE(NotePictureFits(small));
    // The height bytes 0x23 and 0x28 make 9000, which is over the limit although the width is only
    // 4.
    EXPECT_FALSE(NotePictureFits(tall));
}

TEST(PdfText, EachCharacterGoesToTheFaceThatHoldsIt) {
    // ASCII is the main face's without asking; the finder answers the rest.
    const PdfFaceFinder finder = [](char32_t c) { return c == 0x65E5 ? 2 : c == 0x1F600 ? -1 : 0; };
    // Seven items come out: a, é, the tab, the Japanese character, one line break for the CRLF
    // pair, the emoji and the check mark.
    const auto items = PdfGlyphItems("a\xC3\xA9\t\xE6\x97\xA5\r\n\xF0\x9F\x98\x80\xE2\x9C\x93", finder);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[1].bytes, "\xC3\xA9");
    EXPECT_TRUE(items[2].blank);
    EXPECT_EQ(items[3].face, 2);
    EXPECT_EQ(items[3].bytes, "\xE6\x97\xA5");
    // A line may be broken after a Japanese character, as that script sets no blanks between
    // words, but not after a Latin letter inside a word.
    EXPECT_TRUE(items[3].breaks_after);
    EXPECT_FALSE(items[1].breaks_after);
    EXPECT_TRUE(items[4].line_break);
    // The finder answers -1 for the emoji, meaning no face holds it, so a question mark is drawn
    // in its place.
    EXPECT_TRUE(items[5].replaced);
    EXPECT_EQ(items[5].bytes, "?");
    EXPECT_EQ(items[6].face, 0);
    // UTF-16BE behind its mark; a character past U+FFFF (an emoji) as a surrogate pair.
    EXPECT_EQ(PdfInfoText("\xC3\x89t \xE2\x80\x94 \xF0\x9F\x8E\xAC"),
              std::string("\xFE\xFF\x00\xC9\x00t\x00 \x20\x14\x00 \xD8\x3C\xDF\xAC", 16));
}

// A playlist named in four scripts, as the PDF's title must keep it.
constexpr const char* kDayTitle =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
    "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 \xC3\x89t\xC3\xA9";

TEST(NotesPdf, PagesTextAndPicturesReadBackWithPoppler) {
    testsupport::TempDir dir;
    std::string long_note;
    // Numbered words make the note too long for one page and let the test ask for the last one by
    // name.
    for (int i = 0; i < 400; ++i) long_note += "word" + std::to_string(i) + " ";
    json first = Shot("sh010", long_note);
    first["status"] = "Approved";
    first["guest_notes"] = {
        {{"author", "\xE5\xB1\xB1\xE7\x94\xB0"}, {"text", "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xA7OK"}}};
    // The first picture starts like a JPEG but has no usable header, and the second is a format
    // the PDF does not draw. Neither may stop the document from being written.
    first["attachments"] = {{{"image", "broken.jpg"}, {"name", "broken"}}, {{"image", "a.webp"}, {"name", "w"}}};
    const NotesPictureLoader loader = [](const std::string& name, std::string& bytes) {
        bytes = name == "broken.jpg" ? std::string("\xFF\xD8\xFF\xC0 not a jpeg", 16) : "RIFF";
        return true;
    };
    const std::string pdf = WriteNotesPdf(json{{"shots", {first, Shot("sh020", "")}}}, loader, {kDayTitle, ""});
    ASSERT_FALSE(pdf.empty());
    const auto path = dir / "notes.pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    const std::string quoted = "'" + path.string() + "'";
    const std::string info = testsupport::ShellOutput("pdfinfo " + quoted);
    EXPECT_NE(info.find("Title:           Review \xE2\x80\x94 " + std::string(kDayTitle) + "\n"), std::string::npos)
        << info;
    // The first shot fills a page and continues on a second, and the second shot starts the third.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << "the long note continues on a page" << info;
    const std::string text = testsupport::ShellOutput("pdftotext -layout " + quoted + " -");
    EXPECT_NE(text.find("sh010 (continued)"), std::string::npos) << text;
    // The last word of the note is present, so nothing was cut off at the page break.
    EXPECT_NE(text.find("word399"), std::string::npos);
    EXPECT_NE(text.find("\xE5\xB1\xB1\xE7\x94\xB0: \xE3\x81\x93\xE3\x82\x8C\xE3\x81\xA7OK"), std::string::npos) << text;
    EXPECT_NE(text.find("a.webp (not shown in a PDF)"), std::string::npos);
    EXPECT_NE(text.find("missing"), std::string::npos);
    // Poppler can read some damaged files, so qpdf checks the structure on its own.
    EXPECT_NE(testsupport::ShellOutput("qpdf --check " + quoted).find("No syntax or stream encoding errors"),
              std::string::npos);

    // A document without shots still gives a PDF that opens, with a page saying there is none.
    const std::string empty = WriteNotesPdf(json::object(), loader, {});
    std::ofstream(path, std::ios::binary) << empty;
    EXPECT_NE(testsupport::ShellOutput("pdftotext " + quoted + " -").find("No shot"), std::string::npos);
}

TEST(NotesPdf, EveryScriptAndTheCheckMarkReadBackAsWritten) {
    testsupport::TempDir dir;
    const std::string cyrillic =
        "\xD0\xA1\xD1\x8A\xD1\x91\xD0\xBC\xD0\xBA\xD0\xB0 12, \xD0\xB4\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C 3";  // Съёмка
                                                                                                            // 12, дубль
                                                                                                            // 3
    const std::string greek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";  // Καλημέρα
    const std::string japanese =
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88";  // 日本語のノート
    const std::string check = "\xE2\x9C\x93 fixed";
    // Each script has a paragraph to itself, and the shot's name adds Cyrillic in the heading.
    json shot = Shot(cyrillic, check + "\n" + greek + "\n" + japanese);
    const std::string pdf = WriteNotesPdf(json{{"shots", {shot}}}, nullptr, {});
    ASSERT_FALSE(pdf.empty());
    const auto path = dir / "scripts.pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    const std::string quoted = "'" + path.string() + "'";
    // Read back without -layout: letters drawn apart would come back as separate words.
    const std::string text = testsupport::ShellOutput("pdftotext " + quoted + " - 2>/dev/null");
    for (const std::string& written : {cyrillic, greek, check})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in\n" << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    const std::string fonts = testsupport::ShellOutput("pdffonts " + quoted + " 2>/dev/null");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // The font table answers yes or no for each face in its embedding, subset and Unicode columns,
    // so a single "no" in any of them fails here.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every face is embedded\n" << fonts;
    // Every face's ToUnicode map reads without a warning.
    for (const std::string& reader : {"pdftotext " + quoted + " /dev/null", "pdffonts " + quoted})
        EXPECT_EQ(testsupport::ShellOutput(reader + " 2>&1 >/dev/null"), "") << reader;
    // The code point is the first character of the Japanese text. Whether a machine has a face for
    // it depends on the fonts installed, so only this last check is skipped.
    if (testsupport::ShellOutput("fc-list ':charset=65e5:fontformat=TrueType' file").empty()) {
        SKIP_MISSING() << "needs a TrueType face that holds Japanese (fonts-droid-fallback)";
    }
    EXPECT_NE(text.find(japanese), std::string::npos) << text;
}

TEST(NotesFileExport, NamesPathsAndTheDocumentWrittenWhole) {
    // The dot becomes an underscore like any character that is not kept, and an empty playlist
    // name leaves no double underscore behind. In the third name a run of blanks turns into one
    // underscore, and those at the ends are dropped.
    EXPECT_EQ(NotesFileNameOf("My_Show.v2", "2026-12-15", NotesFileFormat::Pdf), "Review_My_Show_v2_2026-12-15.pdf");
    EXPECT_EQ(NotesFileNameOf("", "2026-12-15", NotesFileFormat::Csv), "Review_2026-12-15.csv");
    EXPECT_EQ(NotesFileNameOf("__a  b\xC3\xA9__", "d", NotesFileFormat::Html), "Review_a_b_d.html");
    // Drive letters and network shares count as absolute besides a leading slash. The ending is
    // read without regard to case, and from the file's name only: a folder called out.pdf does not
    // help.
    for (const auto& [path, ok] : std::vector<std::pair<std::string, bool>>{{"/out/n.PDF", true},
                                                                            {"C:\\out\\n.csv", true},
                                                                            {"\\\\srv\\n.html", true},
                                                                            {"n.pdf", false},
                                                                            {"/out.pdf/n", false},
                                                                            {"/out/n.txt", false}})
        EXPECT_EQ(IsAbsoluteNotesExportPath(path, true), ok) << path;

    testsupport::TempDir dir;
    NotesFileJob job;
    job.review.rows = {PlaylistItemForPath("/show/sh010.mov")};
    // A note that looks like a formula shows that the guard holds through the whole export and not
    // just in the field writer.
    job.review.rows[0].notes = "=1+1";
    // Numbering runs beside the rows, one entry for each row in the same order.
    job.review.numbering = {RowFrameNumberingOfRow(job.review.rows[0], 1001)};
    job.format = NotesFileFormat::Csv;
    job.path = (dir / "notes.csv").string();
    // This folder does not exist yet, so the export has to make it along with the private one
    // inside it.
    job.private_cache = (dir / "cache").string();
    const NotesFileExportResult written = RunNotesFileExport(job);
    EXPECT_EQ(written.error, "");
    EXPECT_TRUE(written.complete);
    std::ifstream in(job.path);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv.find("sh010.mov,,Pending,,'=1+1,\r\n"), std::string::npos) << csv;
    struct stat facts {};
    ASSERT_EQ(stat((dir / "cache" / "notes-export").c_str(), &facts), 0);
    // The staged review may hold unpublished notes, so only the owner may enter its folder.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "cache" / "notes-export")) << "the temporary review is removed";
    // No half-written file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(job.path + ".part"));

    // Folders not there yet are made, as for a still picture.
    job.path = (dir / "no folder" / "deeper" / "notes.csv").string();
    EXPECT_EQ(RunNotesFileExport(job).error, "");
    // The same job gives the same text, so the size of the first file serves to check the second.
    EXPECT_TRUE(FileHasSize(job.path, csv.size()));

    // A file where a folder should be cannot become one: the write names why.
    job.path = (dir / "notes.csv" / "notes.csv").string();
    const NotesFileExportResult failed = RunNotesFileExport(job);
    EXPECT_EQ(failed.error, "Cannot write " + job.path + ": Not a directory; a file already there is kept as it was");
    EXPECT_FALSE(failed.complete);
    // The event is built from the failed result, so it still has to name the format that was asked
    // for.
    const json event = SendNotesFileExportedEvent(failed);
    EXPECT_EQ(event["ok"], false);
    EXPECT_EQ(event["format"], "csv");
}

// The review is staged in the private cache, often another disk than the
// notes file's: when that disk is full the error names it and its reason,
// and nothing of the staging is left on it.
TEST(NotesFileExport, AFullCacheDiskIsNamedWithItsReason) {
    testsupport::TempDir dir;
    testsupport::SmallFilesystem cache(256 * 1024);
    if (!cache.Available()) SKIP_MISSING() << "no small file system: " << cache.Problem();
    // The folder is made before the disk is filled, with the owner-only mode the export gives it,
    // so that the failure comes when the document is written and not when the folder is made.
    std::filesystem::create_directories(cache / "notes-export");
    std::filesystem::permissions(cache / "notes-export", std::filesystem::perms::owner_all);
    cache.FillUp();
    NotesFileJob job;
    job.review.rows = {PlaylistItemForPath("/show/sh010.mov")};
    job.review.numbering = {RowFrameNumberingOfRow(job.review.rows[0], 1001)};
    job.format = NotesFileFormat::Csv;
    job.path = (dir / "notes.csv").string();
    job.private_cache = cache.Path().string();
    const NotesFileExportResult result = RunNotesFileExport(job);
    EXPECT_FALSE(result.complete);
    // Searching backwards from position 0 can only match at the start, so this tests how the
    // message begins. What follows the folder is left open.
    EXPECT_EQ(result.error.rfind("The review could not be staged on the cache disk: cannot write export.json in " +
                                     cache.Path().string(),
                                 0),
              0u)
        << result.error;
    EXPECT_NE(result.error.find(": No space left on device"), std::string::npos) << result.error;
    // The notes file's own disk has room, but nothing may be written there from a review that
    // could not be staged.
    EXPECT_FALSE(std::filesystem::exists(job.path));
    EXPECT_TRUE(std::filesystem::is_empty(cache / "notes-export")) << "the staging is removed";
}

// The review behind a notes file is published like any review folder: a
// picture that never comes is reported missing when the watchdog runs out,
// the document is still written from what was published, and neither the
// temporary folder nor its staging folder is left behind.
TEST(NotesFileExport, APictureThatHangsIsReportedMissingAndTheFileIsStillWritten) {
    using namespace std::chrono_literals;
    testsupport::TempDir dir;
    NotesFileJob job;
    PlaylistItem row = PlaylistItemForPath("/show/sh010.mov");
    row.display_name = "sh010";
    Stroke stroke;
    stroke.points = {{0.1f, 0.5f, 1.0f}, {0.9f, 0.5f, 1.0f}};
    // Two drawn frames, 0 and 1. Frame 0 renders normally, so one picture arrives while the other
    // hangs.
    row.annotations[0].strokes = {stroke};
    row.annotations[1].strokes = {stroke};
    job.review.rows = {row};
    job.review.numbering = {RowFrameNumberingOfRow(row, 1001)};
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    testsupport::DroppedSignal export_thread = testsupport::MakeDroppedSignal();
    // The renderer carries a copy of the token, so the signal fires only when the last copy of
    // this function is gone, including the one the export's own thread holds.
    job.review.render = [released, token = export_thread.token](uint64_t, const PlaylistItem&, int32_t frame,
                                                                DrawnFramePicture& picture) {
        // Frame 1 stays here until the test releases it, so the export can return only by running
        // out of time.
        if (frame == 1) released.wait();
        picture.width = 8;
        picture.height = 4;
        picture.rgba.assign(8 * 4 * 4, 128);
        return true;
    };
    job.format = NotesFileFormat::Csv;
    job.path = (dir / "notes.csv").string();
    job.private_cache = (dir / "cache").string();
    job.limits = {300ms, 5s};
    // The test gives up its own copy of the token. Otherwise the signal could never fire while the
    // test waits for it.
    export_thread.token.reset();
    const NotesFileExportResult result = RunNotesFileExport(job);
    // The hanging render is let go only after the result is in, which proves that the export did
    // not wait for it.
    release->set_value();
    // The export goes on after the file was written, on a copy of the job; it
    // must end before the test does.
    job.review.render = nullptr;
    ASSERT_EQ(export_thread.dropped.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(result.error, "");
    // A missing picture is not an error: the file was written, and only its completeness is
    // denied.
    EXPECT_FALSE(result.complete);
    // Frames are counted from 0 and the numbering starts at 1001, so the hanging frame 1 is
    // reported as 1002.
    EXPECT_EQ(result.missing, (std::vector<std::string>{"sh010, frame 1002: time limit"}));
    std::ifstream in(job.path);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(csv.find("sh010"), std::string::npos) << csv;
    // Checked only after the background work has ended, because until then it could still be using
    // or removing its folders.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "cache" / "notes-export")) << "no temporary or staging folder is left";
}

}  // namespace
