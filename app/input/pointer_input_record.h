#pragma once
// The last clicks as the player took them, for a person asking why one was
// not: each button change the window system delivered (when, and where the
// pointer stood), and each interface frame that handed a press or release to
// the toolkit or found its open menus or focused window changed (the
// buttons as the toolkit saw them, the pointer, the window under it, the
// focused window and the menus and popups open). A click lost on a busy
// machine cannot be made again at will; what the player kept of it is read
// from "status". Main thread only.
#include <nlohmann/json_fwd.hpp>

struct ButtonChangePlace;

// A press or release of `button` reached the window at `at` (loop clock, s),
// the pointer at `place` as the moves and the window system gave it.
void NotePointerButtonEvent(int button, bool pressed, double at, const ButtonChangePlace& place);
// After the toolkit's new frame, at `now` (loop clock, s); `window_focused`:
// whether the window system gives the player's window the keyboard.
void NotePointerFrame(double now, bool window_focused);
// The kept entries, oldest first.
nlohmann::json RecentPointerInput();
