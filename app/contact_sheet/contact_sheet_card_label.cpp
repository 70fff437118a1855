#include "app/contact_sheet/contact_sheet_card_label.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/main_thread.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/text_width_fit.h"

namespace {

constexpr int kLabelShot = 7, kLabelVersion = 9;
// A card is never laid out wider than this for its name's sake.
constexpr float kWidestNameRoom = 400.0f;

float LabelZoom(float zoom) { return zoom > 0.0f ? zoom : 1.0f; }
float LabelSize(float z) { return std::round(12 * z); }

TextMeasure MeasureAt(float size) {
    ImFont* font = ImGui::GetFont();
    return [font, size](std::string_view text) { return TextWidthWith(font, size, text); };
}

}  // namespace

namespace {

// Every card of a frame asks; the rows are read once a frame, and the names
// worked out again only when a label or the face changed.
ContactSheetNames& KeptNames(const std::vector<ContactSheetCardRow>& rows) {
    static const ImFont* face = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(face);
    static int frame = -1;
    DOVRANE_MAIN_THREAD_STATIC(frame);
    static ContactSheetNames names;
    DOVRANE_MAIN_THREAD_STATIC(names);
    const bool same_frame = frame == ImGui::GetFrameCount() && names.labels.size() == rows.size();
    if (same_frame && face == ImGui::GetFont()) return names;
    frame = ImGui::GetFrameCount();
    const bool same_labels =
        std::equal(rows.begin(), rows.end(), names.labels.begin(), names.labels.end(),
                   [](const ContactSheetCardRow& row, const std::string& label) { return row.label == label; });
    if (same_labels && face == ImGui::GetFont()) return names;
    face = ImGui::GetFont();
    names.labels.clear();
    names.labels.reserve(rows.size());
    for (const ContactSheetCardRow& row : rows) names.labels.push_back(row.label);
    names.distinct_starts = DistinctNameStarts(names.labels);
    names.room = -1.0f;
    return names;
}

}  // namespace

const ContactSheetNames& ContactSheetNamesOf(const std::vector<ContactSheetCardRow>& rows) { return KeptNames(rows); }

float ContactSheetNameRoom(const std::vector<ContactSheetCardRow>& rows) {
    ContactSheetNames& names = KeptNames(rows);
    if (names.room >= 0.0f) return names.room;
    names.room = WidestCardNameRoom(names.labels, names.distinct_starts, MeasureAt(LabelSize(1.0f)), kWidestNameRoom);
    return names.room;
}

CardNameLines FitCardLabel(const ContactSheetCardRects& rects, const ContactSheetNames& names, int32_t index,
                           const std::string& label, float zoom) {
    const auto i = static_cast<std::size_t>(index);
    const std::size_t start = i < names.distinct_starts.size() ? names.distinct_starts[i] : 0;
    return FitCardName(label, rects.slot.x1 - rects.slot.x0, MeasureAt(LabelSize(LabelZoom(zoom))), start);
}

int CardLabelLines(const CardNameLines& lines) { return lines.second.empty() ? 1 : 2; }

namespace {

// One line's text where the label puts it.
struct LabelPiece {
    const std::string* text = nullptr;
    int colour = kLabelShot;
    ContactSheetRect rect;  // the text's own extent, cut at the slot's right edge
};

// The fitted name's texts under the slot: the shot at the left and the
// version right-aligned, or the name rule's lines one under the other; none
// when the band has no room for a line.
std::vector<LabelPiece> LabelPieces(const ContactSheetCardRects& rects, const CardNameLines& lines, float zoom) {
    const float z = LabelZoom(zoom);
    const ContactSheetRect& slot = rects.slot;
    const float size = LabelSize(z), step = size + std::round(2 * z);
    float y = slot.y1 + std::round(8 * z);
    if (rects.label_band.y1 - slot.y1 < size) return {};
    const TextMeasure measure = MeasureAt(size);
    std::vector<LabelPiece> pieces;
    auto put = [&](float x, const std::string& text, int colour) {
        if (text.empty()) return;
        const float w = std::min(measure(text), slot.x1 - x);
        pieces.push_back({&text, colour, {x, y, x + w, y + size}});
    };
    put(slot.x0, lines.first, kLabelShot);
    if (!lines.version.empty()) put(std::max(slot.x0, slot.x1 - measure(lines.version)), lines.version, kLabelVersion);
    y += step;
    put(slot.x0, lines.second, kLabelShot);
    return pieces;
}

std::vector<ContactSheetRect> RectsOf(const std::vector<LabelPiece>& pieces) {
    std::vector<ContactSheetRect> rects;
    rects.reserve(pieces.size());
    for (const LabelPiece& piece : pieces) rects.push_back(piece.rect);
    return rects;
}

}  // namespace

std::vector<ContactSheetRect> CardLabelRects(const ContactSheetCardRects& rects, const CardNameLines& lines,
                                             float zoom) {
    return RectsOf(LabelPieces(rects, lines, zoom));
}

std::vector<ContactSheetRect> DrawCardLabel(ImDrawList* draw, const ContactSheetCardRects& rects,
                                            const CardNameLines& lines, float zoom) {
    const std::vector<LabelPiece> pieces = LabelPieces(rects, lines, zoom);
    if (pieces.empty()) return {};
    const float z = LabelZoom(zoom);
    const ContactSheetRect& slot = rects.slot;
    const float size = LabelSize(z), step = size + std::round(2 * z);
    const float y = slot.y1 + std::round(8 * z);
    // From the slot's foot: a face drawn below its own size reaches above its line's top.
    draw->PushClipRect(ImVec2(slot.x0, slot.y1), ImVec2(slot.x1, y + CardLabelLines(lines) * step + size * 0.5f), true);
    for (const LabelPiece& piece : pieces)
        draw->AddText(ImGui::GetFont(), size, ImVec2(piece.rect.x0, piece.rect.y0), ThemeColorU32(piece.colour),
                      piece.text->c_str());
    draw->PopClipRect();
    return RectsOf(pieces);
}
