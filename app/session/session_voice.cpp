/*
 * Carries voice both ways between the audio devices and the session link. Recorded bytes arrive on
 * an audio thread, are cut into clips, and are taken out and sent by the frame step on the main
 * thread. Received clips pass a sender and rate check, are decoded from hexadecimal and wait in a
 * ring that the output's callback drains. One process-wide device object holds all of it, with one
 * lock for each buffer the audio threads touch. The frame step has to keep running while the link
 * is down too, because that is when it closes the devices.
 */
#include "app/session/session_voice.h"

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/session_people.h"
#include "foundation/debug_log.h"
#include "platform/voice_audio.h"
#include "session/sync_client.h"
#include "session/sync_room.h"
#include "session/voice_clips.h"

namespace {

using nlohmann::json;

// capture_lock guards cutter and playback_lock guards ring, the two buffers shared with the audio
// callbacks. bytes_played is atomic because the output callback adds to it after releasing its
// lock, while VoiceStateJson reads it without one. The callbacks touch none of the other counters,
// so those have no lock.
struct VoiceDevice {
    std::unique_ptr<VoiceAudioDevice> microphone;
    std::unique_ptr<VoiceAudioDevice> output;
    std::mutex capture_lock;
    VoiceClipCutter cutter;
    std::mutex playback_lock;
    VoicePlayoutRing ring;
    std::atomic<uint64_t> bytes_played{0};
    uint64_t clips_sent = 0;
    uint64_t clips_received = 0;  // taken into the play-out ring
    uint64_t refused_unknown_sender = 0;
    uint64_t refused_over_rate = 0;
    KeyedTokenBucket allowance{12000.0, 16000.0};  // per sender
    bool tried_this_link = false;
    std::string last_error;

    // Stops the microphone and forgets what was recorded and what waited to
    // be heard; the devices stay open.
    void StopCapture() {
        // Stopped before the locks are taken, so a callback still inside OnRecorded can get
        // capture_lock and finish.
        if (microphone && microphone->IsRunning()) microphone->Stop();
        std::scoped_lock lock(capture_lock, playback_lock);
        cutter.Clear();
        ring = VoicePlayoutRing();
    }

    // Closes both devices (their callbacks have ended when it returns) and
    // empties both buffers.
    void Shutdown() {
        // The devices go before the locks are taken: a callback that is still running needs its
        // lock to end, and holding it here could leave both sides waiting.
        microphone.reset();
        output.reset();
        std::scoped_lock lock(capture_lock, playback_lock);
        cutter.Clear();
        ring = VoicePlayoutRing();
    }
};

VoiceDevice& Voice() {
    // Never destroyed: the audio threads may still call in at exit.
    static VoiceDevice* const device = new VoiceDevice;
    return *device;
}

// The flag is per thread, so each audio thread names itself on its first callback and a thread
// started for a reopened device does so again.
void NameThisThreadOnce(const char* name) {
    thread_local bool named = false;
    if (!named) pthread_setname_np(pthread_self(), name);
    named = true;
}

// Runs on the microphone's thread and only appends; cutting out whole clips and sending them is
// left to SendCapturedVoice on the main thread.
void OnRecorded(uint8_t* bytes, int32_t count) {
    NameThisThreadOnce("qj-voice-in");
    VoiceDevice& voice = Voice();
    std::lock_guard<std::mutex> lock(voice.capture_lock);
    voice.cutter.Append(bytes, static_cast<std::size_t>(count));
}

void VoiceOutputCallback(uint8_t* bytes, int32_t count) {
    NameThisThreadOnce("qj-voice-out");
    VoiceDevice& voice = Voice();
    std::size_t copied = 0;
    {
        std::lock_guard<std::mutex> lock(voice.playback_lock);
        copied = voice.ring.Read(bytes, static_cast<std::size_t>(count));
    }
    // Adds what the ring reports as copied, not the count the device asked for, so "chunks_played"
    // does not grow while nothing is queued.
    voice.bytes_played += copied;
}

bool OpenVoicePlayback(VoiceDevice& voice) {
    // An output that is held has already been started, so repeated calls cost nothing. Both
    // failures below leave it null, which lets a later voice test try again.
    if (voice.output) return true;
    std::string error;
    voice.output = OpenVoiceOutputDevice(VoiceOutputCallback, error);
    if (!voice.output) {
        voice.last_error = "no playback device could be opened";
        WriteWarningLog("[Voice] playback unavailable: " + voice.last_error + " (" + error + ")");
        return false;
    }
    if (!voice.output->Start(error)) {
        voice.output.reset();
        voice.last_error = "the playback device refused to start";
        WriteWarningLog("[Voice] playback unavailable: " + voice.last_error + " (" + error + ")");
        return false;
    }
    return true;
}

// Only opens the microphone; SetRunning starts it once the seat is not muted.
void OpenVoiceCapture(VoiceDevice& voice) {
    if (voice.microphone) return;
    std::string error;
    voice.microphone = OpenVoiceMicrophone(OnRecorded, error);
    if (!voice.microphone) {
        voice.last_error = "no microphone could be opened";
        WriteWarningLog("[Voice] capture unavailable: " + voice.last_error + " (" + error + ")");
    }
}

// The microphone runs only while this seat is not muted; muting forgets what
// was recorded, so nothing said before it is ever sent.
void SetRunning(VoiceDevice& voice, bool on) {
    if (!voice.microphone) return;
    if (on && !voice.microphone->IsRunning()) {
        std::string error;
        // A failed start leaves the microphone open but not running, so the next frame's call
        // tries again.
        if (!voice.microphone->Start(error)) voice.last_error = error;
    } else if (!on && voice.microphone->IsRunning()) {
        voice.microphone->Stop();
        std::lock_guard<std::mutex> lock(voice.capture_lock);
        voice.cutter.Clear();
    }
}

// Only a clip the link took counts as sent; a failing send loses that clip,
// never the session.
bool SendVoiceClip(SyncClient& client, const SessionState& session, const uint8_t* bytes, std::size_t length) {
    try {
        return client.Send(
            BuildVoiceClipMessage(session.local.session_id, session.local.sender_id, ImGui::GetTime(), bytes, length));
    } catch (const std::exception&) {
        return false;
    }
}

void SendCapturedVoice(VoiceDevice& voice, const SessionState& session) {
    SetRunning(voice, !session.local.muted);
    SyncClient* client = CurrentSessionClient();
    std::vector<uint8_t> clip;
    for (;;) {
        {
            // The lock covers taking one clip and is released before the send, so a slow link does
            // not hold up the recording thread.
            std::lock_guard<std::mutex> lock(voice.capture_lock);
            if (!voice.cutter.TakeClip(clip)) return;
        }
        // A clip that cannot go out now is dropped and the loop goes on emptying the cutter, so no
        // old speech is waiting when the link returns.
        if (session.local.muted || !session.session_active || client == nullptr || !client->IsConnected()) continue;
        if (SendVoiceClip(*client, session, clip.data(), clip.size())) ++voice.clips_sent;
    }
}

// A clip is heard only from another listed seat, within that seat's rate.
bool AcceptVoiceChunk(VoiceDevice& voice, const SessionState& session, const std::string& sender,
                      std::size_t chunk_bytes, double now) {
    const bool own = !session.local.sender_id.empty() && sender == session.local.sender_id;
    if (sender.empty() || own || FindParticipant(session.participants, sender) == nullptr) {
        ++voice.refused_unknown_sender;
        return false;
    }
    // The text holds two hexadecimal digits per byte, so 6400 characters take 3200 from the
    // sender's allowance.
    if (!voice.allowance.TryTake(sender, chunk_bytes / 2, now)) {
        ++voice.refused_over_rate;
        return false;
    }
    return true;
}

void QueueVoicePlayback(VoiceDevice& voice, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(voice.playback_lock);
    voice.ring.Queue(bytes.data(), bytes.size());
}

}  // namespace

