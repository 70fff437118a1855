#pragma once
// Following the desktop's light/dark setting while the chosen theme is
// "system". The reading is taken at the first frame and then every two
// seconds, but only once it is known: a desktop that gives no answer is not
// asked again every two seconds.
//
// Asking the desktop means starting a program, which takes tens of
// milliseconds: each reading is taken on a short-lived thread of its own and
// collected by a later frame, so the interface never waits for it.
#include <cstdint>
#include <functional>

// The last reading: kSystemThemeLight, kSystemThemeDark or kSystemThemeUnknown.
int32_t SystemThemeReading();
// True once a reading has been collected while "system" is requested; false
// again as soon as another theme is requested.
bool SystemThemeKnown();

// Called at start-up and then every frame with the window library's clock in
// seconds, before ApplyThemeIfChanged. While the chosen theme is "system" it
// collects a finished reading (logging the first one and every change) and
// starts the next one when due; for any other chosen theme it only forgets
// that it has read, so that choosing "system" again reads at once.
void PollSystemTheme(double now_seconds);
// The same poll under its older name.
void FollowSystemTheme(double now_seconds);

// Where a reading comes from; it runs on the reading thread.
using SystemThemeReader = std::function<int32_t()>;

// The desktop's setting through the platform layer, as a reading: light,
// dark, or unknown when the desktop gives no usable answer.
int32_t ReadSystemLightTheme();

namespace detail {
// A stand-in for the desktop's reading (tests); an empty one brings the desktop's back.
void SetSystemThemeReaderForTest(SystemThemeReader reader);
// Back to the state before the first frame (tests).
void ResetSystemThemeFollowingForTest();
// Waits until a reading that was started has finished (tests); true when one was pending.
bool WaitForSystemThemeReadingForTest();
}  // namespace detail
