#pragma once
// Keys and letters that come after a mouse press reach the interface after
// the press. On a loaded machine a click and the letters typed right after it
// arrive within one frame; shown in the press's frame, the letters would act
// as key commands in the parts of the interface drawn before the control the
// press lands on (Shift+O, from the "H" and "o" of one word, opens the Out
// point field), and the text field the click opens would lose them. Every
// key event and letter that comes while a press waits to be shown waits as
// well, in order, until the frame after the one that shows the press.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct GLFWwindow;

struct HeldKeyInput {
    bool letter = false;  // a typed letter, else a key event
    unsigned codepoint = 0;
    int key = 0, scancode = 0, action = 0, mods = 0;
    int64_t after_presses = 0;  // the mouse presses queued when it came
};

// Beyond this much waiting input the presses are taken as lost and input goes
// straight through: the keyboard is never held for good.
inline constexpr std::size_t kMostHeldKeyInput = 512;

struct KeysAfterPress {
    std::deque<HeldKeyInput> held;
};

// Whether `input` (its `after_presses` filled in) must wait: a press that came
// before it is not shown yet, or earlier input still waits.
bool HoldIfAfterPress(KeysAfterPress& state, const HeldKeyInput& input, int64_t presses_shown);
// The waiting input that came after shown presses only, in arrival order,
// taken out.
std::vector<HeldKeyInput> TakeInputPastPresses(KeysAfterPress& state, int64_t presses_shown);

// The running player: after the key taps' and the toolkit's callbacks are in
// place, the window's keys and letters pass through the hold first.
void HoldKeysAfterPresses(GLFWwindow* window);
// Between frames, before the key taps reach the interface: the input whose
// presses were shown goes on to the key taps and the toolkit; while some
// still waits the loop is woken for another frame.
void LetKeysPastShownPresses();