void RunVoiceStep(SessionState& session, bool link_live) {
    VoiceDevice& voice = Voice();
    if (!link_live) {
        if (voice.microphone || voice.output) {
            voice.StopCapture();
            ShutdownVoiceAndRates();
        }
        // Cleared while the link is down, so the next live link gets its own single attempt at
        // opening the devices.
        voice.tried_this_link = false;
        session.local.has_microphone = false;
        return;
    }
    // A device that failed is not tried again every frame: once per link.
    if (!voice.tried_this_link) {
        voice.tried_this_link = true;
        OpenVoicePlayback(voice);
        OpenVoiceCapture(voice);
    }
    // The others are told whether this seat can be heard at all.
    if (const bool open = voice.microphone != nullptr; open != session.local.has_microphone) {
        session.local.has_microphone = open;
        BroadcastLocalPresence(session);
    }
    SendCapturedVoice(voice, session);
}

void ReceiveVoiceClip(const SessionState& session, const json& message, double now) {
    VoiceDevice& voice = Voice();
    const VoiceClipMessage clip = ReadVoiceClipMessage(message);
    if (!clip.has_audio) return;
    // Checked before decoding, so a refused clip costs no decoding and never reaches the ring.
    if (!AcceptVoiceChunk(voice, session, clip.sender_id, clip.audio_data_hex.size(), now)) return;
    if (AppendSessionAudioHex(clip.audio_data_hex)) ++voice.clips_received;
}

bool AppendSessionAudioHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Decodes into a local buffer first; the ring is touched only once the whole text has proved
    // valid.
    if (!DecodeVoiceHex(hex, bytes) || bytes.empty()) return false;
    QueueVoicePlayback(Voice(), bytes);
    return true;
}

void ShutdownVoiceAndRates() {
    VoiceDevice& voice = Voice();
    voice.Shutdown();
    // Replaces the whole bucket, with the same two figures as the member's initial value; change
    // them together.
    voice.allowance = KeyedTokenBucket(12000.0, 16000.0);
}

json VoiceStateJson() {
    VoiceDevice& voice = Voice();
    return {{"capture", voice.microphone && voice.microphone->IsRunning()},
            {"playback", voice.output && voice.output->IsRunning()},
            {"backend", voice.output || voice.microphone ? VoiceAudioBackendName() : std::string("none")},
            {"chunks_sent", voice.clips_sent},
            {"chunks_played", voice.bytes_played.load() / kVoiceClipBytes},
            {"chunks_received", voice.clips_received},
            {"refused_unknown_sender", voice.refused_unknown_sender},
            {"refused_over_rate", voice.refused_over_rate},
            {"error", voice.last_error}};
}

bool PlayVoiceTestTone(double& seconds, std::string& error) {
    VoiceDevice& voice = Voice();
    if (!OpenVoicePlayback(voice)) {
        error = "the voice playback device is not running";  // why is in the log and "session-status"
        return false;
    }
    // Written as a negated test so that a value that is not a number becomes 1 as well. The
    // argument is changed in place: 5 becomes 2 and the caller reports 2.
    if (!(seconds > 0.0)) seconds = 1.0;
    if (seconds > 2.0) seconds = 2.0;
    QueueVoicePlayback(voice, MakeTestTone(seconds, 440.0, kVoiceRate));
    return true;
}
