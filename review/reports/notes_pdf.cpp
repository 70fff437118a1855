#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <hpdf.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include "foundation/text.h"
#include "model/note_picture_kinds.h"
#include "review/reports/notes_files.h"
#include "review/reports/pdf_glyph_codes.h"
#include "review/reports/pdf_glyph_parts.h"
#include "review/reports/pdf_shaped_letters.h"
#include "review/reports/pdf_text.h"
#include "review/reports/pdf_text_order.h"
#include "review/reports/pdf_to_unicode.h"
#include "ui/face_lookup.h"
#include "ui/fonts_files.h"
#include "ui/shaped_line.h"

namespace {

using nlohmann::json;

constexpr float kLeft = 36.0f;
constexpr float kBottom = 36.0f;
constexpr float kGap = 12.0f;
constexpr float kCaptionBand = 14.0f;
constexpr float kMinPictureHeight = 90.0f;

struct PdfNotesDoc {
    HPDF_Doc doc = nullptr;
    HPDF_STATUS error = 0;
    // The main face, embedded (as every face) for the characters used only.
    std::string main_path, bold_path;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
    // The main face's two files (regular, bold), read for the glyphs of the
    // characters past U+FFFF; null until needed.
    std::unique_ptr<RasterFace> main_files[2];
    // Faces for what the main face lacks, in the order first needed; null
    // until loaded, the regular face where one would not load.
    std::vector<CoveringFace> others;
    std::vector<HPDF_Font> other_fonts;
    // For the scripts set as glyphs: each other face's shaper, null until
    // needed. Per font, the codes its shaped glyphs took and what its joined
    // forms read back as.
    std::vector<std::unique_ptr<RasterFace>> shapers;
    std::map<HPDF_Font, PdfGlyphCodes> glyph_codes;
    HPDF_Page page = nullptr;
    std::string page_title;
    float width = 0, height = 0, y = 0;
};

struct PdfPicture {
    HPDF_Image image = nullptr;
    std::string caption;
    std::string note;
};

void KeepFirstError(HPDF_STATUS error, HPDF_STATUS, void* user) {
    auto* doc = static_cast<PdfNotesDoc*>(user);
    if (doc->error == 0) doc->error = error;
}

// Runs a library call that may fail without failing the document.
template <typename Call>
auto Tolerated(PdfNotesDoc& d, Call call) {
    const HPDF_STATUS before = d.error;
    auto result = call();
    if (d.error != before) {
        HPDF_ResetError(d.doc);
        d.error = before;
    }
    return result;
}

// A TrueType face embedded with UTF-8 text; null when it does not load.
HPDF_Font LoadUtf8Face(PdfNotesDoc& d, const std::string& path, int index) {
    if (path.empty()) return nullptr;
    return Tolerated(d, [&]() -> HPDF_Font {
        const bool collection = path.size() > 4 && ToLowerAscii(path.substr(path.size() - 4)) == ".ttc";
        const char* name = collection
                               ? HPDF_LoadTTFontFromFile2(d.doc, path.c_str(), static_cast<HPDF_UINT>(index), HPDF_TRUE)
                               : HPDF_LoadTTFontFromFile(d.doc, path.c_str(), HPDF_TRUE);
        HPDF_Font font = name != nullptr ? HPDF_GetFont(d.doc, name, "UTF-8") : nullptr;
        if (font != nullptr) ReplaceToUnicodeMap(d.doc, font);
        return font;
    });
}

int32_t PdfFaceOf(PdfNotesDoc& d, char32_t c) {
    if (FaceHolds(d.main_path, c)) return 0;
    const std::optional<CoveringFace> face = FaceCovering(c, FaceOutlines::kTrueTypeOnly);
    if (!face) return -1;
    const auto known = std::find(d.others.begin(), d.others.end(), *face);
    if (known != d.others.end()) return static_cast<int32_t>(known - d.others.begin()) + 1;
    d.others.push_back(*face);
    d.other_fonts.push_back(nullptr);
    d.shapers.emplace_back();
    return static_cast<int32_t>(d.others.size());
}

std::vector<PdfGlyph> ItemsOf(PdfNotesDoc& d, const std::string& text) {
    return PdfGlyphItems(text, [&d](char32_t c) { return PdfFaceOf(d, c); });
}

HPDF_Font PdfFontOf(PdfNotesDoc& d, const PdfGlyph& item, bool bold) {
    if (item.face <= 0) return bold ? d.bold : d.regular;
    const std::size_t i = static_cast<std::size_t>(item.face - 1);
    if (d.other_fonts[i] == nullptr) {
        d.other_fonts[i] = LoadUtf8Face(d, d.others[i].path, d.others[i].index);
        if (d.other_fonts[i] == nullptr) d.other_fonts[i] = d.regular;
    }
    return d.other_fonts[i];
}

// The direction of the paragraph the item at `at` stands in, from the item
// `from` on: a wrapped line is read in its paragraph's direction.
ParagraphDirection DirectionAt(const std::vector<PdfGlyph>& items, std::size_t from, std::size_t at) {
    std::size_t start = at;
    while (start > from && !items[start - 1].line_break) --start;
    std::string paragraph;
    for (std::size_t i = start; i < items.size() && !items[i].line_break; ++i) paragraph += items[i].bytes;
    return DirectionOfParagraph(paragraph);
}

// A line laid out as it is drawn: pieces of characters set as their face's
// character map draws them, and glyphs a shaper picked.
struct PdfPiece {
    HPDF_Font font = nullptr;
    float x = 0, y = 0;  // from the line's start on its baseline, y upwards
    std::string text;    // characters in UTF-8; empty for a shaped glyph
    uint16_t glyph = 0;
    int advance = 0;         // the glyph's width, thousandths of an em
    std::u32string letters;  // what the glyph reads back as
    // A cluster drawn in more glyphs than it has letters (Thai's sara am as
    // two) has a glyph that reads as a joiner, which a search would trip
    // on: its first glyph opens a span read as the cluster's letters
    // instead, its last glyph closes it.
    std::u32string span_letters;
    bool span_end = false;
    std::size_t typed_at = 0;  // the first of its letters typed: pieces are written in that order
    bool reversed = false;     // its characters stand in the reverse of their typed order
};

struct PdfLine {
    std::vector<PdfPiece> pieces;
    float width = 0;
};

float CharactersWidth(HPDF_Font font, const std::string& bytes, float size) {
    const HPDF_TextWidth width = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                                     static_cast<HPDF_UINT>(bytes.size()));
    return static_cast<float>(width.width) * size / 1000.0f;
}

