// Every menu, popup, tab and window of the player as a user opens them, in
// each theme: each opening changes the screen, the text tesseract reads
// there holds no widget id ("##") nor internal name ("media_path"), Escape
// closes what it opened, and the log names no missing glyph. A few of the openings check what the control
// does: the decision pill shows the decisions, Compare as B puts the row on
// track B, a folder that cannot be shown says so, and the New review
// session dialog's Advanced line stays inside the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/text_reading.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::Box;
using testsupport::PlayerProcess;
using testsupport::Rgb8Picture;
using testsupport::WaitFor;

testsupport::WindowCorner g_sweep_window_corner;  // of the player on screen, read at its start

void SweepPointerTo(PlayerProcess& player, int x, int y) {
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(g_sweep_window_corner.x + x),
                             std::to_string(g_sweep_window_corner.y + y)});
    testsupport::WaitForDrawnFrames(player, 2);
}

void SweepClick(PlayerProcess& player, int x, int y, const char* button = "1") {
    SweepPointerTo(player, x, y);
    testsupport::RunProgram({"xdotool", "click", button});
}

// The rectangle's centre in a status answer's [x0, y0, x1, y1].
std::pair<int, int> RectCentre(const json& rect) {
    return {static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
            static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2)};
}

// Reads one [x0, y0, x1, y1] rectangle of a status answer.
using StatusRect = std::function<json(json& status)>;

StatusRect MenuTitle(const std::string& label) {
    return [label](json& status) { return testsupport::MenuBarItemRect(status, label); };
}
StatusRect SessionBar(const std::string& key) {
    return [key](json& status) {
        const json& bar = status["session_bar_node"];
        return key == "sessions_button" ? bar.value(key, json()) : bar["menu"].value(key, json());
    };
}

// A click in the middle of what `read` finds, once it holds still.
void SweepClickOn(PlayerProcess& player, const StatusRect& read, const char* button = "1") {
    const json rect = testsupport::SettledRect(player, read);
    EXPECT_TRUE(rect.is_array() && rect.size() == 4) << "not drawn";
    if (!rect.is_array() || rect.size() != 4) return;
    const auto [x, y] = RectCentre(rect);
    SweepClick(player, x, y, button);
}

// The menu bar's empty middle, between the last menu's title and the theme
// button, where nothing shows a hover: read at the sweep's start.
std::pair<int, int> g_sweep_rest;

void SweepPointerToRest(PlayerProcess& player) { SweepPointerTo(player, g_sweep_rest.first, g_sweep_rest.second); }

void SweepPress(const char* key) { testsupport::RunProgram({"xdotool", "key", key}); }

// The pixels that differ by more than a faint amount between two pictures:
// how many, and the smallest box holding them, widened a little (empty when
// none does).
struct SweepChange {
    Box box;
    int pixels = 0;
};

SweepChange SweepChanged(const Rgb8Picture& before, const Rgb8Picture& after) {
    if (before.width != after.width || before.height != after.height)
        return {{0, 0, after.width, after.height}, after.width * after.height};
    SweepChange change;
    int x0 = after.width, y0 = after.height, x1 = -1, y1 = -1;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * after.width + x) * 3;
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(before.pixels[at + c] - after.pixels[at + c]));
            if (difference <= 24) continue;
            ++change.pixels;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return change;
    x0 = std::max(x0 - 4, 0), y0 = std::max(y0 - 4, 0);
    x1 = std::min(x1 + 5, after.width), y1 = std::min(y1 + 5, after.height);
    change.box = {x0, y0, x1 - x0, y1 - y0};
    return change;
}

Box SweepChangedBox(const Rgb8Picture& before, const Rgb8Picture& after) { return SweepChanged(before, after).box; }

int BoxArea(const Box& box) { return box.w * box.h; }

// The first word of `text` written as a program names things, lower case
// joined by underscores ("jpg_review", "media_path"), which no user reads;
// empty when there is none.
std::string InternalIdIn(const std::string& text) {
    static const std::regex kSnakeCase("\\b[a-z][a-z0-9]*(_[a-z0-9]+)+\\b");
    std::smatch found;
    return std::regex_search(text, found, kSnakeCase) ? found.str() : std::string();
}

// One thing a user opens: how, how it is closed, and what its text must hold.
struct SweepOpening {
    std::string name;
    std::function<void(PlayerProcess&)> open;
    std::function<void(PlayerProcess&)> close;
    std::string must_read;  // a word of its text, empty for none
};

