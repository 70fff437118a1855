/*
 * Turns the layout word into hidden flags and those into open flags, in two steps: the caller
 * passes the result of HiddenByLayout to PanelOpenFlagsFor as `hidden`.
 */
#include "playback/panels/panel_flags.h"

#include <cstddef>

namespace {

PanelFlags NotHidden(const PanelFlags& hidden) {
    PanelFlags open{};
    for (std::size_t slot = 0; slot < open.size(); ++slot) open[slot] = !hidden[slot];
    return open;
}

}  // namespace

// Layout 2 has only bit 1 set, so only the media panel comes back as hidden.
PanelFlags HiddenByLayout(uint32_t layout) {
    PanelFlags hidden{};
    for (int32_t slot = 0; slot < static_cast<int32_t>(hidden.size()); ++slot)
        hidden[slot] = (layout & PanelBit(slot)) != 0;
    return hidden;
}

PanelFlags PanelOpenFlagsFor(int32_t kind, const PanelFlags& saved, const PanelFlags& hidden, bool auto_hide_panels) {
    switch (kind) {
        case kPanelsEnterFullScreen: return PanelFlags{true, true, true, true};
        // With auto-hide on, the layout word has no say here: a panel the user hid still opens if
        // its saved flag is on.
        case kPanelsLeaveFullScreen: return auto_hide_panels ? saved : NotHidden(hidden);
        case kPanelsNeitherFullScreenNorAutoHide: return NotHidden(hidden);
        default: return saved;
    }
}
