#pragma once
// One output frame of an export to our own picture format: Begin turns the
// export's settings into a configured picture writer with its colour and
// provenance attributes; AddLayer adds one layer, choosing channels and
// sample type from the pixels, setting the coder's knee from the grain once
// per frame, predicting from the previous frame in a group of pictures and
// adding a BC6H companion when asked. The export engine writes the file.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codec/kvor_prediction.h"
#include "codec/kvor_writer.h"
#include "codec/kvor_written_layer.h"
#include "model/kvor_write_settings.h"

namespace kvor {

struct KvorLayerImage {
    std::string name;               // empty: the main picture
    const float* pixels = nullptr;  // RGBA floats, rows top to bottom
    int32_t width = 0;
    int32_t height = 0;
};

struct KvorReferenceLayer {
    std::vector<uint8_t> samples;
    uint16_t channels = 0;
    uint16_t data_type = 0;
};

// The previous frame, as kept by the export engine for temporal coding.
struct KvorExportReference {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::map<std::string, KvorReferenceLayer> layers;
    std::vector<float> depth;
    KvorCamera camera;
    bool has_camera = false;
    int32_t group_position = 0;
};

class KvorFrameWriter {
public:
    bool Begin(int32_t width, int32_t height, const KvorWriteSettings& settings, std::string& error);
    bool AddLayer(const KvorLayerImage& image, std::string& error);
    // The frame's camera and place in time from the source's metadata, and
    // the source's own attributes under "src." when the settings keep them.
    // Call after Begin.
    void SetFrameMetadata(const std::map<std::string, std::string>& metadata, int32_t frameNumber, double frameRate,
                          int32_t source_index);
    // Takes over the frame's depth plane (one finite value a pixel) that
    // guides the temporal prediction; `plane` is left empty, so a large
    // plane changes hands without a copy.
    void TakePlane(std::vector<float>& plane);

    std::unique_ptr<KvorWriter> writer;
    KvorProfile profile = KvorProfile::Wavelet;
    KvorWriteSettings settings;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t layers_added = 0;
    bool grain_measured = false;
    bool companion_written = false;
    const KvorExportReference* reference = nullptr;
    std::vector<float> depth;
    KvorCamera camera;
    bool has_camera = false;
    uint32_t predicted_layers = 0;
    std::vector<KvorWrittenLayer> written_layers;
    // The text attributes of the file last written, kept once the picture
    // itself is let go so the export can record what each file carries.
    std::map<std::string, std::string> written_labels;
    std::map<std::string, KvorReferenceLayer> reference_layers;

private:
    void SetKnee(const KvorLayerImage& image);
    void PredictFromReference(uint32_t index, const std::string& name, uint16_t channels, uint16_t data_type);
};

// The grain's standard deviation from a picture's luminance, 0 when it is too small to tell.
float EstimateNoiseSigma(const float* rgba, int32_t width, int32_t height);
// Passes that hold data rather than colour (depth, normals, identifiers ...).
bool IsDataPass(std::string_view name);
// The red channel of each pixel, non-finite values as 0.
std::vector<float> DepthPlaneFromRgba(const float* rgba, int32_t width, int32_t height);

}  // namespace kvor
