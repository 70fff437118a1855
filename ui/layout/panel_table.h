#pragma once
// The player's nine main panels: their window names (the identities kept in
// the saved layout), the short ids by which views and automation name them,
// whether a copy may be opened, and their sizes in unscaled interface pixels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class PanelKind : int32_t {
    MediaSession = 0,
    Inspector = 1,
    Timeline = 2,
    ContactSheet = 3,
    ReviewSession = 4,
    SessionReview = 5,
    Chat = 6,
    Console = 7,
    Viewport = 8,
};

inline constexpr int32_t kPanelKindCount = 9;

struct PanelKindInfo {
    PanelKind kind;
    const char* window_name;
    const char* short_id;
    bool copyable;
    float default_width;
    float default_height;
    float min_width;
    float min_height;
};

// Rows in kind order 0 to 8.
const std::array<PanelKindInfo, kPanelKindCount>& PanelKindTable();
// The row of a kind; a kind outside 0 to 8 gives the row of kind 0.
const PanelKindInfo& PanelKindInfoFor(PanelKind kind);

// Other fixed names of the main window's layout.
inline constexpr char kPaintToolsFloatingWindowName[] = "Paint Tools Floating";

// The kind whose short id is exactly `id` (case-sensitive); false and `kind`
// untouched otherwise.
bool PanelKindFromId(std::string_view id, PanelKind& kind);

// Why a copy of the panel cannot be opened; empty when it can.
std::string PanelCopyRefusal(PanelKind kind);
