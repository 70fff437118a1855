#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <hpdf.h>
#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include "foundation/text.h"
#include "review/reports/notes_files.h"
#include "review/reports/pdf_glyph_codes.h"
#include "review/reports/pdf_glyph_parts.h"
#include "review/reports/pdf_text.h"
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
    std::string main_path;
    HPDF_Font regular = nullptr;
    HPDF_Font bold = nullptr;
    // Faces for what the main face lacks, in the order first needed; null
    // until loaded, the regular face where one would not load.
    std::vector<CoveringFace> others;
    std::vector<HPDF_Font> other_fonts;
    // For the scripts set as glyphs: each other face's shaper, null until
    // needed, and the codes its glyphs took.
    std::vector<std::unique_ptr<RasterFace>> shapers;
    std::vector<PdfGlyphCodes> glyph_codes;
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
    d.glyph_codes.emplace_back();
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

float ItemWidth(PdfNotesDoc& d, const PdfGlyph& item, bool bold, float size) {
    if (item.bytes.empty()) return 0.0f;
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(PdfFontOf(d, item, bold), reinterpret_cast<const HPDF_BYTE*>(item.bytes.data()),
                            static_cast<HPDF_UINT>(item.bytes.size()));
    return static_cast<float>(width.width) * size / 1000.0f;
}

// A line's items in the order they are seen, right-to-left runs turned and
// Arabic letters joined (VisualCharacters), each in the face that holds it.
std::vector<PdfGlyph> SeenItems(PdfNotesDoc& d, const std::vector<PdfGlyph>& items, std::size_t from, std::size_t to,
                                ParagraphDirection direction) {
    std::string logical;
    for (std::size_t i = from; i < to; ++i) logical += items[i].bytes;
    std::string seen;
    for (const char32_t c : VisualCharacters(DecodeUtf8CodePoints(logical), direction)) AppendUtf8(seen, c);
    return ItemsOf(d, seen);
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

// Letters of the scripts whose vowel signs, conjuncts and marks take their
// form and place from their neighbours (Devanagari to Sinhala, Thai, Lao,
// Tibetan, Myanmar, Khmer): set one by one from the character map they
// would stand unjoined, the i sign after its consonant and the virama shown.
bool TakesFormFromNeighbours(char32_t c) {
    return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x17FF) || (c >= 0xA8E0 && c <= 0xA8FF);
}

bool HoldsShapedScript(const std::u32string& letters) {
    return std::any_of(letters.begin(), letters.end(), TakesFormFromNeighbours);
}

const RasterFace* ShaperOf(PdfNotesDoc& d, std::size_t other) {
    if (d.shapers[other] == nullptr) d.shapers[other] = RasterFace::Load(d.others[other].path, d.others[other].index);
    return d.shapers[other].get();
}

// The letters each glyph of a shaped run reads back as, in the order drawn:
// a cluster's letters go one a glyph, its last glyph taking what is left, so
// the glyphs read in turn give the cluster's letters in their typed order
// (the i sign drawn before its consonant reads as the consonant).
std::vector<std::u32string> LettersOfGlyphs(const ShapedLine& line, const std::u32string& letters) {
    std::vector<std::u32string> read(line.glyphs.size());
    for (std::size_t first = 0; first < line.glyphs.size();) {
        const std::size_t cluster = line.glyphs[first].cluster;
        std::size_t end = first, next = letters.size();
        while (end < line.glyphs.size() && line.glyphs[end].cluster == cluster) ++end;
        for (const ShapedGlyph& glyph : line.glyphs)
            if (glyph.cluster > cluster) next = std::min(next, glyph.cluster);
        for (std::size_t k = first, at = cluster; k < end; ++k) {
            const std::size_t take = k + 1 == end ? next - std::min(at, next) : at < next ? 1 : 0;
            read[k] = take > 0 ? letters.substr(at, take) : std::u32string(1, U'\u200D');  // a joiner reads as nothing
            at += take;
        }
        first = end;
    }
    return read;
}

