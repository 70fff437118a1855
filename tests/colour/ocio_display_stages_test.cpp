// A view request turned into shader stages, LUTs and CPU twins; the CPU road
// blacks pixels that are not numbers, as the viewer does.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <OpenColorIO/OpenColorIO.h>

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

// A studio configuration whose scene reference is ACES2065-1 (no ACEScg: the
// grade's join steps through the built-in AP0-AP1 conversion), with a look
// and a data view "Raw" that names the look too.
constexpr const char* kDataViewConfig = R"(ocio_profile_version: 2
roles: {default: srgb_texture, scene_linear: ACES2065-1}
displays:
  sRGB:
    - !<View> {name: Film, colorspace: film_out}
    - !<View> {name: Raw, colorspace: raw, looks: warm}
looks:
  - !<Look> {name: warm, process_space: ACES2065-1, transform: !<CDLTransform> {slope: [1.2, 1.0, 0.8]}}
colorspaces:
  - !<ColorSpace> {name: ACES2065-1}
  - !<ColorSpace>
    name: srgb_texture
    to_scene_reference: !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055}
  - !<ColorSpace>
    name: film_out
    from_scene_reference: !<ExponentTransform> {value: [2.2, 2.2, 2.2, 1.0], direction: inverse}
  - !<ColorSpace> {name: raw, isdata: true}
)";

// OpenColorIO's own processor from the clip's space through the display and view.
std::vector<float> ThroughOcioView(const std::string& config_path, const std::string& space, const std::string& view,
                                   std::vector<float> rgba) {
    namespace OCIO = OCIO_NAMESPACE;
    const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(config_path.c_str());
    const OCIO::DisplayViewTransformRcPtr transform = OCIO::DisplayViewTransform::Create();
    transform->setSrc(space.c_str());
    transform->setDisplay("sRGB");
    transform->setView(view.c_str());
    OCIO::PackedImageDesc image(rgba.data(), static_cast<long>(rgba.size() / 4), 1, 4);
    config->getProcessor(transform)->getDefaultCPUProcessor()->apply(image);
    return rgba;
}

// The data view passes the stored values unchanged whatever the join, the
// look picked or the view's own look, as OpenColorIO's display view does;
// the graded view beside it still converts.
TEST(OcioDataView, ADataViewIsTheIdentityAsOpenColorIoShowsIt) {
    testsupport::TempDir dir;
    const std::string path = (dir / "studio.ocio").string();
    std::ofstream(path) << kDataViewConfig;
    const OcioConfigLoadResult loaded = OpenOcioConfig(OcioFileChoice(path), 1);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    const std::vector<float> stored = {0.5f, 0.25f, 0.05f, 1.0f, 0.9f, 0.02f, 0.6f, 1.0f};
    struct Case {
        const char* view;
        const char* look;
    } const cases[] = {{"Raw", ""}, {"Raw", "warm"}, {"Film", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " + '" + c.look + "'");
        OcioViewSpec spec;
        spec.join_space = "ACES2065-1";
        spec.join_aces2065 = true;
        spec.display = "sRGB";
        spec.view = c.view;
        spec.look = c.look;
        spec.a.space = "srgb_texture";
        std::string error;
        const ColorTwinPtr twin = MakeOcioTwinForInput(loaded.handle, spec, spec.a, error);
        ASSERT_TRUE(twin) << error;
        std::vector<float> shown = stored;
        twin->ApplyInput(shown.data(), 2);
        twin->ApplyOutput(shown.data(), 2);
        const std::vector<float> wanted = ThroughOcioView(path, "srgb_texture", c.view, stored);
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], wanted[i], 1e-4f) << i;
        if (std::string(c.view) == "Raw") EXPECT_EQ(wanted, stored) << "OpenColorIO passes data unchanged";
    }
}

}  // namespace
