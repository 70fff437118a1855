#pragma once
// Pieces around the interface library's own text fields, popups and windows:
// the round clear button inside a search field, the Escape rule that empties a
// field, the character limit of long note fields, popups, combos and tooltips
// kept in the main viewport, the borderless overlay window and the notice
// card with its action buttons. Main thread, inside a frame.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "playback/panels/session_ui_rect.h"

// The round clear button at the right end of the field fieldMin..fieldMax.
// Draws nothing and returns false while `buffer` is null or empty; a click
// empties `buffer` and returns true. The field lets items overlap it
// (SetItemAllowOverlap right after it) so that the button gets the pointer.
bool DrawColorDotItem(const char* id, char* buffer, float scale, ImVec2 field_min, ImVec2 field_max);

// The clear button's side: 16 px scaled, within the field's height less a
// pixel margin top and bottom, never below 8.
float ClearButtonSide(float scale, float field_height);
// Its centre in the field.
ImVec2 ClearButtonCentre(float scale, ImVec2 field_min, ImVec2 field_max);

// Empties `buffer` when Escape ended the editing of the last item in this
// frame; true when it did.
bool ClearFieldOnEscape(char* buffer);

// The most characters a long note field keeps.
inline constexpr int32_t kFieldCharLimit = 4000;
// An edit callback that cuts the text at the start of its 4001st UTF-8
// character. Always 0.
int InputCharLimitCallback(ImGuiInputTextCallbackData* data);
// A callback for fields drawn with ImGuiInputTextFlags_CallbackAlways: each
// frame it stores the selection's start (the caret when nothing is selected),
// a byte offset, in the int32_t its user data points to. Always 0.
int TrackCaretCallback(ImGuiInputTextCallbackData* data);

// The library's popup, combo and tooltip calls, opened in the main viewport.
bool BeginComboInMainViewport(const char* label, const char* preview, ImGuiComboFlags flags = 0);
// The window's context menu `name`: opened by a right-click released over
// the current window (never over an open popup) while `may_open`, and kept
// within the main window's work area. True while open; EndPopup then.
bool BeginContextPopupInMainViewport(const char* name, ImGuiWindowFlags flags = 0, bool may_open = true);
bool BeginTooltipInMainViewport();

// A borderless, transparent window covering `rect`; the caller calls End
// whatever the result.
bool BeginOverlayWindow(const char* name, const SessionUiRect& rect);

struct NoticeAction {
    std::string id;     // the button's identifier
    std::string label;  // what it shows
    int32_t action = 0;
    bool primary = false;
};

struct NoticeCard {
    std::string title;
    bool highlighted = false;
    std::vector<NoticeAction> actions;
};

struct NoticeCardRects {
    SessionUiRect box;
    SessionUiRect title;                 // its top-left places the title, its right edge wraps it
    std::vector<SessionUiRect> actions;  // in button order
};

// The card every notice stands on (toasts, viewer notices, their pill and
// header, captions over pictures): the theme's card fill, opaque so that
// nothing under it shows through the words, and its outline. `opacity`
// fades the whole card with a fading notice.
void DrawNoticeBackdrop(ImDrawList* draw, const SessionUiRect& box, float rounding, float scale, float opacity = 1.0f);
// That card's opaque fill, for words drawn on it to be measured against.
ImU32 NoticeBackdropFill();

// Draws the card; the action id clicked in this frame, or 0. Actions without
// a rectangle are not drawn.
int32_t DrawNoticeCard(const NoticeCard& card, const NoticeCardRects& rects, float scale);
// One action button over `rect`; true when clicked.
bool DrawNoticeAction(const NoticeAction& action, const SessionUiRect& rect, float scale);
