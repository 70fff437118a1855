// The notes PDF's letters as a reader draws them: each rendered by Poppler
// and laid beside the same glyph drawn from its face file by stb_truetype.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include "foundation/text.h"
#include "review/reports/notes_files.h"
#include "tests/support/ink_shape.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_reading.h"
#include "ui/face_lookup.h"
#include "ui/fonts_files.h"
#include "ui/shaped_line.h"

namespace {

using testsupport::InkShape;
using testsupport::ShapedLineInk;
using testsupport::ShapeOf;
using testsupport::StrayInk;

constexpr int kDotsPerInch = 288;  // 4 pixels a point: a note's 11 pt letter is 44 pixels an em
constexpr float kPixelsPerPoint = kDotsPerInch / 72.0f;
constexpr float kNoteSize = 11.0f;

// An 8-bit grey picture, 0 black; ink is what is darker than half.
struct GreyPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && pixels[static_cast<std::size_t>(y) * width + x] < 128;
    }
};

// A binary PGM ("P5") as pdftoppm -gray writes it.
GreyPicture ReadPgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    GreyPicture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P5" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return {};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    return in ? picture : GreyPicture{};
}

// The glyph of `c` as its face draws it at the note's size on the rendered page.
InkShape FaceShape(const std::vector<char>& face_bytes, int face_index, char32_t c) {
    const auto* data = reinterpret_cast<const unsigned char*>(face_bytes.data());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data, face_index);
    if (offset < 0 || stbtt_InitFont(&info, data, offset) == 0) return {};
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kNoteSize * kPixelsPerPoint);
    int width = 0, height = 0;
    unsigned char* bitmap =
        stbtt_GetCodepointBitmap(&info, scale, scale, static_cast<int>(c), &width, &height, nullptr, nullptr);
    const InkShape shape = ShapeOf(0, 0, width, height, [&](int x, int y) { return bitmap[y * width + x] >= 128; });
    stbtt_FreeBitmap(bitmap, nullptr);
    return shape;
}

struct WordBox {
    std::string text;
    float left = 0, top = 0, right = 0, bottom = 0;  // points from the page's top left
};

float Attribute(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(name + "=\"");
    return at == std::string::npos ? -1.0f : std::stof(line.substr(at + name.size() + 2));
}

// The words of the first page with their boxes, as pdftotext -bbox lists them.
std::vector<WordBox> WordBoxes(const std::string& quoted_pdf) {
    const std::string listing = testsupport::ShellOutput("pdftotext -f 1 -l 1 -bbox " + quoted_pdf + " - 2>/dev/null");
    std::vector<WordBox> words;
    std::size_t at = 0;
    while ((at = listing.find("<word ", at)) != std::string::npos) {
        const std::size_t open_end = listing.find('>', at), close = listing.find("</word>", at);
        if (open_end == std::string::npos || close == std::string::npos) break;
        const std::string tag = listing.substr(at, open_end - at);
        words.push_back({listing.substr(open_end + 1, close - open_end - 1), Attribute(tag, "xMin"),
                         Attribute(tag, "yMin"), Attribute(tag, "xMax"), Attribute(tag, "yMax")});
        at = close;
    }
    return words;
}

struct Letter {
    const char* text;
    const char* why;
};

// Each shows a way a letter could be lost: ideographs built of parts numbered
// past 32767 in the large CJK face, simple ideographs and kana, Greek and
// Cyrillic from the main face (й built of parts there).
constexpr Letter kLetters[] = {
    {"\xE8\xAA\x9E", "語: its part 言 is glyph 39639 of Droid Sans Fallback"},
    {"\xE6\x85\xAE", "慮: every part past 32767"},
    {"\xE6\x97\xA5", "日: a simple glyph"},
    {"\xE6\x9C\xAC", "本"},
    {"\xE3\x83\x8E", "ノ: katakana"},
    {"\xCE\xA9", "Ω"},
    {"\xCE\xBB", "λ"},
    {"\xD0\x96", "Ж"},
    {"\xD0\xB9", "й: a composite glyph of the main face"},
    {"\xF0\x9F\x98\x80", "😀: past U+FFFF, which no two-byte code names"},
    {"\xF0\x9D\x94\xB8", "𝔸: a mathematical letter past U+FFFF"},
};

