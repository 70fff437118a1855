/*
 * Drives the speech service from the main thread and files its phrases as drafts. Audio reaches
 * the service in chunks tagged with a source number, from the microphone callback or an injection
 * command. DictationTick collects finished phrases, matches each to the frame shown when it began
 * and adds it to that shot's drafts. Queued actions run in the same tick, while commands carry out
 * the same work at once. A new language or model mirror replaces the whole service, because the
 * engine's settings are fixed when it starts.
 */
#include "dictation/dictation_control.h"

#include <imgui.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "foundation/url_helpers.h"
#include "dictation/dictated_drafts.h"
#include "dictation/dictation_strip.h"
#include "dictation/engine_loading.h"
#include "dictation/mic_capture.h"
#include "dictation/model_download.h"
#include "dictation/webrtc_vad.h"
#include "dictation/wav_injection.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "ui/keymap.h"
#include "ui/command_pressed.h"
#include "ui/named_key_state.h"

namespace {

using nlohmann::json;

constexpr int32_t kPushToTalkCommand = 104;

// `holding` lasts from a push-to-talk press to its release, and `started_by_hold` remembers
// whether that press had to open the microphone. Sources are numbered from 1, so a `mic_source` of
// 0 means that no microphone recording is in progress.
struct DictationRuntimeState {
    std::shared_ptr<DictationThread::Service> service;
    std::string service_language;
    DictationMicCapture mic;
    uint64_t mic_source = 0;
    uint64_t next_source = 1;
    std::vector<DictationAction> actions;
    bool holding = false;
    bool started_by_hold = false;
    int64_t push_to_talk_presses = 0;
};

// Kept for the whole process: threads may still hold the service at exit.
DictationRuntimeState& Runtime() {
    static auto* state = new DictationRuntimeState;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return *state;
}

int64_t UnixNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Numbers carry on across service restarts, so the VAD loop can tell a new recording from a
// continuing one by comparing them: a microphone closed and reopened goes from 1 to 2, say. The
// counter is a plain integer, so it must be taken on the main thread.
uint64_t NextSource() { return Runtime().next_source++; }

// Only the binding's key is looked at, so releasing a modifier first does not end a hold. An
// unbound command (key 0), a missing ImGui context or an index outside KeysDown counts as not
// held.
bool KeyDown(const KeyBinding& chord) {
    if (chord.key == 0 || ImGui::GetCurrentContext() == nullptr) return false;
    const int32_t index = BackendKeyIndex(chord.key);
    return index >= 0 && index < IM_ARRAYSIZE(ImGui::GetIO().KeysDown) && ImGui::GetIO().KeysDown[index];
}

// Follows one hold over several ticks: the press sets `holding`, and the first later tick that
// finds neither keymap's key down ends it. A key pressed and released between two ticks still
// opens a closed microphone, and the next tick closes it.
void PushToTalkTick() {
    DictationRuntimeState& runtime = Runtime();
    const bool pressed = IsCommandPressed(kPushToTalkCommand, false);
    if (pressed) ++runtime.push_to_talk_presses;
    if (!pressed && !runtime.holding) return;
    const bool still_held = KeyDown(BindingOf(PrimaryKeymap(), kPushToTalkCommand)) ||
                            KeyDown(BindingOf(SecondaryKeymap(), kPushToTalkCommand));
    if (runtime.holding) {
        if (still_held) return;
        runtime.holding = false;
        // A microphone already open before the press stays open after the release. If the press
        // failed to open it, this call finds it closed and does nothing.
        if (runtime.started_by_hold) StopDictationMic();
        return;
    }
    runtime.holding = true;
    runtime.started_by_hold = !DictationMicOpen();
    if (runtime.started_by_hold)
        if (const std::string answer = StartDictationMic(); !answer.empty())
            WriteInfoLog("[Dictation] push to talk: " + answer);
}

json ModelsJson() {
    json needed = json::array();
    const std::vector<MissingModel> missing = MissingSpeechModels();
    for (const MissingModel& record : missing) {
        const SpeechModel& model = FindSpeechModel(record.kind);
        needed.push_back({{"file", model.file_name},
                          {"label", model.name},
                          {"size", model.size},
                          {"partial_bytes", PartFileSize(record.path)},
                          {"host", UrlHostPart(record.url)}});
    }
    // One snapshot fills all the fetch fields, so the state and the byte counts are not read at
    // different moments of a running download.
    const ModelDownload::FetchSnapshot fetch = ModelDownload::TheModelFetcher().Snapshot();
    return {{"needed", needed},
            {"question", MissingModelsPrompt()},
            {"fetch",
             {{"state", ModelDownload::ModelFetchStateWord(fetch.state)},
              {"received", fetch.received},
              {"total", fetch.total},
              {"current", fetch.current},
              {"message", fetch.message},
              {"requests", fetch.requests},
              {"restarts", fetch.restarts},
              {"resumed_from", fetch.resumed_from}}}};
}

// The request does not name the shot, so it is found by searching all the lists for the id, and
// the result goes through RunDictationAction like a queued action. Members that are absent or not
// strings read as empty.
std::string RunDraftRequest(const json& draft, const DictationCommandHooks& hooks) {
    const auto text_of = [&](const char* key) {
        return draft.contains(key) && draft[key].is_string() ? draft[key].get<std::string>() : std::string();
    };
    const std::string action = text_of("action");
    const int32_t kind = action == "validate"  ? kActionValidate
                         : action == "edit"    ? kActionEdit
                         : action == "discard" ? kActionDiscard
                                               : -1;
    if (kind < 0) return "\"draft\".\"action\" is one of validate, edit, discard";
    const std::string id = text_of("id"), text = text_of("text");
    std::string shot;
    for (const auto& [path, list] : DraftsByShot())
        for (const DictatedDraft& candidate : list.drafts)
            if (candidate.id == id) {
                // The text must equal the listed one exactly, so a request built from an old
                // listing is refused once the draft has been edited. A stale text and an unknown
                // id get the same answer.
                if (candidate.text == text) shot = path;
                break;
            }
    if (shot.empty()) return "no such draft (give its id and its text as listed)";
    // Only validating is held back, because it changes the note, which may be the very field being
    // typed in.
    if (kind == kActionValidate && hooks.text_input_active && hooks.text_input_active())
        return "a text field is being typed in: validate once it is left";
    return RunDictationAction({kind, shot, id, text, text_of("new_text")});
}

// A WAV path is handed to StartWavInjection, while an inline array becomes a single chunk here.
// Success only means that the audio was taken: its phrases arrive later through
// TakeDictatedPhrases, and the returned source number identifies the injection.
json InjectCommand(const DictationRequest& request) {
    const auto refuse = [](const std::string& reason) { return DictationErrorReply("dictation-inject", reason); };
    if (!DictationEnabled()) return refuse("dictation is off (Preferences, General)");
    const auto service = CurrentDictationService();
    if (!service || service->GetState() != DictationThread::kServiceReady) return refuse("the dictation is not ready");
    // The two tests are equal when both members are given or neither is, so exactly one passes.
    if (request.wav.has_value() == (request.samples != nullptr)) return refuse("give either \"wav\" or \"samples\"");
    const uint64_t source = NextSource();
    SetInjectionError("");
    if (request.wav) {
        if (std::string refusal = CheckInjectPath(*request.wav); !refusal.empty()) return refuse(refusal);
        if (std::string refusal = StartWavInjection(service, source, *request.wav); !refusal.empty())
            return refuse(refusal);
    } else {
        const json& samples = *request.samples;
        // At 16,000 samples a second, 4,800,000 are 300 seconds. The count is tested before the
        // array is walked or any memory is reserved for it.
        if (samples.size() > 4800000) return refuse("more than 5 minutes of samples (4,800,000 at 16 kHz)");
        for (const json& value : samples)
            if (!value.is_number()) return refuse("a sample is not a number");
        if (samples.empty()) return refuse("no samples");
        DictationThread::AudioChunk chunk;
        chunk.source = source;
        // Pacing makes the VAD loop consume the samples at speaking speed, so ten seconds of them
        // take ten seconds and each phrase meets the frame shown at that moment. The flush closes
        // the source after the last sample, as no further chunk will follow.
        chunk.paced = true;
        chunk.flush = true;
        chunk.samples.reserve(samples.size());
        for (const json& value : samples) {
            const double sample = value.get<double>();
            // NaN fails neither comparison, so it needs the separate finiteness test. Nothing is
            // pushed until the whole array has passed, so one bad sample at the end refuses it
            // all.
            if (!std::isfinite(sample) || sample < -1.0 || sample > 1.0)
                return refuse("a sample is not a number within [-1, 1]");
            chunk.samples.push_back(static_cast<float>(sample));
        }
        // Stamped after the copying, because the pacing and the phrase times both count from this
        // moment.
        chunk.first_sample_ns = DictationThread::SteadyNowNs();
        service->PushAudio(std::move(chunk));
    }
    return CommandOkObject("dictation-inject", {{"source", source}});
}

}  // namespace

