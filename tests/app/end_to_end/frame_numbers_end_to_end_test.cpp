// One frame of a clip carries one number everywhere the running player shows
// or writes it: the viewer's counter and info bar, an export's burn-in and
// file name, the storyboard, the review record and the notes PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_at_rest.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_reading.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

std::string UpperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The words tesseract reads in a region of a picture, upper-cased.
std::string OcrText(const std::filesystem::path& picture, const std::string& crop, const std::filesystem::path& dir) {
    const std::filesystem::path region = dir / "ocr_region.png";
    if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", picture.string(), "-vf",
                                 "crop=" + crop + ",scale=iw*2:ih*2,negate", region.string()}) != 0)
        return "";
    return UpperCased(testsupport::ReadPictureText(region, "eng", testsupport::TextLayout::Line));
}

// The same for a picture already read, enlarged and negated in this program.
std::string OcrText(const testsupport::Rgb8Picture& picture, const testsupport::Box& area,
                    const std::filesystem::path& dir) {
    const std::filesystem::path region = dir / "ocr_region.ppm";
    if (!testsupport::WriteEnlargedPart(picture, area, 2, true, region)) return "";
    return UpperCased(testsupport::ReadPictureText(region, "eng", testsupport::TextLayout::Line));
}

// The movie's frames at `indices` (rising) in 8-bit RGB, as ffmpeg converts a
// frame it writes as a still, from one ffmpeg run; empty when it failed.
std::vector<testsupport::Rgb8Picture> MovieFrames(const std::filesystem::path& movie, const std::vector<int>& indices,
                                                  const std::filesystem::path& dir) {
    std::string select;
    for (const int index : indices) select += (select.empty() ? "" : "+") + ("eq(n\\," + std::to_string(index) + ")");
    const std::string pattern = (dir / "frame%d.ppm").string();
    if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", movie.string(), "-vf", "select=" + select,
                                 "-fps_mode", "passthrough", pattern}) != 0)
        return {};
    std::vector<testsupport::Rgb8Picture> frames(indices.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!testsupport::ReadPpm(dir / ("frame" + std::to_string(i + 1) + ".ppm"), frames[i])) return {};
    return frames;
}

