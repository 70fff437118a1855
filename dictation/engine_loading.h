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

struct GpuDevice {
    std::string description;
    bool integrated = false;
    uint64_t total_memory = 0;
};

struct EnginePlan {
    int model_kind = 1;
    bool cpu = true;
    int device_index = -1;
    std::string device_name;
    int threads = 4;
    int hangover_ms = 500;
};

// What the status answer and the strip show of the engine being loaded.
struct EngineStatusRecord {
    std::string engine;
    std::string backend;
    std::string device;
    int hangover_ms = 0;
};
EngineStatusRecord ReadEngineStatus();
void SetEngineStatus(EngineStatusRecord status);

// pocketsphinx runs on the processor only: no device is listed.
std::vector<GpuDevice> ListGpuDevices();
EnginePlan ChooseEnginePlan(const std::vector<GpuDevice>& devices, unsigned processors);
bool IsSoftwareRenderer(const std::string& description);
std::string EngineLabel(const EnginePlan& plan);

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