bool DictationEnabled() { return Preferences().dictated_notes.enabled; }
int32_t DictationLanguage() { return Preferences().dictated_notes.language; }

bool& StudioPromptOn() {
    static bool on = true;
    DOVRANE_MAIN_THREAD_STATIC(on);
    return on;
}

std::shared_ptr<DictationThread::Service> CurrentDictationService() { return Runtime().service; }

// The microphone is closed first, while the service is still set, because closing it queues a
// flush there. StopWorker signals the threads without waiting for them; they hold their own
// reference, so dropping this one does not destroy the service under them. Phrases not yet taken
// are lost.
void StopDictationCapture() {
    StopDictationMic();
    DictationRuntimeState& runtime = Runtime();
    if (runtime.service) runtime.service->StopWorker();
    runtime.service.reset();
    ClearShownFrameHistory();
}

// Returns while the engine is still loading on the service's thread, so callers must look at
// GetState before sending audio. The settings are read from the preferences, which must already
// hold their new values.
void StartDictation() {
    StopDictationCapture();
    SetEngineStatus({});
    const std::string language = DictationLanguageName(DictationLanguage());
    const std::string folder = DictationModelFolder();
    const std::string mirror = Preferences().dictated_notes.model_mirror;
    int64_t generation = 0;
    {
        // Stopping does not wait, so the previous loader may still be running at this point. The
        // two carry different generations, 4 and 5 for instance, and the list is emptied and
        // renumbered under one lock.
        MissingModelList& list = TheMissingModelList();
        std::lock_guard lock(list.mutex);
        list.models.clear();
        generation = ++list.generation;
    }
    DictationThread::ServiceConfig config;
    // The loader runs on the service's thread, so it gets copies of the folder, mirror and
    // language instead of reading the preferences from there. The flag it receives is raised by
    // StopWorker.
    config.loader = [folder, mirror, language, generation](const std::atomic<bool>& cancel) {
        return LoadDictationEngine(folder, mirror, language, generation, cancel);
    };
    config.vad = DictationRuntime::WebrtcVadCalls();
    config.language = language;
    config.on_start = DictationThread::LowerCurrentThreadPriority;
    config.on_change = [] { RequestMainLoopWake(WakeReason::Other); };
    config.log = [](const std::string& line) { WriteInfoLog(line); };
    Runtime().service = DictationThread::StartDictationService(std::move(config));
    Runtime().service_language = language;
}

