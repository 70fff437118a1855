/*
 * Exercises the readers that turn members of a JSON request into checked values. Some report a
 * misfit through a fallback such as -1 or an empty string, others through a result plus an error
 * text that names the member. The tables mix wrong types, values at the limits and missing
 * members, since each reader treats these differently.
 */
#include "automation/ipc_arguments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(IpcArguments, PlainReadersTakeOnlyTheirOwnType) {
    const json request = {{"n", 7},      {"big", std::numeric_limits<uint64_t>::max()},
                          {"f", 2.5},    {"t", "text"},
                          {"yes", true}, {"nil", nullptr}};
    EXPECT_EQ(JsonIntOr(request, "n"), 7);
    // -1 is the fallback here: the value does not fit a signed 64-bit integer, and the next two
    // members are not integers.
    EXPECT_EQ(JsonIntOr(request, "big"), -1);
    EXPECT_EQ(JsonIntOr(request, "f"), -1);
    EXPECT_EQ(JsonIntOr(request, "t"), -1);
    EXPECT_EQ(JsonStringField(request, "t"), "text");
    EXPECT_EQ(JsonStringField(request, "n"), "");

    double number = 0.0;
    EXPECT_TRUE(ReadFiniteNumber(request["f"], number));
    EXPECT_EQ(number, 2.5);
    // Infinity is stored as a JSON number, so a check of the type alone would let it through.
    EXPECT_FALSE(ReadFiniteNumber(json(std::numeric_limits<double>::infinity()), number));
    EXPECT_FALSE(ReadFiniteNumber(request["t"], number));
}

TEST(IpcArguments, IntegerArgumentsNameMemberAndRange) {
    std::string error;
    struct Case {
        json request;
        bool required;
        bool ok;
        const char* error;
    };
    // Both ends of 0..4 are part of the message. The huge unsigned value must be refused as too
    // large, not wrap to a negative one, and the message shows 1073741824 in its place. 2.0 is
    // refused because it is stored as a float, whole or not.
    const Case cases[] = {
        {{{"layer", 2}}, true, true, ""},
        {{{"layer", 9}}, true, false, "layer 9 is not in 0..4"},
        {{{"layer", -1}}, true, false, "layer -1 is not in 0..4"},
        {{{"layer", std::numeric_limits<uint64_t>::max()}}, true, false, "layer 1073741824 is not in 0..4"},
        {{{"layer", 2.0}}, true, false, "layer must be an integer"},
        {{{"layer", "2"}}, true, false, "layer must be an integer"},
        {json::object(), true, false, "give \"layer\""},
        {json::object(), false, true, ""},
    };
    for (const Case& c : cases) {
        // -7 lies outside 0..4 and differs from the expected 2, so a reader that never writes its
        // output is noticed.
        int64_t out = -7;
        error.clear();
        EXPECT_EQ(ReadIntArg(c.request, "layer", 0, 4, c.required, out, error), c.ok) << c.request;
        EXPECT_EQ(error, c.error) << c.request;
        // A missing optional member succeeds without a value to compare, so that case is left out
        // here.
        if (c.ok && c.request.contains("layer")) EXPECT_EQ(out, 2);
    }
}

TEST(IpcArguments, TextArgumentsAreCheckedInOrder) {
    struct Case {
        json value;
        TextArg result;
        const char* error;
    };
    // The limit counts bytes, not characters, and 255 is still allowed. 7F counts as a control
    // character like the tab.
    const Case cases[] = {
        {"Shot 010 \xC3\xA9", TextArg::Stored, ""},
        {"", TextArg::Refused, "label is empty"},
        {std::string(255, 'a'), TextArg::Stored, ""},
        {std::string(256, 'a'), TextArg::Refused, "label is longer than 255 bytes"},
        {"a\tb", TextArg::Refused, "label has a control character"},
        {"a\x7F", TextArg::Refused, "label has a control character"},
        {"a\xFF", TextArg::Refused, "label is not UTF-8"},
        {3, TextArg::Refused, "label is not a string"},
    };
    for (const Case& c : cases) {
        std::string text, error;
        // A text that is not UTF-8 cannot live in a json string that is dumped; reading it is fine.
        EXPECT_EQ(ReadTextArg(json{{"label", c.value}}, "label", text, error), c.result);
        EXPECT_EQ(error, c.error);
    }
    std::string text, error;
    // Absent is kept apart from Refused, so a caller can tell a member that was not sent from an
    // empty one.
    EXPECT_EQ(ReadTextArg(json::object(), "label", text, error), TextArg::Absent);

    // This check returns the complaint itself, without a member name; an empty string means the
    // text is fine.
    EXPECT_EQ(CheckShortText(std::string(128, 'a')), "");
    EXPECT_EQ(CheckShortText(std::string(129, 'a')), "is longer than 128 bytes");
    EXPECT_EQ(CheckShortText("a\nb"), "has a control character");
    EXPECT_EQ(CheckShortText("\xC3"), "is not UTF-8");
}

TEST(IpcArguments, TrackStageAndRowReaders) {
    const json tracks[] = {json::object(),  {{"track", 0}},   {{"track", "a"}}, {{"track", "A"}},
                           {{"track", 1}},  {{"track", "b"}}, {{"track", "B"}}, {{"track", 2}},
                           {{"track", -1}}, {{"track", "c"}}, {{"track", 1.0}}, {{"track", nullptr}}};
    // Paired with tracks by index, and the loop runs over tracks, so both need the same length. No
    // member means track 0, but an explicit null gives -1, as does 1.0.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, -1, -1, -1, -1, -1};
    for (std::size_t i = 0; i < std::size(tracks); ++i)
        EXPECT_EQ(ParseIpcTrackArg(tracks[i]), expected[i]) << tracks[i];

    EXPECT_EQ(GradeStageIndex("input_space"), 0);
    EXPECT_EQ(GradeStageIndex("curves"), 7);
    EXPECT_EQ(GradeStageIndex("display_lut"), 9);
    EXPECT_EQ(GradeStageIndex("Curves"), -1);

    int32_t row = 0;
    // With 3 rows the valid indices are 0 to 2.
    EXPECT_TRUE(JsonRowIndex(json(2), 3, row));
    EXPECT_EQ(row, 2);
    // The JSON library keeps signed and unsigned integers as separate types, and parsed
    // non-negative numbers are unsigned; both must be accepted.
    EXPECT_TRUE(JsonRowIndex(json(uint64_t{0}), 3, row));
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(JsonRowIndex(json(3), 3, row));
    // A refusal overwrites the 0 left by the previous call, so no stale row remains.
    EXPECT_EQ(row, -1);
    EXPECT_FALSE(JsonRowIndex(json(-1), 3, row));
    EXPECT_FALSE(JsonRowIndex(json(2.0), 3, row));
    EXPECT_FALSE(JsonRowIndex(json("1"), 3, row));
}

}  // namespace
