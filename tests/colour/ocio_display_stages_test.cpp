// A view request turned into shader stages, LUTs and CPU twins; the CPU road
// blacks pixels that are not numbers, as the viewer does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_display_stages.h"
#include "colour/thumbnail_colour.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"

namespace {

class OcioDisplayStages : public ::testing::Test {
protected:
    void SetUp() override {
        const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(colourtest::WriteLutConfig(dir_.Path())), 1);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        handle_ = loaded.handle;
        spec_ = colourtest::LutConfigView("");
        spec_.config_generation = 4;
    }
    testsupport::TempDir dir_;
    OcioHandlePtr handle_;
    OcioViewSpec spec_;
};

TEST_F(OcioDisplayStages, ShortLutsAreDeclaredAndKeptAsOneDimensional) {
    spec_.a.space = "plate";
    const OcioViewState state = BuildOcioDisplayStages(handle_, spec_);
    ASSERT_TRUE(state.ok) << state.error;
    EXPECT_EQ(state.key, spec_.Key());
    EXPECT_EQ(state.stages[kOcioInA].function, "OcioStageInA");
    EXPECT_EQ(state.stages[kOcioOutA].function, "OcioStageOutA");
    EXPECT_TRUE(state.stages[kOcioInB].text.empty());
    ASSERT_EQ(state.luts.size(), 2u);
    for (const OcioLutData& lut : state.luts) {
        // Each LUT is uploaded with the target its sampler is declared with.
        const std::string& text =
            (lut.sampler.rfind("ocio_ina_", 0) == 0 ? state.stages[kOcioInA] : state.stages[kOcioOutA]).text;
        const std::string declared = lut.dimensions == 1 ? "sampler1D " : "sampler2D ";
        EXPECT_NE(text.find(declared + lut.sampler), std::string::npos) << lut.sampler;
        EXPECT_EQ(lut.values.size(), std::size_t{lut.width} * lut.height * (lut.single_channel ? 1 : 3));
    }
    ASSERT_TRUE(state.twin_a);
    EXPECT_TRUE(state.twin_a->HasInput());
}

TEST_F(OcioDisplayStages, ATrackWithoutInputSpaceKeepsTheBuiltInInput) {
    const OcioViewState state = BuildOcioDisplayStages(handle_, spec_);
    ASSERT_TRUE(state.ok) << state.error;
    EXPECT_TRUE(state.stages[kOcioInA].text.empty());
    EXPECT_EQ(state.program_id.rfind("builtin|", 0), 0u) << state.program_id;
    EXPECT_EQ(state.program_id.find("|B|"), std::string::npos);
    EXPECT_FALSE(state.twin_a->HasInput());
}

TEST_F(OcioDisplayStages, RequestsThatCannotBeBuiltAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        void (*change)(OcioViewSpec&);
        std::string error;
    };
    const Case cases[] = {
        {"no join space", [](OcioViewSpec& s) { s.join_space.clear(); },
         "the OCIO config has no ACEScg nor ACES2065-1 space to join the grade to"},
        {"no view",
         [](OcioViewSpec& s) {
             s.view.clear();
             s.cube_path = "/a%b.cube";
         },
         "the OCIO config has no display and view"},
        {"cube path with %", [](OcioViewSpec& s) { s.cube_path = "/luts/50%.cube"; },
         "the .cube's path has a '$' or a '%', which OCIO reads as a variable: rename its folder or file to use it"},
    };
    for (const Case& c : cases) {
        OcioViewSpec spec = spec_;
        c.change(spec);
        const OcioViewState state = BuildOcioDisplayStages(handle_, spec);
        EXPECT_FALSE(state.ok) << c.what;
        EXPECT_EQ(state.error, c.error) << c.what;
    }
    EXPECT_EQ(BuildOcioDisplayStages(nullptr, spec_).error, "no OCIO config");

    // A colour space the configuration lacks: the library's message, one line, no folders.
    spec_.a.space = "missing";
    const OcioViewState state = BuildOcioDisplayStages(handle_, spec_);
    EXPECT_FALSE(state.ok);
    EXPECT_FALSE(state.raw_error.empty());
    EXPECT_EQ(state.error.find(dir_.Path().string()), std::string::npos) << state.error;
}

// A NaN pixel turns black and an infinite one white before any stage.
TEST_F(OcioDisplayStages, TheCpuRoadRepairsBadPixelsBeforeAnyStage) {
    spec_.a.space = "plate";
    std::string error;
    const ColorTwinPtr twin = MakeOcioTwinForInput(handle_, spec_, spec_.a, error);
    ASSERT_TRUE(twin) << error;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<uint8_t> bytes =
        ApplyThumbnailColour({nan, 0.5f, 0.5f, 1.0f, 0.5f, inf, 0.2f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f}, 3, 1, {twin});
    ASSERT_EQ(bytes.size(), 12u);
    for (int i : {0, 1, 2}) EXPECT_EQ(bytes[i], 0) << i;
    for (int i : {4, 5, 6}) EXPECT_EQ(bytes[i], 255) << i;
    EXPECT_EQ(bytes[3], 255);
    // 0.5 decoded by x^2.2 and shown through x^(1/2.4): about 0.5^(2.2/2.4).
    EXPECT_NEAR(bytes[8], std::lround(std::pow(0.5, 2.2 / 2.4) * 255), 1);
}

}  // namespace
