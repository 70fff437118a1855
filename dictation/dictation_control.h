#pragma once
// Dictation as the player drives it, all on the main thread: starting and
// stopping the service, the microphone, the actions the strip queues and the
// per-frame tick, the status answer and the "dictation" and
// "dictation-inject" commands, and the close.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "dictation/dictation_service.h"

// The live settings beside the saved ones (Preferences().dictated_notes).
bool DictationEnabled();
int32_t DictationLanguage();
bool& StudioPromptOn();

void StartDictation();
// Closes the microphone, stops the service, forgets the frames shown.
void StopDictationCapture();
// The switch or the language changed (the settings' apply effect).
void ApplyDictationSettings(bool enabled, int32_t language);
std::shared_ptr<DictationThread::Service> CurrentDictationService();

std::string StartDictationMic();
void StopDictationMic();
bool DictationMicOpen();

enum DictationActionKind : int32_t {
    kActionDictate = 0,
    kActionDownload = 1,
    kActionDeletePartial = 2,
    kActionCancelDownload = 3,
    kActionValidate = 4,
    kActionEdit = 5,
    kActionDiscard = 6,
};

struct DictationAction {
    int32_t kind = 0;
    std::string shot;
    std::string draft_id;
    std::string text_seen;
    std::string new_text;
};

void QueueDictationAction(DictationAction action);
std::string RunDictationAction(const DictationAction& action);
void RunPendingDictationActions();
// After the frame is presented: `row` and `media_frame` of what is on screen
// (media_frame < 0 when nothing is).
void DictationTick(int32_t row, int32_t media_frame);
void TakeDictatedPhrases();

// What the commands need of the layers above.
struct DictationCommandHooks {
    // Applies the switch and language as the Preferences window would, and saves.
    std::function<void(bool enabled, int32_t language)> apply_switch_and_language;
    std::function<void()> save_settings;
    // A text field of the interface is being typed in.
    std::function<bool()> text_input_active;
};

nlohmann::json DictationStatusJson(bool enabled);
nlohmann::json DictationErrorReply(const std::string& name, const std::string& reason);
// The members of a "dictation" or "dictation-inject" request, each of the
// kind it was checked to be; an absent one is unset (null for the draft and
// the samples, which stay where the request's checked members hold them).
struct DictationRequest {
    std::optional<bool> enabled;
    std::optional<bool> listen;
    std::optional<bool> download;
    std::optional<bool> delete_partial;
    std::optional<bool> studio_prompt;
    std::optional<std::string> language;
    std::optional<std::string> model_mirror;
    const nlohmann::json* draft = nullptr;  // an object
    std::optional<std::string> wav;
    const nlohmann::json* samples = nullptr;  // an array
};

nlohmann::json DictationCommand(const std::string& name, const DictationRequest& request,
                                const DictationCommandHooks& hooks);

// The close: cancels a model download, stops dictation and waits up to
// `deadline_ms` for their threads; false (logged) when one overran, so that
// the caller ends the process without destroying what they use.
bool ShutDownDictation(int32_t deadline_ms);
