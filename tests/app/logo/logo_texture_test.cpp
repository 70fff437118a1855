/*
 * Checks which size a logo is uploaded at, and that a missing file gives texture 0 and an empty
 * plan.
 */
#include "app/logo/logo_texture.h"

#include <gtest/gtest.h>

namespace {

TEST(LogoTexture, FullSizeWithMipmapsElseTheReducedSquare) {
    // With mipmaps the picture keeps its own size; without them it becomes 160 x 160. A zero or
    // negative side gives the empty plan, whichever mode is asked for.
    struct Case {
        int width, height;
        bool mipmaps;
        LogoUploadPlan expected;
    } const cases[] = {
        {512, 512, true, {512, 512, true}},
        {640, 320, true, {640, 320, true}},
        {512, 512, false, {160, 160, false}},
        // A logo that is not square is still reduced to the square.
        {640, 320, false, {160, 160, false}},
        {0, 512, true, {}},
        {512, -1, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanLogoUpload(c.width, c.height, c.mipmaps), c.expected) << c.width << "x" << c.height;
}

TEST(LogoTexture, AMissingFileGivesNoTexture) {
    const LogoTextureFacts facts = MakeLogoTexture("/nowhere/logo.png");
    EXPECT_EQ(facts.texture, 0u);
    EXPECT_EQ(facts.plan, LogoUploadPlan{});
}

}  // namespace
