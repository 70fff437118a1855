#pragma once
// One line of text as the processor-side rasterisers (burn-ins, watermarks,
// drawing texts baked into pictures) draw and measure it. The line is cut into
// runs by direction (FriBidi finds the paragraph's direction and each
// character's embedding level), by the face that has each character (the own
// face, else the first fallback that has it: ChooseRasterGlyph) and by
// script; HarfBuzz shapes each run into glyph ids and positions, so Hebrew
// and Arabic read right to left, Arabic letters join and Devanagari's vowel
// signs and conjuncts take their forms. Measuring reads the same result as
// drawing, so a line wrapped to fit is drawn at the width it was fitted at.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct stbtt_fontinfo;
struct hb_font_t;

// A face file read whole, for stb_truetype to draw glyphs of and HarfBuzz to
// shape with. It never moves once loaded.
class RasterFace {
public:
    // Null when the file is missing, empty or no TrueType font; `index`
    // picks a face of a collection.
    static std::unique_ptr<RasterFace> Load(const std::string& path, int index = 0);
    ~RasterFace();
    RasterFace(const RasterFace&) = delete;
    RasterFace& operator=(const RasterFace&) = delete;

    const stbtt_fontinfo& Info() const { return *info_; }
    hb_font_t* Shaper() const { return shaper_; }

private:
    RasterFace() = default;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<stbtt_fontinfo> info_;
    hb_font_t* shaper_ = nullptr;
};

// A face of a line with the scale (pixels per font unit) it is drawn at.
struct LineFace {
    const RasterFace* face = nullptr;
    float scale = 0.0f;
};

struct ShapedGlyph {
    std::size_t face = 0;  // index into the line's faces
    int glyph = 0;         // glyph id in that face; 0 is its replacement box
    float x = 0.0f;        // pen position from the line's left end
    float y = 0.0f;        // offset from the baseline, downwards
    float advance = 0.0f;  // how far the pen moves past it
    // The first character (a code point index into the line) of the cluster
    // the glyph draws: the letters it stands for start there.
    std::size_t cluster = 0;
};

struct ShapedLine {
    std::vector<LineFace> faces;      // the faces it was shaped in
    std::vector<ShapedGlyph> glyphs;  // in visual order, left to right
    float width = 0.0f;               // the advance of the whole line
    bool right_to_left = false;       // the paragraph's direction
};

// Whether a character belongs to the one before: vowel signs, other marks
// and joiners stay in their base's face and run, or a conjunct would be cut
// in two.
bool FollowsItsBase(char32_t c);

// Whether a line may be cut before `text[at]`: never inside what is drawn
// as one (a consonant and its vowel signs and marks, a conjunct joined by a
// virama, a letter bound by a joiner, a Thai or Lao vowel written before its
// consonant), or a line would start with a sign that has no letter to sit on.
bool MayCutBefore(std::u32string_view text, std::size_t at);

// The direction a paragraph is read in. A line wrapped out of a paragraph
// is read in the paragraph's, which its own first letter may not tell (a
// Hebrew note's second line may begin with a Latin name).
enum class ParagraphDirection { kOfItsText, kLeftToRight, kRightToLeft };

// Whether `text` holds a letter of the right-to-left scripts (Hebrew,
// Arabic, Syriac, Thaana, N'Ko and their presentation forms): text without
// one reads the same in both orders and is spared the reordering.
bool HoldsRightToLeft(std::string_view text);

// `text` (a cut name or caption) with a direction mark after each `ellipsis` that
// follows a letter, of that letter's direction, so the mark is read with the
// text it cuts: after the last Hebrew letter kept (on that letter's left)
// in a Latin name, after the last Latin letter kept in a Hebrew one, where
// the paragraph's direction alone would put it at the line's far end. Text
// without right-to-left letters is returned as it is. The marks are
// invisible: VisualCharacters drops them from what is seen.
std::string EllipsesReadWithTheirText(std::string_view text, std::string_view ellipsis = "\xE2\x80\xA6");

// That of the paragraph's first letter with a direction; left to right without one.
ParagraphDirection DirectionOfParagraph(std::string_view paragraph);

// `faces[0]` is the own face, then the fallbacks in order; a line without
// line feeds. Empty when `faces` is.
ShapedLine ShapeLine(const std::vector<LineFace>& faces, std::string_view text,
                     ParagraphDirection direction = ParagraphDirection::kOfItsText);

// A line as characters in the order they are seen, left to right, for a
// writer that sets characters rather than glyphs (the notes PDF's text):
// brackets mirrored in right-to-left runs, Arabic letters as their joined
// presentation forms (lam with alef as one), direction marks dropped. Conjuncts of other scripts need
// glyphs such a writer cannot name, and stay as they are.
std::u32string VisualCharacters(std::u32string_view line,
                                ParagraphDirection direction = ParagraphDirection::kOfItsText);

// The characters seen (VisualCharacters) with where each typed one went, so
// a caret or selection counted in the typed line can be shown on it, and a
// joined form written in a file reads back as the letters typed.
struct SeenLine {
    std::u32string seen;
    std::vector<std::size_t> seen_at;  // per typed character, the index in `seen` that shows it
    std::vector<bool> right_to_left;   // per typed character, whether it is read right to left
};
SeenLine SeeLine(std::u32string_view line, ParagraphDirection direction = ParagraphDirection::kOfItsText);