const RasterFace* ShaperOf(PdfNotesDoc& d, std::size_t other) {
    if (d.shapers[other] == nullptr) d.shapers[other] = RasterFace::Load(d.others[other].path, d.others[other].index);
    return d.shapers[other].get();
}

// The shaped glyphs from `pieces[first]` on, one a glyph of `line`: each
// cluster with a glyph that reads as a joiner is made a span read as its letters.
void MarkSpansOfSurplusGlyphs(std::vector<PdfPiece>& pieces, std::size_t first, const ShapedLine& line) {
    for (std::size_t start = 0; start < line.glyphs.size();) {
        std::size_t end = start;
        std::u32string letters;
        bool surplus = false;
        for (; end < line.glyphs.size() && line.glyphs[end].cluster == line.glyphs[start].cluster; ++end) {
            const std::u32string& read = pieces[first + end].letters;
            surplus = surplus || read == U"\u200D";
            if (read != U"\u200D") letters += read;
        }
        if (surplus && !letters.empty()) {
            pieces[first + start].span_letters = letters;
            pieces[first + end - 1].span_end = true;
        }
        start = end;
    }
}

// The file of the face `face` that `font` draws, null when it does not
// load (or the face stands in for another that did not).
const RasterFace* FaceFileOf(PdfNotesDoc& d, int32_t face, HPDF_Font font) {
    if (face > 0) return font == d.regular ? nullptr : ShaperOf(d, static_cast<std::size_t>(face - 1));
    const bool bold = font == d.bold && !d.bold_path.empty();
    std::unique_ptr<RasterFace>& file = d.main_files[bold ? 1 : 0];
    if (file == nullptr) file = RasterFace::Load(bold ? d.bold_path : d.main_path);
    return file.get();
}

