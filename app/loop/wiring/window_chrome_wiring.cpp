/*
 * Hands the window chrome the loop's records along with two callbacks, one that carries out a menu
 * choice and one that draws the window menu's copies and layouts. Both callbacks keep a reference
 * to the loop, which must outlive them.
 */
#include "app/loop/wiring/window_chrome_wiring.h"

#include <vector>

#include "app/loop/frame/main_menu_choices.h"
#include "app/layout/window_layout.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/menu_bar/model/main_menu_model.h"

WindowChromeInputs WindowChromeInputsOf(PlayerLoop& loop) {
    return {loop.chrome,
            loop.state,
            loop.keys,
            loop.facts,
            loop.window,
            loop.media_panel.window.dialogs,
            [&loop](const MenuChoice& choice) { CarryOutMenuChoice(loop, choice); },
            [&loop] { return DrawWindowMenuCopiesAndLayouts(loop.state, loop.chrome.panels); }};
}
