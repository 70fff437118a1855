#pragma once
// The row widgets the memory and decoding settings are drawn with, in the
// Preferences window and in the inspector's Cache & Performance tab alike:
// a switch row, a slider row and a height keeper. Each returns true when the
// user changed the value; the caller marks the label for its search.
#include <cstdint>

struct ToggleRowSpec {
    const char* label = "";
    const char* hint = nullptr;     // under the label, smaller and dimmed
    const char* tooltip = nullptr;  // while hovered, also when disabled
    bool enabled = true;
};

struct SliderRowSpec {
    const char* label = "";
    const char* id = "";               // the slider's own identifier ("##...")
    const char* right_text = nullptr;  // beside the label, dimmed
    int32_t low = 0;
    int32_t high = 1;
    const char* format = "%d";
    int flags = 0;  // slider flags
    const char* tooltip = nullptr;
    const char* hint = nullptr;
    bool enabled = true;
};

bool DrawToggleRow(const ToggleRowSpec& row, bool& value, float scale);
bool DrawSliderRow(const SliderRowSpec& row, int32_t& value, float scale);
// The height a hint takes wrapped to `width` in the rows' hint size.
float RowHintHeight(const char* hint, float width);
// Moves the cursor down to `top_y + height` when the row drawn ended above
// it, so the rows below stay put when a row's hint changes with the clip.
void KeepRowHeight(float top_y, float height);

struct ComboRowSpec {
    const char* label = "";
    const char* id = "";
    const char* const* items = nullptr;
    int32_t count = 0;
    const char* tooltip = nullptr;
    const char* hint = nullptr;
    bool enabled = true;
};

// A label above a full-width choice; true when another item was chosen.
bool DrawPrefsComboRow(const ComboRowSpec& row, int32_t& shown);