void ApplyDictationSettings(bool enabled, int32_t language) {
    if (!enabled) {
        StopDictationCapture();
        return;
    }
    // An existing service for the same language is kept whatever its state, so applying unchanged
    // settings does not reload the engine. StartDictation takes the language from the preferences,
    // not from this argument, so the two must agree by now.
    if (Runtime().service && Runtime().service_language == DictationLanguageName(language)) return;
    StartDictation();
}

bool DictationMicOpen() { return Runtime().mic.IsOpen(); }

// An empty answer means that the microphone is open, including when it already was; otherwise the
// answer is the reason. Opening is refused until the engine is ready.
std::string StartDictationMic() {
    DictationRuntimeState& runtime = Runtime();
    if (runtime.mic.IsOpen()) return "";
    const auto service = runtime.service;
    if (!service || service->GetState() != DictationThread::kServiceReady) return "the dictation is not ready";
    const uint64_t source = NextSource();
    std::string error;
    // The callback holds its own reference to the service it was opened for, so replacing the
    // current service cannot leave it with a dangling pointer.
    const bool opened = runtime.mic.Open(
        [service, source](const float* samples, uint64_t frames) {
            DictationThread::AudioChunk chunk;
            chunk.source = source;
            // The frames have already been recorded when the callback runs, so the first one's
            // time is counted back from now: 1,600 frames at 16 kHz put it 100 ms earlier.
            chunk.first_sample_ns =
                DictationThread::SteadyNowNs() - static_cast<int64_t>(frames) * DictationThread::kNsPerSample;
            chunk.samples.assign(samples, samples + frames);
            service->PushAudio(std::move(chunk));
        },
        error);
    if (!opened) return error;
    runtime.mic_source = source;
    WriteInfoLog("[Dictation] listening to the microphone");
    return "";
}

