/*
 * Checks the two ways stroke JSON enters the model: a yes-or-no check that refuses a peer's stroke
 * whole, and a file reader that drops bad strokes and keeps the rest. Both kinds of test edit
 * copies of one small valid stroke, so an outcome can be traced to the edit. The remaining tests
 * cover the cut applied to peer version text and the loose equality of strokes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/stroke.h"
#include "model/stroke_checks.h"

namespace {

using nlohmann::json;

// The first case below proves this stroke is accepted unchanged; if it stopped being valid, the
// refusal cases would pass for the wrong reason.
json PeerStroke() {
    return {{"points", json::array({{{"x", 0.1}, {"y", 0.2}}, {{"x", 0.3}, {"y", 0.4}}})},
            {"color", {1.0, 0.0, 0.0, 1.0}}};
}

json ManyPoints(std::size_t count) {
    json points = json::array();
    for (std::size_t i = 0; i < count; ++i) points.push_back({{"x", 0.5}, {"y", 0.5}});
    return points;
}

TEST(PeerStrokeCheck, RefusesEveryOutOfRangeMemberAndAcceptsTheLimits) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        bool accepted;
    };
    // Some limits are tried from both sides: 20000 points pass and 20001 fail, 64 version bytes
    // pass and 65 fail. Type 1 is refused here although the file reader below accepts it.
    const std::vector<Case> cases = {
        {"as sent", [](json&) {}, true},
        {"no points", [](json& s) { s["points"] = json::array(); }, false},
        {"20000 points", [](json& s) { s["points"] = ManyPoints(20000); }, true},
        {"20001 points", [](json& s) { s["points"] = ManyPoints(20001); }, false},
        {"a point without y", [](json& s) { s["points"][0].erase("y"); }, false},
        {"x 16.5", [](json& s) { s["points"][0]["x"] = 16.5; }, false},
        {"x -16", [](json& s) { s["points"][0]["x"] = -16; }, true},
        {"x 1e300", [](json& s) { s["points"][0]["x"] = 1e300; }, false},
        {"three colours",
         [](json& s) {
             s["color"] = {1, 0, 0};
         },
         false},
        {"five colours",
         [](json& s) {
             s["color"] = {1, 0, 0, 1, 1};
         },
         false},
        {"colour 1.2", [](json& s) { s["color"][1] = 1.2; }, false},
        {"size 1001", [](json& s) { s["size"] = 1001; }, false},
        {"type 1 (text)", [](json& s) { s["type"] = 1; }, false},
        {"type 4", [](json& s) { s["type"] = 4; }, false},
        {"font 64", [](json& s) { s["font_idx"] = 64; }, false},
        {"alignment 1.5", [](json& s) { s["alignment"] = 1.5; }, false},
        {"shape 2.0", [](json& s) { s["shape_type"] = 2.0; }, false},
        {"bold 1", [](json& s) { s["is_bold"] = 1; }, false},
        {"4097-byte text", [](json& s) { s["text"] = std::string(4097, 'a'); }, false},
        {"65-byte version", [](json& s) { s["version"] = std::string(65, 'v'); }, false},
        {"64-byte version", [](json& s) { s["version"] = std::string(64, 'v'); }, true},
    };
    for (const Case& c : cases) {
        json stroke = PeerStroke();
        c.change(stroke);
        EXPECT_EQ(ValidateStrokeJson(stroke), c.accepted) << c.what;
    }
}

TEST(FileStrokes, AStrokeThatCouldBreakDrawingIsLeftOutAndTheOthersKept) {
    json frame = {{"strokes", json::array()}};
    json good = PeerStroke();
    good["text"] = "kept";
    // 1e300 is a finite double but far beyond the range of the float that a point stores.
    json far = PeerStroke();
    far["points"][1]["x"] = 1e300;
    json huge = PeerStroke();
    huge["size"] = 5000;
    json wrong_type = PeerStroke();
    wrong_type["size"] = "big";
    json long_text = PeerStroke();
    long_text["type"] = 1;
    long_text["text"] = std::string(5 * 1024 * 1024, 'x');
    json text_box = PeerStroke();  // text boxes and long versions are fine in files
    text_box["type"] = 1;
    text_box["text"] = "note";
    text_box["version"] = std::string(300, 'v');
    // Good strokes go first and last with four bad ones between, so the results show that reading
    // goes on after a bad stroke and keeps the order.
    for (const json& stroke : {good, far, huge, wrong_type, long_text, text_box}) frame["strokes"].push_back(stroke);

    std::vector<Stroke> read;
    ReadFileFrameStrokes(frame, read, "frame 1 of a test");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "kept");
    EXPECT_EQ(read[1].text, "note");
    EXPECT_EQ(read[1].version.size(), 300u);
}

TEST(FileStrokes, TextThatIsNotUtf8IsMadeWellFormed) {
    json frame = {{"strokes", json::array({PeerStroke()})}};
    // 0xFF never occurs in UTF-8; it becomes U+FFFD, whose three bytes are EF BF BD.
    frame["strokes"][0]["version"] = std::string("clip\xff", 5);
    std::vector<Stroke> read;
    // The library refuses ill-formed text on dump but not on read; the reader mends it.
    ReadFileFrameStrokes(frame, read, "a test");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].version, "clip\xEF\xBF\xBD");
}

TEST(PeerVersion, IsCutToSixtyFourBytesOnACharacterBoundary) {
    const std::string accents(40, 'a');
    std::string name = accents;
    for (int i = 0; i < 20; ++i) name += "\xC3\xA9";  // é, two bytes each
    // The name is 40 + 20 * 2 = 80 bytes; the cut keeps 40 + 12 * 2 = 64, which falls between two
    // characters.
    const std::string cut = PeerVersionText(name);
    EXPECT_EQ(cut.size(), 64u);
    // 40 + 23 fills 63 bytes and the next character needs bytes 64 and 65, so it is dropped whole.
    EXPECT_EQ(PeerVersionText(accents + std::string(23, 'b') + "\xC3\xA9").size(), 63u) << "é would straddle byte 64";
    EXPECT_EQ(PeerVersionText("short"), "short");
    EXPECT_EQ(PeerVersionText(std::string("x\xff", 2)), "x\xEF\xBF\xBD");
}

// Because a hold of 1 and a missing author are not counted, this equality is not transitive: hold
// 1 equals both 2 and 5, yet 2 and 5 differ. Grouping strokes by it can depend on their order.
TEST(StrokeEquality, HoldOfOneAndMissingAuthorsDoNotCountProposedNever) {
    Stroke a;
    a.points = {{0.1f, 0.2f, 1.0f}};
    Stroke b = a;
    b.hold = 5;
    EXPECT_EQ(a, b) << "hold 1 against hold 5";
    a.hold = 2;
    EXPECT_NE(a, b) << "holds 2 and 5";
    a.hold = 5;
    b.author = {"Ann", 0x112233};
    EXPECT_EQ(a, b) << "one side has no author";
    // The colours match, so the name alone makes the strokes unequal.
    a.author = {"Bob", 0x112233};
    EXPECT_NE(a, b);
    a.author = b.author;
    a.proposed = true;
    EXPECT_EQ(a, b);
    b.points[0].pressure = 0.5f;
    EXPECT_NE(a, b);
}

}  // namespace
