// Which colour space of the configuration a clip is taken to be in.
#include <gtest/gtest.h>

#include "colour/clip_input_space.h"
#include "colour/ocio_config_choice.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ClipInputSpace, KeptNameThenFileRulesThenTheBuiltInTwin) {
    testsupport::TempDir dir;
    const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(colourtest::WriteLutConfig(dir.Path())), 1);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    struct Case {
        const char* what;
        ClipColourFacts clip;
        std::string space;
    };
    const Case cases[] = {
        {"kept for this built-in space", {"lin_ap1", 1, false, 1, "/a/plate.png"}, "ACEScg"},
        {"kept for another built-in space", {"lin_ap1", 5, false, 1, "/a/plate.png"}, "plate"},
        {"a kept name the config lacks", {"LogC9", 1, false, 1, "/a/plate.png"}, "plate"},
        {"file rules", {"", -1, false, 0, "/a/plate.png"}, "plate"},
        {"only the default rule", {"", -1, false, 0, "/a/plate.exr"}, "ACEScg"},
        {"hand set: the rules do not decide", {"", -1, true, 0, "/a/plate.png"}, "ACEScg"},
        {"no twin", {"", -1, false, 3, "/a/plate.exr"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveClipInputSpace(loaded.listing, loaded.handle, c.clip), c.space) << c.what;
}

}  // namespace
