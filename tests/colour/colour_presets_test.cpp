/*
 * Checks how preset names are cleaned, made unique and turned into file names, and how presets are
 * written to and read back from JSON. Different names can lead to the same file name, so an import
 * has to compare files as well as names. The bundle reader skips entries it cannot read and counts
 * them, and it gives a reason when nothing could be read. The folder tests put damaged, oversized
 * and special files next to good ones.
 */
#include "colour/colour_presets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(ColourPresetNames, CleanNamesFileNamesAndUniqueNames) {
    EXPECT_EQ(CleanPresetName("  Warm\tlook\n "), "Warmlook");
    EXPECT_EQ(CleanPresetName("   "), "");
    EXPECT_EQ(CleanPresetName(std::string(100, 'a')), std::string(80, 'a'));
    // The name is 81 bytes long and the limit of 80 would cut the two-byte letter in half, so the
    // whole letter goes and 79 bytes remain.
    EXPECT_EQ(CleanPresetName(std::string(79, 'a') + "\xC3\xA9"), std::string(79, 'a'));

    // Windows reserves device names such as CON and COM1 even with an extension, so these get an
    // underscore in front; COM0 is left as it is. Each byte of the accented letter becomes an
    // underscore of its own, and a name of dots alone falls back to "preset".
    const std::pair<const char*, const char*> files[] = {
        {"Look:A/B", "Look_A_B.json"},    {"..hidden..", "hidden.json"}, {"con", "_con.json"},
        {"Com1.look", "_Com1.look.json"}, {"COM0", "COM0.json"},         {"....", "preset.json"},
        {"caf\xC3\xA9", "caf__.json"},
    };
    for (const auto& [name, file] : files) EXPECT_EQ(PresetFileName(name), file) << name;
    EXPECT_EQ(ColorPresetFilePath("/p/color_presets", "Look:A/B"), "/p/color_presets/Look_A_B.json");

    // Counting starts at 2 and goes on past names already taken, so with "Shot10 2" present the
    // next free one is 3.
    EXPECT_EQ(UniquePresetName({"Shot10", "Shot10 2"}, "Shot10"), "Shot10 3");
    EXPECT_EQ(UniquePresetName({}, "  "), "Preset");
}

TEST(ColourPresetFiles, ReadingKeepsALookAndCountsWhatItSkips) {
    ColorPreset preset;
    ASSERT_TRUE(ReadColorPreset(json{{"format", "dovrane-color-preset"}, {"name", " A "}}, preset, nullptr));
    EXPECT_EQ(preset.name, "A");
    EXPECT_TRUE(preset.grade == GradingParams{});  // no "grade": the neutral look

    GradingParams graded;
    graded.exposure = 1.5f;
    graded.input_space = 4;  // a look never carries the spaces
    const json bundle = WriteColorPresetBundle({{"One", graded}, {"Two", {}}});
    json three = bundle;
    // This entry has the right format but no name. It is skipped and counted, and the error stays
    // empty because the other two were read.
    three["presets"].push_back(json{{"format", "dovrane-color-preset"}});
    std::string error;
    int32_t skipped = 0;
    const std::vector<ColorPreset> read = ReadColorPresetBundle(three, &error, &skipped);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(error, "");
    EXPECT_FLOAT_EQ(read[0].grade.exposure, 1.5f);
    EXPECT_EQ(read[0].grade.input_space, GradingParams{}.input_space);

    // A missing list and an empty one have different reasons. The lone preset without a name shows
    // that this reader also takes the single form.
    const std::pair<json, const char*> refusals[] = {
        {json{{"format", "other"}}, "not a Dovrane Review color preset"},
        {json{{"format", "dovrane-color-preset"}, {"name", "\t"}}, "a preset without a name"},
        {json{{"format", "dovrane-color-presets"}}, "an export without its list of presets"},
        {json{{"format", "dovrane-color-presets"}, {"presets", json::array()}}, "no preset could be read"},
    };
    for (const auto& [value, text] : refusals) {
        std::string why;
        EXPECT_TRUE(ReadColorPresetBundle(value, &why, nullptr).empty());
        EXPECT_EQ(why, text) << value.dump();
    }
}