void StopDictationMic() {
    DictationRuntimeState& runtime = Runtime();
    if (!runtime.mic.IsOpen()) return;
    runtime.mic.Close();
    if (runtime.service) {
        // An empty chunk with the flush set ends the recording, so speech still open at the close
        // is transcribed instead of waiting for more audio. It carries the microphone's own source
        // number, as another number would begin a new recording.
        DictationThread::AudioChunk flush;
        flush.source = runtime.mic_source;
        flush.flush = true;
        runtime.service->PushAudio(std::move(flush));
    }
    runtime.mic_source = 0;
    WriteInfoLog("[Dictation] the microphone is closed");
}

void QueueDictationAction(DictationAction action) { Runtime().actions.push_back(std::move(action)); }

// An empty answer means done or nothing to do, which includes an unknown kind; any other answer is
// the reason for a refusal. Dictate is a toggle that closes an open microphone and opens a closed
// one.
std::string RunDictationAction(const DictationAction& action) {
    switch (action.kind) {
        case kActionDictate:
            if (DictationMicOpen()) {
                StopDictationMic();
                return "";
            }
            return StartDictationMic();
        case kActionDownload: return StartDictationModelFetch();
        case kActionDeletePartial:
            // The partial files belong to the running fetch, so they are not removed under it. The
            // result of unlink is ignored, since a missing model may have no partial file.
            if (ModelDownload::TheModelFetcher().Snapshot().state == 1) return "a download is under way";
            for (const MissingModel& record : MissingSpeechModels()) unlink(PartPathOf(record.path).c_str());
            return "";
        case kActionCancelDownload: ModelDownload::TheModelFetcher().Cancel(); return "";
        case kActionValidate: return ValidateDraft(action.shot, action.draft_id, action.text_seen);
        case kActionEdit:
            return EditOrDiscardDraft(false, action.shot, action.draft_id, action.text_seen, action.new_text);
        case kActionDiscard: return EditOrDiscardDraft(true, action.shot, action.draft_id, action.text_seen, "");
        default: return "";
    }
}

void RunPendingDictationActions() {
    std::vector<DictationAction> actions;
    // The queue is emptied before anything runs, so an action queued by one of these waits for the
    // next tick instead of growing the vector being walked.
    actions.swap(Runtime().actions);
    for (const DictationAction& action : actions)
        if (const std::string answer = RunDictationAction(action); !answer.empty())
            WriteInfoLog("[Dictation] " + answer);
    // The frame was already presented before this tick, so another turn of the loop is needed to
    // show what the actions changed.
    RequestMainLoopWake(WakeReason::Other);
}

