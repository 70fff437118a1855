#pragma once
// Panels' titles: shorter visible labels for panels whose window names are
// too long for a tab or a title (the window name stays the identity: the
// interface library shows only the text before "###" and identifies the
// window by the whole name), and a title the panel draws itself, fitted to
// the room its title-bar buttons leave.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The short label of `window_name` when `use_short` is set and the name has
// one ("Version Board" -> "Versions###Version Board"); otherwise the name
// itself (empty for a null name).
std::string ShortPanelLabel(const char* window_name, bool use_short);

// The text before the first "##" of `label` (all of it when there is none;
// empty for a null label).
std::string VisibleLabel(const char* label);

// The title to give a panel's window: when `window_name` has a short label and
// `title` begins with it, the visible short label, the rest of the title,
// "###" and the whole title; otherwise `title` unchanged.
std::string PanelWindowTitle(const std::string& title, const char* window_name, bool use_short);

// Around the library's Begin of a panel window whose title the panel draws
// itself (DrawTitleBesideButtons): the library's own goes in no colour,
// since it knows nothing of the buttons drawn over its title bar.
void PushLibraryTitleHidden();
void PopLibraryTitleHidden();

// The current window's title (its name before "##") in its title bar, cut
// with "…" to the room left of its `buttons`-th button from the right (the
// panel menu's, shown only while the pointer is over the panel, counts
// too, so the title does not jump); the shown text and its box are kept
// for the automation. Nothing in a window without a title bar.
void DrawTitleBesideButtons(int32_t buttons);

// The "titles" member of "density_ui": each title drawn in the last two
// frames, by window, with "shown" and "rect".
void AddPanelTitleSnapshot(nlohmann::json& density, int frame);
