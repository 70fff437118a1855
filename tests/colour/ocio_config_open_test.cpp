// Opening a configuration on the loader thread: only a regular file of at
// most 16 MiB is read, never through a link and never waiting on a special
// file; it is parsed from memory with its own folder for relative LUTs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_config_open.h"
#include "colour/ocio_display_stages.h"
#include "tests/colour/ocio_test_configs.h"
#include "tests/support/temp_dir.h"

namespace {

class OcioConfigOpen : public ::testing::Test {
protected:
    OcioConfigLoadResult Open(const std::filesystem::path& path) {
        // The fixed id 7 lets a test see that the result carries back the id it was asked with.
        return OpenOcioConfig(OcioFileChoice(path.string()), 7);
    }
    testsupport::TempDir dir_;
};

TEST_F(OcioConfigOpen, ReadsAConfigWithLutsBesideIt) {
    const std::string path = colourtest::WriteLutConfig(dir_ / "show");
    const OcioConfigLoadResult result = Open(path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.request_id, 7u);
    EXPECT_EQ(result.listing.colour_spaces, (std::vector<std::string>{"ACEScg", "raw", "plate", "film_out"}));
    EXPECT_EQ(result.listing.default_display, "Screen");
    EXPECT_EQ(result.listing.default_view, "Film");
    EXPECT_TRUE(result.listing.HasDisplayView("Screen", "Film"));
    // The .png path is matched by a rule of its own, while the .exr path falls through to the
    // default rule, which only_default reports.
    EXPECT_EQ(OcioFileRuleSpace(result.handle, "/any/where/a.png").space, "plate");
    EXPECT_TRUE(OcioFileRuleSpace(result.handle, "/any/where/a.exr").only_default);

    // The LUTs resolve next to the file although it was parsed from memory.
    const OcioViewState view = BuildOcioDisplayStages(result.handle, colourtest::LutConfigView("plate"));
    EXPECT_TRUE(view.ok) << view.error << " " << view.raw_error;
}

TEST_F(OcioConfigOpen, RefusesWhatIsNotARegularFileOfAtMost16MiB) {
    const std::string good = colourtest::WriteLutConfig(dir_ / "show");
    // The link points to a config that loads on its own, so the refusal can only come from the
    // link.
    std::filesystem::create_symlink(good, dir_ / "link.ocio");
    std::filesystem::create_directory(dir_ / "folder.ocio");
    // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a
    // writer forever, so a regression here shows as a hang and not as a wrong error.
    ASSERT_EQ(mkfifo((dir_ / "fifo.ocio").c_str(), 0600), 0);
    // The filler alone is as long as the limit, so the header lines push the file just over it.
    // The temporary stream closes at the end of the statement, which flushes the file before it is
    // opened below.
    std::ofstream(dir_ / "big.ocio") << "ocio_profile_version: 2\n#" << std::string(kLargestOcioConfigBytes, 'x');
    std::ofstream(dir_ / "broken.ocio") << "ocio_profile_version: 2\ncolorspaces: [\n";
    // This one parses, but both of its spaces are listed as inactive, which leaves none to offer.
    std::ofstream(dir_ / "inactive.ocio") << R"(ocio_profile_version: 2
roles: {default: raw}
inactive_colorspaces: [raw, shown]
displays:
  d:
    - !<View> {name: v, colorspace: shown}
colorspaces:
  - !<ColorSpace> {name: raw, isdata: true}
  - !<ColorSpace> {name: shown, isdata: true}
)";
    std::ofstream(dir_ / "archive.ocioz") << "PK";
    struct Case {
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"missing.ocio", "the file was not found"},
        {"link.ocio", "it is not a file"},
        {"folder.ocio", "it is not a file"},
        {"fifo.ocio", "it is not a file"},
        {"big.ocio", "it is larger than 16 MiB, too large for a config"},
        {"inactive.ocio", "it has no active color space"},
        {"archive.ocioz", std::string("it cannot be read: ") + kOcioArchivesNeedNewerLibrary},
    };
    for (const Case& c : cases) {
        const OcioConfigLoadResult result = Open(dir_ / c.name);
        EXPECT_FALSE(result.ok) << c.name;
        // A failed open must leave the handle empty as well as ok false, so no half-opened config
        // can be taken for a usable one.
        EXPECT_FALSE(result.handle) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
    const OcioConfigLoadResult broken = Open(dir_ / "broken.ocio");
    // The rest of the sentence is the library's own wording, so only the prefix is compared. The
    // text must also stay on one line, even if the parser's message has several.
    EXPECT_EQ(broken.error.rfind("it cannot be read: ", 0), 0u) << broken.error;
    EXPECT_EQ(broken.error.find('\n'), std::string::npos);

    // A transform of a later OpenColorIO: the library's words and this build's version.
    std::string aces2 = colourtest::kLutConfig;
    aces2 +=
        "  - !<ColorSpace>\n    name: aces2_out\n    from_scene_reference: !<BuiltinTransform> "
        "{style: \"ACES-OUTPUT - ACES2065-1_to_CIE-XYZ-D65 - SDR-100nit-REC709_2.0\"}\n";
    std::ofstream(dir_ / "aces2.ocio") << aces2;
    const std::string refused = Open(dir_ / "aces2.ocio").error;
    EXPECT_NE(refused.find("invalid built-in transform style"), std::string::npos) << refused;
    EXPECT_NE(refused.find(" (this build has OpenColorIO 2.1"), std::string::npos) << refused;

    // A built-in config has no file to check, so this choice goes past the file rules and fails on
    // its name, with the hint about a newer library added.
    const OcioConfigLoadResult builtin = OpenOcioConfig(colourtest::BuiltinChoice(kAces2BuiltinConfigName), 1);
    EXPECT_EQ(builtin.error, std::string("OCIO has no such built-in config: ") + kOcioBuiltinsNeedNewerLibrary);
}

}  // namespace
