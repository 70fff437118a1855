#pragma once
// The control that sets a drawing's size, opacity and softness: a rounded box
// showing the value that changes when dragged left or right or when the wheel
// turns over it, and that turns into a small text field on a double-click (or
// Ctrl+click) for an exact number. The live size is shown and typed as pixels
// of the picture seen 1080 lines high, while it is kept in plate units.
// Main thread, inside the interface frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/typed_ahead.h"

// The box a bar gives the slider, with what it shows.
struct PaintSliderGeometry {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;  // screen pixels
    const char* label = nullptr;                   // drawn before the value; none when null
    int32_t kind = 3;                              // 3 size, 4 opacity, 5 softness
    float multiplier = 1.0f;                       // shown and typed number = value x multiplier
};

// The one value being typed into, for the whole program.
struct TypedValueEdit {
    uint32_t id = 0;  // the interface item id of the slider typed into; 0 none
    char text[32] = {};
    float value_before = 0.0f;
    bool focus_pending = false;   // the field takes the keyboard focus next frame
    TypedAhead typed;             // letters typed right after the click that opened the field
    bool clamp_shown = false;     // an out-of-range number was clamped and shown once
    std::string field_name;       // the slider's name while typing
    std::string last_end;         // "escape", "enter" or "left"; empty before the first end
    int64_t escape_frame = -100;  // the interface frame typing last ended with Escape
    int64_t end_frame = -100;     // the interface frame typing last ended in
    int64_t typed_frame = -100;   // the interface frame the field was last drawn in
};
TypedValueEdit& TypedValue();

// True while a field is open: it was drawn in this interface frame or the one before.
bool TypingPaintValue(const TypedValueEdit& edit, int64_t now);

struct TypedNumber {
    bool ok = false;
    float number = 0.0f;
    bool clamped = false;
};
// A typed text as a number in min..max: a comma counts as the decimal point,
// blanks and tabs may stand around the number, anything else refuses it, as
// does a number that is not finite.
TypedNumber ParseTypedNumber(std::string_view text, float min, float max);

// The value rules, each without the interface so they can be tried alone.
// A drag: one pixel moves the value by a hundredth of the range.
float DraggedPaintValue(float value, float min, float max, float dx);
// n wheel notches: the size multiplies by 1.1 a notch but moves at least 0.25
// and stays at or above 0.25; another value moves 2.5 % of its range a notch.
float WheeledPaintValue(float value, float min, float max, float notches, bool size_kind);
// A size typed as pixels of the picture seen 1080 lines high, back in plate units.
float PlateSizeFrom1080p(float shown, float aspect, float min, float max);

// The typed entry's steps on `edit`; `m` the multiplier.
void StartTypedValue(TypedValueEdit& edit, uint32_t id, const char* name, float value, const char* format, float m);
void EscapeTypedValue(TypedValueEdit& edit, float& value, int64_t frame);
void EnterTypedValue(TypedValueEdit& edit, float& value, float min, float max, const char* format, float m,
                     int64_t frame);
void LeaveTypedValue(TypedValueEdit& edit, float& value, float min, float max, float m, int64_t frame);

// The picture's size on screen in pixels, set once a frame by the viewer;
// the size conversion takes its aspect (16/9 while either side is below 2).
void SetPaintPictureOnScreen(float width, float height);

// The slider on `value` in min..max; `format` prints the typed text. Without
// geometry it is a 105 by 40 box at the cursor. True when the value changed.
// `inner` only for the size conversion's own nested call.
bool PaintValueSlider(const char* name, float& value, float min, float max, const char* format,
                      const PaintSliderGeometry* geometry, bool inner = false);
