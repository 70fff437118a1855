// The record of clicks the player keeps for a person asking why one was not
// taken: the frames that handed a press or release to the toolkit, the menus
// each found open, and only the last entries.
#include <gtest/gtest.h>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/input/button_change_place.h"
#include "app/input/pointer_input_record.h"
#include "tests/ui/headless_frame.h"

namespace {

using nlohmann::json;

json LastEntry() { return RecentPointerInput().back(); }

TEST(PointerInputRecord, KeepsTheFramesOfAClickAndOfTheMenuItOpenedAndNoIdleFrame) {
    testsupport::HeadlessFrames frames;
    const ImVec2 on_button(20.0f, 10.0f);
    double now = 0.0;
    const auto body = [&] {
        NotePointerFrame(now += 1.0, true);
        if (ImGui::Button("Open")) ImGui::OpenPopup("choices");
        if (ImGui::BeginPopup("choices")) {
            ImGui::Selectable("One");
            ImGui::EndPopup();
        }
    };
    frames.Step(on_button, false, body);
    frames.Step(on_button, false, body);
    const std::size_t settled = RecentPointerInput().size();
    frames.Step(on_button, false, body);
    EXPECT_EQ(RecentPointerInput().size(), settled) << "a frame where nothing changed is not kept";

    frames.Step(on_button, true, body);
    const json press = LastEntry();
    EXPECT_EQ(press["clicked"], json::array({0}));
    EXPECT_EQ(press["down"], json::array({0}));
    EXPECT_EQ(press["hovered"], "host");
    EXPECT_EQ(press["x"], 20.0);
    EXPECT_TRUE(press["popups"].empty());

    frames.Step(on_button, false, body);  // the button acts on the release and asks for its menu
    EXPECT_EQ(LastEntry()["released"], json::array({0}));
    frames.Step(on_button, false, body);
    const json opened = LastEntry();
    EXPECT_TRUE(opened["clicked"].empty());
    ASSERT_EQ(opened["popups"].size(), 1u) << opened.dump();
    EXPECT_EQ(opened["popups"][0].get<std::string>().rfind("##Popup_", 0), 0u) << opened.dump();
    EXPECT_EQ(opened["focused"], opened["popups"][0]);
}

TEST(PointerInputRecord, KeepsTheLastEventsOldestFirst) {
    for (int i = 0; i < 60; ++i) NotePointerButtonEvent(1, i % 2 == 0, i, {5.0, 6.0, 7.0, 8.0, 0});
    const json kept = RecentPointerInput();
    ASSERT_EQ(kept.size(), 48u);
    EXPECT_EQ(kept.front()["at"], 12.0);
    EXPECT_EQ(kept.back(), json({{"at", 59.0},
                                 {"button", 1},
                                 {"event", "release"},
                                 {"x", 5.0},
                                 {"y", 6.0},
                                 {"pointer_x", 7.0},
                                 {"pointer_y", 8.0}}));
}

}  // namespace
