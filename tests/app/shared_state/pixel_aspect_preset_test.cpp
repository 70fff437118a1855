// The preset a clip's pixel aspect picks for the viewer's control.
#include <gtest/gtest.h>

#include <limits>

#include "app/shared_state/pixel_aspect_preset.h"

namespace {

TEST(PixelAspectPreset, NearbyModesAreTakenOthersAreCustom) {
    struct Case {
        float aspect;
        int32_t preset;
        bool set;
    };
    // The first five values must leave the preset unset: exactly square, zero, negative, infinite
    // and NaN. A near-square 1.004 still counts as set.
    for (const Case& c : {Case{1.0f, 0, false}, Case{0.0f, 0, false}, Case{-1.0f, 0, false},
                          Case{std::numeric_limits<float>::infinity(), 0, false},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0, false}, Case{1.004f, 1, true},
                          Case{1.333f, 2, true}, Case{1.5f, 3, true}, Case{1.995f, 4, true}, Case{2.39f, 5, true}}) {
        const PixelAspectPreset preset = PixelAspectPresetOf(c.aspect);
        EXPECT_EQ(preset.preset, c.preset) << c.aspect;
        EXPECT_EQ(preset.set, c.set) << c.aspect;
        // A set preset keeps the clip's own aspect, so 1.995 stays 1.995 under preset 4. Unset
        // cases must give 1.0, so infinity or NaN never reaches the value.
        EXPECT_FLOAT_EQ(preset.value, c.set ? c.aspect : 1.0f) << c.aspect;
    }
}

}  // namespace
