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
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"
#include "ui/face_lookup.h"
#include "ui/fonts_files.h"
#include "ui/shaped_line.h"

namespace {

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

// The inked pixels of a region, moved so that the ink's box starts at 0, 0.
struct InkShape {
    int width = 0, height = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x];
    }
};

template <typename Inked>
InkShape ShapeOf(int left, int top, int right, int bottom, const Inked& inked) {
    int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (inked(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    InkShape shape;
    if (x1 < x0) return shape;
    shape.width = x1 - x0 + 1;
    shape.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) shape.ink.push_back(inked(x, y));
    return shape;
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

// The share of `a`'s ink with no ink of `b` within a pixel: the two
// rasterisers place edges up to a pixel apart, a lost stroke is far more.
double StrayInk(const InkShape& a, const InkShape& b) {
    int ink = 0, stray = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.At(x, y)) continue;
            ++ink;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = b.At(x + dx, y + dy);
            stray += near ? 0 : 1;
        }
    return ink == 0 ? 1.0 : static_cast<double>(stray) / ink;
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

    explicit RenderedNotePage(const std::string& note) {
        const nlohmann::json shot = {{"name", "sh010"}, {"status", "Pending"}, {"note", note}};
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
        const std::string read = testsupport::ShellOutput("OMP_THREAD_LIMIT=1 tesseract '" + page + ".png' - -l " +
                                                          c.language + " 2>/dev/null");
        EXPECT_NE(read.find(c.note), std::string::npos) << c.note << " read as:\n" << read;
    }
}

// The word as its face's shaper lays it out, drawn glyph by glyph at the
// note's size on the rendered page.
InkShape ShapedWordShape(const CoveringFace& face, const std::string& word) {
    const std::unique_ptr<RasterFace> shaper = RasterFace::Load(face.path, face.index);
    if (!shaper) return {};
    const stbtt_fontinfo& info = shaper->Info();
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kNoteSize * kPixelsPerPoint);
    const ShapedLine line = ShapeLine({{shaper.get(), scale}}, word);
    const int em = static_cast<int>(kNoteSize * kPixelsPerPoint), width = static_cast<int>(line.width) + 2 * em;
    std::vector<uint8_t> canvas(static_cast<std::size_t>(width) * 3 * em, 0);
    for (const ShapedGlyph& glyph : line.glyphs) {
        int w = 0, h = 0, left = 0, top = 0;
        unsigned char* bitmap = stbtt_GetGlyphBitmap(&info, scale, scale, glyph.glyph, &w, &h, &left, &top);
        const int x0 = em + static_cast<int>(std::lround(glyph.x)) + left;
        const int y0 = 2 * em + static_cast<int>(std::lround(glyph.y)) + top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x0 + x >= 0 && x0 + x < width && y0 + y >= 0 && y0 + y < 3 * em) {
                    uint8_t& at = canvas[static_cast<std::size_t>(y0 + y) * width + x0 + x];
                    at = std::max<uint8_t>(at, bitmap[y * w + x]);
                }
        stbtt_FreeBitmap(bitmap, nullptr);
    }
    return ShapeOf(0, 0, width, 3 * em,
                   [&](int x, int y) { return canvas[static_cast<std::size_t>(y) * width + x] >= 128; });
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

}  // namespace
