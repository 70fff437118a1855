#pragma once
// The small "Watermark Settings" window: every viewer watermark setting in
// the list layout, opened from the toolbar's and the viewer's "Watermark
// Settings..." items. Each change is applied at once and saved.
#include <nlohmann/json_fwd.hpp>

class RAMCache;
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;

void OpenWatermarkSettingsWindow();
// Interface frame.
void DrawWatermarkSettingsWindow(const MainLoopState& state, const ClipFacts& clip,
                                 const DisplayedFramesState& displayed, RAMCache* ram_cache);
// {"open": false} while closed; else its rectangle and each labelled control's.
nlohmann::json WatermarkSettingsWindowJson();
