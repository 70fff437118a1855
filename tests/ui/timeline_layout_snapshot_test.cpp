/*
 * Checks the JSON report of the timeline's layout: which members appear, under which names, and
 * when they turn null or empty because their drawing is too old. Drawn parts leave a record
 * stamped with an ImGui frame number, and the report compares that stamp with the current frame
 * count, so the tests make records stale by stepping empty frames. The figures come from
 * TimelineLayoutFacts, while other members read shared records such as PlaybackToolbarLastDraw and
 * TimelineSnapshot. Those records outlive a test, so the tests that use them reset them before and
 * after.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_snapshot.h"
#include "playback/toolbar/toolbar_controls.h"
#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_layout_snapshot.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

using nlohmann::json;

// The report as "status" writes it: the figures with the drawn members kept
// as text joined in, so every case below also checks that the kept texts
// follow the drawings and their freshness.
json TimelineUiJson(const TimelineLayoutFacts& facts, const json& tracks) {
    // Each kept text must be valid JSON by itself, since parse throws on anything else. A drawn
    // member with the same name as a figure would replace it here.
    json ui = TimelineUiFiguresJson(facts, tracks);
    for (const JsonMemberText& drawn : TimelineUiDrawnTexts()) ui[std::string(drawn.member)] = json::parse(drawn.text);
    return ui;
}

// Goes through the three states of a drawn record: never drawn, drawn in the current frame, and
// too old to report.
TEST(TimelineUiJson, TheToolbarIsReportedByIconNameOnlyWhileFresh) {
    testsupport::HeadlessFrames frames;
    detail::ClearTransportButtonLogForTest();
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    frames.Step(ImVec2(0, 0), false, [] {});
    // The two facts are the loop mode and the active tool: 3 is written as the text Ping-Pong,
    // while the tool stays the number 4.
    json snapshot = TimelineUiJson({3, 4}, json::object());
    EXPECT_EQ(snapshot["toolbar"], nullptr) << "never drawn";
    EXPECT_EQ(snapshot["transport_icons"], json::object());
    EXPECT_EQ(snapshot["loop"], "Ping-Pong");
    EXPECT_EQ(snapshot["active_tool"], 4);
    EXPECT_EQ(snapshot["tracks"], json::object());

    PlaybackToolbarRecord& record = PlaybackToolbarLastDraw();
    // The stamp is what makes the hand-filled record count as drawn; without it the slots below
    // would be ignored as stale.
    record.frame = ImGui::GetFrameCount();
    // The fifth value of a rectangle is its drawn flag. The report leaves it out and writes the
    // four edges, or null where the flag is false.
    record.out.slots = {{kTlPixelAspect, {10, 2, 95, 32, true}}, {kTlPlayPause, {100, 2, 140, 32, true}}};
    record.out.layout.folded = {kTlSelect, kTlResetPan};
    record.out.layout.two_line_counter = true;
    RecordTransportButton("##Loop", 16, ImGui::GetFrameCount());
    snapshot = TimelineUiJson({0, -1}, json::object());
    const json& toolbar = snapshot["toolbar"];
    EXPECT_EQ(toolbar["items"]["px"], json({10.0, 2.0, 95.0, 32.0}));
    EXPECT_EQ(toolbar["items"]["play"], json({100.0, 2.0, 140.0, 32.0}));
    EXPECT_EQ(toolbar["more_items"], json({"selection", "reset_pan"}));
    EXPECT_EQ(toolbar["counter_lines"], 2);
    EXPECT_EQ(toolbar["counter"], nullptr) << "not drawn";
    EXPECT_EQ(snapshot["transport_icons"], json({{"##Loop", 16}}));

    // The records are left untouched here; just the frame count moves on, by 4, which is one more
    // than a toolbar may lag behind.
    for (int i = 0; i < 4; ++i) frames.Step(ImVec2(0, 0), false, [] {});
    snapshot = TimelineUiJson({0, -1}, json::object());
    EXPECT_EQ(snapshot["toolbar"], nullptr) << "4 frames old";
    EXPECT_EQ(snapshot["transport_icons"], json::object());
    // Later tests in the same process would otherwise start with this toolbar and these icons.
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    detail::ClearTransportButtonLogForTest();
}

// The View menu's places last only 3 frames, the Essential strip 4; the wipe
// line's look comes from the facts; parts nothing draws stay null or empty.
TEST(TimelineUiJson, MenuPlacesStripAndWipeAreReportedWhileFresh) {
    testsupport::HeadlessFrames frames;
    TimelineSnapshot() = TimelineInterfaceSnapshot{};
    frames.Step(ImVec2(0, 0), false, [] {});
    TimelineLayoutFacts facts;
    // Before anything is recorded the keys are already there with null values, so a reader of the
    // report can rely on the member names.
    json snapshot = TimelineUiJson(facts, json::object());
    EXPECT_EQ(snapshot["view_menu"], json({{"header", nullptr},
                                           {"paint_bar", nullptr},
                                           {"wipe_line", nullptr},
                                           {"fullscreen", nullptr},
                                           {"smooth_filter", nullptr}}));
    EXPECT_EQ(snapshot["earlier_marks"], json::array());
    EXPECT_EQ(snapshot["note_band"], json({{"ruler", nullptr}, {"one_line", nullptr}, {"essential", nullptr}}));
    EXPECT_EQ(snapshot["audio_hover"], json({false, false}));
    EXPECT_EQ(snapshot["essential_strip"], nullptr);
    EXPECT_EQ(snapshot["ab_wipe"], json({{"shown", false}, {"alpha", 0.0}, {"wanted", false}}));

    // Menu places are matched by the label of the item: View becomes header and A/B Wipe Line
    // becomes wipe_line. The last value of Paint Bar is false, so its edges are dropped although
    // they are filled in.
    RecordViewMenuItems({{"View", {40, 0, 80, 20, true}},
                         {"A/B Wipe Line", {40, 200, 240, 220, true}},
                         {"Paint Bar", {40, 180, 240, 200, false}}});
    TimelineInterfaceSnapshot& timeline = TimelineSnapshot();
    timeline.essential_strip = TimelineRect{10, 600, 900, 640, true};
    timeline.essential_strip_frame = ImGui::GetFrameCount();
    facts.wipe_shown = true;
    // 0.5 is exact as a float and as a double, so comparing the JSON number for equality holds; a
    // value like 0.1 would differ after widening.
    facts.wipe_alpha = 0.5f;
    facts.wipe_wanted = true;
    snapshot = TimelineUiJson(facts, json::object());
    EXPECT_EQ(snapshot["view_menu"]["header"], json({40.0, 0.0, 80.0, 20.0}));
    EXPECT_EQ(snapshot["view_menu"]["wipe_line"], json({40.0, 200.0, 240.0, 220.0}));
    EXPECT_EQ(snapshot["view_menu"]["paint_bar"], nullptr) << "an item not drawn";
    EXPECT_EQ(snapshot["essential_strip"], json({10.0, 600.0, 900.0, 640.0}));
    EXPECT_EQ(snapshot["ab_wipe"], json({{"shown", true}, {"alpha", 0.5}, {"wanted", true}}));

    // Three steps split the two limits: the menu record has just expired, while the strip lasts
    // until the fourth step below.
    for (int i = 0; i < 3; ++i) frames.Step(ImVec2(0, 0), false, [] {});
    snapshot = TimelineUiJson(facts, json::object());
    EXPECT_EQ(snapshot["view_menu"]["header"], nullptr) << "3 frames old";
    EXPECT_EQ(snapshot["essential_strip"], json({10.0, 600.0, 900.0, 640.0})) << "3 frames is still fresh";
    frames.Step(ImVec2(0, 0), false, [] {});
    EXPECT_EQ(TimelineUiJson(facts, json::object())["essential_strip"], nullptr) << "4 frames old";
    TimelineSnapshot() = TimelineInterfaceSnapshot{};
}

// Icon names are part of the report's keys. The count constant and -1 lie just outside the valid
// ids at either end and must give an empty name, not read past a table.
TEST(TimelineUiJson, EveryControlHasAnIconName) {
    EXPECT_EQ(TlControlIconName(kTlFps), "fps");
    EXPECT_EQ(TlControlIconName(kTlAbSegmented), "ab_view");
    EXPECT_EQ(TlControlIconName(kTlStatus), "status");
    EXPECT_EQ(TlControlIconName(kTlControlCount), "");
    EXPECT_EQ(TlControlIconName(-1), "");
}

// The note passage bands come from the facts, each only while its stamp is
// fresh and a band was drawn.
TEST(TimelineUiJson, NoteBandsAreReportedPerStripWhileFresh) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {});
    TimelineLayoutFacts facts;
    // The frame count is read after the step and serves as the base for the stamps, so the ages
    // are 0, 0 and 4 whatever number the counter has reached.
    const int64_t now = ImGui::GetFrameCount();
    // Index 0 is the ruler, 1 the one-line strip and 2 the Essential strip. The second and third
    // entries fail for different reasons: one has a fresh stamp without a band, the other a band
    // with an old stamp.
    facts.note_bands[0] = {{120, 300, 180, 316, true}, now};
    facts.note_bands[1] = {{}, now};                            // drawn without a passage
    facts.note_bands[2] = {{20, 600, 40, 640, true}, now - 4};  // 4 frames old
    EXPECT_EQ(TimelineUiJson(facts, json::object())["note_band"],
              json({{"ruler", {120.0, 300.0, 180.0, 316.0}}, {"one_line", nullptr}, {"essential", nullptr}}));
}

// The earlier notes' marks are listed while their draw is fresh, and empty
// once the strip stopped drawing them.
TEST(TimelineUiJson, EarlierMarksAreListedOnlyWhileFresh) {
    testsupport::HeadlessFrames frames;
    // Five steps first, so that a stamp 4 frames back is still a positive frame number and not one
    // from before the first frame.
    for (int i = 0; i < 5; ++i) frames.Step(ImVec2(0, 0), false, [] {});
    TimelineLayoutFacts facts;
    facts.earlier_marks = {{100, 310, 104, 320, true}, {300, 310, 304, 320, true}};
    // An age of 3 is the last that counts as fresh; the same marks with an age of 4 give an empty
    // array, not null.
    facts.earlier_marks_frame = ImGui::GetFrameCount() - 3;
    EXPECT_EQ(TimelineUiJson(facts, json::object())["earlier_marks"],
              json({{100.0, 310.0, 104.0, 320.0}, {300.0, 310.0, 304.0, 320.0}}));
    facts.earlier_marks_frame = ImGui::GetFrameCount() - 4;
    EXPECT_EQ(TimelineUiJson(facts, json::object())["earlier_marks"], json::array());
}

// A skinned toolbar drawn in the version board's own window is kept apart
// from the timeline's.
TEST(TimelineUiJson, AToolbarInTheVersionBoardWindowIsTheBoardsToolbar) {
    // ImGui takes a window's identity from the text after ###, so the visible title does not
    // matter: the second name is the board and the third is not. The fourth merely contains the
    // board's name, which is not enough.
    EXPECT_TRUE(IsVersionBoardWindowName("Version Board"));
    EXPECT_TRUE(IsVersionBoardWindowName("Versions###Version Board"));
    EXPECT_FALSE(IsVersionBoardWindowName("Version Board###Timeline"));
    EXPECT_FALSE(IsVersionBoardWindowName("Timeline###Timeline & Version Board"));

    testsupport::HeadlessFrames frames(ImVec2(1600.0f, 200.0f));
    // The theme is shared state too; it is remembered here and put back at the end of the test.
    const int32_t theme = ActiveThemeId();
    SetActiveThemeId(kThemeDark);
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    VersionBoardToolbarLastDraw() = PlaybackToolbarRecord{};
    PlayerContext context;
    context.frame_count = 100;
    // Handed to Step as the function that opens the window, so the toolbar is drawn inside the
    // board's window and not in the default one.
    const auto board = [] { return ImGui::Begin("Versions###Version Board", nullptr, ImGuiWindowFlags_NoDecoration); };
    frames.Step(
        ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); }, board);
    json snapshot = TimelineUiJson({}, json::object());
    EXPECT_TRUE(snapshot["version_board_toolbar"].is_object());
    EXPECT_EQ(snapshot["toolbar"], nullptr);

    // Without that function the same toolbar lands in another window and fills the other record.
    // The board's record is now one frame old and must survive beside it.
    frames.Step(ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); });
    snapshot = TimelineUiJson({}, json::object());
    EXPECT_TRUE(snapshot["toolbar"].is_object());
    EXPECT_TRUE(snapshot["version_board_toolbar"].is_object()) << "drawn one frame ago";
    // The timeline's toolbar keeps being drawn while the board's ages to 5 frames, so drawing one
    // must not refresh the other.
    for (int i = 0; i < 4; ++i) frames.Step(ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); });
    EXPECT_EQ(TimelineUiJson({}, json::object())["version_board_toolbar"], nullptr);
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    VersionBoardToolbarLastDraw() = PlaybackToolbarRecord{};
    SetActiveThemeId(theme);
}

}  // namespace
