// Lines shaped for the processor-side rasterisers: direction and visual
// order, joining, conjuncts, and a face per character.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "foundation/text.h"
#include "tests/support/skip_kind.h"
#include "ui/shaped_line.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kLohit = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";

std::vector<int> GlyphIds(const ShapedLine& line) {
    std::vector<int> ids;
    for (const ShapedGlyph& glyph : line.glyphs) ids.push_back(glyph.glyph);
    return ids;
}

// Each character's own glyph, as a text drawn one glyph per character would have it.
std::vector<int> CharacterGlyphs(const RasterFace& face, const std::string& text) {
    std::vector<int> ids;
    for (const char32_t c : DecodeUtf8CodePoints(text))
        ids.push_back(stbtt_FindGlyphIndex(&face.Info(), static_cast<int>(c)));
    return ids;
}

std::unique_ptr<RasterFace> FaceOrNull(const char* path) { return RasterFace::Load(path); }

}  // namespace

// The glyphs come out in the order they are seen, left to right: a
// right-to-left run reversed, a left-to-right one inside it kept, and
// brackets mirrored in a right-to-left paragraph.
TEST(ShapedLine, RunsAreLaidOutInVisualOrder) {
    const std::unique_ptr<RasterFace> face = FaceOrNull(kDejaVu);
    if (!face) SKIP_MISSING() << "needs DejaVu Sans (fonts-dejavu-core)";
    struct Case {
        const char* text;
        const char* seen;  // the characters as they stand on the line, left to right
        bool right_to_left;
    };
    const Case cases[] = {
        {"שלום", "םולש", true},     {"Shot 12 שלום", "Shot 12 םולש", false}, {"שלום Shot 12", "Shot 12 םולש", true},
        {"(שלום)", "(םולש)", true}, {"Shot 12", "Shot 12", false},
    };
    const std::vector<LineFace> faces{{face.get(), 0.02f}};
    for (const Case& c : cases) {
        const ShapedLine line = ShapeLine(faces, c.text);
        EXPECT_EQ(GlyphIds(line), CharacterGlyphs(*face, c.seen)) << c.text;
        EXPECT_EQ(line.right_to_left, c.right_to_left) << c.text;
        EXPECT_TRUE(std::is_sorted(line.glyphs.begin(), line.glyphs.end(),
                                   [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.x < b.x; }))
            << c.text;
    }
}

// Arabic letters take their joined forms: seen begins the word, lam and
// alef become their ligature, and meem after the alef, which never joins
// forward, stays isolated; the line reads from the right.
TEST(ShapedLine, ArabicLettersJoin) {
    const std::unique_ptr<RasterFace> face = FaceOrNull(kDejaVu);
    if (!face) SKIP_MISSING() << "needs DejaVu Sans (fonts-dejavu-core)";
    const ShapedLine line = ShapeLine({{face.get(), 0.02f}}, "سلام");
    EXPECT_TRUE(line.right_to_left);
    const std::vector<int> drawn = GlyphIds(line);
    ASSERT_EQ(drawn.size(), 3u);
    for (const int isolated : CharacterGlyphs(*face, "سلا"))
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), isolated), 0) << isolated;
    EXPECT_EQ(drawn.front(), CharacterGlyphs(*face, "م").front());
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [](int glyph) { return glyph == 0; }));
}

// Devanagari's conjunct and vowel sign take their forms from the face that
// has the script while the Latin letters stay in the own face: क्षि is the
// one conjunct glyph of क्ष with the i sign drawn before it, on its left.
TEST(ShapedLine, DevanagariFormsItsConjunctInItsFallbackFace) {
    const std::unique_ptr<RasterFace> latin = FaceOrNull(kLiberation);
    const std::unique_ptr<RasterFace> devanagari = FaceOrNull(kLohit);
    if (!latin || !devanagari) SKIP_MISSING() << "needs Liberation Sans and Lohit Devanagari";
    const std::vector<LineFace> faces{{latin.get(), 0.02f}, {devanagari.get(), 0.02f}};
    const ShapedLine conjunct = ShapeLine(faces, "क्ष");
    ASSERT_EQ(conjunct.glyphs.size(), 1u);
    EXPECT_EQ(conjunct.glyphs[0].face, 1u);
    const ShapedLine line = ShapeLine(faces, "Sh क्षि");
    ASSERT_EQ(line.glyphs.size(), 5u);  // S, h, the space, the i sign, the conjunct
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(line.glyphs[i].face, 0u) << i;
    EXPECT_EQ(line.glyphs[3].face, 1u);
    EXPECT_NE(line.glyphs[3].glyph, conjunct.glyphs[0].glyph);
    EXPECT_GT(line.glyphs[3].glyph, 0);
    EXPECT_EQ(line.glyphs[4].glyph, conjunct.glyphs[0].glyph);
    EXPECT_LT(line.glyphs[3].x, line.glyphs[4].x);
}