// The face the notes file draws a character with: DejaVu Sans for what it
// holds, else the TrueType face fontconfig prefers.
std::optional<CoveringFace> PdfFaceOf(char32_t c) {
    const std::string main_face =
        FirstExistingFile(LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!main_face.empty() && FaceHolds(main_face, c)) return CoveringFace{main_face, 0};
    return FaceCovering(c, FaceOutlines::kTrueTypeOnly);
}

// A one-shot notes PDF of `note`, its first page rendered at kDotsPerInch
// and its words listed with their boxes.
struct RenderedNotePage {
    testsupport::TempDir dir;
    std::string quoted_pdf;  // the file's path, quoted for a shell
    std::string warnings;    // what Poppler said while rendering
    GreyPicture picture;
    std::vector<WordBox> words;

    explicit RenderedNotePage(const std::string& note, const nlohmann::json& more = nlohmann::json::object()) {
        nlohmann::json shot = {{"name", "sh010"}, {"status", "Pending"}, {"note", note}};
        shot.update(more);
        const std::string pdf = WriteNotesPdf(nlohmann::json{{"shots", {shot}}}, nullptr, {});
        if (pdf.empty()) return;
        const auto path = dir / "note.pdf";
        std::ofstream(path, std::ios::binary) << pdf;
        quoted_pdf = "'" + path.string() + "'";
        const std::string page = (dir / "page").string();
        warnings = testsupport::ShellOutput("pdftoppm -f 1 -l 1 -singlefile -gray -r " + std::to_string(kDotsPerInch) +
                                            " " + quoted_pdf + " '" + page + "' 2>&1");
        picture = ReadPgm(page + ".pgm");
        words = WordBoxes(quoted_pdf);
    }

    // Where a note's lines must end: the page's right edge less its margin.
    float RightMargin() const { return picture.width / kPixelsPerPoint - 36.0f; }

    // The note's words: those after the status, the last word above it.
    std::vector<WordBox> NoteWords() const {
        const auto status =
            std::find_if(words.begin(), words.end(), [](const WordBox& box) { return box.text == "Pending"; });
        return status == words.end() ? std::vector<WordBox>{} : std::vector<WordBox>(status + 1, words.end());
    }
};

TEST(NotesPdfLetters, EveryLetterOfANoteDrawsAsItsFaceDrawsIt) {
    if (testsupport::ShellOutput("fc-list ':charset=8a9e:fontformat=TrueType' file").empty()) {
        SKIP_MISSING() << "needs a TrueType face that holds Japanese (fonts-droid-fallback)";
    }
    std::string note;
    for (const Letter& letter : kLetters) note += std::string(note.empty() ? "" : "  ") + letter.text;
    const RenderedNotePage rendered(note);
    ASSERT_FALSE(rendered.quoted_pdf.empty());
    EXPECT_EQ(rendered.warnings, "") << "Poppler reads the page without a warning";
    const GreyPicture& picture = rendered.picture;
    ASSERT_GT(picture.width, 0) << rendered.warnings;
    const std::vector<WordBox>& words = rendered.words;

    for (const Letter& letter : kLetters) {
        SCOPED_TRACE(letter.why);
        const auto word =
            std::find_if(words.begin(), words.end(), [&](const WordBox& w) { return w.text == letter.text; });
        ASSERT_NE(word, words.end()) << "the letter reads back from the page";
        const char32_t c = DecodeUtf8CodePoints(letter.text).front();
        const std::optional<CoveringFace> face = PdfFaceOf(c);
        ASSERT_TRUE(face.has_value());
        const InkShape expected = FaceShape(ReadFontFileBytes(face->path), face->index, c);
        ASSERT_GT(expected.width, 0) << face->path;
        // The letter's box widened by a point each way: ink may reach past
        // its advance, and the two spaces between letters keep neighbours out.
        const auto px = [](float points) { return static_cast<int>(points * kPixelsPerPoint); };
        const InkShape drawn = ShapeOf(px(word->left - 1.0f), px(word->top - 1.0f), px(word->right + 1.0f),
                                       px(word->bottom + 1.0f), [&](int x, int y) { return picture.Ink(x, y); });
        EXPECT_NEAR(drawn.width, expected.width, 2) << face->path;
        EXPECT_NEAR(drawn.height, expected.height, 2) << face->path;
        EXPECT_LT(StrayInk(expected, drawn), 0.05) << "strokes of the face missing on the page";
        EXPECT_LT(StrayInk(drawn, expected), 0.05) << "strokes on the page the face has not";
    }
}