TEST(ColourPresetFiles, FolderListsEachNameOnceSortedAndRefusesFifosAndHugeFiles) {
    testsupport::TempDir dir;
    const std::string folder = (dir.Path() / "color_presets").string();
    std::string error;
    ASSERT_TRUE(SaveColorPresetFile(folder, {"beta", {}}, error)) << error;
    ASSERT_TRUE(SaveColorPresetFile(folder, {"Alpha", {}}, error)) << error;
    // Another file holding "beta" again: the name is listed once.
    std::ofstream(folder + "/copy.json") << WriteColorPreset({"beta", {}}).dump();
    // Opening a fifo for reading normally waits for a writer, so reading the folder would hang
    // here if the pipe were opened that way.
    ASSERT_EQ(::mkfifo((folder + "/pipe.json").c_str(), 0600), 0);
    std::vector<std::string> names;
    for (const ColorPreset& p : ReadColorPresetsFolder(folder)) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta"}));

    std::string why;
    EXPECT_TRUE(ReadColorPresetFile(folder + "/pipe.json", &why, nullptr).empty());
    EXPECT_EQ(why, "cannot open the file");
    // Growing the file fills it with zero bytes, which would not parse as JSON; the size given as
    // the reason shows that the limit is checked first.
    std::filesystem::resize_file(folder + "/copy.json", kPresetFileLimitBytes + 1);
    EXPECT_TRUE(ReadColorPresetFile(folder + "/copy.json", &why, nullptr).empty());
    EXPECT_EQ(why, "larger than 4 MiB");
    std::ofstream(folder + "/bad.json") << "{ not json";
    EXPECT_TRUE(ReadColorPresetFile(folder + "/bad.json", &why, nullptr).empty());
    EXPECT_EQ(why, "not JSON");
    // The name is cleaned before the check, so blanks alone count as no name.
    EXPECT_FALSE(SaveColorPresetFile(folder, {"  ", {}}, why));
    EXPECT_EQ(why, "a preset needs a name");
}

TEST(ColourPresetFiles, AnImportNeverTakesTheNameOrFileOfAnotherPreset) {
    const std::vector<ColorPreset> kept = {{"Look:A", {}}, {"Shot10", {}}};
    EXPECT_EQ(PresetSharingFile(kept, "Look/A"), "Look:A");  // both are Look_A.json
    EXPECT_EQ(PresetSharingFile(kept, "Look:A"), "");        // its own file
    // Each name is checked against the kept presets and those already named in this import. The
    // first "Shot10" becomes 2 and the second 3. "Look/A" is a new name, but its file belongs to
    // "Look:A", so it becomes "Look/A 2".
    const std::vector<ColorPreset> named =
        NameImportedPresets(kept, {{"Shot10", {}}, {"Look/A", {}}, {"Shot10", {}}, {"New", {}}});
    std::vector<std::string> names;
    for (const ColorPreset& preset : named) names.push_back(preset.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Shot10 2", "Look/A 2", "Shot10 3", "New"}));
}

TEST(ColourPresetFiles, AnImportKeepsAtMostItsLimit) {
    // Writing an empty bundle gives the format mark and an empty list, to which the loop adds five
    // presets more than the limit; the surplus counts as skipped.
    json bundle = WriteColorPresetBundle({});
    for (int i = 0; i < kPresetImportLimit + 5; ++i)
        bundle["presets"].push_back(WriteColorPreset({"P" + std::to_string(i), {}}));
    int32_t skipped = 0;
    EXPECT_EQ(ReadColorPresetBundle(bundle, nullptr, &skipped).size(), static_cast<size_t>(kPresetImportLimit));
    EXPECT_EQ(skipped, 5);
}

}  // namespace
