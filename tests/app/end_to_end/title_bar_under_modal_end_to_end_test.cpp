// The window's close button in the title bar answers the pointer while a
// modal box covers the player: whatever box is open, the player closes the
// way it does without one, asking first about unsaved notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace title_bar_under_modal {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::ScreenSizeLook;
using testsupport::WaitFor;

bool PopupDrawn(PlayerProcess& player, const std::string& name) {
    for (const json& popup : AskOk(player, {{"cmd", "windows"}}).value("popups", json::array()))
        if (popup.value("name", "") == name && popup.value("drawn", false)) return true;
    return false;
}

json CloseButton(json& status) { return status.value("/menu_bar/window_buttons/close"_json_pointer, json()); }

// Drops `path` on the player and waits for the modal box `box` it opens; a
// grab of the screen is kept for a person to look at.
void DropAndWaitForBox(ScreenSizeLook& look, const std::filesystem::path& path, const std::string& box) {
    // A drop of nothing usable is answered with an error: the box opens all the same.
    look.player.Ask({{"cmd", "drop"}, {"paths", {path.string()}}}, 20s);
    ASSERT_TRUE(WaitFor([&] { return PopupDrawn(look.player, box); }, 30s)) << box << "\n" << look.player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 2));
    testsupport::KeepScreenGrab(look.work, "close_under_" + std::string(path.filename()) + "_" + look.size);
}

void ClickCloseButton(ScreenSizeLook& look) {
    ASSERT_TRUE(testsupport::HoverAndClickCorners(look.player, testsupport::SettledRect(look.player, CloseButton)));
}

// Each way a modal box opens over the player: what is dropped (made in the
// given folder) and the box's title.
struct ModalBox {
    std::string title;
    std::function<std::filesystem::path(const ScreenSizeLook&, const std::filesystem::path& folder)> dropped;
};

const ModalBox kBoxes[] = {
    {"Unsupported Format",
     [](const ScreenSizeLook&, const std::filesystem::path& folder) {
         testsupport::WriteWholeFile(folder / "grade.cube", "LUT_3D_SIZE 2\n");
         return folder / "grade.cube";
     }},
    {"No Media Found",
     [](const ScreenSizeLook&, const std::filesystem::path& folder) {
         std::filesystem::create_directories(folder / "empty");
         return folder / "empty";
     }},
    {"Media Detected",
     [](const ScreenSizeLook& look, const std::filesystem::path& folder) {
         std::filesystem::copy_file(look.clip, folder / "another.mp4");
         return folder / "another.mp4";
     }},
    {"Import Directory",
     [](const ScreenSizeLook& look, const std::filesystem::path& folder) {
         std::filesystem::create_directories(folder / "shots");
         std::filesystem::copy_file(look.clip, folder / "shots" / "shot.mp4");
         return folder / "shots";
     }},
};

// Opens `box` over the player, clicks the close button and sees the player end.
void CloseUnderBox(ScreenSizeLook& look, const ModalBox& box) {
    const std::filesystem::path folder = look.work / ("drop_" + look.size);
    std::filesystem::create_directories(folder);
    DropAndWaitForBox(look, box.dropped(look, folder), box.title);
    ClickCloseButton(look);
    look.ended_by_use = true;
    const std::optional<int> exit = look.player.WaitForExit(30s);
    const std::string log = look.player.Log();
    EXPECT_EQ(exit, std::optional<int>(0)) << log;
    EXPECT_NE(log.find("[Window] close button pressed"), std::string::npos);
    EXPECT_NE(log.find("[Close] the process ends"), std::string::npos);
}

TEST(TitleBarUnderModalEndToEnd, TheCloseButtonEndsThePlayerUnderEachModalBox) {
    for (const ModalBox& box : kBoxes) {
        SCOPED_TRACE(box.title);
        testsupport::AtEachScreenSize("close_under_modal.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"},
                                      [&](ScreenSizeLook& look) { CloseUnderBox(look, box); });
    }
}