// One player serves the suite's cases, each begun from rest with clips of
// its own folder: the info bar and the export's burn-in print the same slots.
class FrameNumbersEndToEnd : public testsupport::SuitePlayerTest<FrameNumbersEndToEnd> {
public:
    static json SuiteSettings(const std::filesystem::path& /*home*/) {
        return {{"info_bar_enabled", true}, {"info_bar", Slots()}};
    }

protected:
    void SetUp() override {
        SuitePlayerTest::SetUp();
        if (IsSkipped()) return;
        // 63 frames: the storyboard's three slices fall on positions 0, 31 and 62.
        movie_ = (work_ / "grey.mov").string();
        ASSERT_TRUE(testsupport::CopySharedSample(
            "frame_numbers_grey.mov",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x606060:s=960x540:r=24", "-frames:v", "63",
                                       "-c:v", "mjpeg", "-q:v", "2", testsupport::kSampleOut}),
            movie_));
        ASSERT_NO_FATAL_FAILURE(testsupport::BringPlayerToRest(*player_));
    }

    // A 16-bit RGB plate of oiiotool's `pattern`, made once per build. The
    // samples are made on one thread: the same pixels, for a fraction of the
    // processor time a pool of a thread per core spends on them.
    static bool CopyPlate(const std::string& name, const std::string& pattern, const std::string& size,
                          const std::filesystem::path& destination) {
        return testsupport::CopySharedSample(name,
                                             {"oiiotool", "--threads", "1", "--pattern", pattern, size, "3", "-d",
                                              "uint16", "-o", testsupport::kSampleOut},
                                             destination);
    }

    // The info bar and the export's burn-in print the same slots.
    static json Slots() {
        return {{"top_left", "SHOT {frame}"}, {"top_center", ""},    {"top_right", "{timecode}"},
                {"bottom_left", "{status}"},  {"bottom_center", ""}, {"bottom_right", ""}};
    }

    static json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

    static json WaitForExportDone(PlayerProcess& player) {
        json done;
        WaitFor(
            [&] {
                for (const auto& line : player.TakeEvents(200ms))
                    if (line.value.value("event", "") == "export-done") done = line.value;
                return done.is_object();
            },
            120s);
        return done;
    }

    static bool ClickRect(const json& rect) {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x = window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}) ==
               0;
    }

    // The grey level of file `number` of the holed sequence.
    static int GreyOf(int number) { return (number - 1000) * 10; }

    // Files 1001 to 1024 of `size`, each a grey of its own; 1010 is missing.
    // The folder, or empty when oiiotool failed. One oiiotool run on one
    // thread writes them all, once per build: its start-up costs more than
    // a small file.
    std::filesystem::path MakeHoledSequence(const std::string& size = "64x48") {
        std::string writes;
        for (int number = 1001; number <= 1024; ++number) {
            if (number == 1010) continue;
            const std::string level = std::to_string(GreyOf(number) / 255.0);
            writes += " --create " + size + " 3 --fill:color=" + level + "," + level + "," + level + " " + size +
                      " -d uint8 -o plate." + std::to_string(number) + ".png --pop";
        }
        const std::string made = testsupport::SharedSample(
            "holed_grey_" + size,
            {"sh", "-c", "mkdir \"$0\" && cd \"$0\" && exec oiiotool --threads 1 --nosoftwareattrib" + writes,
             testsupport::kSampleOut});
        const std::filesystem::path folder = work_ / "holed";
        std::error_code error;
        if (made.empty()) return {};
        std::filesystem::copy(made, folder, std::filesystem::copy_options::recursive, error);
        return error ? std::filesystem::path() : folder;
    }

    // The case's own clips and what it writes.
    testsupport::TempDir work_;
    std::string movie_;
};

