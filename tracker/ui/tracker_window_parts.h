#pragma once
// What the Tracker window's files share: text in a theme colour, the
// tooltip that shows over a disabled button too, and the sections the
// window lays out one under another.
#include <string>

#include <imgui.h>

#include "tracker/ui/tracker_window.h"

namespace tracker_window_parts {

void WrappedIn(int slot, const std::string& text);
void TooltipEvenWhenDisabled(const std::string& text);
ImVec4 SlotColour(int slot);

void DrawLink(const TrackerPanelModel& model, TrackerPanelActions& actions);
// The project and playlist chooser with the chosen playlist's preview.
void DrawPlaylistChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions);
void DrawLoaded(const TrackerPanelModel& model, TrackerPanelActions& actions);
void DrawDownloadQuestion(const TrackerPanelModel& model, TrackerPanelActions& actions);
void DrawPublish(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions);
void DrawNameQuestion(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions);

}  // namespace tracker_window_parts