std::function<void(PlayerProcess&)> OpenByClick(int x, int y, const char* button = "1") {
    return [=](PlayerProcess& player) { SweepClick(player, x, y, button); };
}
std::function<void(PlayerProcess&)> OpenByClickOn(const StatusRect& read) {
    return [=](PlayerProcess& player) { SweepClickOn(player, read); };
}
void CloseByEscape(PlayerProcess&) { SweepPress("Escape"); }

class WindowSweep : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override { SetUpWithClip("sweep.mp4"); }

    // Starts the player on the clip, paused, in `theme` (a set-theme value);
    // `environment` as PlayerProcess takes it.
    void Start(const std::string& theme, const std::vector<std::string>& environment = {}) {
        theme_ = theme;
        player_ = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{Media("sweep.mp4"), "--ipc-port", std::to_string(port_)},
            environment);
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        ASSERT_TRUE(
            WaitFor([&] { return player_->Log().find("path=" + Media("sweep.mp4")) != std::string::npos; }, 30s))
            << player_->Log();
        testsupport::AskOk(*player_, {{"cmd", "pause"}});
        testsupport::AskOk(*player_, {{"cmd", "set-theme"}, {"value", theme}});
        g_sweep_window_corner = testsupport::PlayerWindowCorner(*player_);
        const auto rest = testsupport::MenuBarEmptyMiddle(*player_);
        ASSERT_TRUE(rest.has_value()) << "no menu bar drawn";
        g_sweep_rest = {rest->first - g_sweep_window_corner.x, rest->second - g_sweep_window_corner.y};
        // The background work that keeps drawing ends first: the timeline
        // strip fills with pictures and the technical check reads every
        // frame, and either would otherwise count as an opening left open.
        json status;
        EXPECT_TRUE(WaitFor(
            [&] {
                status = testsupport::AskOk(*player_, {{"cmd", "status"}});
                const json strip = status["timeline_thumbnails"].value("a", json::object());
                const json check = status.value("technical_check", json::object());
                return strip.value("slots", 0) > 0 && strip.value("filled", 0) == strip.value("slots", 0) &&
                       check.value("idle", false) && check.value("analysed", 0) >= check.value("frames", 1);
            },
            60s))
            << status["timeline_thumbnails"].dump() << status["technical_check"].dump();
    }

    // The screen without the pointer (the root window's pixels leave it out),
    // which would otherwise count as a change wherever it moved.
    Rgb8Picture Grab(const std::string& keep_as = {}) {
        Rgb8Picture screen;
        EXPECT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
        const std::filesystem::path grab = dir_.Path() / "screen.ppm";
        // With SWEEP_PICTURES naming a folder, each opening's screen is kept
        // there to be looked at.
        const char* keep = std::getenv("SWEEP_PICTURES");
        if (keep != nullptr && !keep_as.empty()) {
            std::string name = keep_as;
            std::replace(name.begin(), name.end(), ' ', '_');
            std::filesystem::copy_file(grab, std::filesystem::path(keep) / (Theme() + "_" + name + ".ppm"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return screen;
    }

    // The words tesseract reads in the box of the last screen grabbed, read at
    // twice the size as sparse text (menus and panels are no page), joined by
    // single spaces.
    std::string ReadText(const Box& box) {
        const std::filesystem::path big = dir_.Path() / "sweep_words.ppm";
        Rgb8Picture screen;
        if (!testsupport::ReadPpm(dir_.Path() / "screen.ppm", screen) ||
            !testsupport::WriteEnlargedPart(screen, box, 2, false, big))
            return {};
        std::string words;
        std::istringstream lines(testsupport::ReadPictureText(big, "eng", testsupport::TextLayout::Scattered));
        for (std::string word; lines >> word;) words += (words.empty() ? "" : " ") + word;
        return words;
    }

    std::string Theme() const { return theme_; }
    std::string theme_;

    // Opens, reads and closes one opening; the text read.
    std::string Sweep(const SweepOpening& opening) {
        PlayerProcess& player = *player_;
        // From the title bar's empty middle, where nothing shows a hover.
        SweepPointerToRest(player);
        // The screen settles first: cards and checks that fill in as frames
        // reach the cache must not count as what the opening left behind.
        Rgb8Picture before = Grab(opening.name + " before");
        WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(player, 4);
                Rgb8Picture again = Grab(opening.name + " before");
                const bool settled = BoxArea(SweepChangedBox(before, again)) == 0;
                before = std::move(again);
                return settled;
            },
            20s);
        opening.open(player);
        // The text is read once the opening has stopped changing: on slow
        // frames the first change seen can be the pointer's tooltip, a menu
        // on the frame before it moves to fit, or the menu a chosen entry
        // is about to close. An opening whose word comes later (a message
        // after a menu entry) is read again until the word shows.
        SweepChange opened;
        Rgb8Picture last;
        std::string text;
        const bool drawn = WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(player, 2);
                Rgb8Picture now = Grab(opening.name);
                const bool still = !last.pixels.empty() && BoxArea(SweepChangedBox(last, now)) == 0;
                opened = SweepChanged(before, now);
                last = std::move(now);
                if (!still || BoxArea(opened.box) <= 400) return false;
                text = ReadText(opened.box);
                return opening.must_read.empty() || text.find(opening.must_read) != std::string::npos;
            },
            20s);
        const Box& changed = opened.box;
        EXPECT_TRUE(drawn) << opening.name << ": nothing changed on screen, or it did not settle";
        const auto box_text = [](const Box& box) {
            return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.w) + "x" +
                   std::to_string(box.h);
        };
        EXPECT_EQ(text.find("##"), std::string::npos) << opening.name << " shows a widget id: " << text;
        EXPECT_EQ(InternalIdIn(text), "") << opening.name << " shows an internal name: " << text;
        if (!opening.must_read.empty())
            EXPECT_NE(text.find(opening.must_read), std::string::npos) << opening.name << " reads: " << text;
        if (opening.close) {
            opening.close(player);
            // Back at rest, so that the hover and tooltip of the place clicked go too.
            SweepPointerToRest(player);
            // Counted in pixels, not by the box around them: a focused panel's
            // header button and the free-memory figure, far apart, would
            // otherwise box half the panel between them.
            SweepChange left;
            const auto closed = [&] {
                left = SweepChanged(before, Grab(opening.name + " closed"));
                return left.pixels * 4 < opened.pixels;
            };
            // Closed again while it stays: a busy machine can fold a click into
            // the frame of the move before it.
            EXPECT_TRUE(closed() || WaitFor(
                                        [&] {
                                            opening.close(player);
                                            SweepPointerToRest(player);
                                            return closed();
                                        },
                                        20s))
                << opening.name << " did not close: " << left.pixels << " pixels in " << box_text(left.box)
                << " still differ, opened " << opened.pixels << " in " << box_text(changed);
        }
        return text;
    }

    // Every menu, the theme button, the session strip's dropdown, the panel's
    // header menus, the row menu and the decision pill, each closed by Escape.
    std::vector<SweepOpening> MenuOpenings() {
        std::vector<SweepOpening> openings;
        const char* menus[] = {"File", "Edit", "View", "Playback", "Versions", "Color", "Window", "Help"};
        for (size_t i = 0; i < std::size(menus); ++i)
            openings.push_back(
                {std::string(menus[i]) + " menu", OpenByClickOn(MenuTitle(menus[i])), CloseByEscape, ""});
        openings.push_back({"theme menu",
                            OpenByClickOn([](json& status) { return status.value("theme_button_rect", json()); }),
                            CloseByEscape, "Neon"});
        openings.push_back(
            {"Sessions dropdown", OpenByClickOn(SessionBar("sessions_button")), CloseByEscape, "Session"});
        // The header's buttons are clicked where "status" reports them: the
        // header lays them out by the room the panel has.
        for (const auto& [name, button] : {std::pair{"Add menu", "add"}, std::pair{"panel menu", "more"}})
            openings.push_back({name,
                                [this, button](PlayerProcess& player) {
                                    const auto [x, y] = RectCentre(HeaderButton(button));
                                    SweepClick(player, x, y);
                                },
                                CloseByEscape, ""});
        openings.push_back({"row menu",
                            [this](PlayerProcess& player) {
                                const auto [x, y] = RectCentre(FirstRow()["rect"]);
                                SweepClick(player, x, y, "3");
                            },
                            CloseByEscape, "Compare"});
        // The decision pill opens the decisions, not the row.
        openings.push_back({"decision pill",
                            [this](PlayerProcess& player) {
                                const auto [x, y] = RectCentre(FirstRow()["pill"]);
                                SweepClick(player, x, y);
                            },
                            CloseByEscape, "Approved"});
        return openings;
    }

    // The tabs, each closed by going back to the first tab of its row, with a
    // word each must read where it has one. A row lies where its panel's
    // size puts it: its tabs are clicked where "status" reports them.
    std::vector<SweepOpening> TabOpenings() {
        std::vector<SweepOpening> openings;
        const auto top = [](const std::string& label) { return OpenPanelTab(kMediaPanel, label); };
        const auto bottom = [](const std::string& label) { return OpenPanelTab(kTimelinePanel, label); };
        openings.push_back({"Review Notes tab", top("Review Notes"), top("Playlist"), ""});
        openings.push_back({"Chat tab", top("Chat"), top("Playlist"), "No messages yet"});
        openings.push_back({"Contact Sheet tab", bottom("Contact Sheet"), bottom("Timeline"), ""});
        openings.push_back({"Versions tab", bottom("Versions"), bottom("Timeline"), ""});
        openings.push_back({"Export tab", bottom("Export"), bottom("Timeline"), "Recipe"});
        return openings;
    }

    static constexpr const char* kMediaPanel = "Media & Session";
    static constexpr const char* kTimelinePanel = "Timeline & Version Board";

    // A click on the tab labelled `label` of the panel `window`, as drawn.
    static std::function<void(PlayerProcess&)> OpenPanelTab(const std::string& window, const std::string& label) {
        return [window, label](PlayerProcess& player) {
            json rect;
            EXPECT_TRUE(
                WaitFor([&] { return (rect = testsupport::PanelTabRect(player, window, label)).is_array(); }, 20s))
                << "no " << label << " tab drawn";
            if (!rect.is_array()) return;
            const auto [x, y] = RectCentre(rect);
            SweepClick(player, x, y);
        };
    }

    json HeaderButton(const char* name) {
        json rect;
        EXPECT_TRUE(WaitFor(
            [&] {
                const json status = testsupport::AskOk(*player_, {{"cmd", "status"}});
                rect = status.value("/playlist_ui/views/0/header"_json_pointer, json()).value(name, json());
                return rect.is_array() && rect.size() == 4;
            },
            20s))
            << name;
        return rect.is_array() && rect.size() == 4 ? rect : json::array({0, 0, 0, 0});
    }

    json FirstRow() {
        json rows;
        EXPECT_TRUE(WaitFor(
            [&] {
                rows = testsupport::AskOk(*player_, {{"cmd", "status"}})["review_notes_ui"]["playlist_rows"];
                return rows.is_array() && !rows.empty() && rows[0]["pill"].is_array();
            },
            20s))
            << rows.dump();
        return rows.is_array() && !rows.empty() ? rows[0] : json{{"rect", {0, 0, 0, 0}}, {"pill", {0, 0, 0, 0}}};
    }

    // A row menu entry's place once the menu shows it.
    std::optional<std::pair<int, int>> RowMenuEntry(const std::string& words) {
        std::optional<std::pair<int, int>> at;
        WaitFor(
            [&] {
                const json menu = testsupport::AskOk(*player_, {{"cmd", "status"}})["review_notes_ui"]["row_menu"];
                if (!menu.is_object()) return false;
                for (const json& entry : menu["entries"])
                    if (entry.value("words", "") == words && entry["rect"].is_array()) at = RectCentre(entry["rect"]);
                return at.has_value();
            },
            5s);
        return at;
    }

    // Chooses the first row's menu entry until `done` holds: on a busy machine
    // a click can come before the menu takes clicks.
    bool ChooseRowMenuEntry(const std::string& words, const std::function<bool()>& done) {
        return WaitFor(
            [&] {
                if (done()) return true;
                SweepPress("Escape");
                // The row's place is read again each time: the panels may still be settling.
                const auto [row_x, row_y] = RectCentre(FirstRow()["rect"]);
                SweepClick(*player_, row_x, row_y, "3");
                // A menu takes clicks from its second frame on, once it has its size
                // and has been moved to fit the window: the entry is clicked where
                // two reads a drawn frame apart agree.
                std::optional<std::pair<int, int>> entry;
                const bool settled = WaitFor(
                    [&] {
                        const auto before = entry;
                        testsupport::WaitForDrawnFrames(*player_, 1);
                        entry = RowMenuEntry(words);
                        return entry.has_value() && entry == before;
                    },
                    10s);
                if (!settled) return false;
                SweepClick(*player_, entry->first, entry->second);
                return WaitFor(done, 5s);
            },
            40s);
    }

    void SweepAll(const std::vector<SweepOpening>& openings) {
        for (const SweepOpening& opening : openings) Sweep(opening);
    }

    void ExpectNoMissingGlyph() {
        const std::string log = player_->Log();
        EXPECT_EQ(log.find("missing glyph"), std::string::npos) << log.substr(log.find("missing glyph"), 200);
    }

    void Quit() {
        testsupport::AskOk(*player_, {{"cmd", "quit"}});
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    std::unique_ptr<PlayerProcess> player_;
};

