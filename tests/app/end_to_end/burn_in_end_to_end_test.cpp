// Burn-ins and the watermark drawn into exported frames in Debian's fonts,
// read back with OCR, as a headless export of the player writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using testsupport::CapturedRun;
using testsupport::ReadBurntInText;

// Tells whether tesseract has a language model installed. Its list prints one name per line, so
// the newlines on both sides match a whole name and not part of a longer one. When tesseract can't
// be run, the output holds no such line and the answer is false.
bool HasLanguage(const std::string& language) {
    return testsupport::ShellOutput("tesseract --list-langs 2>/dev/null").find("\n" + language + "\n") !=
           std::string::npos;
}

class BurnInEndToEnd : public ::testing::Test {
protected:
    // Makes a plain grey movie of 12 frames (24 per second for 0.5 s) for each test. A failed
    // assertion here keeps the test body from running, so no test exports from a missing source.
    void SetUp() override {
        source_ = (dir_ / "grey.mov").string();
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "color=c=0x606060:s=960x540:r=24:d=0.5", "-c:v", "mjpeg", "-q:v", "2", source_}),
            0);
    }

    testsupport::TempDir dir_;
    std::string source_;
};

TEST_F(BurnInEndToEnd, SlotsAndTheWatermarkAreBurntInAndReadBack) {
    const std::string pattern = (dir_ / "marked.####.jpg").string();
    // The out point counts from zero and is included: 1 ends the export on the second picture, so
    // marked.1001.jpg and marked.1002.jpg are both there to read. The token {recipient} takes its
    // value from the recipient option, which makes the watermark "FOR ACME".
    const CapturedRun run = testsupport::RunPlayerHeadless(
        {"--source", source_, "--output", pattern, "--out", "1", "--burn-in", "tl=SHOT {frame};br=REVIEW COPY",
         "--watermark", "--watermark-text", "FOR {recipient}", "--recipient", "ACME", "--watermark-position", "center",
         "--watermark-size", "8", "--watermark-opacity", "100"},
        dir_ / "home");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const json summary = testsupport::LastJsonLine(run.out);
    // A font or token problem reported only as a warning would still exit with 0, so the list must
    // be empty too.
    EXPECT_EQ(summary["warnings"], json::array()) << summary.dump();
    const std::filesystem::path first = dir_ / "marked.1001.jpg";
    ASSERT_TRUE(std::filesystem::exists(first));

    // 540 lines: text of 13.5 pixels in bands of 21.6 along both edges. A
    // movie is numbered from the default start, as the player shows it.
    EXPECT_NE(ReadBurntInText(first, "300:22:0:0", dir_.Path()).find("SHOT 1001"), std::string::npos);
    // The crop is width:height:x:y. 660 + 300 = 960 and 518 + 22 = 540, so this is the bottom
    // right corner, its height the 21.6 line band rounded up.
    EXPECT_NE(ReadBurntInText(first, "300:22:660:518", dir_.Path()).find("REVIEW COPY"), std::string::npos);
    // The watermark: 8 % of 540 lines, centred.
    EXPECT_NE(ReadBurntInText(first, "600:80:180:230", dir_.Path()).find("FOR ACME"), std::string::npos);
    // The second picture must show its own number, which proves the text is made anew per frame
    // and not drawn once and reused.
    EXPECT_NE(ReadBurntInText(dir_ / "marked.1002.jpg", "300:22:0:0", dir_.Path()).find("SHOT 1002"),
              std::string::npos);
}

// An image sequence is burnt in by its files' numbers, as the player and the
// Export window number it: frame 1001 reads 1001 and its timecode, and the
// range, the codec and the user are printed too.
TEST_F(BurnInEndToEnd, ASequenceIsBurntInByItsFileNumbers) {
    const std::filesystem::path plates = dir_ / "plates";
    std::filesystem::create_directories(plates);
    for (int number = 1001; number <= 1003; ++number)
        ASSERT_EQ(testsupport::RunProgram(
                      {"oiiotool", "--create", "960x540", "3", "--fill:color=0.1,0.1,0.1", "960x540", "-d", "half",
                       "-o", (plates / ("sh030_plate_v001." + std::to_string(number) + ".exr")).string()}),
                  0);
    const std::string pattern = (dir_ / "burnt.####.jpg").string();
    // The source names one file of the sequence, yet the range read back below must span all
    // three. {user} comes from the USER variable given to the player's environment.
    const CapturedRun run =
        testsupport::RunPlayerHeadless({"--source", (plates / "sh030_plate_v001.1001.exr").string(), "--output",
                                        pattern, "--burn-in", "tl={frame} {timecode};tr={codec} {range};bl=BY {user}"},
                                       dir_ / "home", {"USER=ANA"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The timecodes count the file number at 24 frames per second: 1001 = 41 x 24 + 17, hence
    // 00:00:41:17, and 1003 is two frames later at :19.
    const struct {
        const char* file;
        const char* frame;
    } frames[] = {{"burnt.1001.jpg", "1001 00:00:41:17"}, {"burnt.1003.jpg", "1003 00:00:41:19"}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.file);
        const std::filesystem::path picture = dir_ / frame.file;
        ASSERT_TRUE(std::filesystem::exists(picture)) << run.out;
        EXPECT_NE(ReadBurntInText(picture, "300:22:0:0", dir_.Path()).find(frame.frame), std::string::npos);
        // The codec printed is that of the written pictures, JPG, not that of the EXR source.
        EXPECT_NE(ReadBurntInText(picture, "300:22:660:0", dir_.Path()).find("JPG 1001-1003"), std::string::npos);
        EXPECT_NE(ReadBurntInText(picture, "300:22:0:518", dir_.Path()).find("BY ANA"), std::string::npos);
    }
}

// Hebrew and Arabic read from the right, Arabic's letters joined: read
// back in each script's own model, the words come out as they were typed.
TEST_F(BurnInEndToEnd, RightToLeftScriptsAreBurntInAsTheyAreRead) {
    // Checked before any export, so a machine without the models skips the test instead of failing
    // on unreadable text.
    if (!HasLanguage("heb") || !HasLanguage("ara"))
        SKIP_MISSING() << "needs tesseract's Hebrew and Arabic models (tesseract-ocr-heb, tesseract-ocr-ara)";
    // A source of 1080 lines in place of the fixture's 540 doubles the letters from 13.5 to 27
    // pixels for the OCR.
    const std::string source = (dir_ / "grey1080.mov").string();
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "color=c=0x606060:s=1920x1080:r=24:d=0.1", "-c:v", "mjpeg", "-q:v", "2", source}),
        0);
    const std::string pattern = (dir_ / "words.####.png").string();
    const CapturedRun run = testsupport::RunPlayerHeadless(
        {"--source", source, "--output", pattern, "--out", "1", "--burn-in", "tl=שלום עולם;tr=مرحبا بالعالم"},
        dir_ / "home");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::filesystem::path first = dir_ / "words.1001.png";
    ASSERT_TRUE(std::filesystem::exists(first));
    // 1080 lines: text of 27 pixels in a band of 43 along the top.
    EXPECT_NE(ReadBurntInText(first, "600:44:0:0", dir_.Path(), "heb").find("שלום עולם"), std::string::npos);
    // 1320 + 600 = 1920, so the crop ends at the right edge, where the "tr" slot lies. It leaves
    // out the Hebrew in the left corner, which needs another model.
    EXPECT_NE(ReadBurntInText(first, "600:44:1320:0", dir_.Path(), "ara").find("مرحبا بالعالم"), std::string::npos);
}

