#pragma once
// When the viewer warns that an 8-bit cache may band the picture being
// graded, and which pictures escape it. Pure rules, any thread.
#include <cstdint>
#include <string>

struct GradingParams;

// The grade changes the picture in a way an 8-bit cache can band: exposure,
// gamma, a gain, brightness, contrast, white balance, an offset, the curves
// or the hue ranges. Levels, hue and saturation alone do not count.
bool GradeBandsIn8Bit(const GradingParams& grade);

struct CachePrecisionFacts {
    int32_t cache_bit_depth = 8;     // "cache_bit_depth"
    bool cache_float = false;        // the 32-bit flag
    bool save_ram = false;           // "cache_8bit_save_ram"
    std::string clip_path;           // of the edited track
    bool graded = false;             // GradeBandsIn8Bit of the edited track
    bool follows_precision = false;  // the clip's frames are held at the cache's depth
};

// The cache is 8-bit for this clip and the grade would show it.
bool PrecisionWarningDue(const CachePrecisionFacts& facts);
