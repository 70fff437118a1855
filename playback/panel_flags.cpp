/*
 * Chooses the panels' flags for a change of screen mode; only leaving full screen in presentation
 * mode uses the saved flags.
 */
#include "playback/panel_flags.h"

namespace {

// The layout bits mean hidden, hence the test for 0: layout 5 (bits 0 and 2) gives {false, true,
// false, true}.
PanelFlags ShownByLayout(uint32_t layout) {
    PanelFlags flags{};
    for (int32_t slot = 0; slot < static_cast<int32_t>(flags.size()); ++slot) flags[slot] = (layout & PanelBit(slot)) == 0;
    return flags;
}

}  // namespace

PanelFlags PanelFlagsForFullScreen(PanelFlagsMode mode, const PanelFlags& saved, uint32_t layout, bool presentation) {
    switch (mode) {
        case PanelFlagsMode::kEnterFullScreen: return PanelFlags{true, true, true, true};
        case PanelFlagsMode::kLeaveFullScreen: return presentation ? saved : ShownByLayout(layout);
        case PanelFlagsMode::kLeaveAutoHide: break;
    }
    return ShownByLayout(layout);
}
