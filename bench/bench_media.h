#pragma once
// What the media throughput benchmarks read and run: 1080p movie clips and a
// 1080p OpenEXR sequence, generated once into a private folder under the
// temporary folder and reused by later runs, and a way to run the reference
// programs (ffmpeg, oiiotool) from an argument vector.
#include <cstdint>
#include <string>
#include <vector>

namespace benchmedia {

inline constexpr int32_t kH264Frames = 240;
inline constexpr int32_t kProResFrames = 120;
inline constexpr int32_t kMjpegFrames = 120;
inline constexpr int32_t kExrFrames = 48;

struct GeneratedMedia {
    std::string folder;                  // the private folder that holds everything below
    std::string h264Clip;                // libx264 veryfast, GOP 48, 2 B-frames, 4:2:0
    std::string proResClip;              // ProRes 422 (prores_ks profile 2), 10-bit 4:2:2
    std::string mjpeg444Clip;            // Motion JPEG, 8-bit 4:4:4 (yuvj444p)
    std::string exrPattern;              // printf-style pattern of the sequence ("%04d", first frame 1)
    std::vector<std::string> exrFrames;  // its files in frame order
};

// Receives one line before each slow generation step.
using ProgressLine = void (*)(const std::string& line);

// The media, generating whatever a previous run did not finish. False with
// `error` when the folder is unusable or a generator failed.
bool PrepareMedia(GeneratedMedia& media, std::string& error, ProgressLine progress);

// What happens to a program's error output.
enum class ErrorOutput { Discard, Show };

// Runs a program found on PATH with the given arguments (the first is the
// program), no shell involved, its input and standard output tied to
// /dev/null. The program's exit code; -1 when it could not start or ended by a
// signal.
int RunProgram(const std::vector<std::string>& arguments, ErrorOutput errors = ErrorOutput::Discard);

// RunProgram that keeps what the program wrote to its error output in
// `errorText` (ffmpeg reports its own timings there).
int RunProgramCapturingErrors(const std::vector<std::string>& arguments, std::string& errorText);
// The same, also keeping the standard output in `text` when `outputToo`
// (oiiotool prints its own timings there).
int RunProgramCapturing(const std::vector<std::string>& arguments, std::string& text, bool outputToo);

// The "rtime=" seconds of ffmpeg's "-benchmark" line; negative when absent.
double FFmpegRealSeconds(const std::string& errorText);
// Any field's seconds of that line ("utime", "stime", "rtime"); negative when absent.
double FFmpegBenchSeconds(const std::string& errorText, const std::string& field);

// The system's load averages over 1, 5 and 15 minutes as the kernel prints
// them; "unknown" when they cannot be read.
std::string LoadAverages();

}  // namespace benchmedia
