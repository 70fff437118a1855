/*
 * Checks, row by row, which layer name is reported for a target track, with fallbacks to "Beauty".
 */
#include <gtest/gtest.h>

#include "app/loop/active_layer.h"

namespace {

TEST(ActiveLayer, TheEditedTracksSelectedNameOrBeauty) {
    const TrackLayerList a{{"beauty", "diffuse", "specular"}, 1};
    const TrackLayerList b{{"rgba", "depth"}, 1};
    struct Case {
        TrackLayerList a;
        int32_t target;
        bool both;
        std::string name;
    };
    // Index 1 picks "diffuse" in A and "depth" in B; 5 and -1 lie outside A's three names, so
    // "Beauty" is expected.
    const std::vector<Case> cases = {
        {a, 0, false, "diffuse"},
        {TrackLayerList{a.names, 5}, 0, false, "Beauty"},
        {TrackLayerList{a.names, -1}, 0, false, "Beauty"},
        {a, 1, false, "depth"},
        {a, 1, true, "diffuse"},  // "Tracks A+B" names A's layer
        {TrackLayerList{}, 0, false, "Beauty"},
    };
    for (const Case& c : cases) EXPECT_EQ(ActiveLayerName(c.a, b, c.target, c.both), c.name) << c.target << c.both;
}

}  // namespace
