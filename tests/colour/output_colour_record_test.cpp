/*
 * Checks how output settings become the colour names of a record, and how a configuration choice
 * becomes the label stored with them. Small builders fill the settings for the two kinds of
 * output, display referred and scene referred, and a third builds the record expected. The table
 * then runs each case through ColourRecordOf and compares whole records, so one wrong name fails
 * the case. Names from OCIO are preferred where they are acceptable, with the built-in lists
 * behind them. An index outside its list gives an empty record when the index is what decides.
 */
#include <gtest/gtest.h>

#include <string>

#include "colour/ocio_config_choice.h"
#include "colour/output_colour_record.h"
#include "tests/colour/ocio_test_configs.h"

namespace {

struct RecordCase {
    const char* what;
    OutputColourSettings settings;
    KvorOutputColour expected;
};

// Settings for a picture already converted for a display. The index matters when names is false or
// the display name cannot be used; otherwise the OCIO texts decide, which is why the cases with
// index 3 show nothing of that entry.
OutputColourSettings DisplayReferred(int32_t index, bool names, std::string display = {}, std::string view = {},
                                     std::string space = {}, std::string config = {}) {
    OutputColourSettings s;
    s.display_referred = true;
    s.display_index = index;
    s.use_display_names = names;
    s.display = display;
    s.view = view;
    s.display_colour_space = space;
    s.config_label = config;
    return s;
}

// Settings for a scene-referred output. A usable ocio_space replaces the built-in's name in the
// record, but builtin must still be inside its list: 8 and -1 give an empty record even with
// "ACEScg" set.
OutputColourSettings SceneReferred(int32_t builtin, std::string ocio_space, int32_t display_index,
                                   std::string display = {}, std::string view = {}, std::string config = {}) {
    OutputColourSettings s;
    s.builtin_output_index = builtin;
    s.ocio_colour_space = ocio_space;
    s.display_index = display_index;
    s.display = display;
    s.view = view;
    s.config_label = config;
    return s;
}

// The fifth member is true in each record built here; a case that expects no record uses {}
// instead. input is the name among the built-in input spaces, which can differ from space: "LogC4"
// goes with "ARRI LogC4".
KvorOutputColour Record(std::string space, std::string display, std::string view, std::string config,
                        std::string input) {
    return {space, display, view, config, true, input};
}

}  // namespace

TEST(ColourRecordOf, NamesTheSpacesTheSettingsStandFor) {
    // The control character makes the text unacceptable. A hex escape takes in all hex digits
    // after it, so the letter that follows must not be one; "n" ends it.
    const std::string bad = "bad\x01name";
    // An unusable display takes its view and configuration with it, as "Film" and "studio.ocio"
    // vanish when index 2 steps in. A scene-referred output keeps a good configuration label
    // without a display name, but drops the view.
    const RecordCase cases[] = {
        {"OCIO display, its space unknown to the built-ins",
         DisplayReferred(3, true, "sRGB - Display", "ACES 1.0 - SDR Video", "sRGB - Display", "studio.ocio"),
         Record("sRGB - Display", "sRGB - Display", "ACES 1.0 - SDR Video", "studio.ocio", "sRGB")},
        {"OCIO display ending in a built-in's OCIO space",
         DisplayReferred(3, true, "Raw", "", "sRGB Encoded Rec.709 (sRGB)", ""),
         Record("sRGB Encoded Rec.709 (sRGB)", "Raw", "", "", "sRGB")},
        {"OCIO display ending in a built-in's alias", DisplayReferred(3, true, "Log", "", "LogC4", ""),
         Record("LogC4", "Log", "", "", "ARRI LogC4")},
        {"OCIO display whose space is unacceptable takes the display's name",
         DisplayReferred(3, true, "ACEScg", bad, bad, bad), Record("ACEScg", "ACEScg", "", "", "Linear ACEScg")},
        {"unacceptable OCIO display falls back on the display index",
         DisplayReferred(2, true, bad, "Film", "sRGB - Display", "studio.ocio"),
         Record("Rec. 709 (Gamma 2.4)", "Rec. 709 (Gamma 2.4)", "", "", "sRGB")},
        {"display 0 is ACEScg", DisplayReferred(0, false), Record("ACEScg", "Linear ACEScg", "", "", "Linear ACEScg")},
        {"display 1 is sRGB", DisplayReferred(1, false), Record("sRGB Encoded Rec.709 (sRGB)", "sRGB", "", "", "sRGB")},
        {"a later display names itself", DisplayReferred(7, false),
         Record("ACES 2.0 SDR (sRGB)", "ACES 2.0 SDR (sRGB)", "", "", "sRGB")},
        {"display outside the list", DisplayReferred(8, false), {}},
        {"negative display", DisplayReferred(-1, false), {}},
        {"built-in output with a display index", SceneReferred(6, "", 2, "", "Film", "studio.ocio"),
         Record("ARRI LogC3 (EI800)", "Rec. 709 (Gamma 2.4)", "", "studio.ocio", "ARRI LogC3 (EI 800)")},
        {"OCIO space and display names", SceneReferred(0, "ACES - ACEScg", 2, "P3-D65 - Display", "Film", "cfg"),
         Record("ACES - ACEScg", "P3-D65 - Display", "Film", "cfg", "Linear ACEScg")},
        {"unacceptable texts count as empty", SceneReferred(4, bad, 9, bad, "Film", bad),
         Record("ProPhoto RGB", "", "", "", "ProPhoto RGB")},
        {"built-in output outside the list", SceneReferred(8, "ACEScg", 1, "sRGB - Display"), {}},
        {"no built-in output", SceneReferred(-1, "ACEScg", 1), {}},
    };
    for (const RecordCase& c : cases) EXPECT_EQ(ColourRecordOf(c.settings), c.expected) << c.what;
}

TEST(OcioConfigLabel, RecordsTheBuiltInNameOrTheFilesPath) {
    // 1 + 300 + 10 characters, too long for the label, so only the file name is recorded.
    const std::string long_path = "/" + std::string(300, 'd') + "/show.ocio";
    struct Case {
        OcioConfigChoice choice;
        std::string path_text;
        std::string expected;
    } const cases[] = {
        {colourtest::BuiltinChoice("ocio://cg-config-v1"), "", "ocio://cg-config-v1"},
        {colourtest::BuiltinChoice("ocio://cg\x01"), "", ""},
        {OcioFileChoice("/shows/abc/config.ocio"), "/shows/abc/config.ocio", "/shows/abc/config.ocio"},
        {OcioFileChoice(long_path), long_path, "show.ocio"},
        {OcioFileChoice("/shows/bad\x01.ocio"), "/shows/bad\x01.ocio", ""},
        {{}, "/shows/abc/config.ocio", ""},
        {{"elsewhere", "n", "/p.ocio"}, "/p.ocio", ""},
    };
    // The choice's source decides: an empty or unknown one gives no label even when path_text
    // holds a good path.
    for (const Case& c : cases) EXPECT_EQ(OcioConfigLabel(c.choice, c.path_text), c.expected) << c.path_text;
}
