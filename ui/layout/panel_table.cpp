/*
 * Holds the fixed table of the main panels and looks rows up by kind or by short id. The table is
 * constant and the lookups keep no state.
 */
#include "ui/layout/panel_table.h"

namespace {

// PanelKindInfoFor uses the enum value as the index, so the rows must stay in enum order and a new
// kind needs its row at the matching place.
constexpr std::array<PanelKindInfo, kPanelKindCount> kTable = {{
    {PanelKind::MediaSession, "Media & Session", "media-session", true, 420, 760, 320, 360},
    {PanelKind::Inspector, "Inspector & Tools", "inspector", true, 420, 760, 320, 360},
    {PanelKind::Timeline, "Timeline & Version Board", "timeline", true, 1280, 380, 640, 240},
    {PanelKind::ContactSheet, "Contact Sheet 2D", "contact-sheet", true, 1200, 800, 480, 320},
    {PanelKind::ReviewSession, "Review Session", "review-session", true, 1100, 110, 560, 100},
    {PanelKind::SessionReview, "Session Review", "session-review", true, 350, 520, 300, 260},
    {PanelKind::Chat, "Chat & Comms", "chat", true, 350, 450, 300, 300},
    {PanelKind::Console, "Console", "console", true, 760, 400, 420, 200},
    {PanelKind::Viewport, "Viewport", "viewport", false, 0, 0, 0, 0},
}};

}  // namespace

const std::array<PanelKindInfo, kPanelKindCount>& PanelKindTable() { return kTable; }

const PanelKindInfo& PanelKindInfoFor(PanelKind kind) {
    const auto index = static_cast<int32_t>(kind);
    // Negative and too large values both fall back to row 0, so callers that must notice a bad
    // kind compare the row's kind with their own.
    return kTable[index >= 0 && index < kPanelKindCount ? index : 0];
}

bool PanelKindFromId(std::string_view id, PanelKind& kind) {
    for (const PanelKindInfo& row : kTable) {
        if (id == row.short_id) {
            kind = row.kind;
            return true;
        }
    }
    return false;
}

// The test is on the copyable flag, yet the words describe the viewer; another row with the flag
// off would give the same text.
std::string PanelCopyRefusal(PanelKind kind) {
    if (PanelKindInfoFor(kind).copyable) return {};
    return "the viewer has no copy: it is the one picture the player renders, with its own pan, zoom, paint tools "
           "and drop target";
}