// Hebrew and Arabic notes read as they were typed from the page Poppler
// draws: right to left, Arabic's letters joined (one letter after another
// from the left, OCR reads neither).
TEST(NotesPdfLetters, RightToLeftNotesReadFromThePage) {
    const std::string languages = testsupport::ShellOutput("tesseract --list-langs 2>/dev/null");
    if (languages.find("\nheb\n") == std::string::npos || languages.find("\nara\n") == std::string::npos)
        SKIP_MISSING() << "needs tesseract's Hebrew and Arabic models (tesseract-ocr-heb, tesseract-ocr-ara)";
    struct Case {
        const char* note;
        const char* language;
    };
    const Case cases[] = {{"שלום עולם", "heb"}, {"مرحبا بالعالم", "ara"}};
    for (const Case& c : cases) {
        const nlohmann::json shot = {{"name", "sh010"}, {"status", "Pending"}, {"note", c.note}};
        const std::string pdf = WriteNotesPdf(nlohmann::json{{"shots", {shot}}}, nullptr, {});
        ASSERT_FALSE(pdf.empty());
        testsupport::TempDir dir;
        std::ofstream(dir / "note.pdf", std::ios::binary) << pdf;
        const std::string page = (dir / "page").string();
        testsupport::ShellOutput("pdftoppm -f 1 -l 1 -singlefile -gray -png -r 200 '" + (dir / "note.pdf").string() +
                                 "' '" + page + "' 2>&1");
        const std::string read = testsupport::ReadPictureText(page + ".png", c.language);
        EXPECT_NE(read.find(c.note), std::string::npos) << c.note << " read as:\n" << read;
    }
}

// A note of every script a user types reads back from the PDF's text as
// typed, in each of pdftotext's modes, so a search for a typed word finds
// it: Arabic as its letters, not the joined forms it is drawn in (lam with
// alef one glyph), Devanagari as typed though drawn shaped, Thai's sara am
// as one letter though drawn as two glyphs.
TEST(NotesPdfLetters, EveryScriptReadsBackAsTyped) {
    struct Word {
        const char* text;
        char32_t needs;  // a letter whose face must be installed
    };
    const Word words[] = {
        {"مرحبا", U'م'},   {"سلام", U'ل'},    {"שלום", U'ש'},  {"Ελληνικά", U'Ε'},
        {"Русский", U'Р'}, {"日本語", U'語'}, {"हिन्दी", U'ह'}, {"กำลัง", U'ก'},
    };
    std::string note = "Latin";
    for (const Word& word : words) note += std::string(" ") + word.text;
    const RenderedNotePage rendered(note);
    ASSERT_FALSE(rendered.quoted_pdf.empty());
    for (const char* mode : {"", "-layout", "-raw"}) {
        const std::string text =
            testsupport::ShellOutput(std::string("pdftotext ") + mode + " " + rendered.quoted_pdf + " - 2>&1");
        for (const Word& word : words) {
            if (!PdfFaceOf(word.needs)) continue;  // drawn as "?" without a face
            EXPECT_NE(text.find(word.text), std::string::npos)
                << word.text << " in pdftotext " << mode << ", which read:\n"
                << text;
        }
    }
}

// `text` without the direction marks a reader puts around right-to-left
// runs (or a writer between them), each run of blanks, line breaks among
// them, made one space.
std::string WithoutDirectionMarks(const std::string& text) {
    std::string out;
    for (const char32_t c : DecodeUtf8CodePoints(text)) {
        if (c == U'\u200E' || c == U'\u200F' || (c >= U'\u202A' && c <= U'\u202E')) continue;
        const bool blank = c == U' ' || c == U'\n' || c == U'\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        AppendUtf8(out, blank ? U' ' : c);
    }
    return out;
}

