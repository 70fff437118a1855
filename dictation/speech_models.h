#pragma once
// The speech models the player knows, the test of a model file on disk, the
// download address of each (from a studio mirror), the list of the models the
// last engine load found missing, and the folder that holds them.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SpeechModel {
    int32_t kind = 0;
    std::string name;
    std::string file_name;
    std::string repository;
    std::string revision;  // 40 lower-case hexadecimal characters
    uint64_t size = 0;
    std::string sha256;
};

// Kinds 0 and 1: the speech model; kind 2: the voice-activity model, which
// this build's detector does without (never missing).
const std::vector<SpeechModel>& SpeechModelCatalogue();
const SpeechModel& FindSpeechModel(int32_t kind);
inline constexpr int32_t kVoiceActivityModelKind = 2;

struct ModelProbe {
    bool present = false;
    int64_t size = -1;
    std::string sha256;
};

enum SpeechModelStatus : int32_t {
    kModelReady = 0,
    kModelMissing = 1,
    kModelDamaged = 2,
    kModelUndecided = 3,
    kModelNoAddress = 4,
    kModelBadMirror = 5,
    kModelNoPath = 6,
};

struct SpeechModelFileCheck {
    int32_t status = kModelNoPath;
    std::string url;
    std::string path;
    bool damaged = false;
};

SpeechModelFileCheck CheckSpeechModelFile(const SpeechModel& model, const std::string& path, const ModelProbe& probe,
                                          const std::string& mirror);
bool MatchesSpeechModel(const SpeechModel& model, uint64_t bytes, const std::string& sha256);
bool EqualHexDigests(const std::string& a, const std::string& b);

struct MissingModel {
    int32_t kind = 0;
    std::string url;
    std::string path;
};

struct MissingModelList {
    std::mutex mutex;
    std::vector<MissingModel> models;
    int64_t generation = 0;
};
MissingModelList& TheMissingModelList();
std::vector<MissingModel> MissingSpeechModels();

// Linux: XDG_DATA_HOME + "/dovrane-review/models", else HOME +
// "/.local/share/dovrane-review/models"; empty when neither is absolute.
std::string ModelFolderFor(const char* xdg_data_home, const char* home);
std::string DictationModelFolder();

// Decimal megabytes: 885098 bytes read "0.9 MB", 190085487 read "190 MB".
std::string FormatMegabytes(uint64_t bytes);
std::string FormatMegabytesOf(uint64_t part, uint64_t whole);
