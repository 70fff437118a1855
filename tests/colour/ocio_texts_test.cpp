// The checks and texts of colour management that reach the user: refusals of
// a configuration choice, labels, and OpenColorIO's messages without the
// machine's folders.
#include <gtest/gtest.h>

#include <string>

#include "colour/ocio_config_choice.h"
#include "colour/ocio_error_text.h"
#include "tests/colour/ocio_test_configs.h"

namespace {

TEST(OcioConfigChoiceCheck, RefusesWhatCannotBeOpened) {
    struct Case {
        OcioConfigChoice choice;
        std::string problem;
    };
    // 1 + 4090 + 5 bytes make 4096, the longest path accepted; the "a" put before it below makes
    // 4097 and is refused.
    const std::string long_path = "/" + std::string(4090, 'a') + ".ocio";  // 4096 bytes
    const Case cases[] = {
        {{}, "no config chosen"},
        {OcioFileChoice(""), "the config path is empty"},
        {OcioFileChoice(long_path), ""},
        {OcioFileChoice("a" + long_path), "the config path is too long"},
        {OcioFileChoice(std::string("/a\0b.ocio", 9)), "the config path holds a NUL character"},
        {OcioFileChoice("/shows/config.txt"), "not an OCIO config (a .ocio or .ocioz file)"},
        {OcioFileChoice("/shows/CONFIG.OCIOZ"), ""},
        {colourtest::BuiltinChoice("ocio://"), "a built-in config name starts with ocio://"},
        {colourtest::BuiltinChoice("OCIO://studio-config"), "a built-in config name starts with ocio://"},
        {colourtest::BuiltinChoice("ocio://" + std::string(150, 'a') + "/" + std::string(150, 'b')),
         "the built-in config name is too long"},
        {colourtest::BuiltinChoice("ocio://studio/config-v1"),
         "the built-in config name holds a character OCIO does not use"},
        {colourtest::BuiltinChoice(kAces2BuiltinConfigName), ""},
        {OcioConfigChoice{"network", "", ""}, "unknown config source"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckOcioConfigChoice(c.choice), c.problem) << c.choice.path << c.choice.name;
}

TEST(OcioConfigChoiceCheck, LabelsNameTheFileOrTheBuiltIn) {
    EXPECT_EQ(OcioConfigLabel({}), "built-in colors");
    EXPECT_EQ(OcioConfigLabel(OcioFileChoice("/shows/abc/config.ocio")), "config.ocio");
    EXPECT_EQ(OcioConfigLabel(OcioFileChoice("C:\\shows\\abc\\studio.ocio")), "studio.ocio");
    EXPECT_EQ(OcioConfigLabel(colourtest::BuiltinChoice(kAces2BuiltinConfigName)), "ACES 2.0 (OCIO built-in)");
    EXPECT_EQ(OcioConfigLabel(colourtest::BuiltinChoice("ocio://cg-config-v1")), "cg-config-v1 (OCIO built-in)");
}

TEST(OcioErrorText, AbsolutePathsAreCutToTheirLastPart) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A path is cut only where it starts like one, so "3/4" and "a+/b" are left alone. Inside
    // quotes it may hold spaces and runs up to the closing quote. Punctuation after a path stays,
    // and a path ending in a slash has no last part, so nothing of it is left.
    const Case cases[] = {
        {"Could not open /mnt/shows/abc/luts/film.spi1d.", "Could not open film.spi1d."},
        {"file '/mnt/a b/film lut.cube' not found", "file 'film lut.cube' not found"},
        {"(/srv/luts/x.csp): bad header", "(x.csp): bad header"},
        {"/home/me/config.ocio: line 3", "config.ocio: line 3"},
        {"loading C:\\Shows\\luts\\a.cube failed", "loading a.cube failed"},
        {"a ratio 3/4 and a+/b stay", "a ratio 3/4 and a+/b stay"},
        {"ends with a folder /mnt/shows/", "ends with a folder "},
        {"\\\\server\\share\\lut.cube, then", "lut.cube, then"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactPathsInText(c.text), c.shown) << c.text;
}

TEST(OcioErrorText, TheConfigsOwnPathAndFolderAreNamedPlainly) {
    const std::string path = "/mnt/Shows/ABC/studio.ocio";
    // With the last argument false, the configuration's path is still replaced by its file name.
    EXPECT_EQ(HidePathsInOcioError("Error in /mnt/Shows/ABC/studio.ocio: bad", {path}, false),
              "Error in studio.ocio: bad");
    // The message has the folder in lower case and the path given does not, so with the last
    // argument true the folder is found whatever its letter case. What follows it, luts/a.spi1d,
    // is kept.
    EXPECT_EQ(HidePathsInOcioError("missing /mnt/shows/abc/luts/a.spi1d", {path}, true),
              "missing the config's folder/luts/a.spi1d");
    // A path outside the configuration's folder is cut to its last part.
    EXPECT_EQ(HidePathsInOcioError("missing /other/place/a.spi1d", {path}, true), "missing a.spi1d");
}

TEST(OcioErrorText, StageErrorsKeepOneShortLine) {
    EXPECT_EQ(OcioStageErrorText("it is not valid", ""), "it is not valid");
    // Only the detail's first line is used, and its trailing dots and spaces go.
    EXPECT_EQ(OcioStageErrorText("it is not valid", "Role 'x' is missing...  \nmore"),
              "it is not valid: Role 'x' is missing");
    // The detail is cut to 300 characters, 297 and three dots; the "s: " before it is not counted.
    const std::string cut = OcioStageErrorText("s", std::string(500, 'e'));
    EXPECT_EQ(cut, "s: " + std::string(297, 'e') + "...");
    // The short form has a limit of 200, 197 and three dots, and drops the second line too.
    EXPECT_EQ(ShortOcioErrorText(std::string(300, 'e') + "\nsecond"), std::string(197, 'e') + "...");
}

}  // namespace
