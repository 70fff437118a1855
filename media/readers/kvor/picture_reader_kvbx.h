#pragma once
// Where the picture reader hands the program's own ".kvbx" pictures to their
// codec: one pass (layer) at the level the proxy scale asks for, as RGBA of
// the requested sample type, with the picture's layers and "kvor:" metadata.
#include <cstdint>
#include <string>
#include <vector>

#include "model/decode_result.h"

// Decodes a ".kvbx" picture into `result` and `pixels`. Any failure leaves
// `ok` false with its text under "Error": the codec's message for a damaged
// or hostile file, never a crash.
void DecodeThroughKvbxReader(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                             float proxyScale, int32_t bitDepth, bool withAlpha, bool allowCompressed,
                             DecodeResult& result);

// Why a decode failed, for the notice that tells the user why the picture is
// not shown: the codec's message of a ".kvbx" file, the rule a damaged
// picture broke, or the first line of the image library's error; empty when
// the decode gave none.
std::string DecodeFailureReason(const std::string& path, const DecodeResult& result);

// The size of a ".kvbx" picture from its header; false when it cannot be read.
bool KvbxPictureDimensions(const std::string& path, int32_t& width, int32_t& height);

// How a proxy scale is served: the stored level to read, the halvings the
// reader adds, and the reduction left for the resample (1 when none).
struct KvbxLevelChoice {
    uint32_t level = 0;
    uint32_t reducedBy = 0;
    float remainingScale = 1.0f;
    bool fromFullResolution = false;  // decoded whole, then resampled
};

struct KvbxPassFacts {
    uint32_t mipCount = 1;
    bool temporal = false;
    bool reducible = false;   // decodes straight at a lower resolution
    bool colourPass = false;  // kind 0 or 5, half or float samples
    uint32_t reducibleLevels = 0;
};

KvbxLevelChoice ChooseKvbxLevel(float proxyScale, const KvbxPassFacts& pass);
