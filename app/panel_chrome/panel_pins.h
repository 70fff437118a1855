#pragma once
// The pins of the panel windows: a pin button in the top row of the
// "Media & Session" panel and of the timeline keeps that panel in while the
// panels auto-hide (full screen), and is saved with the session settings
// ("left_panel_pinned", "timeline_pinned"). A panel saved pinned shows at
// once when the settings are read. Main thread.
#include <array>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/panel_chrome/panel_auto_hide.h"
#include "ui/layout/factory_layout.h"

// The square of the `position`-th button from the right end of the current
// window's top row (its title bar when it has one): 1 the copy, 2 the pin,
// 3 the panel menu.
PanelRect CurrentTitleButtonBox(int32_t position);
// The room the first `buttons` of those take at the right end of a docked
// panel's own header row (0 for a window with a title bar): the row's tab
// bar stops short of them.
float TitleButtonsRoom(int32_t buttons);

// Installs the settings' "show a pinned panel" effect on `panels`; before the
// settings are read.
void InstallPanelPinEffect(FullScreenPanels& panels);

// The timeline, media and inspector pins, in slide order.
std::array<bool, 3> PanelPins();

// Draws the pin button of `slot`'s panel second from the right end of the
// current window's top row (its title bar when it has one), beside the
// copy-window button; a click on the pin flips it and saves the settings at
// once. True when the copy button was clicked.
bool DrawPanelPinButton(PanelSlot slot, int32_t playhead);

// {"timeline"|"media"|"inspector": {"pin": [x0, y0, x1, y1], "copy": [...]}}
// for each panel whose pin and copy buttons DrawPanelPinButton drew in
// `now_frame` or the one before, so a script clicks them where they are.
nlohmann::json PanelPinSquaresJson(int64_t now_frame);

// "Toggle Timeline (Fullscreen)" and "Toggle Media & Session Panel". While
// the panels auto-hide, a hidden panel peeks and a shown one goes. Otherwise
// the pin flips and the panel shows while pinned: the timeline follows its
// pin, the media panel opens or closes and its pin follows; saved at once.
void RunPanelCommand(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now, int32_t playhead);

// The timeline's shown flag outside full screen, as Window › "Timeline" and
// the timeline command set it: saved as "timeline_shown" at once.
void SetTimelineShown(FullScreenPanels& panels, bool shown, int32_t playhead);
// At start, once the settings are read: the saved "timeline_shown".
void ApplySavedTimelineShown(FullScreenPanels& panels);
// The pins that keep a panel in while the panels auto-hide: a side panel
// closed from the Window menu stays closed though pinned.
std::array<bool, 3> PinsHoldingPanels(const FullScreenPanels& panels);