// Two suites per theme, each with its own player, so that each stays short:
// the menus and popups, then the tabs and a window or dialog with what its
// controls do.
class DarkMenuSweep : public WindowSweep {};
class LightMenuSweep : public WindowSweep {};
class NeonMenuSweep : public WindowSweep {};
class DarkPanelSweep : public WindowSweep {};
class LightPanelSweep : public WindowSweep {};
class NeonPanelSweep : public WindowSweep {};

TEST_F(DarkMenuSweep, EveryMenuReadsCleanlyAndEscapeClosesIt) {
    Start("dark");
    SweepAll(MenuOpenings());
    ExpectNoMissingGlyph();
    Quit();
}

TEST_F(LightMenuSweep, EveryMenuReadsCleanlyAndEscapeClosesIt) {
    Start("light");
    SweepAll(MenuOpenings());
    ExpectNoMissingGlyph();
    Quit();
}

TEST_F(NeonMenuSweep, EveryMenuReadsCleanlyAndEscapeClosesIt) {
    Start("neon");
    SweepAll(MenuOpenings());
    ExpectNoMissingGlyph();
    Quit();
}

// Dark, with no desktop programs on PATH: File > Reveal says why nothing
// opened, and the row menu's Compare as B puts the row on track B.
TEST_F(DarkPanelSweep, EveryTabReadsCleanlyAndTheRowMenuActs) {
    const std::filesystem::path no_programs = dir_.Path() / "no_programs";
    std::filesystem::create_directories(no_programs);
    Start("dark", {"PATH=" + no_programs.string()});
    SweepAll(TabOpenings());
    // The entry is clicked where the open menu shows its word: a click at a
    // fixed place can come before the menu is drawn there.
    Sweep({"Reveal in File Manager",
           [this](PlayerProcess& player) { testsupport::ChooseMenuBarEntry(player, "File", "Reveal"); }, nullptr,
           "file manager"});

    EXPECT_TRUE(ChooseRowMenuEntry("Compare as B", [&] {
        return testsupport::AskOk(*player_, {{"cmd", "status"}})["track_b"].value("path", "") == Media("sweep.mp4");
    })) << player_->Log();
    // Export Whole Playlist opens the Export window on the whole playlist.
    EXPECT_TRUE(ChooseRowMenuEntry("Export Whole Playlist...", [&] {
        const json window = testsupport::AskOk(*player_, {{"cmd", "status"}})["export_ui"];
        return window.value("open", false) && window.value("export_label", "") == "Export 1 clip" &&
               window.value("scope", "") == "playlist";
    })) << player_->Log();
    ExpectNoMissingGlyph();
    Quit();
}

