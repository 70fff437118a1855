/*
 * Checks how a grade is written to JSON and read back, together with the curve and hue range parts
 * that have their own readers. Writing leaves out values that are neutral, and reading starts from
 * neutral defaults, so a missing key and an unusable value end up the same. Curves pass through
 * one set of rules from text, from a point list or from JSON pairs: clamp, sort, drop crowded
 * points, then accept or refuse. Hue range keys can carry a suffix, which lets several sets share
 * one object.
 */
#include "colour/grade_json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Sets a mix of scalars, triples, flags, a curve and ranges away from neutral, and leaves others
// alone, so one grade exercises both the keys that must appear and those that must not.
GradingParams BusyGrade() {
    GradingParams g;
    g.exposure = 0.1f;
    g.rgb = {1.1f, 0.9f, 1.0f};
    g.offset = {0.01f, 0.0f, -0.02f};
    g.saturation = 1.33f;
    g.mask = kMaskGreen;
    g.input_space = kInputArriLogC3;
    g.display_space = kDisplayRec709;
    g.stages_off = kStageCurves | kStageGamma;
    // Count and points belong together: the reader and the comparison use count to know how many
    // slots are in use.
    g.curves.channels[kCurveRed].count = 3;
    g.curves.channels[kCurveRed].points = {{{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}}};
    g.ranges.ranges[kHueRangeBlues].hue = 20.0f;
    g.ranges.ranges[kHueRangeReds].saturation = 1.5f;
    g.ranges.lightness = -0.25f;
    return g;
}

}  // namespace

TEST(GradeJsonTest, FullFormRoundTripsAndLookFormLeavesOutTheSpaces) {
    const GradingParams g = BusyGrade();
    const json full = GradeToJson(g, false);
    // This is 0.1f widened to double. Writing the widened value unrounded lets the cast back to
    // float give the same bits, which the exact round trip below needs.
    EXPECT_EQ(full["exposure"].get<double>(), 0.10000000149011612);
    EXPECT_EQ(full["stages_off"], json({"curves", "gamma"}));
    EXPECT_TRUE(full.contains("curve_r"));
    EXPECT_FALSE(full.contains("curve_master"));  // identity curves have no key
    EXPECT_EQ(full["range_blues_hue"], 20.0);
    // Blues changed in hue alone, so its saturation at the neutral 1 gets no key. Each property is
    // judged by itself, not the range as a whole.
    EXPECT_FALSE(full.contains("range_blues_saturation"));
    EXPECT_EQ(GradeFromJson(full), g);

    const json look = GradeToJson(g, true);
    EXPECT_FALSE(look.contains("mask") || look.contains("input_space") || look.contains("display_space"));
    // The grade had the green mask and the LogC3 input space. Since the look carries neither,
    // reading it gives the defaults 0 and 1.
    const GradingParams from_look = GradeFromJson(look);
    EXPECT_EQ(from_look.mask, 0);
    EXPECT_EQ(from_look.input_space, 1);
    // JSON that is not an object reads as a default grade instead of throwing.
    EXPECT_EQ(GradeFromJson(json::array()), GradingParams{});
}