// A line of mixed scripts is written in the order it was typed, each run
// still drawn where it is seen, so a reader that keeps the order written
// (pdftotext -raw) reads it as typed, its line breaks aside. The other modes
// order a line by where its letters stand and by their own guess at its
// direction, whatever order the file gives (their words are checked above).
TEST(NotesPdfLetters, MixedLinesAreWrittenInTheOrderTyped) {
    if (!PdfFaceOf(U'\u05E9') || !PdfFaceOf(U'\u0645')) SKIP_MISSING() << "needs faces for Hebrew and Arabic";
    const char* const lines[] = {
        "Русский שלום مرحبا — edge of matte soft",  // runs of both directions, neutrals between
        "שלום مرحبا — edge of matte",               // a line that starts right to left
        "שלום 1001-1010 עולם",                      // numbers inside a right-to-left run
        "مرحبا 24 fps شكرا جدا",                    // a number and Latin inside an Arabic one
    };
    for (const char* line : lines) {
        const RenderedNotePage rendered(line);
        ASSERT_FALSE(rendered.quoted_pdf.empty());
        const std::string raw = testsupport::ShellOutput("pdftotext -raw " + rendered.quoted_pdf + " - 2>&1");
        EXPECT_NE(WithoutDirectionMarks(raw).find(line), std::string::npos) << line << " in pdftotext -raw:\n" << raw;
    }
}

// Brackets a right-to-left line draws mirrored read back as typed from a
// page mostly right to left, which a reader that orders a line by where its
// letters stand reads right to left: its text holds the brackets typed.
TEST(NotesPdfLetters, MirroredBracketsReadBackAsTyped) {
    if (!PdfFaceOf(U'\u05E9')) SKIP_MISSING() << "needs a face for Hebrew";
    const char* const line = "שלום עולם (כן) [תודה רבה] שלום עולם תודה רבה";
    const RenderedNotePage rendered(line);
    ASSERT_FALSE(rendered.quoted_pdf.empty());
    for (const char* mode : {"", "-layout"}) {
        const std::string text =
            testsupport::ShellOutput(std::string("pdftotext ") + mode + " " + rendered.quoted_pdf + " - 2>&1");
        for (const char* typed : {"(כן)", "[תודה רבה]"})
            EXPECT_NE(WithoutDirectionMarks(text).find(typed), std::string::npos)
                << typed << " in pdftotext " << mode << ":\n"
                << text;
    }
}

// A long note wraps at the width it is drawn at: joined Arabic and shaped
// Devanagari are narrower than their letters set one by one, so a line
// measured letter by letter ends a word or more short of the margin. Each
// line but the last is filled to within a word of the margin, no ink passes
// it, and every word reads back whole.
TEST(NotesPdfLetters, LongNotesWrapAtTheMarginAsDrawn) {
    struct Case {
        const char* word;
        char32_t needs;
    };
    const Case cases[] = {
        {"Dovrane", U'D'},
        {"بالعالم", U'ب'},
        {"हिन्दी", U'ह'},
    };
    constexpr int kWords = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        if (!PdfFaceOf(c.needs)) continue;
        std::string note = c.word;
        for (int k = 1; k < kWords; ++k) note += std::string(" ") + c.word;
        const RenderedNotePage rendered(note);
        ASSERT_GT(rendered.picture.width, 0) << rendered.warnings;
        const float margin = rendered.RightMargin();
        const std::vector<WordBox> words = rendered.NoteWords();
        // pdftotext -bbox lists a right-to-left word's letters as they are seen.
        std::u32string seen = DecodeUtf8CodePoints(c.word);
        if (DirectionOfParagraph(c.word) == ParagraphDirection::kRightToLeft) std::reverse(seen.begin(), seen.end());
        EXPECT_EQ(std::count_if(words.begin(), words.end(),
                                [&](const WordBox& box) { return DecodeUtf8CodePoints(box.text) == seen; }),
                  kWords)
            << "a word cut or lost at a line's end";
        if (words.empty()) continue;

        const int first_ink_column = static_cast<int>(std::ceil((margin + 0.5f) * kPixelsPerPoint));
        int ink_past = 0;
        for (int y = 0; y < rendered.picture.height; ++y)
            for (int x = first_ink_column; x < rendered.picture.width; ++x) ink_past += rendered.picture.Ink(x, y);
        EXPECT_EQ(ink_past, 0) << "ink past the right margin";

        // Lines by their words' tops; a word and a space more would not fit on any but the last.
        const float word_width = words.front().right - words.front().left;
        std::vector<std::pair<float, float>> lines;  // top, right end
        for (const WordBox& box : words) {
            if (lines.empty() || std::abs(lines.back().first - box.top) > 2.0f) lines.emplace_back(box.top, box.right);
            lines.back().second = std::max(lines.back().second, box.right);
        }
        ASSERT_GE(lines.size(), 2u) << "the note fills more than a line";
        for (std::size_t k = 0; k + 1 < lines.size(); ++k)
            EXPECT_GT(lines[k].second, margin - word_width - 5.0f) << "line " << k << " ends early";
    }
}