// Light: the New review session dialog's Advanced line opens its body and
// leaves the dialog open.
TEST_F(LightPanelSweep, EveryTabReadsCleanlyAndTheSessionDialogStaysOpen) {
    Start("light");
    SweepAll(TabOpenings());
    Sweep({"New review session",
           [](PlayerProcess& player) {
               SweepClickOn(player, SessionBar("sessions_button"));
               testsupport::WaitForDrawnFrames(player, 2);
               SweepClickOn(player, SessionBar("create"));
           },
           nullptr, "review"});
    ASSERT_TRUE(testsupport::WheelNewSessionBodyTo(*player_, "advanced").is_object()) << "no Advanced line in view";
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value()) << "no player window";
    const auto found = testsupport::FindWordOnScreen(dir_.Path(), "Advanced", *window);
    ASSERT_TRUE(found.has_value()) << "no Advanced line";
    // The word is read on the display; the sweep's clicks are in the window's terms.
    Sweep({"Advanced line",
           OpenByClick(found->first - g_sweep_window_corner.x, found->second - g_sweep_window_corner.y), nullptr,
           "Transcode"});
    json create;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            create = testsupport::AskOk(*player_, {{"cmd", "status"}})["session_ui"]["create"];
            return create.is_object() && create.value("advanced_open", false);
        },
        20s))
        << "the dialog closed: " << create.dump();
    Grab();
    ExpectNoMissingGlyph();
    Quit();
}

// Neon, with the Export window opened from the File menu at the end.
TEST_F(NeonPanelSweep, EveryTabAndTheExportWindowReadCleanly) {
    Start("neon");
    SweepAll(TabOpenings());
    Sweep({"Export window",
           [](PlayerProcess& player) { testsupport::ChooseMenuBarEntry(player, "File", "Export Frames"); }, nullptr,
           "Export"});
    ExpectNoMissingGlyph();
    Quit();
}

}  // namespace