TEST_F(FrameNumbersEndToEnd, AMoviesFrame1032Is1032InEveryPlaceThatShowsIt) {
    const json line = {{"points", {{{"x", 0.1}, {"y", 0.5}}, {{"x", 0.9}, {"y", 0.5}}}},
                       {"color", {1.0, 0.0, 0.0, 1.0}},
                       {"size", 20},
                       {"type", 0}};
    const json playlist = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", movie_},
                              {"is_video", true},
                              {"notes", "check the edge"},
                              {"annotations", {{"31", {{"strokes", {line}}}}}}}}}};
    testsupport::WriteWholeFile(work_ / "one.qjl", playlist.dump());
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (work_ / "one.qjl").string()}});
    AskOk(*player, {{"cmd", "pause"}});
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            player->Ask({{"cmd", "seek"}, {"display_frame", 1032}}, 20s);
            status = Status(*player);
            return status["playback"].value("currentFrame", -1) == 31 &&
                   status["viewport"]["info_bar"]["texts"].dump().find("SHOT 1032") != std::string::npos;
        },
        60s))
        << status.dump() << player->Log();
    EXPECT_EQ(status["playback"]["displayFrame"], 1032);
    EXPECT_NE(status["viewport"]["info_bar"]["texts"].dump().find("00:00:43:00"), std::string::npos)
        << status["viewport"]["info_bar"].dump();
    // A row without a decision reads as the burn-in writes it.
    EXPECT_NE(status["viewport"]["info_bar"]["texts"].dump().find("Pending"), std::string::npos)
        << status["viewport"]["info_bar"].dump();

    // The burn-in of the exported frame and its file name carry the same number.
    const std::string pattern = (work_ / "burnt.####.jpg").string();
    AskOk(*player, {{"cmd", "export"},
                    {"output", pattern},
                    {"format", "jpg"},
                    {"in", 31},
                    {"out", 31},
                    {"burn_in", true},
                    {"burn_in_spec", Slots()}});
    const json done = WaitForExportDone(*player);
    ASSERT_TRUE(done.is_object()) << player->Log();
    ASSERT_TRUE(done["ok"].get<bool>()) << done;
    const std::filesystem::path frame = work_ / "burnt.1032.jpg";
    ASSERT_TRUE(std::filesystem::exists(frame)) << done.dump();
    const std::string left = OcrText(frame, "300:22:0:0", work_.Path());
    const std::string right = OcrText(frame, "300:22:660:0", work_.Path());
    EXPECT_NE(left.find("SHOT 1032"), std::string::npos) << left;
    EXPECT_NE(right.find("00:00:43:00"), std::string::npos) << right;

    // The storyboard's middle slice of the clip on screen.
    AskOk(*player, {{"cmd", "contact-sheet"}, {"open", true}, {"size", {1240, 640}}, {"card_w", 160}});
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Status(*player).value("contact_sheet_ui", json::object());
            if (sheet.value("display", "") == "storyboard_active")
                return sheet["storyboard"].is_object() && sheet["storyboard"]["slices"].size() == 3;
            if (sheet["bar"].is_object()) ClickRect(sheet["bar"]["segments"][2]);
            return false;
        },
        60s))
        << sheet.dump();
    EXPECT_EQ(sheet["storyboard"]["slices"][1]["frame"], 31);
    EXPECT_EQ(sheet["storyboard"]["slices"][1]["label"], "F: 1032 (01:07)");

    // The review record and the notes PDF name the drawn frame by its number.
    const auto folder = work_ / "review";
    AskOk(*player, {{"cmd", "export-notes"}, {"output_dir", folder.string()}});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder / "export.html"); }, 120s)) << player->Log();
    const json record = json::parse(testsupport::ReadWholeFile(folder / "export.json"));
    ASSERT_EQ(record["shots"][0]["frames"].size(), 1u) << record.dump();
    EXPECT_EQ(record["shots"][0]["frames"][0]["display_frame"], 1032);
    const auto pdf = work_ / "notes.pdf";
    AskOk(*player, {{"cmd", "export-notes-file"}, {"format", "pdf"}, {"path", pdf.string()}});
    std::string text;
    EXPECT_TRUE(WaitFor(
        [&] {
            text = testsupport::ShellOutput("pdftotext '" + pdf.string() + "' - 2>/dev/null");
            return text.find("Frame 1032") != std::string::npos;
        },
        120s))
        << text;
    // Its fonts' ToUnicode maps read without a warning.
    const std::string quoted = "'" + pdf.string() + "'";
    for (const std::string& reader : {"pdftotext " + quoted + " /dev/null", "pdffonts " + quoted})
        EXPECT_EQ(testsupport::ShellOutput(reader + " 2>&1 >/dev/null"), "") << reader;
    // The Exported window that names the file goes with its Close, once it holds still.
    const auto exported = [&] { return Status(*player)["review_notes_ui"]["exported"]; };
    const json close = testsupport::SettledRect(*player, [](json& status) {
        const json window = status["review_notes_ui"]["exported"];
        return window.value("shown", false) ? window["close"] : json();
    });
    ASSERT_TRUE(ClickRect(close)) << exported().dump();
    EXPECT_TRUE(WaitFor([&] { return !exported().value("shown", true); }, 20s)) << exported().dump();
}

