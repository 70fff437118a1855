/*
 * Fills the record presentation mode works on from the loop's members, with the toolbar's outlet
 * made anew for each call.
 */
#include "app/loop/wiring/layout_wiring.h"

#include "app/layout/presentation_step.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/player_toolbar_wiring.h"
#include "app/panel_chrome/window_chrome_state.h"

PresentationPlayer PresentationPlayerOf(PlayerLoop& loop) {
    return PresentationPlayer{loop.state,   loop.keys,  loop.chrome.panels,
                              loop.session, loop.facts, ToolbarOutletOf(loop)};
}