// A character past U+FFFF (an emoji, an ideograph of the later planes), which
// the faces' two-byte codes cannot name, laid out as its glyph: it takes a
// code of its own that reads back as the letters typed for it. False
// (nothing laid out) when its face's file has no glyph for it.
bool LayOutWideCharacter(PdfNotesDoc& d, int32_t face, HPDF_Font font, char32_t c, const std::u32string& letters,
                         float size, PdfLine& out) {
    const RasterFace* file = FaceFileOf(d, face, font);
    const int glyph = file != nullptr ? stbtt_FindGlyphIndex(&file->Info(), static_cast<int>(c)) : 0;
    if (glyph <= 0) return false;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&file->Info(), glyph, &advance, &bearing);
    PdfPiece& piece = out.pieces.emplace_back();
    piece.font = font;
    piece.x = out.width;
    piece.glyph = static_cast<uint16_t>(glyph);
    piece.advance =
        static_cast<int>(std::lround(advance * stbtt_ScaleForMappingEmToPixels(&file->Info(), 1.0f) * 1000.0f));
    piece.letters = letters;
    out.width += static_cast<float>(piece.advance) * size / 1000.0f;
    return true;
}

// Lays out `letters` of the other face `other` as the glyphs its shaper
// picks, after what `out` holds; false (nothing laid out) without a shaper.
bool LayOutGlyphs(PdfNotesDoc& d, std::size_t other, HPDF_Font font, const std::u32string& letters, float size,
                  PdfLine& out) {
    const RasterFace* shaper = ShaperOf(d, other);
    if (shaper == nullptr) return false;
    const float per_unit = stbtt_ScaleForMappingEmToPixels(&shaper->Info(), 1.0f);
    std::string text;
    for (const char32_t c : letters) AppendUtf8(text, c);
    const ShapedLine line = ShapeLine({{shaper, per_unit * size}}, text, ParagraphDirection::kLeftToRight);
    const std::vector<std::u32string> read = LettersOfGlyphs(line, letters);
    for (std::size_t k = 0; k < line.glyphs.size(); ++k) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&shaper->Info(), line.glyphs[k].glyph, &advance, &bearing);
        PdfPiece& piece = out.pieces.emplace_back();
        piece.font = font;
        piece.x = out.width + line.glyphs[k].x;
        piece.y = -line.glyphs[k].y;
        piece.glyph = static_cast<uint16_t>(line.glyphs[k].glyph);
        piece.advance = static_cast<int>(std::lround(advance * per_unit * 1000.0f));
        piece.letters = read[k];
    }
    MarkSpansOfSurplusGlyphs(out.pieces, out.pieces.size() - line.glyphs.size(), line);
    out.width += line.width;
    return true;
}

