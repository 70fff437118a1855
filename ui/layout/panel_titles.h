#pragma once
// Shorter visible labels for panels whose window names are too long for a tab
// or a title. The window name stays the identity: the interface library shows
// only the text before "###" and identifies the window by the whole name.
#include <string>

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