TEST_F(FrameNumbersEndToEnd, ASequenceWithAMissingFileKeepsItsFileNumbers) {
    const std::filesystem::path folder = MakeHoledSequence();
    ASSERT_FALSE(folder.empty());
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}});
    json check;
    const auto has_line = [&check](const std::string& text) {
        for (const json& line : check["lines"])
            if (line.value("text", "") == text) return true;
        return false;
    };
    // The check beside the viewer still names the hole by its number.
    ASSERT_TRUE(WaitFor(
        [&] {
            check = Status(*player)["technical_check"];
            return check.value("frames", 0) == 24 && has_line("Frame 1010 missing");
        },
        60s))
        << check.dump() << player->Log();

    // The range runs 1001-1024: its last frame is 1024, and 1025 lies past it.
    AskOk(*player, {{"cmd", "pause"}});
    EXPECT_TRUE(player->Ask({{"cmd", "seek"}, {"display_frame", 1024}}, 20s).value_or(json()).value("status", "") ==
                "ok");
    EXPECT_FALSE(player->Ask({{"cmd", "seek"}, {"display_frame", 1025}}, 20s).value_or(json()).value("status", "") ==
                 "ok");

    // 1014 shows file 1014, on the viewer and in its screenshot.
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            player->Ask({{"cmd", "seek"}, {"display_frame", 1014}}, 20s);
            status = Status(*player);
            return status["playback"].value("currentFrame", -1) == 13 && status["viewport"].value("frame_a", -1) == 13;
        },
        60s))
        << status.dump();
    const std::filesystem::path shot = work_ / "at1014.png";
    AskOk(*player, {{"cmd", "screenshot"}, {"output", shot.string()}});
    const std::array<int, 3> pixel = testsupport::OiiotoolFirstPixel(shot, {"--cut", "1x1+32+24"}, work_.Path());
    EXPECT_NEAR(pixel[0], GreyOf(1014), 2) << pixel[0];
}

// The hole of a sequence is shown as missing: neither the picture on screen
// before (after a seek) nor the file before it (a step) stands under 1010.
TEST_F(FrameNumbersEndToEnd, TheMissingFileIsShownAsMissingAfterASeekAndAStep) {
    const std::filesystem::path folder = MakeHoledSequence();
    ASSERT_FALSE(folder.empty());
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}});
    AskOk(*player, {{"cmd", "pause"}});
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = Status(*player);
            const json card = status["technical_check"];
            return card.value("frames", 0) == 24 && !card["card"].is_null() &&
                   status["viewport"].value("frame_a", -1) == 0;
        },
        60s))
        << status.dump() << player->Log();
    // The reviewer closes the check's card: it folds into its pill, off the picture.
    const json card = status["technical_check"]["card"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const int close_x = window->x + static_cast<int>(card[2].get<double>()) - 12;
    const int close_y = window->y + static_cast<int>(card[1].get<double>()) + 12;
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(close_x), std::to_string(close_y), "click", "1"});
    EXPECT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["technical_check"].value("folded", false); }, 20s));

    // The grey of the picture on screen, below its middle where no mark is drawn.
    const auto screen_grey = [&] {
        testsupport::Rgb8Picture screen;
        const json rect = Status(*player)["viewport"]["picture_rect"];
        if (!testsupport::GrabScreen(work_.Path(), screen) || !rect.is_array()) return -1;
        const int x = window->x + static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
        const int y = window->y + static_cast<int>(rect[1].get<double>() + rect[3].get<double>() * 0.75);
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
        return static_cast<int>(screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3]);
    };
    const auto shows_file = [&](int frame, int number) {
        return Status(*player)["viewport"].value("frame_a", -1) == frame &&
               std::abs(screen_grey() - GreyOf(number)) <= 4;
    };
    const auto shows_hole = [&](int grey_before) {
        status = Status(*player);
        return status["viewport"].value("frame_a", -1) == 9 &&
               status["viewport"].value("missing_mark", "") == "Frame 1010 missing" &&
               std::abs(screen_grey() - grey_before) > 20;
    };

    // A seek from 1017 to the hole.
    player->Ask({{"cmd", "seek"}, {"display_frame", 1017}}, 20s);
    ASSERT_TRUE(WaitFor([&] { return shows_file(16, 1017); }, 60s)) << Status(*player)["viewport"].dump();
    AskOk(*player, {{"cmd", "seek"}, {"display_frame", 1010}});
    EXPECT_TRUE(WaitFor([&] { return shows_hole(GreyOf(1017)); }, 30s))
        << status["viewport"].dump() << " grey " << screen_grey();
    const auto window_box = *window;
    const std::string words =
        testsupport::ReadScreenText(work_.Path(), {window_box.x, window_box.y, window_box.w, window_box.h});
    EXPECT_NE(words.find("missing"), std::string::npos) << words;
    testsupport::KeepScreenGrab(work_.Path(), "missing_frame_after_seek");

    // A step from 1009 onto the hole.
    player->Ask({{"cmd", "seek"}, {"display_frame", 1009}}, 20s);
    ASSERT_TRUE(WaitFor([&] { return shows_file(8, 1009); }, 60s)) << Status(*player)["viewport"].dump();
    EXPECT_EQ(Status(*player)["viewport"].value("missing_mark", "?"), "");
    AskOk(*player, {{"cmd", "step-frame"}, {"delta", 1}});
    EXPECT_TRUE(WaitFor([&] { return shows_hole(GreyOf(1009)); }, 30s))
        << status["viewport"].dump() << " grey " << screen_grey();

    // The step on to 1011 shows that file again, without the mark.
    AskOk(*player, {{"cmd", "step-frame"}, {"delta", 1}});
    EXPECT_TRUE(WaitFor([&] { return shows_file(10, 1011); }, 30s)) << Status(*player)["viewport"].dump();
    EXPECT_EQ(Status(*player)["viewport"].value("missing_mark", "?"), "");
}