TEST(GradeJsonTest, UnusableValuesReadAsNeutral) {
    // The kinds of bad input differ in result: a wrong type or a number too large for its field
    // gives the default, a fraction is cut to a whole number, and hue range values are clamped.
    const GradingParams g = GradeFromJson(json::parse(R"({
        "exposure":"2","gamma":1e300,"rgb":[2,"x",3],"offset":[1,2],"mask":1e12,"input_space":3.9,
        "stages_off":["gamma","nonsense",5],"curve_g":[[0,0]],"range_reds_hue":500,"lightness":-7})"));
    EXPECT_EQ(g.exposure, 0.0f);
    EXPECT_EQ(g.gamma, 1.0f);
    // A bad element falls back alone: the "x" becomes 1 while its neighbours 2 and 3 are kept.
    EXPECT_EQ(g.rgb, (std::array<float, 3>{2.0f, 1.0f, 3.0f}));
    // A triple of the wrong length is dropped whole, so the 1 and 2 that were present are not
    // used.
    EXPECT_EQ(g.offset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(g.mask, 0);
    EXPECT_EQ(g.input_space, 3);
    // The unknown name and the number 5 in the list are skipped without losing "gamma".
    EXPECT_EQ(g.stages_off, kStageGamma);
    EXPECT_TRUE(IsStoredIdentityCurve(g.curves.channels[kCurveGreen]));
    EXPECT_EQ(g.ranges.ranges[kHueRangeReds].hue, 180.0f);
    EXPECT_EQ(g.ranges.lightness, -1.0f);
    // 0x7FF has eleven bits set; the highest is cut off and the remaining ten equal the stage
    // mask.
    EXPECT_EQ(StagesOffFromJson(json(0x7FF)), kGradeStageMask);  // older integer form: low 10 bits
    EXPECT_EQ(StagesOffFromJson(json(-3)), 0);
    // The integer form must be a JSON integer. The floating-point 2.0 switches no stage off, even
    // though its value is whole.
    EXPECT_EQ(StagesOffFromJson(json(2.0)), 0);
}

TEST(GradeJsonTest, CurvePointsAreNormalised) {
    struct Case {
        const char* text;
        bool ok;
        int count;
    };
    const Case cases[] = {
        {"0:0;1:1", true, 2},           {"1:1;0.5:0.7;0:0", true, 3},  // sorted by x
        {"0:0;0.005:0.5;1:1", true, 2},                                // inner point too close to the first
        {"0:0;0.995:0.5;1:1", true, 2},                                // inner point too close to the end
        {"0.1:0;1:1", false, 2},                                       // must start at x 0
        {"0:0;1:1;", false, 2},                                        // empty part
        {"0:0;x:1;1:1", false, 2},      {"0:0;0.5:0.5abc;1:1", false, 2}, {"", false, 2},
        {"-1:0;2:1", true, 2},  // clamped to 0..1
    };
    for (const Case& c : cases) {
        GradeCurve curve;
        EXPECT_EQ(CurveFromText(c.text, curve), c.ok) << c.text;
        // A refused text is expected to leave the fresh curve at its two identity points, hence
        // count 2 on the failing cases.
        EXPECT_EQ(curve.count, c.count) << c.text;
    }
    std::vector<CurvePoint> many;
    // The points lie 0.05 apart, far enough for none to fall away as crowded, so the limit of 16
    // is what refuses them.
    for (int i = 0; i <= 20; ++i) many.push_back({i / 20.0f, 0.5f});
    GradeCurve curve;
    EXPECT_FALSE(CurveFromPoints(many, curve));  // 21 points kept: more than 16
    EXPECT_TRUE(IsStoredIdentityCurve(curve));
}

TEST(GradeJsonTest, CurvePointsFromJson) {
    // Builds count pairs: the two ends and count - 2 copies of (0.5, 0.5) between them. For 64
    // that is 62 copies, of which one survives, giving a curve of 3 points.
    auto many = [](int count) {
        json pairs = json::array({{0, 0}});
        for (int i = 2; i < count; ++i) pairs.push_back({0.5, 0.5});
        pairs.push_back({1, 1});
        return pairs;
    };
    struct Case {
        json points;
        bool ok;
        int count;
    };
    // The limit of 64 applies to the elements as given, before crowded points are dropped; 65
    // elements are refused although they too would shrink to 3 points.
    const Case cases[] = {
        {many(64), true, 3},                                // 64 elements, close inner points fall away
        {many(65), false, 2},                               // more than 64 elements
        {json::array({{0, 0}}), false, 2},                  // one element
        {json::array({{0, 0}, {1, 1, 1}}), false, 2},       // not a pair
        {json::array({{0, 0}, {"1", 1}}), false, 2},        // not a number
        {json::array({{-1e300, 0}, {1e300, 2}}), true, 2},  // clamped, not dropped
        {json::object(), false, 2},
    };
    for (const Case& c : cases) {
        GradeCurve curve;
        EXPECT_EQ(ReadCurvePointsJson(c.points, curve), c.ok) << c.points.dump();
        EXPECT_EQ(curve.count, c.count) << c.points.dump();
    }

    // Equal x keep their order: the first (0, y) given is the one kept.
    GradeCurve curve;
    // Sorted by x this is (0, 0.3), (0, 0.7), (0.5, 0.4), (1, 1). The second point is too close to
    // the first and drops out, which leaves three.
    ASSERT_TRUE(ReadCurvePointsJson(json::array({{1, 1}, {0, 0.3}, {0, 0.7}, {0.5, 0.4}}), curve));
    ASSERT_EQ(curve.count, 3);
    EXPECT_EQ(curve.points[0].x, 0.0f);
    EXPECT_EQ(curve.points[0].y, 0.3f);
    EXPECT_EQ(curve.points[1].y, 0.4f);
    // Unused slots must be zero, because leftovers there would make two equal curves compare as
    // different.
    for (int i = 3; i < GradeCurve::kMaxPoints; ++i) EXPECT_EQ(curve.points[i].x + curve.points[i].y, 0.0f) << i;
}

TEST(GradeJsonTest, HueRangeKeysAndClamps) {
    // Six ranges with three properties each make 18 keys, and the global lightness is the
    // nineteenth. Index 17 is 5 * 3 + 2, the last property of the last range.
    ASSERT_EQ(HueRangeKeys().size(), 19u);
    EXPECT_EQ(HueRangeKeys().front(), "range_reds_hue");
    EXPECT_EQ(HueRangeKeys()[17], "range_magentas_lightness");
    EXPECT_EQ(HueRangeKeys().back(), "lightness");
    // Infinity counts as unusable and gives the neutral 1, unlike a large finite value, which
    // clamps to 2.
    EXPECT_EQ(ClampHueRangeValue(HueRangeProperty::kSaturation, std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_FALSE(std::signbit(ClampHueRangeValue(HueRangeProperty::kHue, -0.0f)));
    json suffixed = json::object();
    HueRanges ranges;
    ranges.ranges[kHueRangeCyans].lightness = 0.5f;
    WriteHueRangesJson(suffixed, ranges, "_b");
    EXPECT_TRUE(suffixed.contains("range_cyans_lightness_b"));
    HueRanges back;
    ReadHueRangesJson(suffixed, back, "_b");
    EXPECT_EQ(back, ranges);

    // Writing a neutral grade over the object takes the earlier range out.
    suffixed["other"] = 1;
    // Neutral values erase their keys rather than being skipped, since otherwise the old cyans
    // value would survive in a reused object. Keys that are not hue range keys stay.
    WriteHueRangesJson(suffixed, HueRanges{}, "_b");
    EXPECT_EQ(suffixed, (json{{"other", 1}}));
    json not_object = json::array({1});
    // An array cannot hold named keys, so it is replaced by a new object and its old content is
    // lost.
    WriteHueRangesJson(not_object, ranges, "");
    EXPECT_EQ(not_object, (json{{"range_cyans_lightness", 0.5f}}));
}

// Every key lands in its own field, clamped; a matched key stops later setters.
TEST(GradeJsonTest, SetHueRangeValueByKeyStoresEachKeyInItsField) {
    HueRanges ranges;
    bool matched = false;
    // The flag is both input and output: the setter does nothing when it is already true, so a
    // caller trying several setters in turn must clear it before each new key.
    SetHueRangeValueByKey(ranges, "range_greens_saturation", 5.0f, matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(ranges.ranges[kHueRangeGreens].saturation, 2.0f);
    EXPECT_EQ(ranges.ranges[kHueRangeGreens].hue, 0.0f);

    matched = false;
    SetHueRangeValueByKey(ranges, "range_magentas_hue", -90.0f, matched);
    EXPECT_EQ(ranges.ranges[kHueRangeMagentas].hue, -90.0f);

    matched = false;
    SetHueRangeValueByKey(ranges, "lightness", -3.0f, matched);
    EXPECT_TRUE(matched);
    EXPECT_EQ(ranges.lightness, -1.0f);

    // The flag is still true from the call above, so 0.5 must not be stored.
    SetHueRangeValueByKey(ranges, "lightness", 0.5f, matched);
    EXPECT_EQ(ranges.lightness, -1.0f) << "an earlier key matched";

    matched = false;
    // Keys must match in full. A range without a property and a known key with a suffix both leave
    // the flag false.
    SetHueRangeValueByKey(ranges, "range_greens", 1.0f, matched);
    SetHueRangeValueByKey(ranges, "lightness_b", 1.0f, matched);
    EXPECT_FALSE(matched);
}
