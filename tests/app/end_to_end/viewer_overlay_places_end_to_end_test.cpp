// The overlays over the viewer know of each other: the technical check's box,
// the empty track B card, the B label and the view switch never lie over one
// another, and a closed box folds into a pill that opens it again; the
// Essential context line stays over the viewer and takes its pointer, and the
// inspector's Export button lies whole inside its panel; the build's commit
// reaches "system-info". The compare labels keep clear of the size label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Two rectangles [x0, y0, x1, y1] that share any area.
bool Overlap(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

struct PixelsChanged {
    int changed = 0, all = 0;
};

// How many pixels inside the window's rectangle [x0, y0, x1, y1] (less its
// edge pixels) differ between two grabs by more than a smoothing step.
PixelsChanged PixelsChangedIn(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b,
                              const testsupport::Box& window, const json& rect) {
    PixelsChanged count;
    for (int y = rect[1].get<int>() + 1; y < rect[3].get<int>() - 1; ++y)
        for (int x = rect[0].get<int>() + 1; x < rect[2].get<int>() - 1; ++x, ++count.all) {
            const auto before = testsupport::ScreenPixelAt(a, window.x + x, window.y + y);
            const auto after = testsupport::ScreenPixelAt(b, window.x + x, window.y + y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(before[c] - after[c]) > 8) {
                    ++count.changed;
                    break;
                }
        }
    return count;
}

// A member of an object, null where there is no object or no member.
json Member(const json& object, const char* key) {
    return object.is_object() && object.contains(key) ? object[key] : json();
}

class ViewerOverlayPlacesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        // Test bars hold clipped whites: the technical check has a finding to show.
        for (const char* source : {"testsrc", "smptebars"}) {
            const std::string name = std::string("overlay_") + source + ".mp4";
            ASSERT_TRUE(testsupport::CopySharedSample(
                name,
                testsupport::FFmpegRecipe({"-f", "lavfi", "-i", std::string(source) + "=s=640x360:r=24:d=2", "-c:v",
                                           "libx264", "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
                dir_ / name));
        }
        port_ = testsupport::PickFreeLoopbackPort();
        player_ =
            std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        AskOk(*player_, {{"cmd", "open"}, {"path", (dir_ / "overlay_testsrc.mp4").string()}});
        AskOk(*player_, {{"cmd", "pause"}});
    }

    void TearDown() override {
        if (!player_) return;
        AskOk(*player_, {{"cmd", "quit"}});
        EXPECT_TRUE(player_->WaitForExit(30s).has_value());
    }

    json Status() { return AskOk(*player_, {{"cmd", "status"}}); }

    // The rectangle {"x", "y", "w", "h"} of a view as "windows" reports it; null when not on screen.
    json ViewRect(const std::string& view) {
        const json windows = AskOk(*player_, {{"cmd", "windows"}});
        for (const json& entry : windows["views"])
            if (entry.value("view", "") == view) return entry["rect"];
        return nullptr;
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(ViewerOverlayPlacesEndToEnd, CompareOverlaysKeepClearOfOneAnother) {
    json card, check;
    ASSERT_TRUE(WaitFor([&] { return IsRect(check = Member(Status()["technical_check"], "card")); }, 60s))
        << player_->Log();

    // Wipe with nothing on B: the card of the empty side goes below the check's box.
    AskOk(*player_, {{"cmd", "toggle-ab"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = Status();
            check = Member(status["technical_check"], "card");
            card = Member(Member(status["viewer_notices"], "track_b_empty"), "box");
            return IsRect(check) && IsRect(card) && !Overlap(check, card);
        },
        30s))
        << "check " << check.dump() << " card " << card.dump();

    // B loaded with its label always shown: the view switch and the check keep clear of the label and of each other.
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (dir_ / "overlay_smptebars.mp4").string()}});
    AskOk(*player_, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
    json label, chip;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = Status();
            label = json();
            for (const json& drawn : Member(status["viewport"], "ab_labels"))
                if (drawn.value("track", "") == "B" && drawn.value("shown", false)) label = drawn["rect"];
            chip = Member(Member(status["view"], "control"), "rect");
            check = Member(status["technical_check"], "card");
            return IsRect(label) && IsRect(chip) && !Overlap(label, chip) &&
                   (!IsRect(check) || (!Overlap(check, chip) && !Overlap(check, label)));
        },
        30s))
        << "label " << label.dump() << " chip " << chip.dump() << " check " << check.dump();
}