// The items `from` to `to` as one line is drawn: right-to-left runs turned,
// Arabic letters joined, each character in the face that holds it and the
// scripts that take their forms from their neighbours shaped. Measuring a
// line and drawing it read this one result, so a line fitted to a width is
// drawn at that width.
PdfLine LayOutLine(PdfNotesDoc& d, const std::vector<PdfGlyph>& logical_items, std::size_t from, std::size_t to,
                   float size, bool bold, ParagraphDirection direction = ParagraphDirection::kOfItsText) {
    PdfLine out;
    std::u32string typed;
    for (std::size_t i = from; i < to; ++i) typed += DecodeUtf8CodePoints(logical_items[i].bytes);
    if (typed.empty()) return out;
    const SeenLine seen = SeeLine(typed, direction);
    // Per character seen, the letters typed for it. A reader spreads a
    // ligature's letters over its width and, in a word read right to left,
    // takes them from the right: lam with alef keeps them in the order seen.
    const std::size_t count = seen.seen.size();
    std::vector<std::u32string> typed_as(count);
    for (std::size_t t = 0; t < typed.size() && t < seen.seen_at.size(); ++t) {
        std::u32string& letters = typed_as[seen.seen_at[t]];
        letters.insert(seen.right_to_left[t] ? letters.begin() : letters.end(), typed[t]);
    }
    std::string seen_text;
    for (const char32_t c : seen.seen) AppendUtf8(seen_text, c);
    const std::vector<PdfGlyph> items = ItemsOf(d, seen_text);
    if (items.size() != count) return out;
    const std::vector<SeenRun> runs = SeenRuns(seen, typed);
    const std::vector<std::size_t> typed_of_seen = FirstTypedOfSeen(seen);
    const auto wide = [&seen](std::size_t k) { return seen.seen[k] > 0xFFFF; };
    std::size_t i = 0;
    while (i < count) {
        const HPDF_Font font = PdfFontOf(d, items[i], bold);
        const std::size_t start = i;
        // A character past U+FFFF stands alone; the others go in runs of one face.
        if (wide(i)) ++i;
        while (i < count && !wide(start) && !wide(i) && PdfFontOf(d, items[i], bold) == font) ++i;
        for (std::size_t k = start; k < i; ++k)
            if (IsJoinedForm(seen.seen[k])) d.glyph_codes[font].ReadAs(seen.seen[k], typed_as[k]);
        const std::u32string letters = seen.seen.substr(start, i - start);
        const int32_t face = items[start].face;
        const auto first_typed = [&](std::size_t from, std::size_t to) {
            return *std::min_element(typed_of_seen.begin() + from, typed_of_seen.begin() + to);
        };
        const std::size_t shaped_from = out.pieces.size();
        if (wide(start) && LayOutWideCharacter(d, face, font, seen.seen[start], typed_as[start], size, out)) {
            out.pieces.back().typed_at = first_typed(start, i);
            continue;
        }
        if (face > 0 && font != d.regular && HoldsShapedScript(letters) &&
            LayOutGlyphs(d, static_cast<std::size_t>(face - 1), font, letters, size, out)) {
            for (std::size_t k = shaped_from; k < out.pieces.size(); ++k)
                out.pieces[k].typed_at = first_typed(start, i);
            continue;
        }
        // Each piece starts where the characters before it end, measured
        // together as one string would set them.
        const float run_x = out.width;
        std::string before;
        for (const SeenRun& run : runs) {
            const std::size_t from = std::max(run.from, start), to = std::min(run.to, i);
            if (from >= to) continue;
            PdfPiece& piece = out.pieces.emplace_back();
            piece.font = font;
            piece.x = run_x + CharactersWidth(font, before, size);
            piece.typed_at = first_typed(from, to);
            piece.reversed = run.reversed;
            // Its text reads as the brackets typed, its glyphs as they are seen.
            for (std::size_t k = from; k < to && run.mirrors; ++k) piece.span_letters += typed_as[k];
            piece.span_end = run.mirrors;
            for (std::size_t k = from; k < to; ++k) piece.text += items[k].bytes;
            before += piece.text;
        }
        out.width = run_x + CharactersWidth(font, before, size);
    }
    return out;
}

// Opens a marked span whose text reads as `letters` whatever its glyphs
// read as; the library has no call for one, so it goes into the page's
// content as written.
void WriteSpanStart(HPDF_Page page, const std::u32string& letters) {
    std::string utf8;
    for (const char32_t c : letters) AppendUtf8(utf8, c);
    std::string operators = "/Span <</ActualText <";
    for (const char byte : PdfInfoText(utf8)) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        operators += kHex[static_cast<unsigned char>(byte) >> 4];
        operators += kHex[static_cast<unsigned char>(byte) & 15];
    }
    operators += ">>> BDC\n";
    HPDF_Stream_WriteStr(static_cast<HPDF_PageAttr>(page->attr)->stream, operators.c_str());
}

// Draws the line's pieces where they are seen, written in the order typed;
// a reversed piece is marked so, for the readers that put it back.
void DrawLaidOut(PdfNotesDoc& d, const PdfLine& line, float x, float y, float size) {
    if (line.pieces.empty()) return;
    std::vector<const PdfPiece*> typed_order;
    for (const PdfPiece& piece : line.pieces) typed_order.push_back(&piece);
    std::stable_sort(typed_order.begin(), typed_order.end(),
                     [](const PdfPiece* a, const PdfPiece* b) { return a->typed_at < b->typed_at; });
    HPDF_Stream content = static_cast<HPDF_PageAttr>(d.page->attr)->stream;
    HPDF_Page_BeginText(d.page);
    HPDF_Font current = nullptr;
    for (const PdfPiece* written : typed_order) {
        const PdfPiece& piece = *written;
        if (piece.font != current) HPDF_Page_SetFontAndSize(d.page, current = piece.font, size);
        std::string text = piece.text;
        if (text.empty()) {
            // Once the glyph codes are spent the letters stand unjoined.
            const uint16_t code = d.glyph_codes[piece.font].CodeOf(piece.glyph, piece.letters, piece.advance);
            for (const char32_t c : code != 0 ? std::u32string(1, code) : piece.letters) AppendUtf8(text, c);
        }
        if (!piece.span_letters.empty()) WriteSpanStart(d.page, piece.span_letters);
        if (piece.reversed) HPDF_Stream_WriteStr(content, "/ReversedChars BMC\n");
        HPDF_Page_SetTextMatrix(d.page, 1, 0, 0, 1, x + piece.x, y + piece.y);
        HPDF_Page_ShowText(d.page, text.c_str());
        if (piece.reversed) HPDF_Stream_WriteStr(content, "EMC\n");
        if (piece.span_end) HPDF_Stream_WriteStr(content, "EMC\n");
    }
    HPDF_Page_EndText(d.page);
}

