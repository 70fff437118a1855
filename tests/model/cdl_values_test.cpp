/*
 * Checks a record of colour-correction values (slope, offset and power per channel, plus
 * saturation) and its JSON form. Comparison is exact; reading returns an empty string on success
 * and otherwise a message naming the refused value. The target is written only when the whole
 * input is accepted.
 */
#include "model/cdl_values.h"
#include "model/cdl_values_json.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Slope and power multiply and exponentiate, so their neutral value is 1, while the added offset
// is neutral at 0.
TEST(CdlValues, DefaultIsTheIdentity) {
    const CdlValues values;
    EXPECT_EQ(values.slope, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(values.offset, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(values.power, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(values.saturation, 1.0);
}

TEST(CdlValues, EqualityIsExactAndNanNeverEqual) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CdlValues a;
    CdlValues b;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    // The next double above 1.0, about 2.2e-16 away; a comparison with a tolerance would miss it.
    b.power[2] = std::nextafter(1.0, 2.0);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);

    b = a;
    a.offset[1] = 0.0;
    // Differs from 0.0 in its bits but not in value, so comparing the records as raw memory would
    // fail here.
    b.offset[1] = -0.0;
    EXPECT_TRUE(a == b);

    a.saturation = nan;
    b.saturation = nan;
    EXPECT_FALSE(a == b);
    // A NaN makes a record unequal even to itself, so a shortcut for identical addresses would
    // break this.
    EXPECT_FALSE(a == a);
    EXPECT_TRUE(a != a);
}

TEST(CdlValuesJson, RoundTripsEveryValue) {
    CdlValues values;
    values.slope = {1.1, 0.9, 1.25};
    values.offset = {-0.01, 0.02, 0.0};
    values.power = {0.95, 1.0, 1.05};
    values.saturation = 0.8;
    const json written = CdlValuesToJson(values);
    EXPECT_EQ(written, json::parse(R"({"slope":[1.1,0.9,1.25],"offset":[-0.01,0.02,0.0],
                                       "power":[0.95,1.0,1.05],"saturation":0.8})"));
    CdlValues read;
    // A value found nowhere in the input, which shows that reading really overwrites the target.
    read.saturation = 42;
    // Goes through text, so the printed numbers must parse back to the very same doubles for the
    // exact comparison to hold.
    EXPECT_EQ(CdlValuesFromJson(json::parse(written.dump()), read), "");
    EXPECT_EQ(read, values);
}

TEST(CdlValuesJson, MissingKeysTakeTheIdentity) {
    CdlValues read;
    // Set to 2 beforehand: a missing key resets its value to 1 rather than keeping what the target
    // held.
    read.slope = {2, 2, 2};
    EXPECT_EQ(CdlValuesFromJson(json::parse(R"({"saturation": 0.5})"), read), "");
    EXPECT_EQ(read.slope, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(read.saturation, 0.5);
}

TEST(CdlValuesJson, RefusalsNameTheValueAndLeaveTheTargetAlone) {
    struct Case {
        const char* input;
        const char* error;
    };
    // Values are checked channel by channel: red's slope, offset and power come before green's.
    // The message therefore depends on the order of checks when several values are wrong.
    const Case cases[] = {
        {R"({"slope": [1, 1]})", "slope is not a list of three numbers"},
        {R"({"offset": [0, "0", 0]})", "offset is not a list of three numbers"},
        {R"({"power": 1})", "power is not a list of three numbers"},
        {R"({"saturation": "1"})", "saturation is not a number"},
        {R"({"slope": [1, 150, 1]})", "the green slope 150 is not between 0 and 100"},
        {R"({"slope": [-0.5, 1, 1]})", "the red slope -0.5 is not between 0 and 100"},
        {R"({"offset": [0, 0, -101]})", "the blue offset -101 is not between -100 and 100"},
        {R"({"power": [0, 1, 1]})", "the red power 0 is not above 0 and at most 100"},
        {R"({"power": [1, 1, 100.5]})", "the blue power 100.5 is not above 0 and at most 100"},
        {R"({"saturation": 101})", "the saturation 101 is not between 0 and 100"},
        // Red's power is checked before green's slope.
        {R"({"slope": [1, 200, 1], "power": [0, 1, 1]})", "the red power 0 is not above 0 and at most 100"},
        {R"([1, 2, 3])", "the CDL is not a JSON object with slope, offset, power and saturation"},
    };
    for (const Case& c : cases) {
        CdlValues target;
        // Neither the identity's 1 nor a value from the inputs, so both a reset and a partial
        // write would show.
        target.saturation = 0.25;
        EXPECT_EQ(CdlValuesFromJson(json::parse(c.input), target), c.error) << c.input;
        EXPECT_EQ(target.saturation, 0.25) << c.input;
    }
}

TEST(CdlValuesJson, AcceptsTheEdgesOfEachRange) {
    // The limits themselves are accepted, except that power has no lowest value: 0 is refused, so
    // a tiny 1e-9 stands in for its lower edge.
    CdlValues read;
    EXPECT_EQ(CdlValuesFromJson(json::parse(R"({"slope": [0, 100, 0], "offset": [-100, 100, 0],
                                              "power": [100, 1e-9, 1], "saturation": 0})"),
                                read),
              "");
    EXPECT_EQ(read.power[1], 1e-9);
}

}  // namespace
