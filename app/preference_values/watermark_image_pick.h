#pragma once
// The watermark's picture as the Preferences window and the Watermark
// Settings window pick it: the open dialog and the picked path taken into
// the values being edited. Main thread.
#include <functional>
#include <string>

#include "settings/preference_values.h"

// The "Select Watermark Image" open dialog; `chosen` gets the picked path.
void BrowseWatermarkImage(std::function<void(const std::string&)> chosen);
// Takes a picked logo path into the working copy and empties `picked`; a path
// longer than the setting holds (255 bytes) is refused with a notice, the old
// picture kept. True when the copy changed.
bool TakeWatermarkImagePath(std::string& picked, PreferenceValues& values);
