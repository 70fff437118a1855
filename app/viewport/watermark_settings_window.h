#pragma once
// The small "Watermark Settings" window: every viewer watermark setting in
// the list layout, opened from the toolbar's and the viewer's "Watermark
// Settings..." items. Each change is applied at once and saved.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/preference_values.h"

struct PlayerLoop;

void OpenWatermarkSettingsWindow();
// Interface frame.
void DrawWatermarkSettingsWindow(PlayerLoop& loop);
// {"open": false} while closed; else its rectangle and each labelled control's.
nlohmann::json WatermarkSettingsWindowJson();

// The "Select Watermark Image" open dialog; `chosen` gets the picked path.
void BrowseWatermarkImage(std::function<void(const std::string&)> chosen);
// Takes a picked logo path into the working copy and empties `picked`; a path
// longer than the setting holds (255 bytes) is refused with a notice, the old
// picture kept. True when the copy changed.
bool TakeWatermarkImagePath(std::string& picked, PreferenceValues& values);