// Where the ink of each of a note's lines lies across the page, in points:
// the lines found by their words' tops, the ink searched over their rows.
std::vector<std::pair<float, float>> NoteLineInk(const RenderedNotePage& rendered) {
    std::vector<std::pair<float, float>> bands;  // top, bottom
    for (const WordBox& box : rendered.NoteWords()) {
        if (bands.empty() || std::abs(bands.back().first - box.top) > 2.0f) bands.emplace_back(box.top, box.bottom);
        bands.back().second = std::max(bands.back().second, box.bottom);
    }
    const GreyPicture& picture = rendered.picture;
    std::vector<std::pair<float, float>> ink;  // left, right
    for (const auto& [top, bottom] : bands) {
        int left = picture.width, right = -1;
        for (int y = static_cast<int>(top * kPixelsPerPoint); y < static_cast<int>(bottom * kPixelsPerPoint); ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.Ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        ink.emplace_back(left / kPixelsPerPoint, right / kPixelsPerPoint);
    }
    return ink;
}

// A paragraph whose first strong letter is Hebrew or Arabic stands against
// the right margin, a Latin one against the left, each paragraph of a note
// by its own letters; the text still reads back as typed.
TEST(NotesPdfLetters, RightToLeftParagraphsEndAtTheRightMargin) {
    enum Side { kLeftSide, kRightSide };
    struct Case {
        const char* note;
        std::vector<Side> lines;
    };
    const Case cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", {kRightSide}},                          // Hebrew
        {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", {kRightSide}},  // Arabic
        {"Dovrane review", {kLeftSide}},
        {"Dovrane review\n\u05E9\u05DC\u05D5\u05DD Dovrane", {kLeftSide, kRightSide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        if (!PdfFaceOf(U'\u05E9') || !PdfFaceOf(U'\u0645')) SKIP_MISSING() << "needs faces for Hebrew and Arabic";
        const RenderedNotePage rendered(c.note);
        ASSERT_GT(rendered.picture.width, 0) << rendered.warnings;
        const float margin = rendered.RightMargin(), middle = rendered.picture.width / kPixelsPerPoint / 2.0f;
        const std::vector<std::pair<float, float>> ink = NoteLineInk(rendered);
        ASSERT_EQ(ink.size(), c.lines.size());
        for (std::size_t k = 0; k < ink.size(); ++k) {
            if (c.lines[k] == kRightSide) {
                EXPECT_NEAR(ink[k].second, margin, 1.5f) << "line " << k << " ends at the right margin";
                EXPECT_GT(ink[k].first, middle) << "line " << k << " starts past the page's middle";
            } else {
                EXPECT_NEAR(ink[k].first, 36.0f, 1.5f) << "line " << k << " starts at the left margin";
            }
        }
        std::string typed = c.note;
        std::replace(typed.begin(), typed.end(), '\n', ' ');
        for (const char* mode : {"", "-layout", "-raw"}) {
            const std::string text =
                testsupport::ShellOutput(std::string("pdftotext ") + mode + " " + rendered.quoted_pdf + " - 2>&1");
            for (std::size_t at = 0, end = 0; at < typed.size(); at = end + 1) {
                end = std::min(typed.find(' ', at), typed.size());
                const std::string word = typed.substr(at, end - at);
                EXPECT_NE(text.find(word), std::string::npos) << word << " in pdftotext " << mode << ":\n" << text;
            }
        }
    }
    // The frame range is read first: in a right-to-left note it stands at the right end.
    const RenderedNotePage ranged("\u05E9\u05DC\u05D5\u05DD", {{"frame_in", 1001}, {"frame_out", 1010}});
    const std::vector<WordBox> words = ranged.NoteWords();
    const auto range = std::find_if(words.begin(), words.end(), [](const WordBox& w) { return w.text == "1001-1010"; });
    ASSERT_NE(range, words.end());
    EXPECT_NEAR(range->right, ranged.RightMargin(), 1.5f);
}

// A word longer than a line is cut where the margin falls: every letter
// kept, each line but the last filled to within a letter of the margin.
TEST(NotesPdfLetters, AWordLongerThanALineIsCutAtTheMargin) {
    const std::string word(400, 'x');
    const RenderedNotePage rendered(word);
    ASSERT_GT(rendered.picture.width, 0) << rendered.warnings;
    const float margin = rendered.RightMargin();
    const std::vector<WordBox> lines = rendered.NoteWords();
    ASSERT_GE(lines.size(), 2u);
    std::string read;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        read += lines[k].text;
        EXPECT_LE(lines[k].right, margin + 0.01f) << "line " << k;
        if (k + 1 < lines.size()) EXPECT_GT(lines[k].right, margin - 7.0f) << "line " << k << " ends early";
    }
    EXPECT_EQ(read, word);
}

// A word of a shaped script longer than a line is cut between what is drawn
// as one: no line starts with a vowel sign or mark that would sit on
// nothing, none ends in a virama that joins the next line's consonant or a
// vowel written before a consonant left on the next line; every letter is kept.
TEST(NotesPdfLetters, AWordLongerThanALineIsCutBetweenClusters) {
    struct Case {
        const char* word;
        std::u32string never_first;  // signs that sit on the letter before
        std::u32string never_last;   // letters bound to the one after
    };
    const Case cases[] = {
        // क्ष त्रि य: two conjuncts, the i sign on the second
        {"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F", U"\u094D\u093F", U"\u094D"},
        // किताबें: each consonant with its vowel sign, the last nasalised
        {"\u0915\u093F\u0924\u093E\u092C\u0947\u0902", U"\u093F\u093E\u0947\u0902", U""},
        // กำลังเรียน: sara am, mai han-akat and sara ii on their consonants, sara e before its own
        {"\u0E01\u0E33\u0E25\u0E31\u0E07\u0E40\u0E23\u0E35\u0E22\u0E19", U"\u0E33\u0E31\u0E35", U"\u0E40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        if (!PdfFaceOf(DecodeUtf8CodePoints(c.word).front())) continue;
        std::string word;
        for (int k = 0; k < 300; ++k) word += c.word;
        const RenderedNotePage rendered(word);
        ASSERT_GT(rendered.picture.width, 0) << rendered.warnings;
        std::vector<std::u32string> lines;
        float top = -100.0f;
        for (const WordBox& box : rendered.NoteWords()) {
            if (std::abs(box.top - top) > 2.0f) lines.emplace_back();
            top = box.top;
            lines.back() += DecodeUtf8CodePoints(box.text);
        }
        ASSERT_GE(lines.size(), 2u) << "the word fills more than a line";
        std::u32string read;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            ASSERT_FALSE(lines[k].empty());
            read += lines[k];
            const char32_t first = lines[k].front(), last = lines[k].back();
            EXPECT_EQ(c.never_first.find(first), std::u32string::npos) << "line " << k << " starts with a sign";
            if (k + 1 < lines.size())
                EXPECT_EQ(c.never_last.find(last), std::u32string::npos) << "line " << k << " ends bound";
        }
        EXPECT_EQ(read, DecodeUtf8CodePoints(word)) << "every letter kept in order";
    }
}

// The word as its face's shaper lays it out, drawn glyph by glyph at the
// note's size on the rendered page.
InkShape ShapedWordShape(const CoveringFace& face, const std::string& word) {
    const std::unique_ptr<RasterFace> shaper = RasterFace::Load(face.path, face.index);
    if (!shaper) return {};
    const float scale = stbtt_ScaleForMappingEmToPixels(&shaper->Info(), kNoteSize * kPixelsPerPoint);
    return ShapedLineInk(ShapeLine({{shaper.get(), scale}}, word), static_cast<int>(kNoteSize * kPixelsPerPoint));
}

// Devanagari is drawn as its face's shaper forms it (the i sign before its
// consonant, न्द one conjunct with no virama shown) and still reads back as
// the letters typed. Set one character after another it stood unjoined.
TEST(NotesPdfLetters, DevanagariIsDrawnShapedAndReadsBack) {
    const char* const words[] = {"\u0939\u093F\u0928\u094D\u0926\u0940",  // हिन्दी
                                 "\u0915\u093F\u0924\u093E\u092C"};       // किताब
    const std::optional<CoveringFace> face = PdfFaceOf(U'\u0939');
    if (!face) SKIP_MISSING() << "needs a TrueType face that holds Devanagari (fonts-lohit-deva)";
    const RenderedNotePage rendered(std::string("Shot  ") + words[0] + "  " + words[1]);
    ASSERT_FALSE(rendered.quoted_pdf.empty());
    EXPECT_NE(testsupport::ShellOutput("pdftotext " + rendered.quoted_pdf + " - 2>/dev/null")
                  .find(std::string(words[0]) + " " + words[1]),
              std::string::npos)
        << "the note reads back as typed";
    EXPECT_EQ(rendered.warnings, "") << "Poppler reads the page without a warning";
    const GreyPicture& picture = rendered.picture;
    ASSERT_GT(picture.width, 0) << rendered.warnings;
    const std::vector<WordBox>& boxes = rendered.words;
    for (const char* word : words) {
        SCOPED_TRACE(word);
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const WordBox& w) { return w.text == word; });
        ASSERT_NE(box, boxes.end()) << "the word reads back from the page";
        const InkShape expected = ShapedWordShape(*face, word);
        ASSERT_GT(expected.width, 0) << face->path;
        const auto px = [](float points) { return static_cast<int>(points * kPixelsPerPoint); };
        const InkShape drawn = ShapeOf(px(box->left - 2.0f), px(box->top - 2.0f), px(box->right + 2.0f),
                                       px(box->bottom + 2.0f), [&](int x, int y) { return picture.Ink(x, y); });
        EXPECT_NEAR(drawn.width, expected.width, 3) << face->path;
        EXPECT_LT(StrayInk(expected, drawn), 0.1) << "strokes of the shaped word missing on the page";
        EXPECT_LT(StrayInk(drawn, expected), 0.1) << "strokes on the page the shaped word has not";
    }
}

