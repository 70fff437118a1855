#pragma once
// Speech from a WAV file for scripts and tests: the file is checked (a regular
// local file, never a FIFO, device, link or network share), converted to
// 16 kHz mono float and handed to the service as one paced chunk, judged in
// real time as if spoken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dictation/dictation_service.h"

struct ParsedWav {
    bool ok = false;
    std::string error;
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<float> samples;  // mono, 16 kHz
};

inline constexpr uint64_t kWavSizeLimit = 67108864;  // 64 MiB
inline constexpr int kInjectionLimit = 4;

ParsedWav ParseWav(const uint8_t* bytes, size_t length);
std::vector<float> ResampleTo16k(const std::vector<float>& samples, int32_t rate);
// "" when the path may be read: absolute, not a network path.
std::string CheckInjectPath(const std::string& path);
// Reads the whole file when it is a regular file on a local filesystem, at
// most 64 MiB; "" and the bytes, or the refusal.
std::string ReadInjectFile(const std::string& path, std::vector<uint8_t>& bytes);

// Starts "qj-dictate-inject"; "" or the refusal when 4 already run.
std::string StartWavInjection(std::shared_ptr<DictationThread::Service> service, uint64_t source, std::string path);
std::string InjectionError();
void SetInjectionError(std::string error);
