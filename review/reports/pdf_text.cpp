#include "review/reports/pdf_text.h"

#include <array>
#include <mutex>

#include <hpdf.h>

#include "foundation/text.h"

namespace {

constexpr std::array<PdfCjkFont, 4> kCjkFonts = {{{"90ms-RKSJ-H", "MS-Gothic"},
                                                  {"GBK-EUC-H", "SimSun"},
                                                  {"ETen-B5-H", "MingLiU"},
                                                  {"KSCms-UHC-H", "Dotum"}}};

// Code points of Windows code page 1252's bytes 0x80..0x9F (0: unused).
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

using CodeTable = std::vector<uint16_t>;

void IgnoreErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

std::array<CodeTable, 4>& Tables() {
    static std::array<CodeTable, 4> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        HPDF_Doc doc = HPDF_New(IgnoreErrors, nullptr);
        if (doc == nullptr) return;
        HPDF_UseJPEncodings(doc);
        HPDF_UseCNSEncodings(doc);
        HPDF_UseCNTEncodings(doc);
        HPDF_UseKREncodings(doc);
        for (std::size_t script = 0; script < 4; ++script) {
            HPDF_Encoder encoder = HPDF_GetEncoder(doc, kCjkFonts[script].encoding);
            if (encoder == nullptr || HPDF_Encoder_GetType(encoder) != HPDF_ENCODER_TYPE_DOUBLE_BYTE) continue;
            CodeTable table(65536, 0);
            for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
                for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                    const unsigned code = lead * 256 + trail;
                    const HPDF_UNICODE unicode = HPDF_Encoder_GetUnicode(encoder, static_cast<HPDF_UINT16>(code));
                    if (unicode > 127 && unicode != 0xFFFF && table[unicode] == 0)
                        table[unicode] = static_cast<uint16_t>(code);
                }
            tables[script] = std::move(table);
        }
        HPDF_Free(doc);
    });
    return tables;
}

bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}
bool IsHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

int32_t Cp1252Byte(char32_t c) {
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<int32_t>(0x80 + i);
    return -1;
}

}  // namespace

const PdfCjkFont& PdfCjkFontOf(int32_t script) { return kCjkFonts[static_cast<std::size_t>(script - 1) % 4]; }

std::vector<PdfGlyph> PdfGlyphItems(const std::string& text, const PdfCodeFunction& code_of) {
    const std::u32string points = DecodeUtf8CodePoints(text);
    std::array<int32_t, 4> order = {2, 3, 1, 4};
    bool kana = false, hangul = false;
    for (char32_t c : points) {
        kana = kana || IsKana(c);
        hangul = hangul || IsHangul(c);
    }
    if (kana) order = {1, 2, 3, 4};
    else if (hangul) order = {4, 1, 2, 3};
    std::vector<PdfGlyph> items;
    for (char32_t c : points) {
        PdfGlyph item;
        if (c == 10) {
            item.line_break = true;
            items.push_back(item);
            continue;
        }
        if (c == 9) c = 32;
        if (c < 32 || (c >= 127 && c <= 159)) continue;
        item.blank = c == 32;
        if ((c <= 126) || (c >= 160 && c <= 255)) {
            item.bytes = std::string(1, static_cast<char>(c));
        } else if (const int32_t byte = Cp1252Byte(c); byte >= 0) {
            item.bytes = std::string(1, static_cast<char>(byte));
        } else {
            for (int32_t script : order) {
                const int32_t code = code_of ? code_of(script, c) : -1;
                if (code < 0) continue;
                item.script = script;
                item.bytes = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
                break;
            }
            if (item.bytes.empty()) {
                item.bytes = "?";
                item.replaced = true;
            }
        }
        items.push_back(item);
    }
    return items;
}

std::vector<PdfGlyph> PdfGlyphItemsOf(const std::string& text) { return PdfGlyphItems(text, PdfCjkCodeOf); }

int32_t PdfCjkCodeOf(int32_t script, char32_t code_point) {
    if (code_point > 0xFFFF || script < 1 || script > 4) return -1;
    const CodeTable& table = Tables()[static_cast<std::size_t>(script - 1)];
    if (table.empty() || table[code_point] == 0) return -1;
    return table[code_point];
}

std::string PdfInfoText(const std::string& text) {
    std::string bytes;
    for (char32_t c : DecodeUtf8CodePoints(text))
        bytes += (c >= 32 && c <= 126) || (c >= 160 && c <= 255) ? static_cast<char>(c) : '?';
    return bytes;
}
