/*
 * Checks how an OpenColorIO space name, or failing that its aliases, is matched to the index of a
 * built-in input space, with -1 for no match. The table feeds fixed spellings forward through the
 * lookup, while the second test starts from the built-in indices and sends their OpenColorIO names
 * back through it. Together they catch a name table and a lookup that drift apart.
 */
#include "colour/ocio_builtin_twins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/builtin_colour_spaces.h"

namespace {

struct TwinCase {
    std::string name;
    std::vector<std::string> aliases;
    int32_t twin;
};

TEST(BuiltinTwinOfOcioSpace, FindsTwinsByNameThenAliases) {
    const TwinCase cases[] = {
        {"ACES - ACEScg", {}, 0},
        {"lin_ap1_scene", {}, 0},
        {"Utility - sRGB - Texture", {}, 1},
        {"srgb_tx", {}, 1},
        {"ACES", {}, 2},
        {"ACES - ACES2065-1", {}, 2},
        {"G22_AdobeRGB_scene", {}, 3},
        {"Utility - Linear - Rec.709", {}, 5},
        {"Input - ARRI - V3 LogC (EI800) - Wide Gamut", {}, 6},
        {"ocio:ArriLogC4_AWG4_scene", {}, 7},
        {"Studio Linear", {"something", "lin_srgb"}, 5},
        // The name wins over the aliases; among aliases the first hit wins.
        {"ACEScg", {"lin_srgb"}, 0},
        {"unknown", {"arri_logc4", "aces"}, 7},
        // Lowering is the only change: blanks and punctuation count.
        {"acescg ", {}, -1},
        {"ACES-ACEScg", {}, -1},
        {"prophoto", {}, -1},
        {"ProPhoto RGB", {"prophoto_rgb"}, -1},
        {"", {}, -1},
    };
    for (const TwinCase& c : cases) EXPECT_EQ(BuiltinTwinOfOcioSpace(c.name, c.aliases), c.twin) << c.name;
}

TEST(BuiltinTwinOfOcioSpace, EveryStudioNameLeadsBackToItsSpace) {
    for (int32_t index = 0; index < 8; ++index) {
        // Index 4 has no name to send back, and the table above expects -1 for ProPhoto spellings.
        if (index == 4) continue;  // ProPhoto RGB has no OpenColorIO name
        EXPECT_EQ(BuiltinTwinOfOcioSpace(BuiltinSpaceOcioName(index), {}), index);
    }
}

}  // namespace