// Draws `run` of the other face `other` as the glyphs its shaper picks, each
// at its place from `pen`; its width, or nothing when the run is set as
// characters instead (no shaper, or the glyph codes spent).
std::optional<float> PdfShowGlyphs(PdfNotesDoc& d, std::size_t other, const std::u32string& letters, float pen, float y,
                                   float size) {
    const RasterFace* shaper = ShaperOf(d, other);
    if (shaper == nullptr) return std::nullopt;
    const float per_unit = stbtt_ScaleForMappingEmToPixels(&shaper->Info(), 1.0f);
    std::string text;
    for (const char32_t c : letters) AppendUtf8(text, c);
    const ShapedLine line = ShapeLine({{shaper, per_unit * size}}, text, ParagraphDirection::kLeftToRight);
    const std::vector<std::u32string> read = LettersOfGlyphs(line, letters);
    std::vector<std::string> codes;
    for (std::size_t k = 0; k < line.glyphs.size(); ++k) {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&shaper->Info(), line.glyphs[k].glyph, &advance, &bearing);
        const uint16_t code = d.glyph_codes[other].CodeOf(static_cast<uint16_t>(line.glyphs[k].glyph), read[k],
                                                          static_cast<int>(std::lround(advance * per_unit * 1000.0f)));
        if (code == 0) return std::nullopt;
        AppendUtf8(codes.emplace_back(), code);
    }
    for (std::size_t k = 0; k < codes.size(); ++k) {
        HPDF_Page_SetTextMatrix(d.page, 1, 0, 0, 1, pen + line.glyphs[k].x, y - line.glyphs[k].y);
        HPDF_Page_ShowText(d.page, codes[k].c_str());
    }
    return line.width;
}

void PdfDrawRuns(PdfNotesDoc& d, const std::vector<PdfGlyph>& logical_items, std::size_t from, std::size_t to, float x,
                 float y, float size, bool bold, ParagraphDirection direction = ParagraphDirection::kOfItsText) {
    if (from >= to) return;
    const std::vector<PdfGlyph> items = SeenItems(d, logical_items, from, to, direction);
    HPDF_Page_BeginText(d.page);
    HPDF_Page_MoveTextPos(d.page, x, y);
    float pen = x;
    std::size_t i = 0;
    while (i < items.size()) {
        const HPDF_Font font = PdfFontOf(d, items[i], bold);
        const int32_t face = items[i].face;
        std::string run;
        while (i < items.size() && PdfFontOf(d, items[i], bold) == font) run += items[i++].bytes;
        if (run.empty()) continue;
        HPDF_Page_SetFontAndSize(d.page, font, size);
        const std::u32string letters = DecodeUtf8CodePoints(run);
        if (face > 0 && font != d.regular && HoldsShapedScript(letters)) {
            if (const std::optional<float> width =
                    PdfShowGlyphs(d, static_cast<std::size_t>(face - 1), letters, pen, y, size)) {
                pen += *width;
                HPDF_Page_SetTextMatrix(d.page, 1, 0, 0, 1, pen, y);
                continue;
            }
        }
        HPDF_Page_ShowText(d.page, run.c_str());
        pen += static_cast<float>(HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(run.data()),
                                                      static_cast<HPDF_UINT>(run.size()))
                                      .width) *
               size / 1000.0f;
    }
    HPDF_Page_EndText(d.page);
}

