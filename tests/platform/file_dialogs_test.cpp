/*
 * Runs the open and folder dialogs against a scripted zenity and checks both the arguments it
 * receives and the result handed back. A result is one of three things: ok with a path for a
 * choice, ok with an empty path for a cancel, or not ok with an error text for a failure. The last
 * cases check the filter text alone and start no program.
 */
#include "platform/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/fake_program.h"
#include "tests/platform/fake_zenity.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::FakeProgramFolder;
using testsupport::FakeZenity;
using testsupport::ScopedEnv;

namespace {

// Every test runs as if on a desktop session, whatever the machine has.
class FileDialogs : public testing::Test {
protected:
    ScopedEnv display_{"DISPLAY", ":77"};
    // Kept unset, so that the case which removes DISPLAY leaves neither variable behind.
    ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(FileDialogs, OpenFileHandsZenityTitleAndFiltersAndReturnsTheChosenPath) {
    // The complaint comes with exit status 0, so a warning on the error output must not turn a
    // choice into a failure.
    FakeZenity zenity("/shots/sh 010/plate.1001.exr\n", 0, "Gtk-WARNING: no transient parent\n");
    const FileDialogResult result =
        OpenFileDialog("Select Version B", {{"Media Files", "*.png *.mov"}, {"All Files", "*"}});

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, "/shots/sh 010/plate.1001.exr");
    // The fake prints one argument a line, so the newline separator reads as "--separator=" and "".
    EXPECT_EQ(zenity.Arguments(),
              (std::vector<std::string>{"--file-selection", "--title=Select Version B", "--separator=", "",
                                        "--file-filter=Media Files | *.[pP][nN][gG] *.[mM][oO][vV]",
                                        "--file-filter=All Files | *"}));
}

TEST_F(FileDialogs, ChooseFolderAsksForADirectory) {
    FakeZenity zenity("/shots/sh 010\n", 0);
    const FileDialogResult result = ChooseFolderDialog("Select Version B Folder");

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, "/shots/sh 010");
    EXPECT_EQ(zenity.Arguments(), (std::vector<std::string>{"--file-selection", "--title=Select Version B Folder",
                                                            "--separator=", "", "--directory"}));
}

TEST_F(FileDialogs, CancelIsASuccessWithNoPath) {
    // One fake serves both dialogs, as the script can be started any number of times.
    FakeZenity zenity("", 1);
    const FileDialogResult file = OpenFileDialog("Select Version B", {});
    EXPECT_TRUE(file.ok);
    EXPECT_TRUE(file.path.empty());
    EXPECT_TRUE(file.error.empty());

    const FileDialogResult folder = ChooseFolderDialog("Select Version B Folder");
    EXPECT_TRUE(folder.ok);
    EXPECT_TRUE(folder.path.empty());
}

TEST_F(FileDialogs, AFailingZenityIsAnErrorWithItsLastComplaint) {
    // The text ends in a blank line, so the error must quote the last line that has words, not
    // simply the last one.
    FakeZenity zenity("", 255, "Gtk-WARNING: something\nthe dialog could not be built\n\n");
    const FileDialogResult result = OpenFileDialog("Select Version B", {});

    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(result.error, "zenity ended with exit status 255 (the dialog could not be built).");
}

TEST_F(FileDialogs, MissingZenityIsAClearError) {
    FakeProgramFolder empty_path;  // PATH holds no zenity
    const FileDialogResult result = ChooseFolderDialog("Select Version B Folder");

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("zenity was not found on PATH"), std::string::npos) << result.error;
}

TEST_F(FileDialogs, WithoutADisplayTheChooserFailsRatherThanReadingAsCancelled) {
    // This fake would end as a cancel does, with status 1 and no output. The failure expected
    // below can therefore come only from the missing display.
    FakeZenity zenity("", 1);
    ScopedEnv no_display("DISPLAY", std::nullopt);
    const FileDialogResult result = OpenFileDialog("Select Version B", {});

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("no display"), std::string::npos) << result.error;
}

TEST(ZenityFileFilterText, JoinsLabelAndPatternsWithABar) {
    EXPECT_EQ(ZenityFileFilterText({"All Files", "*"}), "All Files | *");
}

// "CLIP.MOV" from a camera card is listed with "clip.mov"; the name before
// the extension keeps its case.
TEST(ZenityFileFilterText, ExtensionsMatchInEitherCase) {
    // Each letter of an extension becomes a class of both cases and a digit stays as it is, so
    // *.mp4 turns into *.[mM][pP]4. The double space between two patterns comes out as a single
    // one.
    EXPECT_EQ(ZenityFileFilterText({"Media Files", "*.mov *.MXF  *.mp4 *.3gp"}),
              "Media Files | *.[mM][oO][vV] *.[mM][xX][fF] *.[mM][pP]4 *.3[gG][pP]");
    EXPECT_EQ(ZenityFileFilterText({"Plates", "Plate_*.exr"}), "Plates | Plate_*.[eE][xX][rR]");
    EXPECT_EQ(ZenityFileFilterText({"Own", "*.[eE]xr"}), "Own | *.[eE]xr") << "a pattern with its own classes is kept";
}

}  // namespace
