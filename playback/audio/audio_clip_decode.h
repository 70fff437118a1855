#pragma once
// Decoding a clip's whole sound track with an open movie decoder: every sample
// resampled to 48 kHz stereo float and placed at its time on the clip's
// timeline (the same placement the streaming ring gets while video decodes).
#include <cstdint>
#include <functional>
#include <vector>

class FFmpegDecoder;

struct ClipAudioOutput {
    std::vector<float>* samples = nullptr;   // interleaved; null: build only the waveform
    std::vector<float>* waveform = nullptr;  // peaks per bucket; null: none
    // Sound placed at or past this frame is dropped, so that a damaged
    // timestamp cannot make the track grow without bound.
    int64_t frame_limit = 0;
    // Asked now and then between packets; true ends the decode early (what
    // was read stays). Empty: never.
    std::function<bool()> stop;
    // Set when growing `samples` was refused: the vector is emptied and the
    // rest of the decode builds only the waveform.
    bool* samples_refused = nullptr;
};

// Consecutive failed reads after which the decode gives up (what was read stays).
inline constexpr int32_t kAudioReadErrorLimit = 1000;

// False without an audio stream, its decoder or the resampler. Otherwise
// decodes the sound track from its start into `output`, seeks the clip back
// to its start and gives true. The decoder's audio sink is restored afterwards.
bool ExtractClipAudio(FFmpegDecoder& decoder, const ClipAudioOutput& output);

// The container's sound duration in microseconds (the audio stream's own when
// it has one, else the container's); 0 when unknown or without sound.
int64_t ClipAudioDurationMicroseconds(const FFmpegDecoder& decoder);
