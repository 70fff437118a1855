#pragma once
// A picture's camera and place in time: read from and written to its "cam."
// and "frame." attributes, and made into the file's camera block.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "codec/kvor_format.h"
#include "model/kvor_frame_info.h"

namespace kvor {

class KvorAttributes;
struct KvorCamera;

// The frame facts a picture's attributes hold; none unless a world-to-camera
// matrix, a focal length or an aperture is present. `hasWorldToCamera` tells
// whether the matrix was.
std::optional<KvorFrameInfo> KvorFrameInfoFromAttributes(const KvorAttributes& attributes, bool& hasWorldToCamera);

void WriteKvorFrameInfo(const KvorFrameInfo& info, bool hasWorldToCamera, KvorAttributes& attributes);

std::array<uint8_t, kCameraBlockSize> KvorCameraBlockOf(const KvorFrameInfo& info, bool hasWorldToCamera);

// Where the camera stands: minus each rotation row dotted with the translation.
std::array<float, 3> KvorCameraPosition(const KvorFrameInfo& info);

// The frame facts of a camera found in a source's metadata.
KvorFrameInfo KvorFrameInfoOfCamera(const KvorCamera& camera);

}  // namespace kvor
