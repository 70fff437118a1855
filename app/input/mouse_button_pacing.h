#pragma once
// Every press and release reaches the interface, one change a frame. The
// toolkit's window back end reads the buttons once a frame, so when a frame
// takes longer than the gap between a release and the next press (a busy
// machine, a double-click) the pair is lost and the double-click becomes one
// long click. The changes are queued as they come and handed out in order,
// each at the place the pointer stood when it came: the back end reads the
// place once a frame too, and a click followed at once by a move would land
// where the pointer went.
#include <cstdint>

struct GLFWwindow;

// After the toolkit's back end put its callbacks in place: chains to them
// (buttons, moves and the wheel).
void KeepEveryMouseButtonChange(GLFWwindow* window);
// Between the back end's new frame and the toolkit's: the next queued change
// of each button, the pointer put where that change happened, and a wake for
// the next frame while changes wait.
void PaceMouseButtons();
// Whether the frame PaceMouseButtons began leaves a change for the frames
// after it (the release of a click read whole, the press after the
// pointer's arrival, or the release of the press it shows, let go while it
// was built and waiting unread): such a frame shows a state the next one
// replaces.
bool MouseChangesWaitForNextFrame();
// Around each read of the window system's events (`waits`: a read that
// waits for them). The library gives no event times: a press is timed by its
// delivery, and one a read finds queued may have waited there since the
// last read ended, while the loop drew a frame.
void NoteEventReadStarts(bool waits);
// After the read it also takes the pointer's place where no move event told
// of it (a scripted move can come without one).
void NoteEventReadEnds(double now);
// Whether a button, a move or the wheel reached the window since the last
// call: the loop keeps drawing after pointer input as it does after keys, so
// a control acting on the release shows its result on the next frame.
bool TakePointerInputSeen();
// The button changes (presses and releases) queued so far and those handed
// to the interface (shown, or dropped as no change): input that comes after
// a change can wait for it.
int64_t MouseButtonChangesQueued();
int64_t MouseButtonChangesShown();
