// Track B's kept state ("track_b"), the session's A/B fields and the A/B part
// of the automation report.
#include "playback/ab_compare/ab_compare_snapshots.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The grading code's JSON form stands in as two members.
GradeJsonCodec FakeGrades() {
    // The writer comes first and the reader second. Only exposure and gamma are carried, so a
    // grade survives the round trip only while its other members keep their defaults.
    return {[](const GradingParams& grade) {
                return json{{"exposure", grade.exposure}, {"gamma", grade.gamma}};
            },
            [](const json& object) {
                // Throws when a member is missing or is not a number. The test of defensive
                // reading relies on this to show that a failing grade reader does not spoil the
                // rest of the state.
                GradingParams grade;
                grade.exposure = object.at("exposure").get<float>();
                grade.gamma = object.at("gamma").get<float>();
                return grade;
            }};
}

TrackBSourceFacts MovieOnB() {
    TrackBSourceFacts facts;
    facts.holds_movie = true;
    facts.movie_path = "/shots/Sh010_v002.mov";
    facts.grade.exposure = 1.5f;
    facts.grade.gamma = 0.8f;
    return facts;
}

TEST(TrackBSnapshot, RoundTripsThroughItsJson) {
    AbCompareState state;
    // The values differ from what an absent member reads as, such as a wipe position of 0.5 and an
    // angle of 0, so a member lost on the way shows up.
    state.ab_mode = true;
    state.view = AbView::BAlone;
    state.edit_target = 1;
    state.wipe_position = 0.3f;
    state.wipe_angle = 90.0f;
    state.pinned = true;
    const TrackBState captured = CaptureTrackBState(state, MovieOnB());
    EXPECT_EQ(captured.path, "/shots/Sh010_v002.mov");
    EXPECT_TRUE(captured.is_video);
    EXPECT_TRUE(captured.edit_target);
    // The state holds the view as a number, 0 for A, 1 for the wipe and 2 for B, while the JSON
    // holds the word.
    EXPECT_EQ(captured.view, 2);
    EXPECT_TRUE(captured.pinned);

    const json object = captured.ToJson(FakeGrades());
    EXPECT_EQ(object["view"], "b");
    EXPECT_EQ(object["wipe"]["angle"], 90.0);
    // 1.5 is exact as a float and as a double, so it can be compared directly. 0.8f widened to a
    // double is not equal to 0.8.
    EXPECT_EQ(object["grade"]["exposure"], 1.5);
    // Through text, as the session file holds it.
    EXPECT_EQ(TrackBState::FromJson(json::parse(object.dump()), FakeGrades()), captured);
}

TEST(TrackBSnapshot, SequenceFirstFrameWhenBHoldsNoMovie) {
    TrackBSourceFacts facts;
    facts.first_sequence_frame = "/shots/plate.1001.exr";
    const TrackBState captured = CaptureTrackBState(AbCompareState{}, facts);
    EXPECT_EQ(captured.path, "/shots/plate.1001.exr");
    EXPECT_FALSE(captured.is_video);
    // The sequence frame is still set, yet the movie flag alone does not make B a video: a movie
    // path is needed too.
    facts.holds_movie = true;  // a movie without a path is not a video
    EXPECT_FALSE(CaptureTrackBState(AbCompareState{}, facts).is_video);
}

TEST(TrackBSnapshot, CompareOffKeepsTheWipeAndPinningNeedsAClip) {
    AbCompareState state;
    state.view = AbView::AAlone;  // left over from an earlier compare
    state.pinned = true;
    const TrackBState captured = CaptureTrackBState(state, TrackBSourceFacts{});
    // Compare is off, so the leftover view A is captured as 1, the wipe. The pin is dropped
    // because the empty facts give no path.
    EXPECT_EQ(captured.view, 1);
    EXPECT_FALSE(captured.pinned);
    EXPECT_TRUE(captured.path.empty());
}

