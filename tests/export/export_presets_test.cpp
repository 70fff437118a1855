/*
 * Checks the built-in presets, the loading of user presets from a folder, the lookup by name
 * across both, and the saving of a job as a preset. A preset file holds the job's settings as
 * JSON, and its file name gives the preset's name. The disk tests pass a temporary folder to the
 * loader and the saver, so presets already on the machine play no part.
 */
#include <gtest/gtest.h>

#include "export/export_presets.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ExportPresets, TheFourteenBuiltInsSummariseTheirSettings) {
    const std::vector<ExportPreset> presets = BuiltInExportPresets();
    ASSERT_EQ(presets.size(), 14u);
    const std::vector<std::string> summaries = {"EXR \u00b7 half \u00b7 ZIP",
                                                "EXR \u00b7 float \u00b7 PIZ",
                                                "DPX \u00b7 10-bit",
                                                "KVBX \u00b7 HTJ2K q92",
                                                "KVBX \u00b7 lossless",
                                                "TIFF \u00b7 16-bit \u00b7 ZIP",
                                                "JPEG \u00b7 q92",
                                                "MOV \u00b7 ProRes 422 LT \u00b7 PCM",
                                                "MOV \u00b7 ProRes 422 HQ \u00b7 PCM",
                                                "MOV \u00b7 ProRes 4444 \u00b7 PCM",
                                                "MOV \u00b7 DNxHR 444 \u00b7 PCM",
                                                "MOV \u00b7 DNxHR SQ \u00b7 PCM",
                                                "MP4 \u00b7 H.264 \u00b7 AAC",
                                                "MP4 \u00b7 HEVC \u00b7 AAC"};
    // Presets and summaries are matched by position, so a new built-in needs its summary at the
    // same index.
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(ExportJobSummary(presets[i].job), summaries[i]) << presets[i].name;
        EXPECT_EQ(presets[i].job.preset, presets[i].name);
    }
    // Index 13 is the HEVC preset; its summary does not show the CRF, so that is checked apart.
    EXPECT_EQ(presets[13].job.crf, 22);
    EXPECT_EQ(ExportPresetLabel("client_h264"), "Client \u00b7 H.264");
    // A name that is not built in has no label and comes back unchanged.
    EXPECT_EQ(ExportPresetLabel("mine"), "mine");
}

TEST(ExportPresets, UserFilesLoadBesideBadOnesAndWinOverBuiltIns) {
    testsupport::TempDir dir;
    // The stored "preset" key says "other", but the file's name must win.
    testsupport::WriteWholeFile(dir / "dailies_prores_lt.json", R"({"format": "png", "preset": "other"})");
    testsupport::WriteWholeFile(dir / "broken.json", "");
    testsupport::WriteWholeFile(dir / "wrong.json", R"({"format": "webp"})");
    testsupport::WriteWholeFile(dir / "numbered.json", R"({"start_number": 1002})");
    testsupport::WriteWholeFile(dir / "bad\x01name.json", R"({})");
    testsupport::WriteWholeFile(dir / "notes.JSON", R"({})");
    // Four files are passed over: the empty one, the one with an unknown format, the one with a
    // control character in its name, and the one whose extension is not lower-case .json.
    std::vector<ExportPreset> user = LoadUserExportPresetsFrom(dir.Path().string());
    // Sorted so that the indices below do not depend on the order in which the loader returns the
    // files.
    std::sort(user.begin(), user.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0].name, "dailies_prores_lt");
    EXPECT_EQ(user[0].job.preset, "dailies_prores_lt");
    // A stated start_number, 1002 here, turns automatic numbering off.
    EXPECT_FALSE(user[1].job.start_number_auto);

    ExportJob job;
    // The name belongs to both a user file and a ProRes built-in; the PNG format shows which was
    // taken.
    ASSERT_TRUE(FindExportPreset("dailies_prores_lt", user, job));
    EXPECT_EQ(job.format, kExportPng);
    EXPECT_FALSE(FindExportPreset("Dailies_prores_lt", user, job));
    EXPECT_TRUE(FindExportPreset("client_h265", user, job));
    EXPECT_EQ(job.codec, kCodecH265);
}

TEST(ExportPresets, ASavedPresetKeepsItsSettingsAndNoMedia) {
    testsupport::TempDir dir;
    ExportJob job;
    job.source = "/show/a.mov";
    job.output = "/out/a.mov";
    job.format = kExportMov;
    job.codec = kCodecDnxhrHq;
    job.in = 4;
    job.watermark.enabled = true;
    ASSERT_TRUE(SaveExportPreset("dnx", job, dir.Path().string()));
    EXPECT_FALSE(SaveExportPreset("../escape", job, dir.Path().string()));
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.json"));
    const std::string text = testsupport::ReadWholeFile(dir / "dnx.json");
    // Automatic numbering is stored by leaving the key out, so that loading finds none and keeps
    // it automatic.
    EXPECT_EQ(text.find("start_number"), std::string::npos);
    EXPECT_EQ(text.find("/show/a.mov"), std::string::npos);
    const std::vector<ExportPreset> user = LoadUserExportPresetsFrom(dir.Path().string());
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0].job.codec, kCodecDnxhrHq);
    // -1 is the unset in point; the 4 set above belongs to one clip and is not saved.
    EXPECT_EQ(user[0].job.in, -1);
    EXPECT_FALSE(user[0].job.watermark.enabled);
    EXPECT_TRUE(user[0].job.start_number_auto);
}

TEST(ExportPresets, NamesThatCouldLeaveTheFolderAreNotPresetNames) {
    // Two dots are refused anywhere in a name, even in x..y, and so are both kinds of slash.
    for (const char* name : {"", "a/b", "a\\b", "..", "x..y", "tab\tname"})
        EXPECT_FALSE(IsUsablePresetName(name)) << name;
    // Bytes above 0x7F must pass; where char is signed they are negative, so a plain "below 0x20"
    // test for control characters would refuse them.
    EXPECT_TRUE(IsUsablePresetName("Client review \xc3\xa9"));
}

}  // namespace