void DrawLine(PdfNotesDoc& d, const std::string& text, float x, float y, float size, bool bold) {
    const std::vector<PdfGlyph> items = ItemsOf(d, text);
    const PdfLine line = LayOutLine(d, items, 0, items.size(), size, bold);
    DrawLaidOut(d, line, x, y, size);
}

float PdfNewPage(PdfNotesDoc& d) {
    d.page = HPDF_AddPage(d.doc);
    HPDF_Page_SetSize(d.page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
    d.width = HPDF_Page_GetWidth(d.page);
    d.height = HPDF_Page_GetHeight(d.page);
    HPDF_Page_SetRGBFill(d.page, 0.45f, 0.45f, 0.45f);
    DrawLine(d, d.page_title, kLeft, d.height - 36.0f - 9.0f, 9.0f, false);
    HPDF_Page_SetRGBFill(d.page, 0.13f, 0.13f, 0.13f);
    d.y = d.height - 36.0f - 24.0f;
    return d.y;
}

float PdfShotHeading(PdfNotesDoc& d, const std::string& text) {
    d.y -= 20.0f;
    DrawLine(d, text, kLeft, d.y, 16.0f, true);
    d.y -= 6.0f;
    return d.y;
}

void ContinuationPage(PdfNotesDoc& d, const std::string& name) {
    PdfNewPage(d);
    PdfShotHeading(d, name + " (continued)");
}

// A text block being cut into lines: a bold prefix, then the body, whose
// paragraph now being set is read in `direction`.
struct PdfBlockText {
    std::vector<PdfGlyph> items;
    std::size_t prefix = 0;  // the items of the prefix
    float width = 0, size = 0;
    ParagraphDirection direction = ParagraphDirection::kLeftToRight;
};

// A line of a text block: its part of the prefix, then the rest.
struct PdfBlockLine {
    PdfLine bold, rest;
    float Width() const { return bold.width + rest.width; }
};

// The prefix is read in its paragraph's direction too: in a right-to-left
// note an author's "Ana: " stands first, at the right, its colon towards the note.
PdfBlockLine LayOutBlockLine(PdfNotesDoc& d, const PdfBlockText& block, std::size_t from, std::size_t to) {
    const std::size_t split = std::clamp(block.prefix, from, to);
    return {LayOutLine(d, block.items, from, split, block.size, true, block.direction),
            LayOutLine(d, block.items, split, to, block.size, false, block.direction)};
}

// Draws a line of a block whose left edge is `x`: a right-to-left
// paragraph's lines end at the right margin, its prefix read first there.
void DrawBlockLine(PdfNotesDoc& d, const PdfBlockText& block, const PdfBlockLine& line, float x) {
    if (block.direction == ParagraphDirection::kRightToLeft) {
        const float right = x + block.width;
        DrawLaidOut(d, line.bold, right - line.bold.width, d.y, block.size);
        DrawLaidOut(d, line.rest, right - line.Width(), d.y, block.size);
        return;
    }
    DrawLaidOut(d, line.bold, x, d.y, block.size);
    DrawLaidOut(d, line.rest, x + line.bold.width, d.y, block.size);
}

// `to` without the blanks it ends in: they are not drawn, nor measured.
std::size_t InkEnd(const std::vector<PdfGlyph>& items, std::size_t from, std::size_t to) {
    while (to > from && items[to - 1].blank) --to;
    return to;
}

// How far a line from `from` may reach: where its letters set one by one
// come to three times the width (joining and shaping never narrow a run to
// a third) or its paragraph ends. A long paragraph is then never laid out
// whole for each of its lines.
std::size_t PdfLineReach(PdfNotesDoc& d, const PdfBlockText& block, std::size_t from) {
    const std::vector<PdfGlyph>& items = block.items;
    float letters = 0.0f;
    std::size_t reach = from;
    for (; reach < items.size() && !items[reach].line_break && letters <= 3.0f * block.width; ++reach)
        letters += CharactersWidth(PdfFontOf(d, items[reach], reach < block.prefix), items[reach].bytes, block.size);
    return reach;
}

// The places from `from` (exclusive) to `reach` (inclusive) where a word
// longer than a line may be cut: between what is drawn as one, never inside.
std::vector<std::size_t> PdfWordCuts(const std::vector<PdfGlyph>& items, std::size_t from, std::size_t reach) {
    std::u32string letters;  // one an item, as the items hold one character each
    for (std::size_t j = from; j <= reach && j < items.size(); ++j)
        letters += items[j].line_break ? U'\n' : DecodeUtf8CodePoints(items[j].bytes).front();
    std::vector<std::size_t> cuts;
    for (std::size_t j = from + 1; j <= reach; ++j)
        if (MayCutBefore(letters, j - from)) cuts.push_back(j);
    if (cuts.empty()) cuts.push_back(reach);
    return cuts;
}

// Where the line from `from` ends: after the last word that fits the width
// as drawn, or, for a word longer than the line, after as many of its
// clusters as fit (one at least).
std::size_t PdfLineEnd(PdfNotesDoc& d, const PdfBlockText& block, std::size_t from) {
    const std::vector<PdfGlyph>& items = block.items;
    if (items[from].line_break) return from;
    const std::size_t n = items.size(), reach = PdfLineReach(d, block, from);
    const auto fits = [&](std::size_t to) {
        return LayOutBlockLine(d, block, from, InkEnd(items, from, to)).Width() <= block.width;
    };
    std::size_t fitting = from;
    for (std::size_t j = from + 1; j <= reach; ++j) {
        const bool paragraph_end = j == n || items[j].line_break;
        const bool may_break = items[j - 1].blank || items[j - 1].breaks_after;
        if (!paragraph_end && !may_break) continue;
        if (!fits(j)) break;
        fitting = j;
        if (paragraph_end) break;
    }
    if (fitting > from) return fitting;
    const std::vector<std::size_t> cuts = PdfWordCuts(items, from, reach);
    std::size_t most = 0, least_too_long = cuts.size();  // a run only widens as it grows
    while (most + 1 < least_too_long) {
        const std::size_t middle = most + (least_too_long - most) / 2;
        (fits(cuts[middle]) ? most : least_too_long) = middle;
    }
    return cuts[most];
}

void PdfTextBlock(PdfNotesDoc& d, const std::string& prefix, const std::string& body, float x, float width, float size,
                  const std::string& name) {
    PdfBlockText block{ItemsOf(d, prefix), 0, width, size};
    block.prefix = block.items.size();
    const std::vector<PdfGlyph> body_items = ItemsOf(d, body);
    block.items.insert(block.items.end(), body_items.begin(), body_items.end());
    const std::vector<PdfGlyph>& items = block.items;
    const std::size_t n = items.size();
    const float line_height = 1.35f * size;
    for (std::size_t i = 0; i < n;) {
        if (i == 0 || items[i - 1].line_break)
            block.direction = DirectionAt(items, block.prefix, std::max(block.prefix, i));
        const std::size_t end = PdfLineEnd(d, block, i);
        const PdfBlockLine line = LayOutBlockLine(d, block, i, InkEnd(items, i, end));
        if (d.y - line_height < kBottom) ContinuationPage(d, name);
        d.y -= line_height;
        DrawBlockLine(d, block, line, x);
        i = end < n && items[end].line_break ? end + 1 : end;
        while (i < n && i != 0 && !items[i - 1].line_break && items[i].blank) ++i;
    }
}

PdfPicture PdfNoteImage(PdfNotesDoc& d, const NotesPictureLoader& loader, const std::string& file,
                        const std::string& caption) {
    PdfPicture picture{nullptr, caption, "missing"};
    std::string bytes;
    if (!IsPlainFileName(file) || !loader || !loader(file, bytes) || bytes.empty()) return picture;
    const NotePictureKind* kind = NotePictureKindOfFileName(file);
    const NotePdfImage drawn = kind != nullptr ? kind->pdf : NotePdfImage::kNotShown;
    if (drawn == NotePdfImage::kNotShown) {
        picture.note = file + " (not shown in a PDF)";
        return picture;
    }
    // Measured from its header first: a picture too large never reaches the library.
    if (!NotePictureFits(bytes)) return picture;
    const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
    const auto size = static_cast<HPDF_UINT>(bytes.size());
    picture.image = Tolerated(d, [&] {
        return drawn == NotePdfImage::kJpeg ? HPDF_LoadJpegImageFromMem(d.doc, data, size)
                                            : HPDF_LoadPngImageFromMem(d.doc, data, size);
    });
    if (picture.image != nullptr) picture.note.clear();
    return picture;
}

void PdfShotBlock(PdfNotesDoc& d, const std::vector<PdfPicture>& pictures, const std::string& name) {
    const float w = d.width - 72.0f;
    std::size_t k = 0;
    while (k < pictures.size()) {
        float h_left = d.y - 8.0f - kBottom;
        if (h_left < 104.0f) {
            ContinuationPage(d, name);
            h_left = d.y - 8.0f - kBottom;
        }
        const std::size_t left = pictures.size() - k;
        std::size_t columns = 1, rows = 1;
        float best = 0.0f;
        for (std::size_t c = 1; c <= left; ++c) {
            const std::size_t r = (left + c - 1) / c;
            const float h =
                std::min((w - (c - 1) * kGap) / c * 9.0f / 16.0f, (h_left - (r - 1) * kGap) / r - kCaptionBand);
            if (h > best) {
                best = h;
                columns = c;
                rows = r;
            }
        }
        float h = best;
        if (h < kMinPictureHeight) {
            h = kMinPictureHeight;
            columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((w + kGap) / 172.0f)));
            rows = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((h_left + kGap) / 116.0f)));
        }
        const float cell = (w - (columns - 1) * kGap) / columns;
        float top = d.y - 8.0f;
        for (std::size_t row = 0; row < rows && k < pictures.size(); ++row) {
            for (std::size_t col = 0; col < columns && k < pictures.size(); ++col, ++k) {
                const PdfPicture& picture = pictures[k];
                const float x = kLeft + col * (cell + kGap);
                const float iw = picture.image ? HPDF_Image_GetWidth(picture.image) : 0.0f;
                const float ih = picture.image ? HPDF_Image_GetHeight(picture.image) : 0.0f;
                if (iw > 0 && ih > 0) {
                    const float s = std::min(cell / iw, h / ih);
                    if (s > 0) HPDF_Page_DrawImage(d.page, picture.image, x, top - ih * s, iw * s, ih * s);
                } else {
                    DrawLine(d, picture.note, x, top - 14.0f, 10.0f, false);
                }
                DrawLine(d, picture.caption, x, top - h - 11.0f, 9.0f, false);
            }
            top -= h + kCaptionBand + kGap;
        }
        d.y = top;
    }
}

