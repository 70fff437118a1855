#pragma once
// Keys and letters that come after a mouse button change (a press or a
// release) reach the interface after it. On a loaded machine a click and the
// letters typed right after it arrive within one frame; shown in the press's
// frame, the letters would act as key commands in the parts of the interface
// drawn before the control the press lands on (Shift+O, from the "H" and "o"
// of one word, opens the Out point field), and the text field the click opens
// would lose them. A click's release is shown a frame after its press, so a
// modifier let go right after a Ctrl+click, let through in the release's
// frame, would make that release a plain click. Every key event and letter
// that comes while a change waits to be shown waits as well, in order, until
// the frame after the one that shows the change.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct GLFWwindow;

struct HeldKeyInput {
    bool letter = false;  // a typed letter, else a key event
    unsigned codepoint = 0;
    int key = 0, scancode = 0, action = 0, mods = 0;
    int64_t after_button_changes = 0;  // the mouse button changes queued when it came
};

// Beyond this much waiting input the changes are taken as lost and input goes
// straight through: the keyboard is never held for good.
inline constexpr std::size_t kMostHeldKeyInput = 512;

struct KeysAfterPress {
    std::deque<HeldKeyInput> held;
};

// Whether `input` (its `after_button_changes` filled in) must wait: a button change that came
// before it is not shown yet, or earlier input still waits.
bool HoldIfAfterButtonChange(KeysAfterPress& state, const HeldKeyInput& input, int64_t changes_shown);
// The waiting input that came after shown button changes only, in arrival order,
// taken out.
std::vector<HeldKeyInput> TakeInputPastButtonChanges(KeysAfterPress& state, int64_t changes_shown);

// The running player: after the key taps' and the toolkit's callbacks are in
// place, the window's keys and letters pass through the hold first.
void HoldKeysAfterButtonChanges(GLFWwindow* window);
// Between frames, before the key taps reach the interface: the input whose
// button changes were shown goes on to the key taps and the toolkit; while some
// still waits the loop is woken for another frame.
void LetKeysPastShownButtonChanges();
