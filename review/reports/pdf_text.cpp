/*
 * Prepares UTF-8 text for two places in a PDF: PdfGlyphItems makes one item per kept character for
 * the page, and SetPdfInfoTitle stores the UTF-16BE bytes of PdfInfoText in the Info dictionary.
 */
#include "review/reports/pdf_text.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>

#include "foundation/text.h"

namespace {

// Ideographs, kana, Hangul and their punctuation: a line may end after any.
bool BreaksAfter(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF && !(c >= 0xD800 && c <= 0xF8FF); }

}  // namespace

std::vector<PdfGlyph> PdfGlyphItems(const std::string& text, const PdfFaceFinder& face_of) {
    std::vector<PdfGlyph> items;
    for (char32_t c : DecodeUtf8CodePoints(text)) {
        PdfGlyph item;
        if (c == 10) {
            item.line_break = true;
            items.push_back(item);
            continue;
        }
        // A tab becomes a space before the control filter, which would otherwise drop it. A
        // carriage return is dropped, so CR LF gives one line break.
        if (c == 9) c = 32;
        if (c < 32 || (c >= 127 && c <= 159)) continue;
        item.blank = c == 32;
        item.breaks_after = BreaksAfter(c);
        // ASCII takes the main face without asking the finder. With no finder, everything else
        // becomes "?".
        const int32_t face = c < 127 ? 0 : face_of ? face_of(c) : -1;
        if (face < 0) {
            item.bytes = "?";
            item.replaced = true;
        } else {
            item.face = face;
            AppendUtf8(item.bytes, c);
        }
        items.push_back(item);
    }
    return items;
}

std::string PdfInfoText(const std::string& text) {
    std::string bytes = "\xFE\xFF";
    const auto unit = [&bytes](uint32_t u) {
        bytes.push_back(static_cast<char>(u >> 8));
        bytes.push_back(static_cast<char>(u & 0xFF));
    };
    for (const char32_t c : DecodeUtf8CodePoints(text)) {
        if (c < 0x10000) {
            unit(c);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction: its top bits give 0xD83D, its low ten
            // bits 0xDE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

void SetPdfInfoTitle(HPDF_Doc doc, const std::string& text) {
    if (doc == nullptr || doc->info == nullptr) return;
    std::string utf16 = PdfInfoText(text);
    HPDF_Binary title =
        HPDF_Binary_New(doc->mmgr, reinterpret_cast<HPDF_BYTE*>(utf16.data()), static_cast<HPDF_UINT>(utf16.size()));
    if (title != nullptr) HPDF_Dict_Add(doc->info, "Title", title);
}
