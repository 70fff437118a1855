/*
 * Turns UTF-8 text into positioned glyphs, and works out the order in which mixed left-to-right
 * and right-to-left text is seen. ShapeLine decodes the text, asks FriBidi for embedding levels,
 * splits the characters into runs of one face, level and script, puts the runs in visual order and
 * lets HarfBuzz shape each at a moving pen. SeeLine and VisualCharacters reorder characters
 * instead of glyphs. The remaining functions answer questions about cutting, direction and
 * ellipses. A RasterFace owns the font bytes that both stb_truetype and HarfBuzz read.
 */
#include "ui/shaped_line.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include <stb_truetype.h>

#include "foundation/text.h"
#include "ui/raster_face_chain.h"

std::unique_ptr<RasterFace> RasterFace::Load(const std::string& path, int index) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::unique_ptr<RasterFace> face(new RasterFace());
    face->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (face->bytes_.empty()) return nullptr;
    face->info_ = std::make_unique<stbtt_fontinfo>();
    // The offset is negative when the file holds no font at this index.
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes_.data(), index);
    if (offset < 0 || !stbtt_InitFont(face->info_.get(), face->bytes_.data(), offset)) return nullptr;
    // HarfBuzz reads the bytes in place; they live as long as the face.
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(face->bytes_.data()), static_cast<unsigned>(face->bytes_.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* shaping_face = hb_face_create(blob, static_cast<unsigned>(index));
    face->shaper_ = hb_font_create(shaping_face);  // scaled in font units, as stb_truetype measures
    hb_font_make_immutable(face->shaper_);         // shaped from several export threads at once
    // The font holds its own reference to the face, and the face to the blob. Dropping the local
    // references here leaves the font as the one owner to release.
    hb_face_destroy(shaping_face);
    hb_blob_destroy(blob);
    return face;
}

// Runs before the members are destroyed, so the font is released while the bytes it reads still
// exist.
RasterFace::~RasterFace() { hb_font_destroy(shaper_); }

// True for combining marks and for format characters such as joiners and direction marks, which
// have no place of their own on the line.
bool FollowsItsBase(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT: return true;
        default: return false;
    }
}

// Tells whether text may be divided between at - 1 and at without splitting what is drawn as one
// unit. Both ends of the text are valid places to cut.
bool MayCutBefore(std::u32string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    const char32_t c = text[at], before = text[at - 1];
    const bool sara_am = c == U'\u0E33' || c == U'\u0EB3';  // letters by category, drawn over the one before
    // Thai and Lao vowels stored before the consonant they are read after; a cut behind one would
    // strand it.
    const bool leading_vowel =
        (before >= U'\u0E40' && before <= U'\u0E44') || (before >= U'\u0EC0' && before <= U'\u0EC4');
    if (FollowsItsBase(c) || sara_am || leading_vowel || before == U'\u200D') return false;
    std::size_t k = at - 1;  // a virama binds the next letter, joiners or not between them
    while (k > 0 && (text[k] == U'\u200C' || text[k] == U'\u200D')) --k;
    // In ka, virama, zero-width non-joiner, ssa, a cut before ssa steps back over the non-joiner,
    // finds the virama and is refused.
    return hb_unicode_combining_class(hb_unicode_funcs_get_default(), text[k]) != HB_UNICODE_COMBINING_CLASS_VIRAMA;
}

