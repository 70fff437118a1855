#pragma once
// The clip on screen moving to another proxy scale: its frames at the old
// scale stay while they are what the playhead shows, and go once the frames
// around the playhead (those playback meets next, while playing) are at the
// new scale. Main thread.
#include <cstdint>
#include <string>

class RAMCache;

// The fit gave the clip on screen (its clip key, and its path as the cache
// files its frames) a new scale.
void NoteScreenScaleSwitch(const std::string& key, const std::string& path, float previous, float wanted);

// Each tick: once the clip's neighbourhood is at the new scale (or the clip
// left the screen), its old-scale frames are shed. True when it finished now.
bool FinishScreenScaleSwitch(RAMCache& cache, const std::string& screen_key, int32_t playhead,
                             int32_t frame_count, bool playing, bool reverse);

bool ScreenScaleSwitchPending();
void ForgetScreenScaleSwitch();