TEST(TrackBSnapshot, ReadingIsDefensive) {
    // Each member except ab_mode and pinned holds a wrong type, an unknown word or a number out of
    // range. Reading must not throw, and one bad member must not cost the good ones: ab_mode still
    // arrives as true.
    const json object = {
        {"path", 12},
        {"is_video", "yes"},
        {"ab_mode", true},
        {"wipe", {{"position", 4.0}, {"angle", -90}}},
        {"view", "sideways"},
        {"pinned", true},
        {"grade", {{"exposure", "bright"}}},
    };
    const TrackBState read = TrackBState::FromJson(object, FakeGrades());
    EXPECT_TRUE(read.path.empty());
    EXPECT_FALSE(read.is_video);
    EXPECT_TRUE(read.ab_mode);
    // Numbers out of range are brought into it rather than replaced by the default: 4.0 clamps to
    // 1, and -90 wraps to 270.
    EXPECT_FLOAT_EQ(read.wipe_position, 1.0f);
    EXPECT_FLOAT_EQ(read.wipe_angle, 270.0f);
    EXPECT_EQ(read.view, 1);
    EXPECT_EQ(read.grade, GradingParams{});  // the reader threw: neutral grade
    // Anything but an object at the top reads as the default state. The next check hands in no
    // grade reader, which must be accepted.
    EXPECT_EQ(TrackBState::FromJson(json::array(), FakeGrades()), TrackBState{});
    EXPECT_EQ(TrackBState::FromJson(json{{"ab_mode", true}, {"view", "a"}}, {}).view, 0);
}

// Members that only mean something together with another one.
TEST(TrackBSnapshot, DependentMembersReadAsTheirDefaults) {
    struct Case {
        const char* text;
        int32_t view;
        int32_t edit_target;
        bool pinned;
    };
    const Case cases[] = {
        {R"({"ab_mode": false, "view": "b"})", 1, 0, false},  // a view without compare is the wipe
        {R"({"ab_mode": true, "view": "b"})", 2, 0, false},
        {R"({"edit_target": 2})", 1, 0, false},
        {R"({"edit_target": 1.0})", 1, 1, false},
        {R"({"edit_target": true})", 1, 0, false},
        {R"({"pinned": true, "path": ""})", 1, 0, false},
        {R"({"pinned": true, "path": "/b.mov"})", 1, 0, true},
    };
    // A view counts only with compare on, and a pin only with a path that is not empty. For the
    // edit target, 1.0 is taken as 1, but 2 is out of range and true is not a number, so both read
    // as 0.
    for (const Case& c : cases) {
        const TrackBState read = TrackBState::FromJson(json::parse(c.text), {});
        EXPECT_EQ(read.view, c.view) << c.text;
        EXPECT_EQ(read.edit_target, c.edit_target) << c.text;
        EXPECT_EQ(read.pinned, c.pinned) << c.text;
    }
    // A bare number where the wipe object belongs is not taken as the position; both wipe members
    // get their defaults.
    const TrackBState wipe_as_number = TrackBState::FromJson(json{{"wipe", 0.2}}, {});
    EXPECT_FLOAT_EQ(wipe_as_number.wipe_position, 0.5f);
    EXPECT_FLOAT_EQ(wipe_as_number.wipe_angle, 0.0f);
}

TEST(TrackBSnapshot, WritingKeepsTheStoredFormHonest) {
    // Filled by hand because a capture would already have dropped the pin and the view. The writer
    // has to apply the same rules itself.
    TrackBState state;
    state.pinned = true;  // without a path
    state.view = 2;       // with compare off
    state.edit_target = 1;
    // The JSON library writes NaN as null, so the number would be lost in the file. The default
    // 0.5 is written instead.
    state.wipe_position = std::numeric_limits<float>::quiet_NaN();
    state.wipe_angle = -90.0f;
    const json object = state.ToJson({});
    EXPECT_EQ(object["pinned"], false);
    EXPECT_EQ(object["view"], "wipe");
    EXPECT_EQ(object["edit_target"], 1);
    // The equality above would also hold for 1.0, since the JSON library compares integers and
    // floats by value. This pins the stored type.
    EXPECT_TRUE(object["edit_target"].is_number_integer());
    EXPECT_EQ(object["wipe"]["position"], 0.5);
    EXPECT_EQ(object["wipe"]["angle"], 270.0);
}

