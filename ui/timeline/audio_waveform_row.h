#pragma once
// A track's audio row in its waveform form: the clip's sound laid out along
// the part of the strip the clip covers, upper half the left channel's peaks,
// lower half the right's, normalised to the clip's loudest peak, with that
// peak as a dBFS label. The columns are worked out again only when the peaks,
// the width or the clip's share change, so a long clip costs nothing per
// frame. Main thread.
#include <cstdint>
#include <string>
#include <vector>

struct ImDrawList;

// The colour unchanged when `active`, else with its alpha at 35 %.
uint32_t DimColorUnlessActive(uint32_t colour, bool active);

struct WaveformColumns {
    float peak = 0.0f;                // the loudest magnitude of the list
    float gain = 0.0f;                // 1 / peak; 0 for a silent clip
    std::vector<float> upper, lower;  // per column, 0..1 of the half height
};

// Columns for `columns` pixels, of which the clip covers the first `covered`
// (its share of the timeline); `peaks` holds left/right pairs per bucket.
WaveformColumns ComputeWaveformColumns(const std::vector<float>& peaks, int32_t columns, int32_t covered);

struct WaveformRowPlace {
    int32_t track = 0;
    float left = 0.0f, width = 0.0f, top = 0.0f, height = 0.0f;  // the audio row
    float in_x = 0.0f, out_x = 0.0f;
    int64_t clip_frames = 0, count = 0;  // the clip's own and the timeline's frame counts
    bool audio_on = true;
    float scale = 1.0f;
};

struct AudioRowSummary {
    int64_t frame = -1;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float peak = 0.0f, gain = 0.0f;
    std::string label;
    bool label_drawn = false;
    float label_x0 = 0.0f, label_y0 = 0.0f, label_x1 = 0.0f, label_y1 = 0.0f;  // where it was drawn
    bool operator==(const AudioRowSummary&) const = default;
};

// Draws the track's waveform from its peak list (read under the waveform lock).
void DrawAudioWaveformRow(ImDrawList* draw, const WaveformRowPlace& place);
const AudioRowSummary& LastAudioRow(int32_t track);
