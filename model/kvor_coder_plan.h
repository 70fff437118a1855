#pragma once
// How the picture writer turns KvorWriteSettings and a frame's size into the
// coder and its parameters. Pure rules, kept beside the records they read.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/kvor_write_settings.h"

enum class KvorCoder {
    Htj2k,  // high-throughput JPEG 2000
    Wavelet,
    Lossless,
    Raw,  // uncompressed
};

struct KvorCodingPlan {
    KvorCoder coder = KvorCoder::Wavelet;
    std::int32_t quality = 92;
    std::int32_t levels = 1;
    std::int32_t block_size = 16;

    bool operator==(const KvorCodingPlan&) const = default;
};

// Picks the coder named by a profile text (any case; empty means wavelet).
// An unknown profile is refused with its allowed values in `error`.
bool SelectKvorCoder(std::string_view profile, KvorCoder& coder, std::string& error);

// Quality as the coder uses it: 1 to 100.
std::int32_t ClampKvorQuality(std::int32_t quality);

// Decomposition levels: the wanted count (at least 1), lowered while the
// picture's smaller side at the coarsest level would be under 64 pixels.
std::int32_t ComputeKvorLevelCount(std::int32_t wanted_levels, std::int32_t width, std::int32_t height);

// Block size: the largest power of two from 32 up that fits both the wanted
// size (at least 512 for JPEG 2000) and the picture's smaller side; 16 when none fits.
std::int32_t ComputeKvorBlockSize(std::int32_t wanted_block_size, KvorCoder coder, std::int32_t width,
                                  std::int32_t height);

// Everything above for one frame. Refuses a frame without pixels ("empty
// frame") and an unknown profile.
bool PlanKvorCoding(const KvorWriteSettings& settings, std::int32_t width, std::int32_t height, KvorCodingPlan& plan,
                    std::string& error);
