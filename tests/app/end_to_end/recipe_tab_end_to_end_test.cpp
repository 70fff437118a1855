// The timeline's Export tab in the running player: a new user builds a
// recipe from a preset, sets its output in the Output settings window, edits
// its watermark in the Watermark window, saves it and runs it over two
// clips; the movies are read back with ffprobe and their watermark found in
// the pixels where it was placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Drives the real player with xdotool clicks and keys and reads each effect back from the status
// JSON that the player answers over its IPC port. Each test starts a player on two generated
// clips, opens the tab, then repeats one cycle: take a control's rectangle from a status, click
// it, and wait until a later status shows the change. A rectangle is only as fresh as the status
// it came from, so it is read again after a scroll or a newly opened popup. The long test goes on
// to judge the files on disk: the saved recipe and the exported movies.
class RecipeTabEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        // Each clip is one flat colour, 12 frames at 24 fps, so whatever stands out in an exported
        // frame was drawn by the export.
        for (const auto& [name, colour] :
             {std::pair<const char*, const char*>{"grey.mp4", "0x505050"}, {"blue.mp4", "0x305070"}})
            ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                               std::string("color=c=") + colour + ":s=640x360:r=24:d=0.5", "-pix_fmt",
                                               "yuv420p", (dir_ / name).string()}),
                      0);
    }

    // Every call asks the player anew and returns a copy. A key the player did not report reads as
    // null, which ClickRect refuses, so a missing control fails the assertion around the click.
    json Tab(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["export_tab"]; }

    // Clicks the middle of a rectangle, or `dy` below its top.
    static bool ClickRect(const json& rect, double dy = -1) {
        // Rectangles are left, top, right, bottom within the window, so the window's own position
        // is added, looked up anew for each click. With [100, 200, 300, 260] the default hits
        // (200, 230), and a `dy` of 12 hits (200, 212).
        const auto box = testsupport::WindowBox();
        if (!box || !rect.is_array()) return false;
        const double y = dy >= 0 ? rect[1].get<double>() + dy : (rect[1].get<double>() + rect[3].get<double>()) / 2;
        return testsupport::ClickAt(box->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                    box->y + static_cast<int>(y));
    }

    // The bottom dock is short on a small screen: the wheel over the OUTPUTS
    // column scrolls until the part `pick` names lies inside it.
    json Reveal(PlayerProcess& player, const std::function<json(const json&)>& pick) {
        // `pick` runs again on each new status, because every turn of the wheel moves the
        // rectangle. A part that is not reported ends the loop at once and comes back as null.
        json tab = Tab(player), rect = pick(tab);
        const auto box = testsupport::WindowBox();
        for (int turn = 0; turn < 30 && box && rect.is_array(); ++turn) {
            const json column = tab["outputs_column"];
            // The part must clear small margins at both ends. In a column from 500 to 700 it has
            // to lie between 502 and 686, so one that ends at 690 counts as below and gets button
            // 5, the wheel downwards.
            const double top = column[1].get<double>() + 2, bottom = column[3].get<double>() - 14;
            const bool below = rect[3].get<double>() > bottom, above = rect[1].get<double>() < top;
            if (!below && !above) break;
            testsupport::RunProgram(
                {"xdotool", "mousemove",
                 std::to_string(box->x + static_cast<int>((column[0].get<double>() + column[2].get<double>()) / 2)),
                 std::to_string(box->y + static_cast<int>((top + bottom) / 2)), "click", below ? "5" : "4"});
            // Without these frames the next status could still hold the old layout, and the wheel
            // would turn once too often.
            testsupport::WaitForDrawnFrames(player, 2);
            tab = Tab(player);
            rect = pick(tab);
        }
        // After 30 turns the last rectangle is returned even if it is still outside, so the wait
        // that follows the click has to catch that.
        return rect;
    }

    // The Output settings window's grid scrolls the same way.
    json RevealInSettings(PlayerProcess& player, const json::json_pointer& control) {
        // The window must be open already. The JSON pointer reaches nested controls such as
        // /save_to/field, and contains() is asked first so that looking one up does not create it.
        json window = Tab(player)["output_settings"];
        const auto box = testsupport::WindowBox();
        for (int turn = 0; turn < 30 && box && window.contains(control) && window[control].is_array(); ++turn) {
            const json area = window["settings_column"], rect = window[control];
            const double top = area[1].get<double>() + 4, bottom = area[3].get<double>() - 4;
            const bool below = rect[3].get<double>() > bottom, above = rect[1].get<double>() < top;
            if (!below && !above) break;
            testsupport::RunProgram(
                {"xdotool", "mousemove",
                 std::to_string(box->x + static_cast<int>((area[0].get<double>() + area[2].get<double>()) / 2)),
                 std::to_string(box->y + static_cast<int>((top + bottom) / 2)), "click", below ? "5" : "4"});
            testsupport::WaitForDrawnFrames(player, 2);
            window = Tab(player)["output_settings"];
        }
        return window.contains(control) ? window[control] : json(nullptr);
    }

    // Only the first card is looked at, and with no card the result is null. The status gives the
    // card's whole rectangle, so the header is cut from it as the top 36 pixels: [10, 100, 210,
    // 400] becomes [10, 100, 210, 136]. Any other part must be a key of the card's watermark
    // object.
    static json CardPart(const json& tab, const std::string& part) {
        if (!tab.contains("cards") || tab["cards"].empty()) return nullptr;
        const json& card = tab["cards"][0];
        if (part == "header") {
            const json& r = card["rect"];
            return json::array({r[0], r[1], r[2], r[1].get<double>() + 36});
        }
        return card["watermark"][part];
    }

    // The keys go to whatever has the focus, so the field must be in editing first. True only
    // means that xdotool ended well; callers wait for the text to appear in the status.
    bool Type(const std::string& text) {
        return testsupport::RunProgram({"xdotool", "type", "--delay", "20", text}) == 0;
    }

    // The caller owns the player as a local of the test body, so it is gone before the fixture's
    // directory is removed.
    std::unique_ptr<PlayerProcess> StartOnTwoClips() {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{(dir_ / "grey.mp4").string(), (dir_ / "blue.mp4").string(),
                                                  "--ipc-port", std::to_string(port)});
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The second wait holds until the tab has a rectangle, which OpenTab needs for
        // its first click.
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        EXPECT_TRUE(WaitFor([&] { return Tab(*player)["tab"].is_array(); }, 60s));
        return player;
    }

    // Clicks the Export tab until its body shows (clicks during start-up's
    // first frames can land before the tab bar takes them).
    bool OpenTab(PlayerProcess& player) {
        // Each click gets three seconds to show before the next one. A tab without a rectangle
        // gives false at once instead of using up the attempts.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!ClickRect(Tab(player)["tab"])) return false;
            if (WaitFor([&] { return Tab(player)["open"] == true; }, 3s)) return true;
        }
        return false;
    }

    // Holds the clips, the exported movies and the player's profile. GoogleTest builds a new
    // fixture for each test, so recipes saved in one are not listed in another.
    testsupport::TempDir dir_;
};

