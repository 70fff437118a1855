#pragma once
// Small helpers that several panels share: version numbers in names, sizes
// under a pixel aspect and the fullscreen shortcut's label.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The number after the first 'v'/'V' that is followed by a digit (at most 9
// digits); else the value of the first 9 digits of an all-digit text; else -1.
int32_t VersionNumberOf(std::string_view text);

// `size` x `factor` rounded half away from zero (in single precision), for a
// picture's width under its pixel aspect; `size` itself when the factor is
// exactly 1 or the result is not a positive 32-bit size.
int32_t ScaleSize(int32_t size, float factor);

// The shortcut label of "Toggle Fullscreen" in the two key maps; with
// `skip_escape` a chord on the Escape key counts as unbound and two unbound
// chords give "". Main thread.
std::string ShortcutLabelSkippingEscape(bool skip_escape);
