// Names a supervisor tells shots apart by, as the player draws them at
// 1280x720 and at 1920x1080: two versions of one shot on A and B name their
// shot, department and version in both track headers and neither shows its
// extension; an EXR sequence is named without its frame number in its track
// header, in the window's title and in the session bar; and a frame counter with too little room
// gives way by whole parts, never showing half a number or a lone " · ".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

json NamesStatus(testsupport::PlayerProcess& player) { return testsupport::AskOk(player, {{"cmd", "status"}}); }

std::string NamesHeaderTitle(testsupport::PlayerProcess& player, const char* track) {
    return NamesStatus(player).value(json::json_pointer(std::string("/timeline_ui/tracks/") + track + "/title"), "");
}

std::string NamesWindowTitle(testsupport::PlayerProcess& player) {
    return NamesStatus(player).value("/menu_bar/title"_json_pointer, "");
}

// The session bar's "Local Player > <clip>".
std::string NamesSessionBar(testsupport::PlayerProcess& player) {
    return NamesStatus(player).value("/session_bar_node/label"_json_pointer, "");
}

bool NamesHold(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Three frames of a flat EXR plate numbered from 1001; the path of the first.
std::string MakeNamedPlate(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int frame = 1001; frame <= 1003; ++frame) {
        const std::string path = (folder / ("sq010_sh030_plate_v001." + std::to_string(frame) + ".exr")).string();
        if (testsupport::RunProgram(
                {"oiiotool", "--pattern", "constant:color=0.4,0.4,0.4", "160x90", "3", "-d", "half", "-o", path}) != 0)
            return {};
    }
    return (folder / "sq010_sh030_plate_v001.1001.exr").string();
}

// The counter as drawn, each line the whole line or its first whole parts and "…".
void ExpectCounterWholeParts(const std::string& shown, const std::string& whole) {
    const std::string mark = "\xE2\x80\xA6";
    std::size_t shown_at = 0, whole_at = 0;
    while (shown_at <= shown.size()) {
        const std::size_t shown_end = std::min(shown.find('\n', shown_at), shown.size());
        const std::size_t whole_end = std::min(whole.find('\n', whole_at), whole.size());
        std::string line = shown.substr(shown_at, shown_end - shown_at);
        const std::string full = whole.substr(whole_at, whole_end - whole_at);
        if (line != full) {
            ASSERT_GE(line.size(), mark.size()) << shown;
            ASSERT_EQ(line.substr(line.size() - mark.size()), mark) << "a cut line ends in the mark: " << shown;
            line.resize(line.size() - mark.size());
            EXPECT_TRUE(line.empty() || full.rfind(line + " \xC2\xB7 ", 0) == 0)
                << "\"" << line << "\" is not whole parts of \"" << full << "\"";
        }
        shown_at = shown_end + 1;
        whole_at = whole_end + 1;
    }
}

TEST(ClipNamesEndToEnd, TracksTitleAndCounterNameClipsByTheirPartsAtBothSizes) {
    testsupport::AtEachScreenSize(
        "sq010_sh020_comp_v001.mov", "testsrc=s=320x180:r=24:d=1", {"oiiotool"}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path folder = look.work / look.size;
            const std::filesystem::path b = folder / "sq010_sh020_comp_v002.mov";
            std::filesystem::copy_file(look.clip, b, std::filesystem::copy_options::overwrite_existing);
            testsupport::AskOk(player, {{"cmd", "set-track-b"}, {"path", b.string()}});
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    return NamesHold(NamesHeaderTitle(player, "a"), "v001") &&
                           NamesHold(NamesHeaderTitle(player, "b"), "v002");
                },
                30s))
                << NamesStatus(player)["timeline_ui"]["tracks"].dump();
            for (const char* theme : {"dark", "light", "neon"}) {
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
                testsupport::KeepScreenGrab(look.work, std::string("clip_names_ab_") + theme + "_" + look.size);
                for (const char* track : {"a", "b"}) {
                    const std::string title = NamesHeaderTitle(player, track);
                    SCOPED_TRACE(std::string(theme) + " track " + track + ": " + title);
                    EXPECT_TRUE(NamesHold(title, "sh020")) << "the shot";
                    EXPECT_TRUE(NamesHold(title, "co")) << "the department";
                    EXPECT_FALSE(NamesHold(title, ".mov")) << "no extension";
                }
            }
            EXPECT_EQ(NamesWindowTitle(player), "sq010_sh020_comp_v001");
            EXPECT_EQ(NamesSessionBar(player), "Local Player > sq010_sh020_comp_v001");

            // A counter with little room: the window at 640 wide.
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
            const std::string whole = NamesStatus(player).value("/timeline_ui/toolbar/counter_text"_json_pointer, "");
            ASSERT_FALSE(whole.empty()) << NamesStatus(player)["timeline_ui"]["toolbar"].dump();
            testsupport::AskOk(player, {{"cmd", "set-window-size"}, {"width", 640}, {"height", look.height}});
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    return NamesStatus(player)["window"]["size"] == json::array({640, look.height});
                },
                20s));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            testsupport::KeepScreenGrab(look.work, "clip_names_narrow_" + look.size);
            ExpectCounterWholeParts(NamesStatus(player).value("/timeline_ui/toolbar/counter_text"_json_pointer, ""),
                                    whole);
            testsupport::AskOk(player, {{"cmd", "set-window-size"}, {"width", look.width}, {"height", look.height}});

            // An EXR sequence: named without its frame number and extension.
            testsupport::AskOk(player, {{"cmd", "set-ab-mode"}, {"value", false}});
            const std::string plate = MakeNamedPlate(folder / "plate");
            ASSERT_FALSE(plate.empty());
            testsupport::AskOk(player, {{"cmd", "open"}, {"path", plate}});
            ASSERT_TRUE(testsupport::WaitFor([&] { return NamesWindowTitle(player) == "sq010_sh030_plate_v001"; }, 30s))
                << NamesWindowTitle(player);
            ASSERT_TRUE(testsupport::WaitFor([&] { return NamesHold(NamesHeaderTitle(player, "a"), "sh030"); }, 30s))
                << NamesHeaderTitle(player, "a");
            EXPECT_EQ(NamesSessionBar(player), "Local Player > sq010_sh030_plate_v001");
            const std::string header = NamesHeaderTitle(player, "a");
            EXPECT_FALSE(NamesHold(header, "1001")) << header;
            EXPECT_FALSE(NamesHold(header, ".exr")) << header;
            testsupport::KeepScreenGrab(look.work, "clip_names_plate_" + look.size);
        });
}

}  // namespace