// The export of the holed sequence keeps the cut's length: 24 frames, each
// burned with its file's number, the hole written as the viewer shows it.
TEST_F(FrameNumbersEndToEnd, AnExportOfASequenceWithAHoleKeepsEveryFrameAndNumber) {
    const std::filesystem::path folder = MakeHoledSequence("960x540");
    ASSERT_FALSE(folder.empty());
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["viewport"].value("frame_a", -1) == 0; }, 60s)) << player->Log();
    const std::filesystem::path movie = work_ / "holed.mov";
    AskOk(*player, {{"cmd", "export"},
                    {"output", movie.string()},
                    {"codec", "mjpeg"},
                    {"audio", "none"},
                    {"burn_in", true},
                    {"burn_in_spec", Slots()}});
    const json done = WaitForExportDone(*player);
    ASSERT_TRUE(done.is_object()) << player->Log();
    ASSERT_TRUE(done["ok"].get<bool>()) << done;
    const std::string frames = testsupport::ShellOutput(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" +
        movie.string() + "'");
    EXPECT_EQ(std::atoi(frames.c_str()), 24) << frames;

    struct Written {
        int index;
        const char* burned;
        int grey;  // the file's grey; 0 for the hole
    } const cases[] = {{8, "SHOT 1009", GreyOf(1009)},
                       {9, "SHOT 1010", 0},
                       {10, "SHOT 1011", GreyOf(1011)},
                       {23, "SHOT 1024", GreyOf(1024)}};
    std::vector<int> indices;
    for (const Written& c : cases) indices.push_back(c.index);
    const std::vector<testsupport::Rgb8Picture> stills = MovieFrames(movie, indices, work_.Path());
    ASSERT_EQ(stills.size(), indices.size());
    for (std::size_t i = 0; i < stills.size(); ++i) {
        const Written& c = cases[i];
        SCOPED_TRACE(c.burned);
        ASSERT_EQ(stills[i].width, 960);
        ASSERT_EQ(stills[i].height, 540);
        const std::string left = OcrText(stills[i], {0, 0, 300, 22}, work_.Path());
        EXPECT_NE(left.find(c.burned), std::string::npos) << left;
        EXPECT_NEAR(testsupport::ScreenPixelAt(stills[i], 480, 300)[0], c.grey, 6);
    }
}

