#pragma once
// The film decoders' sound on its way to the audio callback: each block the
// decoder meets while reading video goes into the track's AudioRing at its
// absolute sample position. Right after a seek the decoder also meets sound
// from before the seek target; that part is left out, so the ring never
// plays sound from before the frame the user asked for.
#include <cstdint>

struct FilmTrackShared;

// Writes `count` interleaved stereo frames at 48 kHz that start at absolute
// sample `position` into the track's ring and moves its write head to the end
// of the block. While the track drops frames after a seek, samples before the
// seek target's time (seek_target / frame_rate x 48000) are skipped.
void WriteTrackAudio(FilmTrackShared& track, const float* samples, int32_t count, int64_t position, double frame_rate);

// Zeroes the ring (after a seek, or when another clip becomes current).
void ClearAudioRing(FilmTrackShared& track);
