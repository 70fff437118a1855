/*
 * Holds the three sound switches as separate atomics. They are stored and loaded one by one, so a
 * reader on another thread can see some flags from before a change and others from after it.
 */
#include "settings/interface_state_audio.h"

#include <atomic>

namespace {

struct LiveAudioFlags {
    std::atomic<bool> mute{false};
    std::atomic<bool> clip_sound_on{true};
    std::atomic<bool> session_voices_on{true};
};

LiveAudioFlags& Flags() {
    static LiveAudioFlags flags;
    return flags;
}

}  // namespace

void SetAudioMuteState(const AudioMuteState& state) {
    Flags().mute.store(state.mute);
    Flags().clip_sound_on.store(state.clip_sound_on);
    Flags().session_voices_on.store(state.session_voices_on);
}

AudioMuteState CurrentAudioMuteState() {
    return AudioMuteState{Flags().mute.load(), Flags().clip_sound_on.load(), Flags().session_voices_on.load()};
}
