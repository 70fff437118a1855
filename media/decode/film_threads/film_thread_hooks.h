#pragma once
// What the film threads ask of the floors above them: the playlist, the row
// loader, the export engine's seek timing, the audio
// extractor and the memory status. The app installs the hooks at start; an
// unset hook gives the answer of a player that has none of these. Every hook
// is called on a film thread (or on "qj-wave-b"), never on the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FrameData;
class FFmpegDecoder;

// What the preload window says of one movie that is not on screen.
struct PreloadWindowEntry {
    bool listed = false;          // a playlist row has the path
    int32_t frame_budget = -1;    // frames from its start the window wants; -1: no limit given
    bool user_interacts = false;  // the user scrubs or draws in the viewer
    bool plays_next = false;      // the row plays next ("next, plays next")
};

struct FilmThreadHooks {
    // The clip path whose first frame the row loader waits for (a frame key
    // path), read under the loader's mutex. Unset: none.
    std::function<std::string()> awaited_clip_path;
    // The audio extractor already holds the clip's whole sound, so the film
    // decoder's audio ring is not needed for it. Unset: false.
    std::function<bool(const std::string& path)> audio_taken_whole;
    // Bytes of the shown clip that the cache holds for other layers and for
    // track B, published by the main loop's cache upkeep. Unset: 0.
    std::function<uint64_t()> cache_slack_bytes;
    // Extracts a clip's sound as the timeline's waveform peaks for track B's
    // "qj-wave-b" worker; false when the clip has no readable sound. Unset:
    // no worker is started.
    std::function<bool(const std::string& path, std::vector<float>& peaks)> extract_waveform;
    // Shows these peaks as track B's waveform (empty: none). Called under B's
    // waveform lock, so a late result for an old clip cannot replace a newer
    // clip's. Unset: nothing is shown.
    std::function<void(std::vector<float> peaks)> show_waveform;
    // Track A opened an intra-only movie: its frames may be filled into RAM
    // by workers of their own. Unset: only the film thread reads it.
    std::function<void(const std::string& path)> start_intra_fill;
    // The preload window's entry for a movie that is not on screen: true
    // when the window holds its row. Unset: no movie is in the window.
    std::function<bool(const std::string& path, PreloadWindowEntry& entry)> preload_window_entry;
    // The wait before a clip that failed to open is tried again (tests
    // lengthen it). Zero: 250 ms.
    std::chrono::milliseconds open_retry{0};
};

// Installs the hooks (the app at start; tests). Not while film threads run.
void SetFilmThreadHooks(FilmThreadHooks hooks);
const FilmThreadHooks& FilmHooks();

// The hooks with their safe answers when unset.
std::string AwaitedClipPath();
bool IsTimedFrame(const std::string& key_path, int32_t frame);
bool AudioTakenWhole(const std::string& path);
uint64_t CacheSlackBytes();