// A phrase is placed by the time its speech began, not by what is on screen now: transcription
// takes a while, and the player may have moved to another shot by then.
void TakeDictatedPhrases() {
    const auto service = Runtime().service;
    std::vector<DictationThread::Phrase> phrases;
    if (!service || !service->TakePhrases(phrases) || phrases.empty()) return;
    const std::string engine = ReadEngineStatus().engine;
    const int64_t steady_now = DictationThread::SteadyNowNs(), wall_now = UnixNowMs();
    const int32_t setting = DictationLanguage();
    for (const DictationThread::Phrase& phrase : phrases) {
        ShownFrame shown;
        std::string path;
        if (ShownFrameAt(phrase.start_ns, shown) && shown.row >= 0) {
            PlaylistManager& playlist = Playlist();
            std::lock_guard lock(playlist.RowMutex);
            // The row was recorded when it was shown, and the playlist may have shrunk since. The
            // path is copied out under the lock, so the draft work below runs without it.
            if (static_cast<uint64_t>(shown.row) < playlist.size()) path = playlist.at(shown.row).path;
        }
        if (path.empty()) {
            ++TheDraftCounters().unplaced;
            WriteInfoLog("[Dictation] a phrase found no shot on screen when it began: not kept");
            continue;
        }
        // Converts the steady time to wall time through the phrase's age: one that began 3 seconds
        // ago gets the current wall time less 3,000 ms.
        const int64_t start_ms = wall_now - (steady_now - phrase.start_ns) / 1000000;
        // Setting 0 is the automatic choice, so the language reported with the phrase is kept;
        // otherwise the chosen language is recorded.
        const std::string language = setting == 0 ? phrase.language : DictationLanguageName(setting);
        const std::string id =
            DraftsByShot()[path].Add(shown.media_frame, shown.shown_frame, start_ms, phrase.text, language, engine);
        if (id.empty()) {
            ++TheDraftCounters().refused;
            continue;
        }
        WriteInfoLog("[Dictation] draft " + id + " on row " + std::to_string(shown.row + 1) + ", frame " +
                     std::to_string(shown.shown_frame));
    }
}

// Actions run before the switch is tested, so those already queued still take effect with
// dictation off. The shown frame is recorded before phrases are taken, so that the lookup can
// already find it.
void DictationTick(int32_t row, int32_t media_frame) {
    if (!Runtime().actions.empty()) RunPendingDictationActions();
    if (!DictationEnabled()) return;
    // The callback restarts only a failed service, such as one whose models could not be loaded.
    // One that is loading or ready is left alone.
    LogModelFetchEnd([] {
        const auto service = Runtime().service;
        if (service && service->GetState() == DictationThread::kServiceFailed) StartDictation();
    });
    PushToTalkTick();
    if (row >= 0 && media_frame >= 0) RecordShownFrame(row, media_frame, DictationThread::SteadyNowNs());
    TakeDictatedPhrases();
}

json DictationErrorReply(const std::string& name, const std::string& reason) {
    return CommandRefusalObject(name, reason);
}

// Also answers without a service: the state is then "off" and its counters are zero. Those
// counters belong to the service and start over with each new one, while the unplaced and refused
// counts are kept outside it.
json DictationStatusJson(bool enabled) {
    const auto service = Runtime().service;
    const EngineStatusRecord engine = ReadEngineStatus();
    const DictationThread::ServiceCounters counters =
        service ? service->Counters() : DictationThread::ServiceCounters{};
    json drafts = json::array();
    for (const auto& [shot, list] : DraftsByShot())
        for (const DictatedDraft& draft : list.drafts) drafts.push_back(DraftJson(shot, draft));
    json answer = {{"enabled", enabled},
                   {"language", DictationLanguageName(DictationLanguage())},
                   {"state", service ? DictationThread::ServiceStateName(service->GetState()) : "off"},
                   {"reason", service ? service->Reason() : ""},
                   {"engine", engine.engine},
                   {"backend", engine.backend},
                   {"device", engine.device},
                   {"hangover_ms", engine.hangover_ms},
                   {"listening", DictationMicOpen()},
                   {"busy", service ? service->Busy() : false},
                   {"segments", counters.segments},
                   {"phrases", counters.phrases},
                   {"failed", counters.failed},
                   {"segments_dropped", counters.segments_dropped},
                   {"last_transcribe_ms", counters.last_transcribe_ms},
                   {"samples_dropped", service ? service->SamplesDropped() : 0},
                   {"unplaced", TheDraftCounters().unplaced},
                   {"refused", TheDraftCounters().refused},
                   {"inject_error", InjectionError()},
                   {"drafts", drafts},
                   {"studio_prompt", StudioPromptOn()},
                   {"push_to_talk_presses", Runtime().push_to_talk_presses},
                   {"model_mirror", Preferences().dictated_notes.model_mirror},
                   {"models", ModelsJson()}};
    answer["ui"] = DictationStripLayoutJson();
    return CommandOkObject("dictation", answer);
}