TEST_F(FrameNumbersEndToEnd, APausedSequenceShowsItsFirstFrameOrNothingWhileItDecodes) {
    // Frame 1001 is heavy noise and decodes long after the flat frames behind
    // it land in the cache; each round opens a fresh copy, so nothing is cached.
    const std::filesystem::path slow = work_ / "slow.png", flat = work_ / "flat.png";
    ASSERT_TRUE(CopyPlate("noise_1024x1024.png", "noise:type=uniform", "1024x1024", slow));
    ASSERT_TRUE(CopyPlate("flat_1024x1024.png", "constant:color=0.5,0.5,0.5", "1024x1024", flat));
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "pause"}});
    for (int round = 0; round < 3; ++round) {
        const std::filesystem::path folder = work_ / ("seq" + std::to_string(round));
        std::filesystem::create_directories(folder);
        for (int number = 1001; number <= 1040; ++number)
            std::filesystem::copy_file(number == 1001 ? slow : flat,
                                       folder / ("plate." + std::to_string(number) + ".png"));
        AskOk(*player, {{"cmd", "playlist-clear"}});
        AskOk(*player, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}});
        AskOk(*player, {{"cmd", "pause"}});
        json viewport;
        int other_frame = -1;
        ASSERT_TRUE(WaitFor(
            [&] {
                const json status = Status(*player);
                viewport = status["viewport"];
                const int shown = viewport.value("frame_a", -1);
                if (status["playback"].value("currentFrame", -1) == 0 && shown > 0) other_frame = shown;
                return status["playback"].value("displayFrame", -1) == 1001 && shown == 0;
            },
            60s))
            << viewport.dump() << player->Log();
        EXPECT_EQ(other_frame, -1) << "round " << round << ": the counter read 1001 over frame " << other_frame;
    }
}

// A paused seek to a frame still decoding keeps the picture it had until the
// asked frame lands: no cached neighbour stands in under the new counter.
TEST_F(FrameNumbersEndToEnd, APausedSeekShowsTheAskedFrameOrKeepsWhatItShows) {
    // Frame 1021 is heavy noise; the flat frames before it are cached first.
    constexpr int kSlow = 20;
    const std::filesystem::path slow = work_ / "slow.png", flat = work_ / "flat.png";
    ASSERT_TRUE(CopyPlate("noise_3072x3072.png", "noise:type=uniform", "3072x3072", slow));
    ASSERT_TRUE(CopyPlate("flat_1024x1024.png", "constant:color=0.5,0.5,0.5", "1024x1024", flat));
    const std::filesystem::path folder = work_ / "seq";
    std::filesystem::create_directories(folder);
    for (int number = 1001; number <= 1040; ++number)
        std::filesystem::copy_file(number == 1001 + kSlow ? slow : flat,
                                   folder / ("plate." + std::to_string(number) + ".png"));
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (folder / "plate.1001.png").string()}});
    AskOk(*player, {{"cmd", "pause"}});
    const auto cached = [&](int frame) {
        const json items = AskOk(*player, {{"cmd", "ram-info"}, {"frames", true}})["items"];
        if (items.empty()) return false;
        const json numbers = items[0].value("cached_frame_numbers", json::array());
        return std::find(numbers.begin(), numbers.end(), frame) != numbers.end();
    };
    ASSERT_TRUE(
        WaitFor([&] { return Status(*player)["viewport"].value("frame_a", -1) == 0 && cached(kSlow - 1); }, 60s))
        << player->Log();
    ASSERT_FALSE(cached(kSlow)) << "the slow frame was decoded before the seek; it proves nothing";

    AskOk(*player, {{"cmd", "seek"}, {"frame", kSlow}});
    int other_frame = -1;
    json viewport;
    ASSERT_TRUE(WaitFor(
        [&] {
            viewport = Status(*player)["viewport"];
            const int shown = viewport.value("frame_a", -1);
            if (shown != 0 && shown != kSlow) other_frame = shown;
            return shown == kSlow;
        },
        60s))
        << viewport.dump() << player->Log();
    EXPECT_EQ(other_frame, -1) << "frame " << other_frame << " stood in for " << kSlow;
}

}  // namespace
