#pragma once
// Voice chat through the session link: the microphone is cut into clips of a
// tenth of a second and sent while this seat is not muted; clips from the
// other seats are played through a voice output of their own. One voice
// device per process; main thread unless said otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SessionState;

// Each frame: opens the devices when the link is up and live, follows the
// mute flag, sends what the microphone recorded; closes everything when the
// link is down.
void RunVoiceStep(SessionState& session, bool link_live);

// One received "chat_audio": played when a known other seat sent it within
// its voice allowance.
void ReceiveVoiceClip(const SessionState& session, const nlohmann::json& message, double now);

// The "voice" object of "session-status".
nlohmann::json VoiceStateJson();

// "voice-test": a 440 Hz tone of `seconds` (clamped to 0..2, 0 or less is 1;
// `seconds` becomes the length played) through the play-out ring; false with
// `error` when no output opens.
bool PlayVoiceTestTone(double& seconds, std::string& error);

// A received clip's hexadecimal sound into the play-out ring (newest sound
// kept when it overflows). An odd length, a character that is not a hex
// digit or an empty text changes nothing and gives false.
bool AppendSessionAudioHex(const std::string& hex);

// Closes the voice devices, empties their buffers and forgets every seat's
// voice allowance: when the session link ends and at close.
void ShutdownVoiceAndRates();