// Applies the parts of a request in a fixed order: mirror and prompt, switch and language,
// download, draft, then microphone. A refusal ends the request there and leaves the earlier parts
// applied. Success answers with the full status.
json DictationCommand(const std::string& name, const DictationRequest& request, const DictationCommandHooks& hooks) {
    if (name == "dictation-inject") return InjectCommand(request);
    const auto refuse = [&](const std::string& reason) { return DictationErrorReply(name, reason); };
    if (request.model_mirror && request.model_mirror->size() > 256)
        return refuse("\"model_mirror\" must be a string of 256 bytes at most");
    if (request.model_mirror || request.studio_prompt) {
        if (request.model_mirror) Preferences().dictated_notes.model_mirror = *request.model_mirror;
        if (request.studio_prompt) StudioPromptOn() = *request.studio_prompt;
        if (hooks.save_settings) hooks.save_settings();
        // The mirror is copied into the loader when a service starts, so a running one would keep
        // the old value. Changing only the prompt switch restarts it as well.
        if (DictationEnabled()) StartDictation();
    }
    int32_t language = DictationLanguage();
    if (request.language) {
        const std::string& text = *request.language;
        if (text != "auto" && text != "fr" && text != "en" && text != "es" && text != "de")
            return refuse("\"language\" is one of auto, en, fr, es, de");
        language = DictationLanguageFromText(text);
    }
    if (request.enabled || request.language) {
        // A request with only a language keeps the current switch, and one with only the switch
        // keeps the current language.
        const bool enabled = request.enabled.value_or(DictationEnabled());
        if (hooks.apply_switch_and_language) hooks.apply_switch_and_language(enabled, language);
    }
    if (request.download) {
        if (*request.download) {
            if (!DictationEnabled()) return refuse("dictation is off (Preferences, General)");
            if (std::string error = StartDictationModelFetch(); !error.empty()) return refuse(error);
        } else {
            ModelDownload::TheModelFetcher().Cancel();
        }
    }
    if (request.delete_partial.value_or(false)) RunDictationAction({kActionDeletePartial, "", "", "", ""});
    if (request.draft)
        if (std::string error = RunDraftRequest(*request.draft, hooks); !error.empty()) return refuse(error);
    if (request.listen) {
        if (*request.listen) {
            if (!DictationEnabled()) return refuse("dictation is off (Preferences, General)");
            // When an earlier part of the same request restarted the service, it may still be
            // loading here, and the request is then refused as not ready.
            if (std::string error = StartDictationMic(); !error.empty()) return refuse(error);
        } else {
            StopDictationMic();
        }
    }
    return DictationStatusJson(DictationEnabled());
}

// Both waits share one deadline counted from the start: with 2,000 ms, a fetch that takes 1,500 ms
// to end leaves 500 ms for the dictation threads.
bool ShutDownDictation(int32_t deadline_ms) {
    const auto started = std::chrono::steady_clock::now();
    const bool fetch_ended = ModelDownload::TheModelFetcher().CancelAndWait(deadline_ms);
    StopDictationCapture();
    const auto until = started + std::chrono::milliseconds(deadline_ms);
    // The count is polled because no handle to the threads is kept here. It also covers threads of
    // replaced services that are still ending.
    while (DictationThread::DictationThreadCount().load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Read once more after the loop, so threads that ended just at the deadline count as ended.
    const bool threads_ended = DictationThread::DictationThreadCount().load() == 0;
    if (!fetch_ended || !threads_ended)
        WriteWarningLog(std::string("[Dictation] a dictation thread did not end within ") +
                        std::to_string(deadline_ms) + " ms: the program ends without waiting for it");
    return fetch_ended && threads_ended;
}