// The tab chosen as soon as it is drawn stays chosen: nothing of the start
// brings the Timeline tab forward again.
TEST_F(RecipeTabEndToEnd, TheExportTabOpensRightAfterStart) {
    const auto started = StartOnTwoClips();
    PlayerProcess& player = *started;
    ASSERT_TRUE(OpenTab(player)) << Tab(player).dump() << player.Log();
    // Forty more frames give a late step of the start the chance to switch tabs before the second
    // look.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 40));
    EXPECT_EQ(Tab(player)["open"], true);
}

// One long session, as each step builds on the state the last one left. `tab` is often assigned
// inside a wait's condition, so the expectations after it read the very status that ended the
// wait.
TEST_F(RecipeTabEndToEnd, ARecipeIsBuiltSavedAndRunIntoWatermarkedMovies) {
    const auto started = StartOnTwoClips();
    PlayerProcess& player = *started;
    ASSERT_TRUE(OpenTab(player)) << Tab(player).dump() << player.Log();
    json tab = Tab(player);
    EXPECT_EQ(tab["recipe"], "New Recipe");
    EXPECT_EQ(tab["saved"], json::array());
    EXPECT_EQ(tab["ticked"], json({0, 1})) << "new rows start ticked";
    EXPECT_EQ(tab["blocker"], "Add an output: each one is a file per clip.");
    EXPECT_EQ(tab["run_enabled"], false);
    EXPECT_EQ(tab["total_line"], "2 clips \xC3\x97 0 outputs = 0 files");

    // An output from the add tile's preset menu.
    ASSERT_TRUE(ClickRect(tab["add_card"], 20));
    // empty() is true for null as well as for an empty list, so this waits both for the menu to be
    // reported and for it to have entries.
    ASSERT_TRUE(WaitFor([&] { return !(tab = Tab(player))["add_menu"].empty(); }, 20s)) << tab.dump();
    testsupport::WaitForDrawnFrames(player, 3);  // the popup sizes itself over its first frames
    // Read again because the status that ended the wait may hold the entries' places from before
    // the popup settled.
    tab = Tab(player);
    json entry;
    // If the preset is not offered, `entry` stays null, the click returns false and the message
    // prints the whole menu.
    for (const json& item : tab["add_menu"])
        if (item["preset"] == "dailies_prores_lt") entry = item;
    ASSERT_TRUE(ClickRect(entry["rect"])) << tab["add_menu"].dump();
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["cards"].size() == 1; }, 20s)) << tab.dump();
    EXPECT_TRUE(tab["dirty"]);
    EXPECT_EQ(tab["outputs"][0]["preset"], "dailies_prores_lt");
    EXPECT_EQ(tab["cards"][0]["path"], "No path yet: click to set it");
    // The title is taken from the card instead of being written out, so the next check ties the
    // blocker to this card whatever its title is.
    const std::string title = tab["cards"][0]["title"];
    EXPECT_EQ(tab["blocker"], title + ": No path: choose where the files go.");

    // Its path, typed in the Output settings window the card opens.
    ASSERT_TRUE(ClickRect(Reveal(player, [](const json& t) { return CardPart(t, "header"); }), 12));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["output_settings"]["open"] == true; }, 20s)) << Tab(player).dump();
    EXPECT_EQ(Tab(player)["output_settings"]["index"], 0);
    testsupport::WaitForDrawnFrames(player, 3);
    // `<clip>` is typed as it stands; the player fills it in for each clip, so grey.mp4 is
    // expected later as out/grey.mov.
    const std::string pattern = (dir_ / "out").string() + "/<clip>.mov";
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_TRUE(ClickRect(RevealInSettings(player, json::json_pointer("/save_to/field"))));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["output_settings"]["save_to"]["editing"] == true; }, 20s));
    ASSERT_TRUE(Type(pattern));
    // Keys arrive one at a time, so the whole pattern is awaited; a click on the button before
    // that could take over half a path.
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["output_settings"]["output"] == pattern; }, 20s));
    ASSERT_TRUE(ClickRect(Tab(player)["output_settings"]["buttons"]["export"]));
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["output_settings"]["open"] == false; }, 20s));
    EXPECT_EQ(tab["outputs"][0]["output"], pattern);
    EXPECT_EQ(tab["outputs"][0]["preset"], "dailies_prores_lt") << "an untouched preset stays chosen";
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["run_enabled"] == true; }, 20s)) << tab["blocker"];

    // The watermark: switched on from the card, then edited in its window.
    ASSERT_TRUE(ClickRect(Reveal(player, [](const json& t) { return CardPart(t, "toggle"); })));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["outputs"][0]["watermark"]["enabled"] == true; }, 20s));
    // Revealed afresh instead of reusing an earlier rectangle, since scrolling to the toggle may
    // have moved the card.
    ASSERT_TRUE(ClickRect(Reveal(player, [](const json& t) { return CardPart(t, "edit"); })));
    json window;
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["watermark_window"]["open"] == true; }, 20s));
    testsupport::WaitForDrawnFrames(player, 3);
    window = Tab(player)["watermark_window"];
    EXPECT_EQ(window["card"], 0);
    EXPECT_EQ(window["allowed"], true);
    ASSERT_TRUE(ClickRect(window["text_field"]));
    testsupport::WaitForDrawnFrames(player, 2);
    // Selects the default text, so that typing replaces it instead of adding to it.
    ASSERT_TRUE(testsupport::PressChord(player, "ctrl+a"));
    // The space at the end is needed: the chip clicked below adds its token straight after it,
    // giving "REVIEW COPY {clip}".
    ASSERT_TRUE(Type("REVIEW COPY "));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["watermark_window"]["watermark"]["text"] == "REVIEW COPY "; }, 20s));
    ASSERT_TRUE(testsupport::TypeKeys("Return"));  // the field lets go of the text
    testsupport::WaitForDrawnFrames(player, 2);
    json clip_chip;
    // The chips' places come from the status taken before the typing. Without a "clip" token the
    // rectangle stays null and click_until fails at its first attempt.
    for (const json& token : window["tokens"])
        if (token["token"] == "clip") clip_chip = token["rect"];
    // A click, again if a slow frame lost it, until the window shows its effect.
    const auto click_until = [&](const json& rect, const std::function<bool(const json&)>& shown) {
        // Each poll stores the new status in `window`, so after a success the checks below read
        // the one that passed, and after a failure the message prints the last one seen.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ClickRect(rect)) return false;
            if (testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput,
                                               [&] { return shown(window = Tab(player)["watermark_window"]); }))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(click_until(clip_chip, [](const json& w) { return w["watermark"]["text"] == "REVIEW COPY {clip}"; }))
        << window.dump();
    // Counting from 0, cell 4 is the fifth, the middle of a 3 by 3 grid read row by row (1 * 3 +
    // 1).
    ASSERT_TRUE(click_until(window["cells"][4], [](const json& w) { return w["watermark"]["position"] == "center"; }))
        << window.dump();
    EXPECT_EQ(window["preview_text"], "REVIEW COPY grey") << "the clip on screen in the preview";
    ASSERT_FALSE(window["marks"].empty());
    EXPECT_TRUE(window["marks"][0].is_array());
    // Has to be checked before the click on Done: the window edits a text of its own, and the
    // output must still show the default.
    EXPECT_EQ(Tab(player)["outputs"][0]["watermark"]["text"], "{recipient} \xC2\xB7 {date} \xC2\xB7 CONFIDENTIAL")
        << "nothing reaches the output before Done";
    ASSERT_TRUE(ClickRect(window["done"]));
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["watermark_window"]["open"] == false; }, 20s));
    EXPECT_EQ(tab["outputs"][0]["watermark"]["text"], "REVIEW COPY {clip}");

    // Saved under a name: listed, clean, and on disk.
    ASSERT_TRUE(ClickRect(tab["buttons"]["save"]));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["save_popup"].is_object(); }, 20s));
    testsupport::WaitForDrawnFrames(player, 2);
    ASSERT_TRUE(testsupport::PressChord(player, "ctrl+a"));
    ASSERT_TRUE(Type("Dailies"));
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    // The whole list is compared, so a second entry, or one under another name, would keep this
    // waiting until it fails.
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["saved"] == json({"Dailies"}); }, 20s)) << tab.dump();
    EXPECT_EQ(tab["dirty"], false);
    EXPECT_EQ(tab["selected"], 0);
    EXPECT_EQ(tab["message"], "Recipe saved: Dailies");
    std::filesystem::path saved;
    // The profile's tree is searched by file name, so the test does not depend on which folder the
    // player saves into.
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir_.Path()))
        if (file.path().filename() == "Dailies.json") saved = file.path();
    ASSERT_FALSE(saved.empty());
    std::ifstream stream(saved);
    // parse() throws on broken JSON, which also fails the test, so a half-written file cannot
    // pass.
    const json recipe = json::parse(stream);
    EXPECT_EQ(recipe["name"], "Dailies");
    ASSERT_EQ(recipe["outputs"].size(), 1u) << recipe.dump();

    // Run over both clips: two movies, each with its mark in the centre.
    ASSERT_TRUE(ClickRect(tab["buttons"]["run"]));
    ASSERT_TRUE(WaitFor([&] { return Tab(player)["message"] == "2 exports queued"; }, 20s)) << Tab(player).dump();
    json queue;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The queue is reported under "export_ui" and not under the tab, hence the direct
            // question. A failed row ends the wait too: the test then stops at the missing movie
            // with the queue printed, instead of sitting out the 120 seconds.
            queue = AskOk(player, {{"cmd", "status"}})["export_ui"]["queue"];
            if (!queue.is_object() || queue["rows"].size() != 2) return false;
            for (const json& row : queue["rows"])
                if (row["state"] != "done" && row["state"] != "failed") return false;
            return true;
        },
        120s))
        << queue.dump();
    for (const char* clip : {"grey", "blue"}) {
        const std::string movie = (dir_ / "out" / (std::string(clip) + ".mov")).string();
        ASSERT_TRUE(std::filesystem::exists(movie)) << queue.dump();
        const json streams = testsupport::ProbeStreams(movie);
        ASSERT_FALSE(streams.empty());
        EXPECT_EQ(streams[0]["codec_name"], "prores") << streams.dump();
        // Pixels that stand out from the plain picture (the crop's first pixel).
        const auto marked_in = [&](const std::string& crop) {
            // The first frame is cropped (width:height:x:y) into an RGB picture. When that fails
            // the result is -1, which satisfies neither check below, so an unreadable movie cannot
            // pass as one without a mark.
            const std::filesystem::path ppm = dir_ / "crop.ppm";
            testsupport::Rgb8Picture picture;
            if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", movie, "-frames:v", "1", "-vf",
                                         "crop=" + crop, "-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2",
                                         ppm.string()}) != 0 ||
                !testsupport::ReadPpm(ppm, picture) || picture.pixels.size() < 3)
                return -1;
            int count = 0;
            for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
                int difference = 0;
                // The first pixel of the crop is the background, so no mark may lie in that
                // corner. Measuring against the movie's own colour lets the export shift it
                // slightly without harm.
                for (std::size_t c = 0; c < 3; ++c) difference += std::abs(picture.pixels[i + c] - picture.pixels[c]);
                // The three channels are summed: on a background of 80, a pixel of 130 in each
                // gives 150 and counts, while one of 115 gives 105 and does not. Compression noise
                // stays far below that.
                count += difference > 120;
            }
            return count;
        };
        // Burn-ins fill the top and bottom bands; the mark stands alone in the middle.
        EXPECT_GT(marked_in("400:40:120:160"), 20) << clip << ": the mark in the centre";
        EXPECT_EQ(marked_in("100:40:0:160"), 0) << clip << ": nothing beside it";
    }

    player.Ask({{"cmd", "quit"}}, 20s);
    // A player that has not ended gives no value, which differs from 0 and so fails as well.
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// Its own suite, so that each stays within a minute on a loaded machine.
class SavedRecipesEndToEnd : public RecipeTabEndToEnd {};

