#pragma once
// Attribute names and labelling rules of pictures of the program's own format,
// kept in one place so the writer and the readers agree byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

#include "model/kvor_write_settings.h"

namespace KvorAttribute {
// From KvorWriteSettings.
inline constexpr std::string_view kColourSpace = "ocio.colorspace";
inline constexpr std::string_view kDisplay = "ocio.display";
inline constexpr std::string_view kView = "ocio.view";
inline constexpr std::string_view kConfig = "ocio.config";
inline constexpr std::string_view kInputSpace = "dovrane.input_space";
inline constexpr std::string_view kSource = "kvor.source";
inline constexpr std::string_view kNoiseFloor = "kvor.noise_floor";
inline constexpr std::string_view kNoiseFloorFadeLo = "kvor.noise_floor_fade_lo";
inline constexpr std::string_view kNoiseFloorFadeHi = "kvor.noise_floor_fade_hi";
inline constexpr std::string_view kWriter = "kvor.writer";
inline constexpr std::string_view kWriterName = "Dovrane Review";
inline constexpr std::string_view kSourceMetadataPrefix = "src.";

// From KvorFrameInfo.
inline constexpr std::string_view kWorldToCamera = "cam.world_to_camera";
inline constexpr std::string_view kFocal = "cam.focal";
inline constexpr std::string_view kAperture = "cam.aperture";
inline constexpr std::string_view kFilmOffset = "cam.film_offset";
inline constexpr std::string_view kFnumber = "cam.fnumber";
inline constexpr std::string_view kFocusDistance = "cam.focus_distance";
inline constexpr std::string_view kNearFar = "cam.near_far";
inline constexpr std::string_view kPixelAspect = "cam.pixel_aspect";
inline constexpr std::string_view kFrameNumber = "frame.number";
inline constexpr std::string_view kFrameTime = "frame.time";
inline constexpr std::string_view kFrameRate = "frame.rate";
inline constexpr std::string_view kCameraName = "cam.name";
inline constexpr std::string_view kUnits = "cam.units";

// Longest source attribute value, in bytes, that is copied into a picture.
inline constexpr std::size_t kMaxSourceValueBytes = 512;
}  // namespace KvorAttribute

// The colour space a picture is labelled with: the settings' own, or
// "scene-linear" when they name none.
std::string ResolveKvorColourSpace(const KvorWriteSettings& settings);

// Whether one of the source picture's own attributes is carried into the
// picture (under "src."): the reader's and OpenEXR's bookkeeping, complex
// values and long values stay behind.
bool ShouldCopyKvorSourceAttribute(std::string_view name, bool complex_type, std::size_t value_bytes);