// A note's lines in one of pdftotext's modes, each trimmed and its runs of
// blanks made one space.
std::vector<std::string> TextLines(const std::string& quoted_pdf, const std::string& mode) {
    const std::string text = testsupport::ShellOutput("pdftotext " + mode + " " + quoted_pdf + " - 2>&1");
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\n' && text[at] != '\f') {
            if (text[at] != ' ' || (!line.empty() && line.back() != ' ')) line += text[at];
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    return lines;
}

// A line of a note that mixes scripts reads back whole, in the order typed,
// in pdftotext's two ordering modes, after a Latin name too: characters past
// U+FFFF (an emoji, a mathematical letter) among them, whose loss left a gap
// that split the line into blocks read one after the other.
TEST(NotesPdfLetters, MixedScriptLinesReadBackWholeInTheOrderTyped) {
    struct Word {
        const char* text;
        char32_t needs;  // a letter whose face must be installed
    };
    const Word words[] = {{"Check", U'C'},
                          {"日本語", U'語'},
                          {"Ελληνικά", U'Ε'},
                          {"Русский", U'Р'},
                          {"edge", U'e'},
                          {"\xF0\x9F\x98\x80", U'\U0001F600'},
                          {"\xF0\x9D\x94\xB8", U'\U0001D538'},
                          {"done", U'd'}};
    std::string note;
    for (const Word& word : words)
        if (PdfFaceOf(word.needs)) note += std::string(note.empty() ? "" : " ") + word.text;
    const std::string guest = "Marta Lopez: " + note;
    const RenderedNotePage rendered(note, {{"guest_notes", {{{"author", "Marta Lopez"}, {"text", note}}}}});
    ASSERT_FALSE(rendered.quoted_pdf.empty());
    for (const char* mode : {"", "-layout"}) {
        const std::vector<std::string> lines = TextLines(rendered.quoted_pdf, mode);
        std::string read;
        for (const std::string& line : lines) read += line + "\n";
        for (const std::string& typed : {note, guest})
            EXPECT_NE(std::find(lines.begin(), lines.end(), typed), lines.end())
                << typed << " in pdftotext " << mode << ", which read:\n"
                << read;
    }
}

}  // namespace
