#include "app/playback/clip_sound.h"
#include "app/shared_state/startup_facts.h"
#include "app/playback/laser_hum.h"
#include "settings/preference_store.h"

#include <chrono>

#include "playback/transport/playback_outlets.h"
#include "playback/audio/audio_extract.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/audio_device.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/audio/playback_audio.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

void InstallClipSoundHooks() {
    AudioExtractHooks hooks;
    hooks.current_row = CurrentRowOnScreen;
    hooks.set_row_waveform = [](int32_t row, const std::vector<float>& waveform) {
        return row >= 0 && Playlist().SetRowAudioWaveform(static_cast<uint64_t>(row), waveform);
    };
    hooks.clip_listed = [](const std::string& path) { return Playlist().ContainsMoviePath(path); };
    SetAudioExtractHooks(std::move(hooks));
    PlaybackAudioShared().add_on = MixLaserHum;
}

void LoadClipSound(int32_t row, bool movie, const std::string& movie_path) {
    ClearCurrentClipAudio();
    if (!movie || row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    const bool waveform_complete =
        StoredWaveformComplete(item.waveform_ready, item.waveform.size(), item.duration, item.custom_fps);
    if (waveform_complete && ReuseCachedClipAudio(movie_path)) return;
    StartAudioExtraction(movie_path, row, !waveform_complete);
}

namespace {

bool LaserHumWanted() {
    return Preferences().laser_sound.Load() && LaserActiveForSound().load(std::memory_order_relaxed);
}

}  // namespace

void TakeOpenedSoundDevice(const SoundDeviceSlot& slot, bool playing, AudioDeviceState& state, double now) {
    if (!slot.opening.valid()) return;
    const bool needed = playing || LaserHumWanted();
    if (!needed && slot.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    slot.device = slot.opening.get();
    slot.facts.audio_device_open = slot.device != nullptr;
    state = AudioDeviceStateAtStart(slot.device.get(), now);
}

void KeepSoundDevice(AudioDevice* device, AudioDeviceState& state, const PlaybackOutlets& outlets, int32_t frame,
                     double now) {
    PlaybackAudioState& audio = PlaybackAudioShared();
    // The sound is read at the clip's own rate, as track A's film thread found
    // it when it opened the movie.
    if (TrackMovies().movie_a.load()) audio.media_frame_rate.store(FilmThreads().Track(kFilmTrackA).frame_rate.load());
    AudioUpkeepContext context;
    context.device = device;
    context.read_position = &audio.sample_position;
    context.now = now;
    context.clock.playback_fps = outlets.fps.load();
    context.clock.accumulator_known = true;
    context.clock.accumulator = outlets.accumulator.load();
    context.clock.media_fps = audio.media_frame_rate.load();
    context.laser_hum = LaserHumWanted();
    ManageAudioDevice(outlets.playing.load(), state, frame, context);
}
