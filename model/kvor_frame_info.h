#pragma once
// Camera and frame facts of one frame, read from the source's metadata and
// written as attributes of the picture (names in kvor_attributes.h).
#include <array>
#include <cstdint>
#include <string>

struct KvorFrameInfo {
    bool present = false;  // camera facts were found in the source
    std::array<float, 16> world_to_camera = {
        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
    };  // row after row
    float focal = 0.0f;
    std::array<float, 2> aperture = {0.0f, 0.0f};  // horizontal, vertical
    std::array<float, 2> film_offset = {0.0f, 0.0f};
    float fnumber = 0.0f;
    float focus_distance = 0.0f;
    std::array<float, 2> near_far = {0.0f, 0.0f};
    float pixel_aspect = 1.0f;
    std::int32_t frame_number = 0;
    double frame_time = 0.0;  // seconds: the source index divided by the rate
    float frame_rate = 0.0f;
    std::string camera_name;
    std::string units = "m";

    bool operator==(const KvorFrameInfo&) const = default;
};