TEST(TrackBSnapshot, AFileNameThatIsNotUtf8StillSerialises) {
    TrackBState state;
    // The byte e9 opens a three-byte sequence in UTF-8, but a dot follows it, so the text is
    // invalid. A dump throws on such a string by default, which means the path must be made valid
    // before it goes into the object.
    state.path = "/shots/caf\xe9.mov";
    const json object = state.ToJson({});
    EXPECT_NO_THROW((void)object.dump());
    EXPECT_FALSE(object.contains("grade"));  // no writer handed in
}

TEST(ViewportAbFields, CarryTheCompareButNotTheDifferenceSwitches) {
    AbCompareState state;
    state.ab_mode = true;
    state.view = AbView::Wipe;
    state.difference = true;
    state.wipe_position = 0.25f;
    state.wipe_angle = 45.0f;
    state.edit_target = 1;
    // The same capture is filled three times, so each fill must overwrite the view left by the one
    // before.
    ViewportCapture capture;
    FillViewportAbFields(state, capture);
    const ViewportState message(capture);
    EXPECT_TRUE(message.ab_mode);
    // The difference switch is on, yet the word stays "wipe"; the automation report, tested below,
    // says "difference" for such a state.
    EXPECT_EQ(message.ab_view, "wipe");
    EXPECT_FLOAT_EQ(message.ab_swipe, 0.25f);
    EXPECT_FLOAT_EQ(message.ab_angle, 45.0f);
    EXPECT_EQ(message.edit_target, 1);
    state.view = AbView::BAlone;
    FillViewportAbFields(state, capture);
    EXPECT_EQ(ViewportState(capture).ab_view, "b");
    // The view is still B here. With compare off it must be sent as the wipe.
    state.ab_mode = false;
    FillViewportAbFields(state, capture);
    EXPECT_EQ(ViewportState(capture).ab_view, "wipe");
}

TEST(AbReport, BandIsAllZerosAndIdleUntilUsed) {
    AbCompareState state;
    state.difference_gain = 8;
    // Starts with a member already in it, to show that the report adds its own members and leaves
    // the others. The whole object is compared, so an unexpected member fails as well.
    json playback = {{"ab_mode", false}};
    AbViewStateJson(state, std::nullopt, playback);
    EXPECT_EQ(playback,
              (json{{"ab_mode", false},
                    {"ab_view", "wipe"},
                    {"ab_difference_gain", 8},
                    {"ab_difference_band",
                     {{"compared", 0}, {"frames", 0}, {"differ", 0}, {"idle", true}, {"runs", json::array()}}}}));
}

TEST(AbReport, BandSummaryAndDifferenceWord) {
    AbCompareState state;
    state.ab_mode = true;
    state.difference = true;
    AbDifferenceBandSummary band;
    band.compared = 40;
    band.frames = 48;
    band.differ = 5;
    band.idle = false;
    // Counting both ends, the runs cover 3 to 5 and 10 to 11, which is 3 + 2 = 5 frames, the same
    // as the differ count. In the report each run becomes an array of two numbers.
    band.runs = {{3, 5}, {10, 11}};
    json playback = json::object();
    AbViewStateJson(state, band, playback);
    // The view itself is the default wipe; the switch is what changes the reported word.
    EXPECT_EQ(playback["ab_view"], "difference");
    EXPECT_EQ(playback["ab_difference_band"],
              (json{{"compared", 40}, {"frames", 48}, {"differ", 5}, {"idle", false}, {"runs", {{3, 5}, {10, 11}}}}));
}

}  // namespace
