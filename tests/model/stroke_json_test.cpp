/*
 * Sends strokes through the JSON writer and reader and checks what survives. Some members are
 * tolerant and fall back to a default when malformed, while others make the whole read throw. The
 * frame reader builds on the same rules and replaces a list only when the read succeeds.
 */
#include "model/stroke_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

Stroke FullStroke() {
    Stroke s;
    // Fractions such as 0.125 and 0.75 are exact in binary, so the round trip can be compared with
    // plain equality.
    s.points = {{0.25f, 0.5f, 1.0f}, {0.75f, 0.125f, 0.5f}};
    s.color = {1.0f, 0.5f, 0.25f, 0.75f};
    s.size = 12.0f;
    s.feather = 0.5f;
    s.type = kStrokeText;
    s.shape_type = 1;
    s.text = "retime here";
    s.font_idx = 3;
    s.is_bold = true;
    s.alignment = 2;
    s.track = 1;
    s.version = "sh010_v003";
    s.author = {"Ana", 0x12ab34};
    s.hold = 4;
    s.proposed = true;
    return s;
}

// Starts from a default stroke, so a member the reader ignores shows its default; exceptions pass
// through to the caller.
Stroke Read(const json& value) {
    Stroke s;
    ReadStrokeShape(value, s);
    return s;
}

}  // namespace

TEST(StrokeJsonTest, WrittenStrokeReadsBackEqual) {
    json value;
    WriteStrokeShape(value, FullStroke());
    EXPECT_EQ(value["track"], "B");
    EXPECT_EQ(value["author"]["rgb"], "#12ab34");
    EXPECT_FALSE(value["points"][0].contains("w"));  // full pressure is left out
    EXPECT_EQ(value["points"][1]["w"], 0.5);
    const Stroke back = Read(value);
    const Stroke want = FullStroke();
    EXPECT_EQ(back.points.size(), want.points.size());
    EXPECT_EQ(back.points[1].pressure, 0.5f);
    EXPECT_EQ(back.color, want.color);
    EXPECT_EQ(back.text, want.text);
    EXPECT_EQ(back.track, 1);
    EXPECT_EQ(back.author.name, "Ana");
    EXPECT_EQ(back.author.rgb, 0x12ab34);
    EXPECT_EQ(back.hold, 4);
    EXPECT_TRUE(back.proposed);
    EXPECT_EQ(back.alignment, 2);
}

TEST(StrokeJsonTest, TolerantMembersFallBackToDefaults) {
    // A hold of 1000 falls back to 1 and is not clamped. The author is refused as a whole: the
    // name holds a right-to-left override character, and its well-formed colour is dropped with
    // it.
    const Stroke s = Read(json::parse(R"({"track":"x","version":7,"hold":1000,"proposed":"yes",
        "author":{"name":"\u202eevil","rgb":"#123456"},"points":[{"x":1,"y":2,"w":"hard"},{"w":5}]})"));
    EXPECT_EQ(s.track, 0);
    EXPECT_EQ(s.version, "");
    EXPECT_EQ(s.hold, 1);
    EXPECT_FALSE(s.proposed);
    EXPECT_EQ(s.author.name, "");
    EXPECT_EQ(s.author.rgb, -1);
    EXPECT_EQ(s.points[0].pressure, 1.0f);
    EXPECT_EQ(s.points[1].pressure, 1.0f);  // clamped to 2, then to the stored 0.1..1
    EXPECT_EQ(Read(json::parse(R"({"track":1})")).track, 1);
    EXPECT_EQ(Read(json::parse(R"({"track":"b"})")).track, 1);
}

TEST(StrokeJsonTest, WrongTypesAndOutOfRangeNumbersFailTheRead) {
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits, so it has to be refused before narrowing.
    // A string for x throws here, while a string for w is tolerated above.
    const char* bad[] = {
        R"({"points":{}})",          R"({"color":[1,2,3]})",
        R"({"color":[1,2,"3",4]})",  R"({"size":"big"})",
        R"({"type":4294967296})",    R"({"font_idx":-3000000000.5})",
        R"({"is_bold":1})",          R"({"text":5})",
        R"({"points":[{"x":"1"}]})", R"([])",
    };
    for (const char* text : bad) EXPECT_THROW(Read(json::parse(text)), json::exception) << text;
}

TEST(StrokeJsonTest, FrameStrokesReplaceOnlyWhenPresent) {
    std::vector<Stroke> strokes(2);
    ReadFrameStrokes(json::parse(R"({"other":1})"), strokes);
    EXPECT_EQ(strokes.size(), 2u);
    ReadFrameStrokes(json::parse(R"({"strokes":[{"size":3}]})"), strokes);
    // One stroke, not three: the new list replaces the old two and is not appended to them.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].size, 3.0f);
    EXPECT_THROW(ReadFrameStrokes(json::parse(R"({"strokes":5})"), strokes), json::exception);
    EXPECT_EQ(strokes.size(), 1u);  // a failed read leaves the list as it was
}

TEST(StrokeJsonTest, PressureIsClampedAndRounded) {
    EXPECT_EQ(NormalizePressure(0.0f), 0.1f);
    EXPECT_EQ(NormalizePressure(3.0f), 1.0f);
    // Rounded to three decimals: 0.12345 * 1000 = 123.45, which rounds to 123 and gives 0.123.
    EXPECT_EQ(NormalizePressure(0.12345f), 0.123f);
    // NaN compares false with both limits, so a plain clamp could let it through; it counts as
    // full pressure.
    EXPECT_EQ(NormalizePressure(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}
