#pragma once
// Loading the speech engine on the service's thread: the plan (the processor,
// this build has no GPU engine), the model files found and checked in the
// models' folder or listed for download, the engine opened and warmed up.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dictation/dictation_service.h"
#include "dictation/speech_models.h"

// What the status answer and the strip show of the engine being loaded.
struct EngineStatusRecord {
    std::string engine;
    std::string backend;
    std::string device;
    int hangover_ms = 0;
};
EngineStatusRecord ReadEngineStatus();
void SetEngineStatus(EngineStatusRecord status);

// pocketsphinx runs on the processor only, with the small English model.
inline constexpr int kDictationModelKind = 1;
inline constexpr int kDictationHangoverMs = 500;
std::string EngineLabel();

ModelProbe ProbeModelFile(const SpeechModel& model, const std::string& path, const std::atomic<bool>& cancel);
// The SHA-256 of a file as lower-case hex, "" when unreadable or cancelled.
std::string Sha256OfFile(const std::string& path, const std::atomic<bool>& cancel);
std::string ResolveSpeechModel(const SpeechModel& model, const std::string& folder, std::string& error,
                               const std::atomic<bool>& cancel, const std::string& mirror,
                               std::vector<MissingModel>* missing);

// `language` is the code of the setting; this build speaks English only.
DictationThread::LoadedEngine LoadDictationEngine(const std::string& folder, const std::string& mirror,
                                                  const std::string& language, int64_t generation,
                                                  const std::atomic<bool>& cancel);
