#pragma once
// Whether the window system already holds, unread, the release of a mouse
// button for the player's window: a click made by a script (or a quick tap)
// can be let go while the frame showing its press is still being built.
struct GLFWwindow;

// `button` is the window library's number (left 0, right 1, middle 2).
// Reads what has reached the connection without waiting and without taking
// anything from its queue. Main thread.
bool ButtonReleaseQueued(GLFWwindow* window, int button);
