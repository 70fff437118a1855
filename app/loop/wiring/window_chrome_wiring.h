#pragma once
// The main window's chrome joined to the player: the loop's records it reads
// and changes, and the menu's choices carried out on the whole player.
#include "app/window_chrome/window_chrome.h"

struct PlayerLoop;

WindowChromeInputs WindowChromeInputsOf(PlayerLoop& loop);
