/*
 * Turns the writer's settings and a frame's size into a coder, quality, level count and block
 * size. PlanKvorCoding checks the size, picks the coder, then derives the numbers; the block size
 * needs the coder first, since its limit depends on it.
 */
#include "model/kvor_coder_plan.h"

#include <algorithm>

#include "foundation/text.h"

namespace {

struct ProfileName {
    std::string_view text;
    KvorCoder coder;
};

// Names are compared in lower case, so a new entry must be written in lower case to be found.
constexpr ProfileName kProfileNames[] = {
    {"htj2k", KvorCoder::Htj2k},     {"jph", KvorCoder::Htj2k},         {"ht", KvorCoder::Htj2k},
    {"wavelet", KvorCoder::Wavelet}, {"ultra", KvorCoder::Wavelet},     {"visual", KvorCoder::Wavelet},
    {"", KvorCoder::Wavelet},        {"lossless", KvorCoder::Lossless}, {"archive", KvorCoder::Lossless},
    {"raw", KvorCoder::Raw},         {"playback", KvorCoder::Raw},      {"none", KvorCoder::Raw},
};

constexpr std::int32_t kMinCoarsestSide = 64;
constexpr std::int32_t kMinJpeg2000Block = 512;
constexpr std::int32_t kSmallestBlock = 16;

// Shifting an int32 by 31 or more leaves nothing of any picture side, so more
// levels than that can never survive the side test; capping first keeps the
// loop short and the shift defined.
constexpr std::int32_t kMaxUsefulLevels = 31;

std::int32_t SmallerSide(std::int32_t width, std::int32_t height) { return std::min(width, height); }

}  // namespace

bool SelectKvorCoder(std::string_view profile, KvorCoder& coder, std::string& error) {
    const std::string lower = ToLowerAscii(profile);
    for (const ProfileName& entry : kProfileNames) {
        if (entry.text == lower) {
            coder = entry.coder;
            return true;
        }
    }
    // On refusal the coder keeps the value the caller passed in.
    error = "kvbx profile: htj2k, wavelet, lossless or raw";
    return false;
}

std::int32_t ClampKvorQuality(std::int32_t quality) { return std::clamp<std::int32_t>(quality, 1, 100); }

std::int32_t ComputeKvorLevelCount(std::int32_t wanted_levels, std::int32_t width, std::int32_t height) {
    const std::int32_t side = SmallerSide(width, height);
    std::int32_t count = std::clamp<std::int32_t>(wanted_levels, 1, kMaxUsefulLevels);
    // Each level halves the side. For 1920 x 1080 and 6 wanted levels, 1080 >> 5 is 33, too small;
    // 1080 >> 4 is 67, so 5 remain. One level is kept however small the picture is.
    while (count > 1 && (side >> (count - 1)) < kMinCoarsestSide) {
        --count;
    }
    return count;
}

std::int32_t ComputeKvorBlockSize(std::int32_t wanted_block_size, KvorCoder coder, std::int32_t width,
                                  std::int32_t height) {
    // With 256 wanted and a 1920 x 1080 picture, JPEG 2000 raises the limit to 512 and gets 512,
    // while the other coders get 256.
    const std::int64_t limit =
        coder == KvorCoder::Htj2k ? std::max(wanted_block_size, kMinJpeg2000Block) : wanted_block_size;
    const std::int64_t side = std::max(SmallerSide(width, height), kSmallestBlock);
    std::int64_t block = kSmallestBlock;
    // The candidate is 64 bits wide so that doubling past the largest int32 limit ends the loop
    // instead of overflowing.
    for (std::int64_t candidate = 32; candidate <= limit && candidate <= side; candidate *= 2) {
        block = candidate;
    }
    return static_cast<std::int32_t>(block);
}

bool PlanKvorCoding(const KvorWriteSettings& settings, std::int32_t width, std::int32_t height, KvorCodingPlan& plan,
                    std::string& error) {
    if (width < 1 || height < 1) {
        error = "empty frame";
        return false;
    }
    // The coder is picked into a local and the plan is filled only after both checks pass, so a
    // refused frame leaves the caller's plan untouched.
    KvorCoder coder = KvorCoder::Wavelet;
    if (!SelectKvorCoder(settings.profile, coder, error)) {
        return false;
    }
    plan.coder = coder;
    plan.quality = ClampKvorQuality(settings.quality);
    plan.levels = ComputeKvorLevelCount(settings.levels, width, height);
    plan.block_size = ComputeKvorBlockSize(settings.block_size, coder, width, height);
    return true;
}
