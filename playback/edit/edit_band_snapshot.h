#pragma once
// What the edit band last showed, for the automation's interface snapshot:
// written by the band each time it is drawn, read by the snapshot writer.
#include <cstdint>
#include <string>

#include "playback/edit/edit_band_geometry.h"

struct EditBandSnapshot {
    int64_t interface_frame = -1;  // -1 until the band was drawn
    EditBandRect rect;
    int32_t segments = 0;
    int32_t labels = 0;
    int64_t rebuilds = 0;  // how often the segments were made again
    bool compact = false;
    std::string left_text;
};

void PublishEditBandSnapshot(const EditBandSnapshot& snapshot);
EditBandSnapshot LatestEditBandSnapshot();
