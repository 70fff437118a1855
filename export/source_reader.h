#pragma once
// Reads the source of an export: a movie through FFmpeg or an image sequence
// through OpenImageIO, frame by frame in order, as float RGBA pictures, and
// the sound of a frame range as 48000 Hz stereo floats.
//
// Sources come from scripts, job files and recipes: only regular files are
// opened, and FFmpeg may use no protocol but "file", so a path never makes
// the player reach out over the network.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/sample_conversions.h"

struct AVFrame;
struct ExportFrame;

class ExportSourceReader {
public:
    virtual ~ExportSourceReader() = default;
    virtual bool DecodeFrame(int32_t index, ExportFrame& frame) = 0;
    // A movie's frame as the 16-bit RGBA samples it is decoded to before it
    // becomes floats (DecodeFrame's pixels are these divided by 65535); they
    // stay valid until the next decode. Only where GivesFrameSamples.
    virtual bool GivesFrameSamples() const { return false; }
    virtual bool DecodeFrameSamples(int32_t index, const uint16_t*& samples, int32_t& width, int32_t& height) {
        return false;
    }
    // The same, but a frame converted through planes (a YUV movie) comes as
    // those planes, valid until the next decode, with `samples` null: the
    // interleaving is left to whoever needs it. Other frames come as samples.
    virtual bool DecodeFramePlanes(int32_t index, GbraPlanes& planes, const uint16_t*& samples, int32_t& width,
                                   int32_t& height) {
        planes = {};
        return DecodeFrameSamples(index, samples, width, height);
    }
    // A movie's frame as the decoder gave it, before any conversion, valid
    // until the next decode; null where there is none (sequences) or it
    // cannot be decoded. A DecodeFramePlanes of the same index right after
    // converts this picture without decoding it again.
    virtual const AVFrame* DecodeFramePicture(int32_t index) { return nullptr; }
    // One picture layer (an index of `layer_names`) of a sequence frame, at
    // the decode scale; false for a movie. It reads only the file list and
    // the scale, so several threads may call it at once.
    virtual bool DecodeLayer(int32_t index, int32_t layer, ExportFrame& frame) const { return false; }
    // Interleaved stereo floats at 48000 Hz from `first_second` for `seconds`;
    // false when the sound cannot be decoded.
    virtual bool ExtractAudio(double first_second, double seconds, std::vector<float>& samples) { return false; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t frame_count = 0;
    double frame_rate = 24.0;
    bool is_movie = false;
    // The scale frames are decoded at: the proxy scale, or the smart tier's.
    float decode_scale = 1.0f;
    bool has_audio = false;
    // The files of an image sequence, in frame order; the movie's path alone.
    std::vector<std::string> files;
    // The layers of a sequence's first picture (none when it has only one)
    // and the one decoded as the main picture.
    std::vector<std::string> layer_names;
    int32_t layer_index = 0;
    // The attributes of the sequence picture decoded last.
    std::map<std::string, std::string> picture_metadata;
};

// What the run asks of the reader.
struct ExportSourceRequest {
    std::string layer;  // a picture layer of a sequence; empty for the main one
    float proxy_scale = 1.0f;
    // The smart tier: a movie exported smaller than it is decodes at the
    // smallest of 1, 1/2, 1/4 and 1/8 that still covers the output size.
    bool smart_tier = true;
    int32_t resize_w = 0;
    int32_t resize_h = 0;
    // Where the Flash renderer may be: the configured path and the program's folder.
    std::string flash_configured;
    std::string program_folder;
};

// The decode scale of the smart tier for a full size and a resize request;
// 1 when no resize is asked.
float SmartTierScale(int32_t full_width, int32_t full_height, int32_t resize_w, int32_t resize_h);

// Opens the source; null with the reason in `error` ("cannot open <path>",
// "the clip reports no frames", "no image sequence found at <path>",
// "cannot decode <path>", "layer '<name>' not in this sequence", or the
// Flash renderer's text). A Flash file that FFmpeg cannot read is rendered to
// pictures first. Frames come at the decode scale.
std::unique_ptr<ExportSourceReader> OpenExportSource(const std::string& path, const ExportSourceRequest& request,
                                                     std::string& error);

// True when the path names a movie by its extension.
bool IsMovieSourcePath(const std::string& path);
