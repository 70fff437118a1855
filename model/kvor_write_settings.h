#pragma once
// How one picture of the program's own format (.kvbx) is coded and labelled.
// The export engine fills it from a job's options and keeps it for the whole
// export; the picture writer only reads it.
#include <cstdint>
#include <string>

struct KvorWriteSettings {
    std::string profile = "wavelet";  // coder profile, see SelectKvorCoder
    std::int32_t quality = 92;        // used clamped to 1..100
    std::int32_t bits = 16;           // 16 (half float) or 32 (float)
    std::int32_t levels = 3;          // decomposition levels, at least 1
    std::int32_t block_size = 128;    // preferred block size in pixels
    std::string colour_space;         // "scene-linear" when empty
    std::string display;
    std::string view;
    std::string config;
    bool has_input_space = false;  // input_space is written only when set
    std::string input_space;
    std::string source;                // source media path, written when not empty
    float noise_floor = -1.0f;         // linear units; -1 is "auto", 0 is off
    float noise_floor_fade_lo = 0.0f;  // grain fade, in grain sigmas
    float noise_floor_fade_hi = 0.5f;
    bool keep_source_metadata = true;  // copy the source's own attributes under "src."
    bool bc6h_companion = false;       // also write a ".bc6h" companion of the beauty layer

    bool operator==(const KvorWriteSettings&) const = default;
};