// For a writer of characters: the order they are seen in, brackets mirrored,
// Arabic in its joined presentation forms (meem isolated after the alef,
// lam-alef one ligature, seen initial), Devanagari left as typed.
TEST(ShapedLine, VisualCharactersAreInTheOrderTheyAreSeen) {
    struct Case {
        std::u32string typed, seen;
        ParagraphDirection paragraph = ParagraphDirection::kOfItsText;
    };
    const Case cases[] = {
        {U"12 · take 3", U"take 3 · 12", ParagraphDirection::kRightToLeft},
        {U"שלום", U"םולש"},
        {U"(שלום)", U"(םולש)"},
        {U"Shot (שלום)", U"Shot (םולש)"},
        {U"Shot 12 שלום", U"Shot 12 םולש"},
        {U"سلام", U"\uFEE1\uFEFC\uFEB3"},
        {U"क्षि", U"क्षि"},
        {U"", U""},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const char32_t point : c.typed) AppendUtf8(typed, point);
        EXPECT_TRUE(VisualCharacters(c.typed, c.paragraph) == c.seen) << typed;
    }
}

// Each typed letter is shown by the character it is seen in: lam and alef
// both by their ligature, wherever the word stands in the line.
TEST(ShapedLine, EveryTypedLetterIsShownWhereItIsSeen) {
    struct Case {
        std::u32string typed;
        std::vector<std::size_t> seen_at;
    };
    const Case cases[] = {
        {U"سلام", {2, 1, 1, 0}},  // seen as meem, lam-alef, seen
        {U"Shot سلام", {0, 1, 2, 3, 4, 7, 6, 6, 5}},
        {U"لا", {0, 0}},
        {U"שלום", {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const char32_t point : c.typed) AppendUtf8(typed, point);
        EXPECT_EQ(SeeLine(c.typed).seen_at, c.seen_at) << typed;
    }
}

// A paragraph is read in the direction of its first letter that has one.
TEST(ShapedLine, AParagraphTakesTheDirectionOfItsFirstLetter) {
    const std::pair<const char*, ParagraphDirection> cases[] = {
        {"Shot שלום", ParagraphDirection::kLeftToRight},  {"12 · שלום Shot", ParagraphDirection::kRightToLeft},
        {"12 · مرحبا", ParagraphDirection::kRightToLeft}, {"12 ·", ParagraphDirection::kLeftToRight},
        {"", ParagraphDirection::kLeftToRight},
    };
    for (const auto& [text, direction] : cases) EXPECT_EQ(DirectionOfParagraph(text), direction) << text;
}

// A line is cut only between what is drawn as one: the cases where a
// cluster's parts are not marks by their category are the ones named.
TEST(ShapedLine, ALineIsCutOnlyBetweenClusters) {
    struct Case {
        std::u32string text;
        std::size_t at;
        bool may_cut;
        const char* why;
    };
    const Case cases[] = {
        {U"ab", 1, true, "between two letters"},
        {U"\u0915\u093F", 1, false, "before a vowel sign"},
        {U"\u0915\u094D\u0937", 2, false, "after a virama, in a conjunct"},
        {U"\u0915\u094D\u200D\u0937", 3, false, "after a joiner that follows a virama"},
        {U"\u0915\u094D\u200C\u0937", 3, false, "after a non-joiner that follows a virama: a half form"},
        {U"\u0915\u0937", 1, true, "between two consonants unjoined"},
        {U"\u0E01\u0E33", 1, false, "before Thai sara am, a letter by category"},
        {U"\u0E40\u0E01", 1, false, "after a Thai vowel written before its consonant"},
        {U"\U0001F469\u200D\U0001F4BB", 2, false, "after the joiner of an emoji sequence"},
    };
    for (const Case& c : cases) EXPECT_EQ(MayCutBefore(c.text, c.at), c.may_cut) << c.why;
}
