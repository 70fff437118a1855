#pragma once
// The letters typed between the click that opens a text field and the frame
// after the one in which the field takes the keyboard. A focus request lands
// a frame or two late, a field reads no letters in the frame it is activated,
// and the interface drops each frame's unread letters at the frame's end: a
// hand that types at once would lose its first letters, or fire the commands
// their keys are bound to.
#include <cstdint>
#include <vector>

struct TypedAhead {
    std::vector<uint32_t> letters;
    int32_t frames_left = 0;   // frames the field may still take to hold the keyboard
    bool field_holds = false;  // the field held the keyboard at the end of the last frame
    int32_t kept_frame = -1;   // the interface frame whose letters were kept last
};

// In the frame of the click that opens the field: this frame's letters are
// kept, and its keys fire no command.
void StartTypedAhead(TypedAhead& typed);
// Right before the field: once the field holds the keyboard, the kept letters
// go back in front of this frame's; until then this frame's are kept too, and
// taken out of the frame, so a field that takes the keyboard in this very
// frame does not read them twice.
void ReplayTypedAhead(TypedAhead& typed);
// Right after the field, with whether it holds the keyboard now.
void KeepTypedAhead(TypedAhead& typed, bool field_active);