void DrawLine(PdfNotesDoc& d, const std::string& text, float x, float y, float size, bool bold) {
    const std::vector<PdfGlyph> items = ItemsOf(d, text);
    PdfDrawRuns(d, items, 0, items.size(), x, y, size, bold);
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

void PdfTextBlock(PdfNotesDoc& d, const std::string& prefix, const std::string& body, float x, float width, float size,
                  const std::string& name) {
    std::vector<PdfGlyph> items = ItemsOf(d, prefix);
    const std::size_t p = items.size();
    const std::vector<PdfGlyph> body_items = ItemsOf(d, body);
    items.insert(items.end(), body_items.begin(), body_items.end());
    const std::size_t n = items.size();
    std::size_t i = 0;
    const float line_height = 1.35f * size;
    while (i < n) {
        float line_width = 0.0f;
        std::size_t end = i, break_point = 0;
        for (std::size_t j = i; j < n; ++j) {
            end = j;
            if (items[j].line_break) break;
            line_width += ItemWidth(d, items[j], j < p, size);
            if (line_width > width && j > i) break;
            if (items[j].blank || items[j].breaks_after) break_point = j + 1;
            end = j + 1;
        }
        if (end < n && !items[end].line_break && break_point > i) end = break_point;
        if (d.y - line_height < kBottom) ContinuationPage(d, name);
        d.y -= line_height;
        const std::size_t m = std::min(end, std::max(p, i));
        float bold_width = 0.0f;
        for (std::size_t k = i; k < m; ++k) bold_width += ItemWidth(d, items[k], true, size);
        PdfDrawRuns(d, items, i, m, x, d.y, size, true);
        PdfDrawRuns(d, items, m, end, x + bold_width, d.y, size, false, DirectionAt(items, p, m));
        i = end < n && items[end].line_break ? end + 1 : end;
        while (i < n && i != 0 && !items[i - 1].line_break && items[i].blank) ++i;
    }
}

PdfPicture PdfNoteImage(PdfNotesDoc& d, const NotesPictureLoader& loader, const std::string& file,
                        const std::string& caption) {
    PdfPicture picture{nullptr, caption, "missing"};
    std::string bytes;
    if (!IsPlainFileName(file) || !loader || !loader(file, bytes) || bytes.empty()) return picture;
    const std::size_t dot = file.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : ToLowerAscii(file.substr(dot + 1));
    const bool jpeg = extension == "jpg" || extension == "jpeg", png = extension == "png";
    if (!jpeg && !png) {
        picture.note = file + " (not shown in a PDF)";
        return picture;
    }
    // Measured from its header first: a picture too large never reaches the library.
    if (!NotePictureFits(bytes)) return picture;
    const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
    const auto size = static_cast<HPDF_UINT>(bytes.size());
    picture.image = Tolerated(d, [&] {
        return jpeg ? HPDF_LoadJpegImageFromMem(d.doc, data, size) : HPDF_LoadPngImageFromMem(d.doc, data, size);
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
    float pill = 0.0f;
    for (const PdfGlyph& item : ItemsOf(d, caption)) pill += ItemWidth(d, item, true, 10.0f);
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
    for (std::size_t i = 0; i < d.other_fonts.size(); ++i)
        if (d.other_fonts[i] != nullptr && d.other_fonts[i] != d.regular)
            Tolerated(d, [&] { return d.glyph_codes[i].WriteInto(d.doc, d.other_fonts[i]); });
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

// The title as a hex string of its UTF-16 bytes: the library's own setter
// takes a C string, which ends at the first zero byte of UTF-16 and, with no
// encoder, writes one byte per character, turning other scripts into "?".
// The Info dictionary exists once the creator is set.
void SetInfoTitle(HPDF_Doc doc, const std::string& utf16) {
    if (doc->info == nullptr) return;
    HPDF_Binary title = HPDF_Binary_New(doc->mmgr, reinterpret_cast<HPDF_BYTE*>(const_cast<char*>(utf16.data())),
                                        static_cast<HPDF_UINT>(utf16.size()));
    if (title != nullptr) HPDF_Dict_Add(doc->info, "Title", title);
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
    d.bold = LoadUtf8Face(
        d, FirstExistingFile(LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")), 0);
    if (d.bold == nullptr) d.bold = d.regular;
    if (d.regular == nullptr) {
        HPDF_Free(d.doc);
        return "";  // no face to write text with
    }
    d.page_title = NotesPageTitle(options);
    HPDF_SetInfoAttr(d.doc, HPDF_INFO_CREATOR, "Dovrane Review");
    SetInfoTitle(d.doc, PdfInfoText(d.page_title));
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