// The popup `name`'s rectangle on the display, wherever the window lies.
std::optional<testsupport::Box> PopupOnDisplay(PlayerProcess& player, const std::string& name) {
    for (const json& popup : AskOk(player, {{"cmd", "windows"}}).value("popups", json::array())) {
        if (popup.value("name", "") != name) continue;
        const json rect = popup["rect"];
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
        return testsupport::Box{corner.x + static_cast<int>(rect["x"].get<double>()),
                                corner.y + static_cast<int>(rect["y"].get<double>()),
                                static_cast<int>(rect["w"].get<double>()), static_cast<int>(rect["h"].get<double>())};
    }
    return std::nullopt;
}

bool RowOfFileIsInPlaylist(PlayerProcess& player, const std::string& file) {
    for (const json& row : AskOk(player, {{"cmd", "ram-info"}}).value("items", json::array()))
        if (std::filesystem::path(row.value("path", "")).filename() == file) return true;
    return false;
}

// The dropped files came back with "Media Detected": its "Add to Playlist",
// clicked, adds them.
void AddTheFilesMediaDetectedAsksAbout(ScreenSizeLook& look) {
    std::optional<std::pair<int, int>> add;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::optional<testsupport::Box> box = PopupOnDisplay(look.player, "Media Detected");
            return box && (add = testsupport::FindWordOnScreen(look.work, "Add", *box)).has_value();
        },
        30s));
    testsupport::HoverAndClick(look.player, add->first, add->second);
    EXPECT_TRUE(WaitFor([&] { return RowOfFileIsInPlaylist(look.player, "another.mp4"); }, 30s))
        << "the files the box came back with were not added\n"
        << look.player.Log();
}

// Unsaved notes under an open box: the close asks about them first, the
// question stays up, and Cancel keeps the player running with the box back,
// still about what was dropped.
void CancelTheCloseUnderBox(ScreenSizeLook& look, const ModalBox& box) {
    PlayerProcess& player = look.player;
    const std::filesystem::path folder = look.work / ("notes_" + look.size);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=orange:s=16x16",
                                       "-frames:v", "1", (folder / "ref.png").string()}),
              0);
    AskOk(player, {{"cmd", "note-attach"}, {"row", 0}, {"path", (folder / "ref.png").string()}});
    DropAndWaitForBox(look, box.dropped(look, folder), box.title);
    const std::string question = "Save your notes before closing?";
    ASSERT_TRUE(WaitFor(
        [&] {
            if (PopupDrawn(player, question)) return true;
            ClickCloseButton(look);
            return false;
        },
        30s))
        << player.Log();
    EXPECT_NE(player.Log().find("[Notes] close: notes or drawings are not saved, asking first"), std::string::npos)
        << player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 4));
    EXPECT_TRUE(PopupDrawn(player, question)) << "the question gave way to the box under it";
    testsupport::KeepScreenGrab(look.work, "close_under_box_asks_" + look.size);
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    // Cancel keeps the player, and the box the question stood over comes back.
    ASSERT_TRUE(WaitFor([&] { return !PopupDrawn(player, question) && PopupDrawn(player, box.title); }, 20s))
        << player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    std::string grab = "back_after_cancel_" + box.title + "_" + look.size;
    std::replace(grab.begin(), grab.end(), ' ', '_');
    testsupport::KeepScreenGrab(look.work, grab);
    if (box.title == "Media Detected") AddTheFilesMediaDetectedAsksAbout(look);
}

TEST(TitleBarUnderModalEndToEnd, TheCloseButtonUnderAModalBoxAsksAboutUnsavedNotesFirst) {
    for (const ModalBox& box : kBoxes) {
        SCOPED_TRACE(box.title);
        testsupport::AtEachScreenSize("close_under_modal.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "ffmpeg"},
                                      [&](ScreenSizeLook& look) { CancelTheCloseUnderBox(look, box); });
    }
}

}  // namespace title_bar_under_modal
