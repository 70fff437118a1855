#pragma once
// Which FFmpeg encoder writes a movie codec, with which pixel format and
// options. H.264 and HEVC try the graphics card's encoders first (NVIDIA
// NVENC, Intel Quick Sync) and fall back on the software x264 and x265 of
// the system's FFmpeg; ProRes, DNxHR and MJPEG have one encoder each.
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct ExportJob;

// The encoder names tried for a codec, in order; empty for an unknown codec.
std::vector<std::string> CandidateVideoEncoders(int32_t codec);
// The candidates this FFmpeg knows by name, in candidate order.
std::vector<std::string> AvailableVideoEncoders(int32_t codec);
// "NVIDIA NVENC", "Intel Quick Sync", "x264 (software)", "x265 (software)",
// or the encoder's own name.
std::string VideoEncoderFamilyName(const std::string& encoder);

// The digits of the text when they are "444", "422" or "420"; empty for an
// empty text; "?" for anything else.
std::string NormalizeChroma(const std::string& chroma);
// The chroma a job gets when it asks for none.
std::string DefaultChroma(int32_t codec, int32_t format);

// The message when no encoder could write the codec.
std::string EncoderAvailabilityMessage(int32_t codec, const std::string& chroma, const std::vector<std::string>& tried);

// FFmpeg's message for an error code.
std::string AvErrorText(int code);
// "422" gives "4:2:2".
std::string ColonChroma(const std::string& digits);

// What the choice hands to the movie writer: an opened encoder context.
struct OpenedVideoEncoder {
    AVCodecContext* context = nullptr;
    int pixel_format = -1;  // AVPixelFormat
    std::string name;
    std::vector<std::string> options;  // "key=value", the private options accepted
};

struct VideoEncoderRequest {
    const ExportJob* job = nullptr;
    std::string chroma;  // normalised, never empty
    int32_t width = 0;
    int32_t height = 0;
    int32_t rate_num = 24;
    int32_t rate_den = 1;
    bool global_header = false;
    const std::vector<std::string>* leave_out = nullptr;
};

// Tries the candidates in order and opens the first that works. False with
// the reason in `error`; nothing stays allocated then.
bool ChooseVideoEncoder(const VideoEncoderRequest& request, OpenedVideoEncoder& opened, std::string& error);
