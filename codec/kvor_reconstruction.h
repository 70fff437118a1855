#pragma once
// Predicted pictures hold only their difference from the picture before: to
// show one, its reference chain is followed back to a picture that stands on
// its own and decoded forward. Decoded layers are kept in a small
// process-wide cache, so a sequence played forward decodes each frame once.
// Beside it, which layers of a picture store exactly an earlier layer's chunks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/kvor_prediction.h"

namespace kvor {

class KvorAttributes;
class KvorReader;

struct KvbxRecon {
    std::vector<uint8_t> samples;  // the layer at full resolution, as in the file
    uint16_t channels = 0;
    uint16_t data_type = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<float> depth;  // width x height, or empty
    KvorCamera camera;
    bool has_camera = false;
};

// The pass of the picture at `path`, its prediction resolved through the
// pictures it names; none with `error` set when the chain cannot be followed.
std::shared_ptr<const KvbxRecon> KvbxReconstruction(const std::string& path, const std::string& pass,
                                                    std::string& error, int depth = 0);

// The picture's one-channel half or float depth layer as floats, or empty.
std::vector<float> ReadDepthPass(KvorReader& reader);

// The camera the writer stored in a picture's "cam." and "frame." attributes.
KvorCamera KvorCameraFromAttributes(const KvorAttributes& attributes, bool& valid);

struct KvbxLayerEquivalence {
    int32_t levels = 0;
    // Per level, per visible layer: the visible position of the layer whose
    // chunks it shares, or its own.
    std::vector<std::vector<int32_t>> same_as;
};

KvbxLayerEquivalence KvbxLayerEquivalents(const std::string& path);

}  // namespace kvor