// Closing the check's card folds it into the notice pill at the same corner,
// and the pill brings the findings back.
TEST_F(ViewerOverlayPlacesEndToEnd, AClosedCheckFoldsIntoAPillThatShowsItAgain) {
    json check;
    ASSERT_TRUE(WaitFor([&] { return IsRect((check = Status()["technical_check"])["close"]); }, 60s)) << player_->Log();
    const json card = check["card"];
    const auto click_middle = [&](const json& rect) {
        testsupport::PointerToInWindow(*player_, static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                       static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
        testsupport::WaitForDrawnFrames(*player_, 2);
        testsupport::RunProgram({"xdotool", "click", "1"});
    };
    click_middle(check["close"]);
    const auto height = [](const json& rect) { return rect[3].get<double>() - rect[1].get<double>(); };
    ASSERT_TRUE(WaitFor(
        [&] {
            check = Status()["technical_check"];
            return check.value("folded", false) && IsRect(check["card"]) && height(check["card"]) < height(card);
        },
        20s))
        << "nothing is left to bring the findings back: " << check.dump();
    const json pill = check["card"];
    EXPECT_NEAR(pill[2].get<double>(), card[2].get<double>(), 1.0) << "the pill stands where the card stood";
    EXPECT_FALSE(IsRect(check["close"]));

    click_middle(pill);
    EXPECT_TRUE(WaitFor([&] { return IsRect((check = Status()["technical_check"])["close"]); }, 20s)) << check.dump();
    EXPECT_FALSE(check.value("folded", true));
    EXPECT_FALSE(check["lines"].empty());
}

// The labels shown "on interaction" come back when that mode is chosen, as
// they do after a change of the compare, and fade again.
TEST_F(ViewerOverlayPlacesEndToEnd, ChoosingLabelsOnInteractionShowsThemAgain) {
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (dir_ / "overlay_smptebars.mp4").string()}});
    AskOk(*player_, {{"cmd", "set-ab-label-mode"}, {"value", "interaction"}});
    const auto b_label_shown = [&] {
        for (const json& drawn : Member(Status()["viewport"], "ab_labels"))
            if (drawn.value("track", "") == "B") return drawn.value("shown", false);
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return !b_label_shown(); }, 30s)) << Status()["viewport"].dump();

    AskOk(*player_, {{"cmd", "set-ab-label-mode"}, {"value", "interaction"}});
    EXPECT_TRUE(WaitFor(b_label_shown, 10s)) << Status()["viewport"].dump();
    EXPECT_TRUE(WaitFor([&] { return !b_label_shown(); }, 30s)) << Status()["viewport"].dump();
}

TEST_F(ViewerOverlayPlacesEndToEnd, EssentialContextLineStaysOverTheViewer) {
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    json path;
    ASSERT_TRUE(WaitFor(
        [&] {
            path = Member(Member(Member(Status()["ui_level_ui"], "essential"), "context_line"), "path");
            return IsRect(path);
        },
        30s));
    // A click on the viewer brings the viewer forward; the line must stay above it.
    const int x = window->x + static_cast<int>((path[0].get<double>() + path[2].get<double>()) / 2);
    const int y = window->y + static_cast<int>((path[1].get<double>() + path[3].get<double>()) / 2);
    ASSERT_TRUE(testsupport::ClickAt(x, y + 120));
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    std::string hovered;
    EXPECT_TRUE(WaitFor(
        [&] {
            hovered = AskOk(*player_, {{"cmd", "windows"}})["hovered"].value("window", "");
            return hovered == "##EssentialContextLine";
        },
        20s))
        << hovered;

    // The inspector's header starts inside its scrolled part: nothing of the Export button is cut at the top,
    // and it ends inside the panel.
    json inspector, panel;
    ASSERT_TRUE(WaitFor(
        [&] {
            inspector = Member(Member(Status()["ui_level_ui"], "essential"), "inspector");
            return IsRect(Member(inspector, "export")) && IsRect(Member(inspector, "scroll")) &&
                   (panel = ViewRect("inspector")).is_object();
        },
        30s))
        << inspector.dump();
    EXPECT_GE(inspector["export"][1].get<double>(), inspector["scroll"][1].get<double>()) << inspector.dump();
    EXPECT_LE(inspector["export"][2].get<double>(), panel["x"].get<double>() + panel["w"].get<double>());

    // Comparing, the line ends in a chip for A and one for B, clear of the context text.
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (dir_ / "overlay_smptebars.mp4").string()}});
    json line;
    ASSERT_TRUE(WaitFor(
        [&] {
            line = Member(Member(Status()["ui_level_ui"], "essential"), "context_line");
            return IsRect(Member(line, "label_a")) && IsRect(Member(line, "label_b"));
        },
        30s))
        << line.dump();
    EXPECT_LE(line["label_a"][2].get<double>(), line["label_b"][0].get<double>()) << line.dump();
    EXPECT_LE(line["label_b"][2].get<double>(), line["line"][2].get<double>()) << line.dump();
    if (IsRect(line["path"])) EXPECT_LE(line["path"][2].get<double>(), line["label_a"][0].get<double>());
    const json& b = line["label_b"];
    const testsupport::Box read{window->x + static_cast<int>(b[0].get<double>()) - 4,
                                window->y + static_cast<int>(b[1].get<double>()) - 4,
                                static_cast<int>(b[2].get<double>() - b[0].get<double>()) + 8,
                                static_cast<int>(b[3].get<double>() - b[1].get<double>()) + 8};
    std::string text;
    EXPECT_TRUE(WaitFor(
        [&] {
            text = testsupport::ReadScreenText(dir_.Path(), read);
            return text.find("smptebars") != std::string::npos;
        },
        20s))
        << text;
    testsupport::KeepScreenGrab(dir_.Path(), "essential_compare_context_line");
}

