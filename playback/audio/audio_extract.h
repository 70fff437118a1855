#pragma once
// When a clip goes on screen, the one worker "qj-audio-xtract" decodes its
// whole sound track to 48 kHz stereo float, one clip after another. A track that fits the budget is kept
// whole for playback; a longer one is left to the streaming ring. The row's
// waveform is built either way and handed to the timeline and the playlist.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/debug_log.h"  // LogSink

struct AudioExtractJob {
    std::string path;
    int32_t row = -1;  // the playlist row the clip belongs to
    bool waveform_wanted = false;
};

// What the extraction needs of the playlist, which lives on a higher floor.
// The start-up installs them; a member left empty is skipped.
struct AudioExtractHooks {
    std::function<int32_t()> current_row;  // the row on screen (track A); -1 none
    // Stores the waveform in the row (marks it ready and autosaves); false for a row gone.
    std::function<bool(int32_t row, const std::vector<float>& waveform)> set_row_waveform;
    // False once no playlist row holds the clip: its extraction stops.
    std::function<bool(const std::string& path)> clip_listed;
    LogSink log;  // the debug log when empty
};

// Installs the hooks and returns the ones they replace.
AudioExtractHooks SetAudioExtractHooks(AudioExtractHooks hooks);

// True when a clip of this many seconds stays whole: above 0 and
// floor(seconds x 48,000) x 8 bytes within 1 GiB.
bool KeepsWholeAudioTrack(double duration_seconds);

// "[Audio] whole track not kept (<whole seconds> s exceeds the budget); ring buffer serves it".
std::string WholeTrackNotKeptLine(double duration_seconds);

// "[Audio] whole track not kept (memory refused); ring buffer serves it": once
// per clip whose samples could not be held.
std::string WholeTrackRefusedLine();

// The floats reserved ahead for a kept track whose container declares
// `audio_us` of sound: its length at 48 kHz stereo and a second more, only
// for less than four hours, and never past the kept frames' limit, so that
// a crafted header cannot ask for more than the whole-track budget. 0: none.
std::size_t WholeTrackReserveFloats(int64_t audio_us, double duration_seconds);

// True when a row's stored waveform can be shown as it is, so the extraction
// need not build it again: the row marks one as present and it holds at least
// 0.9 x (frame count x 375 / frame rate) points, truncated (375 points a
// second; 24 fps when the rate is not above 0).
bool StoredWaveformComplete(bool marked_present, std::size_t points, int64_t frame_count, double frame_rate);

// One clip's extraction: open, decode, hand over, close. It stops early when
// the clip leaves the playlist or the extraction is stopped. A clip that does not
// open, has no sound or is decoded by a camera-raw back end (RED, Blackmagic)
// gives no sound and no waveform, silently.
void AudioExtractThread(const AudioExtractJob& job, const AudioExtractHooks& hooks);

// The last sample frame (48 kHz) the extraction keeps: the clip's length and a
// minute of slack, never beyond four hours, nor the whole-track budget when
// the whole track is kept. A sound packet stamped past it is dropped.
int64_t AudioExtractFrameLimit(double duration_seconds, bool keep_whole);

// Track B's waveform peaks of the clip at `path`, decoded in one pass on the
// caller's thread ("qj-wave-b") with a decoder of its own. False when it does
// not open, has no sound or a camera-raw back end (RED, Blackmagic) reads it.
bool ExtractTrackBWaveform(const std::string& path, std::vector<float>& peaks);

// Queues the clip for the worker "qj-audio-xtract" with the installed hooks;
// a clip of the same row already waiting is not queued twice. The worker's
// thread runs only while clips wait.
void StartAudioExtraction(const std::string& path, int32_t row, bool waveform_wanted);

// The close: drops the waiting clips, stops the running one and waits up to
// `deadline` for the worker to end; false (logged) when it is left behind.
bool StopAudioExtraction(std::chrono::milliseconds deadline);