namespace {

// A stretch of the line in logical order drawn from one face, in one
// direction and one script.
struct TextRun {
    std::size_t start = 0, length = 0;
    std::size_t face = 0;
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool NamesNoScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

FriBidiParType FriBidiDirection(ParagraphDirection direction) {
    switch (direction) {
        case ParagraphDirection::kLeftToRight: return FRIBIDI_PAR_LTR;
        case ParagraphDirection::kRightToLeft: return FRIBIDI_PAR_RTL;
        // Any other value lets FriBidi settle the direction from the text itself.
        default: return FRIBIDI_PAR_ON;
    }
}

// Each character's embedding level in a paragraph of the direction.
std::vector<FriBidiLevel> EmbeddingLevels(const std::u32string& text, ParagraphDirection paragraph,
                                          bool& right_to_left) {
    const auto count = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    fribidi_get_bidi_types(chars, count, types.data());
    fribidi_get_bracket_types(chars, count, types.data(), brackets.data());
    FriBidiParType direction = FriBidiDirection(paragraph);
    // On failure every character gets level 0, so the line is laid out in its logical order.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), 0);
    // FriBidi writes the direction it resolved back into the variable, so this also answers for
    // paragraphs whose direction was left open.
    right_to_left = FRIBIDI_IS_RTL(direction);
    return levels;
}

std::vector<TextRun> LogicalRuns(const std::vector<LineFace>& faces, const std::u32string& text,
                                 const std::vector<FriBidiLevel>& levels) {
    std::vector<const stbtt_fontinfo*> chain;
    // A missing face keeps its place as null, so that indices into the chain and into faces stay
    // the same.
    for (const LineFace& face : faces) chain.push_back(face.face != nullptr ? &face.face->Info() : nullptr);
    std::vector<TextRun> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // A mark stays in the run before it when that run's face has a glyph for it, and a format
        // character stays regardless. Choosing a face for it separately could part it from its
        // base and spoil its placement.
        const bool joins =
            !runs.empty() && FollowsItsBase(c) &&
            (hb_unicode_general_category(hb_unicode_funcs_get_default(), c) == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
             stbtt_FindGlyphIndex(chain[runs.back().face], static_cast<int>(c)) != 0);
        const std::size_t face = joins ? runs.back().face : ChooseRasterGlyph(chain.data(), chain.size(), c).face;
        const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
        TextRun* last = runs.empty() ? nullptr : &runs.back();
        if (last != nullptr && last->face == face && last->level == levels[i] &&
            (NamesNoScript(script) || NamesNoScript(last->script) || last->script == script)) {
            ++last->length;
            // Spaces and punctuation name no script, so they join either neighbour. A run that
            // opens with a bracket and continues in Hebrew becomes Hebrew at the first letter; a
            // Latin letter after that starts a new run.
            if (NamesNoScript(last->script)) last->script = script;
            continue;
        }
        runs.push_back(TextRun{i, 1, face, levels[i], script});
    }
    return runs;
}

// The runs in the order they are drawn, left to right: from the highest
// level down to the lowest odd one (the lowest level, rounded up to odd),
// every stretch of runs at that level or above is reversed.
void ToVisualOrder(std::vector<TextRun>& runs) {
    int highest = 0, lowest = 127;
    for (const TextRun& run : runs) {
        highest = std::max<int>(highest, run.level);
        lowest = std::min<int>(lowest, run.level);
    }
    // Runs A to E with levels 0 1 2 2 1 become A B D C E after the pass for level 2 and A E C D B
    // after the pass for level 1, so C and D read left to right again inside the reversed stretch.
    // With every run at level 0 the loop does not execute.
    for (int level = highest; level >= (lowest | 1); --level)
        for (auto start = runs.begin(); start != runs.end();) {
            if (start->level < level) {
                ++start;
                continue;
            }
            auto end = std::find_if(start, runs.end(), [&](const TextRun& run) { return run.level < level; });
            std::reverse(start, end);
            start = end;
        }
}

// The run's glyphs appended at the pen, which moves past them. The whole line
// is the context, so letters join across a change of face.
void ShapeRun(const LineFace& face, std::size_t face_index, const std::u32string& text, const TextRun& run,
              ShapedLine& line) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(run.start), static_cast<int>(run.length));
    // Odd levels are right to left. HarfBuzz returns such a run's glyphs already in visual order,
    // so they can be appended from left to right like the others.
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    hb_shape(face.face->Shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        // HarfBuzz measures in font units with y upwards, hence the scale and the negated y
        // offset. Offsets move just the glyph, while the advance moves the pen. The cluster is an
        // index into the whole line's code points, because the buffer was given the full text.
        line.glyphs.push_back(ShapedGlyph{
            face_index, static_cast<int>(infos[i].codepoint), line.width + positions[i].x_offset * face.scale,
            -positions[i].y_offset * face.scale, positions[i].x_advance * face.scale, infos[i].cluster});
        line.width += positions[i].x_advance * face.scale;
    }
    hb_buffer_destroy(buffer);
}

}  // namespace

bool HoldsRightToLeft(std::string_view text) {
    const auto reads_right_to_left = [](char32_t c) {
        return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    };
    // U+0590 is encoded as D6 90, so text whose bytes all lie below D6 cannot hold these
    // characters and is answered without decoding. The first higher byte causes one decode of the
    // whole text, which settles the answer.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0xD6) {
            const std::u32string points = DecodeUtf8CodePoints(text);
            return std::any_of(points.begin(), points.end(), reads_right_to_left);
        }
    return false;
}

// An ellipsis has no direction of its own and could drift to the wrong side in mixed text. An
// invisible mark with the direction of the last letter is added after each one, which holds it
// beside the text it shortens. The early return also matters for the loop, as an empty ellipsis
// would match without advancing.
std::string EllipsesReadWithTheirText(std::string_view text, std::string_view ellipsis) {
    if (ellipsis.empty() || !HoldsRightToLeft(text)) return std::string(text);
    constexpr char32_t kLeftToRightMark = 0x200E, kRightToLeftMark = 0x200F;
    std::string out;
    std::optional<bool> last_right_to_left;  // of the last letter with a direction
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, ellipsis.size()) == ellipsis) {
            out += ellipsis;
            at += ellipsis.size();
            // An ellipsis ahead of the first letter has nothing to follow and gets no mark.
            if (last_right_to_left) AppendUtf8(out, *last_right_to_left ? kRightToLeftMark : kLeftToRightMark);
            continue;
        }
        const Utf8Character c = DecodeUtf8At(text, at);
        out += text.substr(at, c.length);
        at += c.length;
        const FriBidiCharType type = fribidi_get_bidi_type(c.code_point);
        // Digits, punctuation and embedding controls leave the remembered direction as it was;
        // letters alone change it.
        if (FRIBIDI_IS_STRONG(type) && FRIBIDI_IS_LETTER(type)) last_right_to_left = FRIBIDI_IS_RTL(type);
    }
    return out;
}