// The commit is one of the sources' history (the build names it when it is
// configured, so later commits may follow it), not "unknown".
TEST_F(ViewerOverlayPlacesEndToEnd, SystemInformationNamesTheBuildsCommit) {
    const std::string commit = AskOk(*player_, {{"cmd", "system-info"}}).value("commit", "");
    const std::string git = "git -C '" + std::string(testsupport::kSourceDir) + "' ";
    if (testsupport::ShellOutput(git + "rev-parse HEAD 2>/dev/null").empty()) {
        EXPECT_EQ(commit, "unknown");
        return;
    }
    const std::string hash = commit.substr(0, commit.find(' '));
    ASSERT_GE(hash.size(), 7u) << commit;
    EXPECT_EQ(testsupport::ShellOutput(git + "merge-base --is-ancestor " + hash + " HEAD && echo yes"), "yes\n")
        << commit;
}

}  // namespace

// With labels always shown in the wipe, the B label at the picture's top
// right stands whole below the size label (drawn later on its own card, it
// hid the label) and clear of the view switch, at both sizes: the label's
// pixels change when it is shown, the size label's do not.
TEST(CompareLabelsEndToEnd, TheBLabelStandsClearOfTheSizeLabelAtBothSizes) {
    testsupport::AtEachScreenSize(
        "overlay_labels_640.mp4", "testsrc=s=640x360:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            // The inspector beside the viewer brings the view switch over the picture's corner.
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(player, {"Window", "Inspector & Tools"}));
            ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(player));
            // Wipe first, then B, as the reviewer picks them.
            AskOk(player, {{"cmd", "toggle-ab"}});
            AskOk(player, {{"cmd", "set-track-b"}, {"path", look.clip}});
            AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "never"}});
            json label, size_label, chip;
            const auto read = [&] {
                const json status = AskOk(player, {{"cmd", "status"}});
                label = json();
                for (const json& drawn : Member(status["viewport"], "ab_labels"))
                    if (drawn.value("track", "") == "B" && drawn.value("shown", false)) label = drawn["rect"];
                size_label = status.value("/viewport/info_line_state/box"_json_pointer, json());
                chip = Member(Member(status["view"], "control"), "rect");
            };
            ASSERT_TRUE(WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    read();
                    return !IsRect(label) && IsRect(size_label) && IsRect(chip);
                },
                60s));
            testsupport::Rgb8Picture without, with;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, without));
            AskOk(player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
            ASSERT_TRUE(WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    read();
                    return IsRect(label) && IsRect(chip);
                },
                30s));
            ASSERT_TRUE(testsupport::GrabScreen(look.work, with));
            testsupport::KeepScreenGrab(look.work, "b_label_" + look.size);
            EXPECT_FALSE(Overlap(label, size_label)) << label.dump() << " " << size_label.dump();
            EXPECT_FALSE(Overlap(label, chip)) << label.dump() << " " << chip.dump();
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const auto changed_share = [&](const json& rect) {
                const PixelsChanged changed = PixelsChangedIn(without, with, *window, rect);
                return changed.all > 0 ? static_cast<double>(changed.changed) / changed.all : 0.0;
            };
            EXPECT_GT(changed_share(label), 0.5) << "the B label is hidden " << label.dump();
            EXPECT_EQ(changed_share(size_label), 0.0) << "the size label changed " << size_label.dump();
        });
}

