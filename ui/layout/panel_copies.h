#pragma once
// Copies of the player's panels: further windows that draw the same panel
// content under a numbered title, up to four per panel. The interface library
// in use has no viewports, so a copy is a window inside the main window; it
// can be moved, sized and closed there. Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout/factory_layout.h"
#include "ui/layout/panel_table.h"

inline constexpr int32_t kMostCopiesPerPanel = 4;

struct PanelCopy {
    PanelKind kind = PanelKind::MediaSession;
    int32_t number = 1;          // 1 to 4, unique per kind among open copies
    bool place_pending = false;  // move and size the window at its next draw
    PanelRect rect;              // the wanted window rectangle (with place_pending)
    bool operator==(const PanelCopy&) const = default;
};

// The open copies in opening order.
std::vector<PanelCopy>& OpenPanelCopies();

// "Inspector & Tools (Copy 2)": the copy's window name.
std::string PanelCopyTitle(PanelKind kind, int32_t number);

// The number of copies of `kind` in `copies`, and of the open ones.
int32_t CountViewCopies(const std::vector<PanelCopy>& copies, PanelKind kind);
int32_t OpenCopyCount(PanelKind kind);

// Where a new copy goes: cascaded from the original's rectangle when
// `original` is given and sits in `work`, else centred in `work` at the
// panel's default size; kept inside `work` with a margin. `copy_index` is the
// copy's number.
PanelRect PlacePanelCopyWindow(const PanelKindInfo& row, const std::optional<PanelRect>& original,
                               const PanelRect& work, float scale, int32_t copy_index);

struct PanelCopyPlaceFacts {
    std::optional<PanelRect> original;  // the original panel's window while it is shown
    PanelRect work;                     // the main window's work area
    float scale = 1.0f;
};
// Opens a copy with the lowest free number, placed at its next draw, and
// logs where. 0 when refused: the kind cannot be copied or has 4 copies open.
int32_t OpenPanelCopyWindow(PanelKind kind, const PanelCopyPlaceFacts& facts);

// Removes the copy of that title; false when none is open by that title.
bool ClosePanelCopy(const std::string& title);
void CloseAllPanelCopies();

// The title of the copy whose window is to come to the front at its next
// draw; empty when none.
std::string& PanelCopyFrontRequest();