ParagraphDirection DirectionOfParagraph(std::string_view paragraph) {
    const std::u32string points = DecodeUtf8CodePoints(paragraph);
    std::vector<FriBidiCharType> types(points.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(points.data()),
                           static_cast<FriBidiStrIndex>(points.size()), types.data());
    // Text without any directional letter counts as left to right.
    return fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size())) == FRIBIDI_PAR_RTL
               ? ParagraphDirection::kRightToLeft
               : ParagraphDirection::kLeftToRight;
}

ShapedLine ShapeLine(const std::vector<LineFace>& faces, std::string_view text, ParagraphDirection direction) {
    ShapedLine line;
    // The first face is required, and without it the line comes back empty. Empty text also gives
    // no glyphs, but its faces are already filled in.
    if (faces.empty() || faces.front().face == nullptr) return line;
    line.faces = faces;
    const std::u32string points = DecodeUtf8CodePoints(text);
    if (points.empty()) return line;
    const std::vector<FriBidiLevel> levels = EmbeddingLevels(points, direction, line.right_to_left);
    std::vector<TextRun> runs = LogicalRuns(faces, points, levels);
    ToVisualOrder(runs);
    // Visual order matters here, since each run starts at the width the runs before it have
    // reached.
    for (const TextRun& run : runs) ShapeRun(faces[run.face], run.face, points, run, line);
    return line;
}

// Gives the characters as seen from left to right and, for each logical character, its index in
// that string and whether it reads right to left.
SeenLine SeeLine(std::u32string_view line, ParagraphDirection paragraph) {
    SeenLine out;
    if (line.empty()) return out;
    const auto count = static_cast<FriBidiStrIndex>(line.size());
    std::vector<FriBidiChar> seen(line.size() + 1, 0);
    std::vector<FriBidiStrIndex> to_seen(line.size(), 0);
    std::vector<FriBidiLevel> levels(line.size(), 0);
    FriBidiParType direction = FriBidiDirection(paragraph);
    if (fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(line.data()), count, &direction, seen.data(),
                        to_seen.data(), nullptr, levels.data()) == 0) {
        // If FriBidi fails, the line is shown as stored, each character at its own index.
        out.seen = std::u32string(line);
        for (std::size_t i = 0; i < line.size(); ++i) out.seen_at.push_back(i);
        out.right_to_left.assign(line.size(), false);
        return out;
    }
    // A ligature stands in its second letter's place and leaves a filler in
    // its first's to keep the length; the filler is dropped and its letter
    // shown by the ligature beside it (on its left in a right-to-left run).
    std::vector<std::size_t> kept(line.size(), 0);
    for (FriBidiStrIndex i = 0; i < count; ++i) {
        // Counts the characters kept before this slot, which is the slot's new index once fillers
        // are gone.
        kept[i] = out.seen.size();
        if (seen[i] != FRIBIDI_CHAR_FILL) out.seen.push_back(static_cast<char32_t>(seen[i]));
    }
    for (FriBidiStrIndex i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(to_seen[i]);
        const bool filler = seen[at] == FRIBIDI_CHAR_FILL;
        // For lam and alef in a right-to-left line, the ligature is in slot 0 and the filler in
        // slot 1, so kept is 0 and 1. Alef maps to 0; lam lands on the filler and steps back from
        // 1 to 0, so both point at the ligature. The upper limit covers a filler at the very end,
        // whose index would lie past the last character.
        out.seen_at.push_back(
            std::min(filler && kept[at] > 0 && levels[i] % 2 == 1 ? kept[at] - 1 : kept[at], out.seen.size() - 1));
        out.right_to_left.push_back(levels[i] % 2 == 1);
    }
    return out;
}

std::u32string VisualCharacters(std::u32string_view line, ParagraphDirection paragraph) {
    // A direction mark has done its work once the line is ordered; a face
    // would draw it as a box.
    std::u32string seen = SeeLine(line, paragraph).seen;
    // Removing marks shifts the characters after them, so SeeLine's seen_at indices do not apply
    // to this result.
    seen.erase(
        std::remove_if(seen.begin(), seen.end(), [](char32_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }),
        seen.end());
    return seen;
}
