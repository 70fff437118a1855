#pragma once
// The inspector's "Cache & Performance" tab on the running player: the model
// from the live figures, the view, and the changes it asks for (the clip's
// proxy tier, the RAM limit, the Preferences window on its cache page).
#include <string>

#include "app/inspector/inspector_player.h"
#include "model/item_rect.h"
#include "ui/inspector/cache_inspector_view.h"

CacheInspectorModel BuildCacheInspectorModel(const InspectorPlayer& player);

// Keeps the rectangle of the tab's label, for scripts that open it.
void NoteCacheInspectorTab(const ItemRect& tab);

// The tab's body; main thread, inside the inspector window.
void DrawCacheInspectorTab(const InspectorPlayer& player);
// Its body on the classic theme: every cache and decode setting, saved at once.
void DrawClassicCacheInspectorTab(const InspectorPlayer& player);

// The "inspector_cache_ui" object of the "status" answer: what the tab drew
// in the last frames, with the clip's health and tier, and "tab": where its
// label was drawn last (null before the inspector was shown).
std::string CacheInspectorReportText(const MainLoopState& state, const ClipFacts& clip,
                                     const PlaybackClockStepState& clock);
