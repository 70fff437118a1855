#pragma once
// Which layer of a multi-layer picture the edited track shows, and whether
// the shown picture has several layers (the viewer's layer notice).
#include <cstdint>
#include <string>
#include <vector>

struct MainLoopState;

struct TrackLayerList {
    std::vector<std::string> names;
    int32_t selected = 0;
};

// Track A's layers and its chosen one; before the row switch has a record,
// the list decoding has stored since (main thread).
TrackLayerList TrackALayers();

// The selected name of the edited track ("Track B" is edit target 1 without
// "Tracks A+B"); "Beauty" when its index is outside its list.
std::string ActiveLayerName(const TrackLayerList& a, const TrackLayerList& b, int32_t edit_target, bool edit_both);
// The same from the tracks as they are now (main thread).
std::string ActiveLayerName(const MainLoopState& state);

// The picture on track A has more than one layer, as its clip record says.
bool ShownPictureHasLayers();

// The media path of the row on screen; empty with no row.
std::string ShownRowPath();

// Shows layer `layer` of track A (0) or B (1). A real change drops the frame
// requests still queued or under way, which ask for the old layer's pictures.
// A negative layer changes nothing.
void SelectTrackLayer(int32_t track, int32_t layer);

// When track A's layer last changed (seconds since start), taken once: the
// main loop starts the switch clock with it, so the first picture of the new
// layer to arrive is reported as a fresh decode. 0 when nothing is waiting.
double TakeLayerSwitchStart();
