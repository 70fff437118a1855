#include "codec/kvor_frame_metadata.h"

#include <cmath>

#include "codec/kvor_attribute_list.h"
#include "codec/kvor_prediction.h"
#include "model/kvor_attributes.h"

namespace kvor {

namespace KA = ::KvorAttribute;

std::optional<KvorFrameInfo> KvorFrameInfoFromAttributes(const KvorAttributes& attributes, bool& hasWorldToCamera) {
    KvorFrameInfo info;
    const auto matrix = attributes.getMatrix(KA::kWorldToCamera);
    const auto focal = attributes.getFloat(KA::kFocal);
    const auto aperture = attributes.getVec2(KA::kAperture);
    hasWorldToCamera = matrix.has_value();
    if (matrix) info.world_to_camera = *matrix;
    if (focal) info.focal = *focal;
    if (aperture) info.aperture = *aperture;
    if (const auto offset = attributes.getVec2(KA::kFilmOffset)) info.film_offset = *offset;
    if (const auto value = attributes.getFloat(KA::kFnumber)) info.fnumber = *value;
    if (const auto value = attributes.getFloat(KA::kFocusDistance)) info.focus_distance = *value;
    if (const auto value = attributes.getVec2(KA::kNearFar)) info.near_far = *value;
    if (const auto value = attributes.getFloat(KA::kPixelAspect)) info.pixel_aspect = *value;
    if (const auto value = attributes.getInt(KA::kFrameNumber)) info.frame_number = *value;
    if (const auto value = attributes.getNumber(KA::kFrameTime)) info.frame_time = *value;
    if (const auto value = attributes.getFloat(KA::kFrameRate)) info.frame_rate = *value;
    if (const auto value = attributes.getString(KA::kCameraName)) info.camera_name = *value;
    if (const auto value = attributes.getString(KA::kUnits)) info.units = *value;
    if (!matrix && !focal && !aperture) return std::nullopt;
    info.present = true;
    return info;
}

void WriteKvorFrameInfo(const KvorFrameInfo& info, bool hasWorldToCamera, KvorAttributes& attributes) {
    if (hasWorldToCamera) attributes.setMatrix(KA::kWorldToCamera, info.world_to_camera);
    if (info.focal > 0) attributes.setFloat(KA::kFocal, info.focal);
    if (info.aperture[0] > 0 || info.aperture[1] > 0)
        attributes.setVec2(KA::kAperture, info.aperture[0], info.aperture[1]);
    if (!(info.film_offset[0] == 0) || !(info.film_offset[1] == 0))
        attributes.setVec2(KA::kFilmOffset, info.film_offset[0], info.film_offset[1]);
    if (info.fnumber > 0) attributes.setFloat(KA::kFnumber, info.fnumber);
    if (info.focus_distance > 0) attributes.setFloat(KA::kFocusDistance, info.focus_distance);
    if (info.near_far[1] > 0) attributes.setVec2(KA::kNearFar, info.near_far[0], info.near_far[1]);
    if (info.pixel_aspect > 0 && info.pixel_aspect != 1.0f) attributes.setFloat(KA::kPixelAspect, info.pixel_aspect);
    attributes.setInt(KA::kFrameNumber, info.frame_number);
    if (info.frame_time > 0 || info.frame_number > 0) attributes.setDouble(KA::kFrameTime, info.frame_time);
    if (info.frame_rate > 0) attributes.setFloat(KA::kFrameRate, info.frame_rate);
    if (!info.camera_name.empty()) attributes.setString(KA::kCameraName, info.camera_name);
    if (!info.units.empty()) attributes.setString(KA::kUnits, info.units);
}

std::array<float, 3> KvorCameraPosition(const KvorFrameInfo& info) {
    const auto& m = info.world_to_camera;
    return {-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]), -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]),
            -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14])};
}

std::array<uint8_t, kCameraBlockSize> KvorCameraBlockOf(const KvorFrameInfo& info, bool hasWorldToCamera) {
    std::array<float, 64> block{};
    const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<float, 16>& matrix = hasWorldToCamera ? info.world_to_camera : identity;
    std::copy(matrix.begin(), matrix.end(), block.begin());
    block[16] = 1.0f;
    block[21] = 1.777f;
    block[26] = -1.0f;
    block[31] = 1.0f;
    std::copy(matrix.begin(), matrix.end(), block.begin() + 32);
    if (hasWorldToCamera) {
        const auto position = KvorCameraPosition(info);
        std::copy(position.begin(), position.end(), block.begin() + 48);
    }
    const float width = info.aperture[0];
    const float height = info.aperture[1];
    block[51] = info.focal > 0 ? info.focal : 35.0f;
    block[52] = width > 0 ? width : 36.0f;
    block[53] = height > 0 ? height : (width * 0.5625f > 0 ? width * 0.5625f : 24.0f);
    block[54] = width > 0 ? info.film_offset[0] / width + 0.5f : 0.5f;
    block[55] = height > 0 ? info.film_offset[1] / height + 0.5f : 0.5f;
    block[56] = info.near_far[1] > 0 ? info.near_far[0] : 0.1f;
    block[57] = info.near_far[1] > 0 ? info.near_far[1] : 1000.0f;
    block[58] = info.focus_distance > 0 ? info.focus_distance : 5.0f;
    block[59] = info.fnumber > 0 ? info.fnumber : 2.8f;
    std::array<uint8_t, kCameraBlockSize> bytes{};
    for (size_t i = 0; i < block.size(); ++i) StoreFloatLe(&bytes[i * 4], block[i]);
    return bytes;
}

KvorFrameInfo KvorFrameInfoOfCamera(const KvorCamera& camera) {
    KvorFrameInfo info;
    info.present = true;
    info.world_to_camera = camera.matrix;
    info.focal = camera.focal_length;
    info.aperture = {camera.horizontal_aperture, camera.vertical_aperture};
    info.film_offset = {camera.horizontal_offset, camera.vertical_offset};
    info.fnumber = camera.f_stop;
    info.focus_distance = camera.focusDistance;
    info.near_far = {camera.near_clip, camera.far_clip};
    info.pixel_aspect = camera.pixelAspect;
    info.camera_name = camera.name;
    return info;
}

}  // namespace kvor
