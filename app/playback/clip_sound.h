#pragma once
// The sound of the clip on track A: taken whole from the cache of decoded
// tracks when it is there, else decoded on the extraction thread (which also
// builds the row's waveform when the row has none); and the sound device,
// kept running only while sound may be needed. Main thread.
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "playback/audio/audio_device_upkeep.h"

class AudioDevice;
struct StartupFacts;
struct PlaybackOutlets;

// Connects the extraction thread to the playlist (the row on screen, the row's waveform).
void InstallClipSoundHooks();

// A row's clip goes on track A: the previous clip's sound stops; a movie's
// sound comes from the cache or from a new extraction.
void LoadClipSound(int32_t row, bool movie, const std::string& movie_path);

// The sound device's place among the run's objects: the opening started at
// start-up, the device it ends with and the fact the reports read.
struct SoundDeviceSlot {
    std::future<std::unique_ptr<AudioDevice>>& opening;
    std::unique_ptr<AudioDevice>& device;
    StartupFacts& facts;
};

// The sound device opened at start-up on its own thread joins the upkeep once
// the opening ended, with `state` started afresh; a step that needs sound
// (playing, or the pointer's hum) waits for the opening. Nothing when no
// opening is in flight.
void TakeOpenedSoundDevice(const SoundDeviceSlot& slot, bool playing, AudioDeviceState& state, double now);

// One upkeep step of the sound device (nothing without a device).
void KeepSoundDevice(AudioDevice* device, AudioDeviceState& state, const PlaybackOutlets& outlets, int32_t frame,
                     double now);