// A window laid over the viewer covers the viewer's overlays: the Essential
// title strip's version chooser (drawn over every window, it showed through
// Preferences at 1280x720) stays under a panel copy dragged over it, at both
// sizes. Under the copy's title bar the screen is the same whichever
// version the chooser names.
TEST(ViewerOverlaysUnderWindowsEndToEnd, AWindowOverTheViewerCoversTheVersionChooserAtBothSizes) {
    testsupport::AtEachScreenSize(
        "overlay_versions_640.mp4", "testsrc=s=640x360:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "playlist-clear"}});
            for (const char* name : {"sq010_sh010_comp_v001.mp4", "sq010_sh010_comp_v002.mp4"}) {
                std::filesystem::copy_file(look.clip, look.work / name,
                                           std::filesystem::copy_options::overwrite_existing);
                AskOk(player, {{"cmd", "playlist-add"}, {"path", (look.work / name).string()}});
            }
            AskOk(player, {{"cmd", "playlist-play"}, {"index", 0}});
            AskOk(player, {{"cmd", "pause"}});
            AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            const auto to_screen = [&](double x, double y) {
                return std::vector<std::string>{std::to_string(window->x + static_cast<int>(x)),
                                                std::to_string(window->y + static_cast<int>(y))};
            };
            // The chooser is drawn once the pointer over the version finds its window.
            json chip;
            ASSERT_TRUE(WaitFor(
                [&] {
                    chip = AskOk(player, {{"cmd", "status"}})
                               .value("/ui_level_ui/essential/context_line/version"_json_pointer, json());
                    if (!IsRect(chip)) return false;
                    const auto at = to_screen((chip[0].get<double>() + chip[2].get<double>()) / 2,
                                              (chip[1].get<double>() + chip[3].get<double>()) / 2);
                    testsupport::RunProgram({"xdotool", "mousemove", at[0], at[1]});
                    testsupport::WaitForDrawnFrames(player, 2);
                    return AskOk(player, {{"cmd", "windows"}})["hovered"].value("window", "") ==
                           "##EssentialContextVersion";
                },
                60s));
            // A copy of the timeline, dragged by its title bar until the bar lies over the chooser.
            const json made = AskOk(player, {{"cmd", "new-window"}, {"view", "timeline"}});
            json copy = made["rect"];
            ASSERT_TRUE(copy.is_object()) << made.dump();
            const double grab_x = copy["x"].get<double>() + 200.0, grab_y = copy["y"].get<double>() + 8.0;
            const double drop_y = grab_y + (chip[1].get<double>() - 4.0 - copy["y"].get<double>());
            const auto grab = to_screen(grab_x, grab_y);
            testsupport::RunProgram({"xdotool", "mousemove", grab[0], grab[1], "mousedown", "1"});
            testsupport::WaitForDrawnFrames(player, 3);
            for (const double share : {0.25, 0.5, 0.75, 1.0}) {
                const auto step = to_screen(grab_x, grab_y + share * (drop_y - grab_y));
                testsupport::RunProgram({"xdotool", "mousemove", step[0], step[1]});
                testsupport::WaitForDrawnFrames(player, 3);
            }
            testsupport::RunProgram({"xdotool", "mouseup", "1"});
            const auto away = to_screen(4.0, look.height - 4.0);
            testsupport::RunProgram({"xdotool", "mousemove", away[0], away[1]});
            ASSERT_TRUE(WaitFor(
                [&] {
                    testsupport::WaitForDrawnFrames(player, 2);
                    copy = AskOk(player, {{"cmd", "windows"}})["copies"][0]["rect"];
                    return copy.is_object() && copy["y"].get<double>() <= chip[1].get<double>() &&
                           copy["x"].get<double>() <= chip[0].get<double>() &&
                           copy["x"].get<double>() + copy["w"].get<double>() >= chip[2].get<double>();
                },
                20s))
                << copy.dump() << " over " << chip.dump();

            testsupport::Rgb8Picture first, second;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, first));
            AskOk(player, {{"cmd", "playlist-play"}, {"index", 1}});
            AskOk(player, {{"cmd", "pause"}});
            ASSERT_TRUE(WaitFor(
                [&] {
                    return AskOk(player, {{"cmd", "status"}})["playback"].value("currentPlaylistIdx", -1) == 1 &&
                           testsupport::WaitForDrawnFrames(player, 3);
                },
                30s));
            ASSERT_TRUE(testsupport::GrabScreen(look.work, second));
            testsupport::KeepScreenGrab(look.work, "version_chooser_under_copy_" + look.size);
            EXPECT_EQ(PixelsChangedIn(first, second, *window, chip).changed, 0)
                << "the version chooser shows through the window over it " << chip.dump();
        });
}