void WritePdfShot(PdfNotesDoc& d, const json& shot, const NotesPictureLoader& loader) {
    static constexpr std::array<std::array<float, 3>, 3> kPill = {
        {{1.0f, 0.878f, 0.698f}, {0.784f, 0.902f, 0.788f}, {1.0f, 0.804f, 0.824f}}};
    const std::string name = ShotText(shot, "name"), status = ShotText(shot, "status");
    PdfNewPage(d);
    PdfShotHeading(d, name);
    const std::size_t index = status == "Approved" ? 1 : status == "Not Approved" ? 2 : 0;
    const std::string caption = status.empty() ? "Pending" : status;
    const std::vector<PdfGlyph> caption_items = ItemsOf(d, caption);
    const float pill = LayOutLine(d, caption_items, 0, caption_items.size(), 10.0f, true).width;
    d.y -= 18.0f;
    HPDF_Page_SetRGBFill(d.page, kPill[index][0], kPill[index][1], kPill[index][2]);
    HPDF_Page_Rectangle(d.page, kLeft, d.y - 4.0f, pill + 12.0f, 16.0f);
    HPDF_Page_Fill(d.page);
    HPDF_Page_SetRGBFill(d.page, 0.13f, 0.13f, 0.13f);
    DrawLine(d, caption, 42.0f, d.y, 10.0f, true);
    const std::string decided = ShotText(shot, "decided_by");
    if (!decided.empty()) {
        HPDF_Page_SetRGBFill(d.page, 0.4f, 0.4f, 0.4f);
        DrawLine(d, decided, kLeft + pill + 24.0f, d.y, 10.0f, false);
        HPDF_Page_SetRGBFill(d.page, 0.13f, 0.13f, 0.13f);
    }
    d.y -= 6.0f;
    const float usable = d.width - 72.0f;
    const std::string note = ShotText(shot, "note");
    if (!note.empty()) {
        const std::string range = ShotRangeText(shot);
        PdfTextBlock(d, range.empty() ? "" : range + " \xC2\xB7 ", note, kLeft, usable, 11.0f, name);
        d.y -= 6.0f;
    }
    if (shot.contains("guest_notes") && shot["guest_notes"].is_array())
        for (const json& guest : shot["guest_notes"])
            if (guest.is_object() && !ShotText(guest, "text").empty()) {
                PdfTextBlock(d, ShotText(guest, "author") + ": ", ShotText(guest, "text"), kLeft, usable, 11.0f, name);
                d.y -= 6.0f;
            }
    std::vector<PdfPicture> pictures;
    if (shot.contains("attachments") && shot["attachments"].is_array())
        for (const json& image : shot["attachments"])
            if (image.is_object())
                pictures.push_back(PdfNoteImage(d, loader, ShotText(image, "image"), ShotText(image, "name")));
    if (shot.contains("frames") && shot["frames"].is_array())
        for (const json& frame : shot["frames"])
            if (frame.is_object()) {
                const int64_t display = ShotInteger(frame, "display_frame", ShotInteger(frame, "frame", 0));
                pictures.push_back(
                    PdfNoteImage(d, loader, ShotText(frame, "image"), "Frame " + std::to_string(display)));
            }
    PdfShotBlock(d, pictures, name);
}