TEST_F(BurnInEndToEnd, AWatermarkThatCannotBeDrawnWritesNothing) {
    // No font at all: fontconfig is given a configuration without any folder.
    const std::filesystem::path config = dir_ / "fonts.conf";
    std::FILE* file = std::fopen(config.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig></fontconfig>", file);
    // Closing flushes the configuration to disk before the player starts and reads it.
    std::fclose(file);
    const std::string movie = (dir_ / "marked.mov").string();
    const CapturedRun run = testsupport::RunPlayerHeadless(
        {"--source", source_, "--output", movie, "--watermark", "--watermark-text", "CONFIDENTIAL"}, dir_ / "home",
        {"FONTCONFIG_FILE=" + config.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(testsupport::LastJsonLine(run.out)["error"],
              "no font on this machine to draw the watermark: nothing was written");
    // A failed export must not leave even a partial movie at the output path, where it could pass
    // for a marked one.
    EXPECT_FALSE(std::filesystem::exists(movie));
}

TEST_F(BurnInEndToEnd, ViewerWatermarkSettingsKeepTheirRulesAcrossARun) {
    using namespace std::chrono_literals;
    // The profile lies below the same folder the player is started with further down, so the
    // settings written here are the ones it loads.
    const auto profile = dir_ / "player" / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // The two names are equal once spaces are trimmed and case is ignored, so only the first may
    // survive. Its opacity and cell are out of range on purpose.
    json presets = json::array({{{"name", "  Client  "}, {"opacity", 1.5}, {"cell", 40}, {"legibility", "Outline"}},
                                {{"name", "CLIENT"}, {"opacity", 0.5}}});
    // With these 40 the list holds 42 entries. Dropping the duplicate leaves 41, still above the
    // limit of 32.
    for (int i = 0; i < 40; ++i) presets.push_back({{"name", "p" + std::to_string(i)}});
    // The stream is a temporary, destroyed at the end of this statement, so the file is complete
    // before the player is launched.
    std::ofstream(profile / "session_config.json") << json{
        {"watermark_presets", presets},
        {"watermark_tile_angle", 120},
        {"watermark_tile_spacing", 0.5},
        {"watermark_cell", 8.0},
        {"watermark_legibility", "Outline"}}.dump();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir_ / "player", {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "quit"}});
    // The file is read only after the process has ended, so what is checked is its final state
    // after the quit.
    ASSERT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();

    std::ifstream saved_file(profile / "session_config.json");
    // With exceptions turned off, broken or missing JSON gives a discarded value, which the next
    // assertion reports as a plain failure.
    const json saved = json::parse(saved_file, nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const json& kept = saved["watermark_presets"];
    ASSERT_EQ(kept.size(), 32u) << "at most 32 presets, alike names once";
    EXPECT_EQ(kept[0]["name"], "Client");
    EXPECT_EQ(kept[0]["opacity"], 0.25) << "an opacity out of range keeps the default";
    EXPECT_EQ(kept[0]["cell"], 6);
    EXPECT_EQ(kept[0]["legibility"], "outline");
    // "CLIENT" would have stood here. Its removal moves p0 up to second place, with the order
    // otherwise kept.
    EXPECT_EQ(kept[1]["name"], "p0");
    // 120 is replaced by -30 rather than clamped to 90.
    EXPECT_EQ(saved["watermark_tile_angle"], -30.0) << "an angle past 90 degrees is not taken";
    EXPECT_EQ(saved["watermark_tile_spacing"], 0.5);
    // Numbers in this JSON library compare by value, so 8 and 8.0 both pass.
    EXPECT_EQ(saved["watermark_cell"], 8);
    EXPECT_EQ(saved["watermark_legibility"], "outline");
}

}  // namespace
