// The "Then Next Shot" keys on the running player, pressed as a person
// presses them: each sets the shot on screen, the decision reaches the
// autosave, and the next shot of the playlist opens; on the last shot the
// decision is set and the shot stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class DecisionKeysEndToEnd : public ReviewNotesEndToEnd {};

int RowOnScreen(PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}}).value("playback", json::object()).value("currentPlaylistIdx", -1);
}

TEST_F(DecisionKeysEndToEnd, EachKeyDecidesTheShotOnScreenAndOpensTheNext) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}},
                             {{"path", Media("Shot.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "keys.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "keys.qjl").string()}});
    ASSERT_TRUE(WaitFor([&] { return Report(*player)["playlist_rows"].size() == 3 && RowOnScreen(*player) == 0; }, 60s))
        << player->Log();
    // Keys go to the window under the pointer: the viewer's middle.
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + window->w / 2),
                                       std::to_string(window->y + window->h / 3)}),
              0);

    const struct {
        const char* key;
        std::vector<int> decisions;  // of the autosaved rows after the key
        int row_after;
    } presses[] = {
        {"3", {1, 0, 0}, 1},  // Approved
        {"1", {1, 2, 0}, 2},  // Not Approved
        {"1", {1, 2, 2}, 2},  // the last shot: nothing comes after it
        {"2", {1, 2, 0}, 2},  // Pending
    };
    for (const auto& press : presses) {
        ASSERT_TRUE(testsupport::TapKey(*player, press.key)) << press.key;
        json saved;
        EXPECT_TRUE(WaitFor(
            [&] {
                saved = ReadJsonOr(Autosave());
                if (!saved.is_object() || saved["playlist"].size() != press.decisions.size()) return false;
                for (size_t i = 0; i < press.decisions.size(); ++i)
                    if (saved["playlist"][i].value("status", 0) != press.decisions[i]) return false;
                return true;
            },
            30s))
            << "key " << press.key << ": " << saved.dump();
        EXPECT_TRUE(WaitFor([&] { return RowOnScreen(*player) == press.row_after; }, 30s))
            << "key " << press.key << " leaves row " << RowOnScreen(*player);
    }
    Quit(*player);
}

}  // namespace
