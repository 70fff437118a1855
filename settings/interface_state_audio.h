#pragma once
// The player's sound switches. The audio callback and the session's voice
// mixer read them on their own threads, so each flag is stored atomically.
struct AudioMuteState {
    bool mute = false;               // the player is muted
    bool clip_sound_on = true;       // the clip's own audio is mixed
    bool session_voices_on = true;   // the voices of a review session are mixed
    bool operator==(const AudioMuteState&) const = default;
};

// Makes the three flags the live ones (the mute shortcut and the automation
// command "toggle-mute" call it with the state the toggle rule computed).
void SetAudioMuteState(const AudioMuteState& state);
// The live flags.
AudioMuteState CurrentAudioMuteState();
