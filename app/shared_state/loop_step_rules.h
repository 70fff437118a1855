#pragma once
// Small decisions of the main loop, each a pure function of its arguments.
#include <cstdint>
#include <string>

// The spacing of the top bar's items: 8 px × scale when compact, else 24.
float BarSpacing(float scale, bool compact);

// A text field's buffer holds nothing (its first byte is zero).
bool IsEmptyText(const char* text);

bool AnyOf3(bool a, bool b, bool c);

// What to do with the last run's track B: 0 nothing was kept, 1 restore it,
// 2 its file is missing.
int TrackBRestoreStep(const std::string& saved_path, bool file_exists);
