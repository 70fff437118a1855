#pragma once
// The main menu bar's items as the last interface frame drew them, kept for
// the automation "status" answer, so a script clicks a menu entry where the
// user sees it and reads its check back.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/menu_bar/main_menu_bar.h"

// Keeps what the bar drew in interface frame `frame`.
void RecordMenuBarItems(const MainMenuBarOutput& drawn, int64_t frame);

// {"items": {label: {"rect": [x0, y0, x1, y1], "checked", "enabled"}},
// "window_buttons": {"minimise", "maximise", "close": [x0, y0, x1, y1]}} for
// the bar drawn in `now_frame` or the one before (the label is the entry's
// text, its "##" id left out); the items are only the titles while no menu is open.
// Null when the bar was not drawn lately (full screen).
nlohmann::json MenuBarItemsJson(int64_t now_frame);
