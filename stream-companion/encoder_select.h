#pragma once
// Finding ffmpeg, choosing the H.264 encoder (hardware first, each candidate
// proved by a test encode) and the exact argument lists of the encoder.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct EncoderConfig {
    std::string ffmpeg_path;
    int64_t width = 0, height = 0;
    double fps = 30;
    int64_t bitrate_kbps = 0;  // 0 or less: by picture area
    double gop_s = 2;          // seconds between forced key frames
    std::string encoder = "x264";
};

inline constexpr const char* kNoUsableEncoder = "no usable H.264 encoder";

std::string FfmpegEncoderName(const std::string& short_name);
bool FindFfmpeg(const std::string& path, std::string& program, std::string& error);
// The first executable regular file `name` in the PATH, made absolute.
bool FindProgramInPath(const std::string& name, std::string& program);
bool H264Level(int64_t width, int64_t height, double fps, std::string& level, std::string& error);
std::vector<std::string> EncodeArgs(const std::string& level, const EncoderConfig& config);
std::vector<std::string> FfmpegArgs(const std::string& level, const EncoderConfig& config);
std::vector<std::string> ProbeArgs(const std::string& level, const EncoderConfig& config);
// Video encoder names of an "ffmpeg -encoders" listing.
std::set<std::string> ParseEncoderListing(const std::string& listing);

struct EncoderSelection {
    std::string chosen;  // short name
    std::vector<std::string> passed_over;
    std::string error;       // empty on success
    bool no_usable = false;  // every candidate failed
};

// `system` is "windows", "linux" or another name (x264 alone).
EncoderSelection SelectEncoder(const std::string& ffmpeg_path, const std::string& choice, const std::string& system);
