/*
 * Checks the early reading of the display scale, which searches the settings text for its key
 * instead of parsing the JSON. A table of texts covers the search itself, and a final test reads
 * the file from the fixture's profile. A result of 0 stands for no usable value, whether the file
 * is missing or the number is out of range.
 */
#include "settings/early_dpi_scale.h"

#include "tests/settings/settings_fixture.h"

struct DpiCase {
    const char* text;
    float expected;
    // GoogleTest finds this by name and prints the text of a failing case instead of the raw bytes
    // of the structure.
    friend void PrintTo(const DpiCase& c, std::ostream* out) { *out << c.text; }
};

class EarlyDpiScaleFromTextTest : public ::testing::TestWithParam<DpiCase> {};

TEST_P(EarlyDpiScaleFromTextTest, ReadsTheFirstKeyWithinItsLimits) {
    EXPECT_FLOAT_EQ(EarlyDpiScaleFromText(GetParam().text), GetParam().expected) << GetParam().text;
}

// Both ends of the range, 0.5 and 4, are accepted; 0.25 and 5 give 0 rather than the nearest
// limit. White space may follow the colon, line breaks included, but a quoted number, nan or a
// missing colon gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, EarlyDpiScaleFromTextTest,
                         ::testing::Values(DpiCase{"{\"dpi_scale\": 1.25}", 1.25f},
                                           DpiCase{"{\"dpi_scale\":1.25}", 1.25f},
                                           DpiCase{"{\n    \"dpi_scale\":\n\t 2}", 2.0f},
                                           DpiCase{"{\"dpi_scale\": 0.5}", 0.5f}, DpiCase{"{\"dpi_scale\": 4.0}", 4.0f},
                                           DpiCase{"{\"dpi_scale\": 5}", 0.0f}, DpiCase{"{\"dpi_scale\": 0.25}", 0.0f},
                                           DpiCase{"{\"dpi_scale\": \"1.5\"}", 0.0f},
                                           DpiCase{"{\"dpi_scale\": nan}", 0.0f}, DpiCase{"{\"dpi_scale\" 1.5}", 0.0f},
                                           DpiCase{"{\"dpi_scal\":1}", 0.0f},  // ten bytes: too short
                                           DpiCase{"{\"ui_scale\": 2}", 0.0f},
                                           // The structure is not looked at: the first occurrence counts.
                                           DpiCase{"{\"a\": {\"dpi_scale\": 1.5}, \"dpi_scale\": 2}", 1.5f}));

using ReadEarlyDpiScaleTest = SettingsFileTest;

TEST_F(ReadEarlyDpiScaleTest, ReadsTheProfilesSettingsFile) {
    EXPECT_EQ(ReadEarlyDpiScale(), 0.0f);  // no file
    // Laid out over several lines with four spaces, as the settings writer does it, so the search
    // is tried on the form it meets in practice.
    WriteConfig("{\n    \"dpi_scale\": 1.75\n}");
    EXPECT_FLOAT_EQ(ReadEarlyDpiScale(), 1.75f);
}
