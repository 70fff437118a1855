#include "export/sequence_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "export/frame_operations.h"
#include "foundation/text.h"
#include "media/readers/image_library.h"
#include "media/readers/picture_layers.h"
#include "playlist/sequence_files.h"

namespace {

// The channel of a layer ("" for the main one) that carries a colour: "R",
// "red" or "r" after the layer's "name." prefix, letter case ignored.
int ChannelIndex(const ImageHeader& spec, const std::string& layer, const char* const* names) {
    const std::string prefix = layer.empty() ? std::string() : ToLowerAscii(layer) + ".";
    for (int c = 0; c < spec.nchannels; ++c) {
        const std::string channel = ToLowerAscii(spec.channel_names[static_cast<std::size_t>(c)]);
        for (const char* const* name = names; *name != nullptr; ++name) {
            if (channel == prefix + *name) return c;
        }
    }
    return -1;
}

// Reads the picture's layer as RGBA floats. A picture without named colour
// channels gives its first channels as red, green, blue (grey when alone) and
// alpha; a named layer must be there. False with `missing_layer` set when the
// picture has no such layer.
bool ReadPicture(const std::string& path, const std::string& layer, ExportFrame& frame, bool* missing_layer = nullptr,
                 std::map<std::string, std::string>* metadata = nullptr) {
    std::string error;
    auto input = OpenImageFile(path, error);
    if (!input) return false;
    const ImageHeader& spec = input->Header();
    if (metadata) {
        metadata->clear();
        for (const ImageAttribute& attribute : spec.attributes) (*metadata)[attribute.name] = attribute.library_text;
    }
    static const char* const kRed[] = {"r", "red", nullptr};
    static const char* const kGreen[] = {"g", "green", nullptr};
    static const char* const kBlue[] = {"b", "blue", nullptr};
    static const char* const kAlpha[] = {"a", "alpha", nullptr};
    std::array<int, 4> index = {ChannelIndex(spec, layer, kRed), ChannelIndex(spec, layer, kGreen),
                                ChannelIndex(spec, layer, kBlue), ChannelIndex(spec, layer, kAlpha)};
    if (index[0] < 0) {
        if (!layer.empty()) {
            if (missing_layer) *missing_layer = true;
            return false;
        }
        const int channels = spec.nchannels;
        index = {0, channels >= 3 ? 1 : 0, channels >= 3 ? 2 : 0, channels == 2 ? 1 : channels >= 4 ? 3 : -1};
    }
    if (index[1] < 0) index[1] = index[0];
    if (index[2] < 0) index[2] = index[0];
    std::vector<float> pixels(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
    const bool read = input->ReadImage(0, 0, spec.nchannels, SampleKind::Float, pixels.data());
    input->Close();
    if (!read || spec.nchannels < 1) return false;
    frame.width = spec.width;
    frame.height = spec.height;
    frame.pixels.assign(static_cast<std::size_t>(spec.width) * spec.height * 4, 1.0f);
    for (std::size_t p = 0; p < static_cast<std::size_t>(spec.width) * spec.height; ++p) {
        const float* in = &pixels[p * spec.nchannels];
        float* out = &frame.pixels[p * 4];
        for (int c = 0; c < 4; ++c) {
            if (index[c] >= 0) out[c] = in[index[c]];
        }
    }
    return true;
}

// Letters and digits in lower case: how a asked layer name meets the picture's.
std::string ReducedLayerName(const std::string& name) {
    std::string reduced;
    for (char c : ToLowerAscii(name)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) reduced += c;
    }
    return reduced;
}

// One scanned layer of a picture file as RGBA floats.
bool ReadPictureLayer(const std::string& path, const PictureLayer& layer, ExportFrame& frame) {
    std::string error;
    auto input = OpenImageFile(path, error);
    if (!input || !input->SeekSubimage(layer.subimage)) return false;
    const ImageHeader spec = input->Header();
    std::vector<float> pixels(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
    const bool read = input->ReadImage(layer.subimage, 0, spec.nchannels, SampleKind::Float, pixels.data());
    input->Close();
    if (!read || spec.nchannels < 1) return false;
    const std::array<int32_t, 4> index = {layer.red, layer.green, layer.blue, layer.alpha};
    frame.width = spec.width;
    frame.height = spec.height;
    frame.pixels.assign(static_cast<std::size_t>(spec.width) * spec.height * 4, 1.0f);
    for (std::size_t p = 0; p < static_cast<std::size_t>(spec.width) * spec.height; ++p) {
        for (int c = 0; c < 4; ++c) {
            const int32_t channel = index[static_cast<std::size_t>(c)];
            if (channel >= 0 && channel < spec.nchannels)
                frame.pixels[p * 4 + c] = pixels[p * spec.nchannels + channel];
            else if (c < 3)
                frame.pixels[p * 4 + c] = 0.0f;
        }
    }
    return true;
}

class SequenceSource : public ExportSourceReader {
public:
    explicit SequenceSource(std::string layer = {}) : layer_(std::move(layer)) {}

    // The listing keeps a missing file's place, so every frame keeps the
    // index, and the burn-in the number, that the viewer gives it.
    bool Open(const std::string& path, std::string& error) {
        files = ListSequenceFiles(path);
        present_.clear();
        for (const std::string& file : files) {
            std::error_code code;
            present_.push_back(std::filesystem::is_regular_file(file, code));
        }
        const auto first_present = std::find(present_.begin(), present_.end(), true);
        if (first_present == present_.end()) {
            files.clear();
            error = "no image sequence found at " + path;
            return false;
        }
        first_file_ = files[static_cast<std::size_t>(first_present - present_.begin())];
        ExportFrame first;
        bool missing_layer = false;
        if (!ReadPicture(first_file_, layer_, first, &missing_layer)) {
            error = missing_layer ? "layer '" + layer_ + "' not in this sequence" : "cannot decode " + first_file_;
            return false;
        }
        width = first.width;
        height = first.height;
        frame_count = static_cast<int32_t>(files.size());
        ScanLayers();
        return true;
    }

    void SetDecodeScale(float scale) {
        decode_scale = scale;
        width = std::max(1, static_cast<int32_t>(std::lround(width * static_cast<double>(scale))));
        height = std::max(1, static_cast<int32_t>(std::lround(height * static_cast<double>(scale))));
    }

    bool DecodeFrame(int32_t index, ExportFrame& frame) override {
        if (index < 0 || index >= frame_count) return false;
        if (!present_[static_cast<std::size_t>(index)]) return MissingFrame(frame);
        return ReadPicture(files[static_cast<std::size_t>(index)], layer_, frame, nullptr, &picture_metadata) &&
               ResizeExportFrame(frame, width, height);
    }

    bool DecodeLayer(int32_t index, int32_t layer, ExportFrame& frame) const override {
        if (index < 0 || index >= frame_count || layer < 0 || layer >= static_cast<int32_t>(layers_.size()))
            return false;
        if (!present_[static_cast<std::size_t>(index)]) return MissingFrame(frame);
        return ReadPictureLayer(files[static_cast<std::size_t>(index)], layers_[static_cast<std::size_t>(layer)],
                                frame) &&
               ResizeExportFrame(frame, width, height);
    }

private:
    // A missing file's frame as the viewer shows it: empty (black), at the
    // sequence's size, so the delivered cut keeps its length.
    bool MissingFrame(ExportFrame& frame) const {
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0.0f);
        for (std::size_t p = 3; p < frame.pixels.size(); p += 4) frame.pixels[p] = 1.0f;
        return true;
    }

    // The first picture's layers; the asked one is the last whose letters and
    // digits match.
    void ScanLayers() {
        std::string error;
        if (auto input = OpenImageFile(first_file_, error)) {
            const std::vector<PictureLayer> scanned = ScanPictureLayers(*input);
            layer_names = SelectableLayerNames(scanned);
            if (!layer_names.empty()) layers_ = scanned;
        }
        if (layer_.empty()) return;
        for (std::size_t i = 0; i < layer_names.size(); ++i) {
            if (ReducedLayerName(layer_names[i]) == ReducedLayerName(layer_)) layer_index = static_cast<int32_t>(i);
        }
    }

    std::string layer_;
    std::vector<PictureLayer> layers_;
    std::vector<bool> present_;  // parallel to `files`: the file is there
    std::string first_file_;     // the first file that is there
};

}  // namespace

std::unique_ptr<ExportSourceReader> OpenSequenceSource(const std::string& path, const std::string& layer,
                                                       float decode_scale, std::string& error) {
    auto sequence = std::make_unique<SequenceSource>(layer);
    if (!sequence->Open(path, error)) return nullptr;
    sequence->SetDecodeScale(decode_scale);
    return sequence;
}
