// Twins for pictures the viewer does not draw: one per input space and
// variables, shared, and forgotten when the view changes.
#include <gtest/gtest.h>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_twins.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(OcioTwins, SharedPerInputSpaceAndReplacedWithTheView) {
    testsupport::TempDir dir;
    const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(colourtest::WriteLutConfig(dir.Path())), 1);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const ClipColourFacts png{"", -1, false, 0, "/a/one.png"};
    const ClipColourFacts other_png{"", -1, false, 0, "/b/two.png"};
    const ClipColourFacts exr{"", -1, false, 0, "/a/one.exr"};

    SetOcioTwinBase(nullptr);
    EXPECT_FALSE(OcioTwinsAvailable());
    EXPECT_EQ(ThumbnailOcioProcessor(png, {}), nullptr);

    OcioTwinBase base{loaded.handle, loaded.listing, colourtest::LutConfigView("")};
    SetOcioTwinBase(std::make_shared<const OcioTwinBase>(base));
    const ColorTwinPtr first = ThumbnailOcioProcessor(png, {});
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasInput());  // the file rules' "plate"
    EXPECT_EQ(ThumbnailOcioProcessor(other_png, {}), first);
    EXPECT_NE(ThumbnailOcioProcessor(png, {{"SHOT", "sh010"}}), first);
    EXPECT_NE(ThumbnailOcioProcessor(exr, {}), first);

    SetOcioTwinBase(std::make_shared<const OcioTwinBase>(base));
    EXPECT_NE(ThumbnailOcioProcessor(png, {}), first);
    base.view.view = "Missing";  // a view that cannot be built gives no twin
    SetOcioTwinBase(std::make_shared<const OcioTwinBase>(base));
    EXPECT_EQ(ThumbnailOcioProcessor(png, {}), nullptr);
    SetOcioTwinBase(nullptr);
}

}  // namespace