std::string SavedBytes(PdfNotesDoc& d) {
    std::string bytes;
    for (const auto& font_codes : d.glyph_codes)
        Tolerated(d, [&] { return font_codes.second.WriteInto(d.doc, font_codes.first); });
    for (HPDF_Font font : {d.regular, d.bold}) KeepCompositeGlyphParts(font);
    for (HPDF_Font font : d.other_fonts) KeepCompositeGlyphParts(font);
    if (d.error != 0 || HPDF_SaveToStream(d.doc) != HPDF_OK || d.error != 0) return bytes;
    HPDF_UINT32 size = HPDF_GetStreamSize(d.doc);
    bytes.resize(size);
    const HPDF_STATUS read = HPDF_ReadFromStream(d.doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    if (read != HPDF_OK && read != HPDF_STREAM_EOF) return "";
    bytes.resize(size);
    return bytes;
}

}  // namespace

std::string WriteNotesPdf(const json& document, const NotesPictureLoader& loader, const NotesHtmlOptions& options) {
    PdfNotesDoc d;
    d.doc = HPDF_New(KeepFirstError, &d);
    if (d.doc == nullptr) return "";
    HPDF_SetCompressionMode(d.doc, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(d.doc);
    // DejaVu Sans holds Latin, Greek, Cyrillic and the check mark; a system
    // without it takes the first TrueType face fontconfig has for Latin.
    const std::string dejavu =
        FirstExistingFile(LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const std::optional<CoveringFace> latin = FaceCovering('A', FaceOutlines::kTrueTypeOnly);
    d.main_path = !dejavu.empty() ? dejavu : latin ? latin->path : "";
    d.regular = LoadUtf8Face(d, d.main_path, 0);
    d.bold_path = FirstExistingFile(LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    d.bold = LoadUtf8Face(d, d.bold_path, 0);
    if (d.bold == nullptr) {
        d.bold = d.regular;
        d.bold_path.clear();
    }
    if (d.regular == nullptr) {
        HPDF_Free(d.doc);
        return "";  // no face to write text with
    }
    d.page_title = NotesPageTitle(options);
    HPDF_SetInfoAttr(d.doc, HPDF_INFO_CREATOR, "Dovrane Review");
    SetPdfInfoTitle(d.doc, d.page_title);
    if (document.is_object() && document.contains("shots") && document["shots"].is_array())
        for (const json& shot : document["shots"])
            if (shot.is_object() && d.error == 0) WritePdfShot(d, shot, loader);
    if (d.page == nullptr) {
        PdfNewPage(d);
        PdfShotHeading(d, "No shot");
    }
    std::string bytes = SavedBytes(d);
    HPDF_Free(d.doc);
    return bytes;
}