TEST_F(SavedRecipesEndToEnd, TheyAreListedChosenAndSetAside) {
    // Two recipes the studio saved before: the first by name comes up at once.
    const std::filesystem::path folder = dir_ / "profile" / "DovraneReview" / "export_recipes";
    // The recipes must be in place before the player starts, since the test expects them listed
    // from the first status.
    std::filesystem::create_directories(folder);
    // Client is written before Archive, so the order expected below cannot simply be the order of
    // writing.
    for (const auto& [name, preset] :
         {std::pair<const char*, const char*>{"Client", "client_h264"}, {"Archive", "master_prores_hq"}}) {
        const json recipe = {
            {"dovrane_export_recipe", 1},
            {"name", name},
            {"source", "clip"},
            {"start_from", "source"},
            {"studio", "North"},
            {"outputs", json::array({{{"name", ""}, {"preset", preset}, {"output", "/tmp/<clip>.mov"}}})}};
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the player can read it.
        std::ofstream(folder / (std::string(name) + ".json")) << recipe.dump();
    }
    const auto started = StartOnTwoClips();
    PlayerProcess& player = *started;
    ASSERT_TRUE(OpenTab(player)) << Tab(player).dump() << player.Log();
    json tab = Tab(player);
    EXPECT_EQ(tab["saved"], json({"Archive", "Client"}));
    EXPECT_EQ(tab["recipe"], "Archive");
    EXPECT_EQ(tab["selected"], 0);
    EXPECT_EQ(tab["source"], "clip");
    EXPECT_EQ(tab["start_from"], "source");
    // Two clips are loaded, but the recipe's source is "clip", so only the one on screen counts
    // and the total is 1 times 1.
    EXPECT_EQ(tab["sources"]["line"], "The clip on screen alone");
    ASSERT_EQ(tab["cards"].size(), 1u);
    EXPECT_EQ(tab["cards"][0]["out_space"], "Source, no grade");
    EXPECT_EQ(tab["total_line"], "1 clip \xC3\x97 1 output = 1 file");

    // The combo: the other recipe, then a new one.
    const auto choose = [&](const std::string& word) {
        // Opens the list, then looks for the entry's word in a picture of the screen, trying again
        // until the popup is drawn. The place found goes to ClickAt as it is, without the window
        // offset that ClickRect adds.
        if (!ClickRect(Tab(player)["recipe_list"])) return false;
        std::optional<std::pair<int, int>> found;
        if (!WaitFor(
                [&] {
                    return (found =
                                testsupport::FindWordOnScreen(dir_.Path(), word, testsupport::WindowPart(1280, 720)))
                        .has_value();
                },
                20s))
            return false;
        return testsupport::ClickAt(found->first, found->second);
    };
    ASSERT_TRUE(choose("Client"));
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["recipe"] == "Client"; }, 20s)) << tab.dump();
    EXPECT_EQ(tab["selected"], 1);
    EXPECT_EQ(tab["outputs"][0]["preset"], "client_h264");
    ASSERT_TRUE(choose("New"));
    // -1 means that no saved recipe is chosen; the saved ones count from 0 in the listed order,
    // Archive 0 and Client 1.
    ASSERT_TRUE(WaitFor([&] { return (tab = Tab(player))["selected"] == -1; }, 20s)) << tab.dump();
    EXPECT_EQ(tab["recipe"], "New Recipe");
    EXPECT_EQ(tab["outputs"], json::array());
    EXPECT_EQ(tab["dirty"], false);
    // Both saved recipes had "clip" here, so this shows that a new recipe starts from its own
    // defaults and not from the last one chosen.
    EXPECT_EQ(tab["source"], "playlist");

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

}  // namespace
