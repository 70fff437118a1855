/*
 * Checks how the layout files are prepared at startup and removed for a reset, in a temporary
 * folder for each test. A marker file decides the path: without it the old layout and the chosen
 * default are dropped once and the factory layout is wanted. With it, a usable layout is kept, and
 * an empty or missing one is replaced by the chosen default if that can be copied. Tests that need
 * the second path write the marker first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"
#include "ui/layout/layout_files.h"

namespace fs = std::filesystem;

namespace {

class LayoutFilesTest : public testing::Test {
protected:
    fs::path File(const char* name) const { return dir_ / name; }
    void MarkMigrated() const { testsupport::WriteWholeFile(File(kLayoutMarkerFileName), kLayoutMarkerText); }
    void ChooseDefault(const fs::path& path) const {
        // Only the first line names the layout. The carriage return and the second line check that
        // neither ends up in the path.
        testsupport::WriteWholeFile(File(kDefaultLayoutChoiceFileName), path.string() + "\r\nignored line");
    }

    testsupport::TempDir dir_;
};

TEST_F(LayoutFilesTest, FirstRunWritesTheMarkerAndWantsTheFactoryLayout) {
    const LayoutFilesOutcome outcome = PrepareLayoutFiles(dir_.Path());
    EXPECT_TRUE(outcome.migrated);
    EXPECT_TRUE(outcome.factory_layout_wanted);
    EXPECT_EQ(testsupport::ReadWholeFile(File(kLayoutMarkerFileName)), "migrated_v9");
    // The first call wrote the marker, so the second finds it and leaves the files alone.
    EXPECT_FALSE(PrepareLayoutFiles(dir_.Path()).migrated) << "the migration runs once";
}

TEST_F(LayoutFilesTest, AProfileFromBeforeTheMarkerLosesItsLayoutOnce) {
    testsupport::WriteWholeFile(File(kLayoutFileName), "[Window][Console]\n");
    testsupport::WriteWholeFile(dir_ / "mine.ini", "[Window][Chat]\n");
    ChooseDefault(dir_ / "mine.ini");
    const LayoutFilesOutcome outcome = PrepareLayoutFiles(dir_.Path());
    EXPECT_TRUE(outcome.factory_layout_wanted);
    // A usable default was chosen, but the migration discards the choice instead of copying from
    // it.
    EXPECT_FALSE(outcome.copied_default);
    EXPECT_FALSE(fs::exists(File(kLayoutFileName)));
    EXPECT_FALSE(fs::exists(File(kDefaultLayoutChoiceFileName)));
    EXPECT_TRUE(fs::exists(dir_ / "mine.ini")) << "the user's saved layout itself stays";
}

TEST_F(LayoutFilesTest, AnEmptyLayoutIsReplacedByTheChosenDefault) {
    MarkMigrated();
    // The file exists but holds nothing, so a test for existence alone would wrongly keep it.
    testsupport::WriteWholeFile(File(kLayoutFileName), "");
    testsupport::WriteWholeFile(dir_ / "chosen.ini", "[Window][Chat]\n");
    ChooseDefault(dir_ / "chosen.ini");
    const LayoutFilesOutcome outcome = PrepareLayoutFiles(dir_.Path());
    EXPECT_TRUE(outcome.copied_default);
    EXPECT_FALSE(outcome.factory_layout_wanted);
    EXPECT_EQ(testsupport::ReadWholeFile(File(kLayoutFileName)), "[Window][Chat]\n");
}

TEST_F(LayoutFilesTest, AUsableLayoutIsKept) {
    MarkMigrated();
    testsupport::WriteWholeFile(File(kLayoutFileName), "[Window][Console]\n");
    testsupport::WriteWholeFile(dir_ / "chosen.ini", "[Window][Chat]\n");
    ChooseDefault(dir_ / "chosen.ini");
    const LayoutFilesOutcome outcome = PrepareLayoutFiles(dir_.Path());
    EXPECT_FALSE(outcome.copied_default);
    EXPECT_FALSE(outcome.factory_layout_wanted);
    EXPECT_EQ(testsupport::ReadWholeFile(File(kLayoutFileName)), "[Window][Console]\n");
}

// Only a regular file of a layout's size is copied; anything else leaves the
// layout missing, which asks for the factory layout.
TEST_F(LayoutFilesTest, ChoicesThatAreNoLayoutFileAreNotCopied) {
    const fs::path big = dir_ / "big.ini";
    {
        std::ofstream out(big, std::ios::binary);
        // Seeking to the limit and writing one byte makes the file one byte larger than the most
        // that is copied. The enclosing block closes the stream, so the full size is on disk
        // before the file is used.
        out.seekp(static_cast<std::streamoff>(kMostCopiedLayoutBytes));
        out.put('x');
    }
    fs::create_directory(dir_ / "folder.ini");
    // /dev/zero exists and can be opened, but reading it never reaches an end, so the kind of file
    // has to be checked and not only whether it opens.
    const fs::path choices[] = {dir_ / "missing.ini", dir_ / "folder.ini", big, "/dev/zero"};
    for (const fs::path& choice : choices) {
        SCOPED_TRACE(choice.string());
        // The marker keeps each pass off the migration path, which would drop the choice before it
        // was looked at. Removing the layout makes the choice matter.
        MarkMigrated();
        fs::remove(File(kLayoutFileName));
        ChooseDefault(choice);
        const LayoutFilesOutcome outcome = PrepareLayoutFiles(dir_.Path());
        EXPECT_FALSE(outcome.copied_default);
        EXPECT_TRUE(outcome.factory_layout_wanted);
        EXPECT_FALSE(fs::exists(File(kLayoutFileName)));
    }
}

TEST_F(LayoutFilesTest, ResetRemovesTheLayoutAndTheChoiceAndTheRequestIsTakenOnce) {
    testsupport::WriteWholeFile(File(kLayoutFileName), "x");
    testsupport::WriteWholeFile(File(kDefaultLayoutChoiceFileName), "y");
    RemoveLayoutFilesForReset(dir_.Path());
    RemoveLayoutFilesForReset(dir_.Path());  // missing files are no error
    EXPECT_FALSE(fs::exists(File(kLayoutFileName)));
    EXPECT_FALSE(fs::exists(File(kDefaultLayoutChoiceFileName)));

    // The request lives outside the fixture, so one left by an earlier test is taken first. After
    // that, one request gives true exactly once.
    TakeFactoryPanelLayoutRequest();
    RequestFactoryPanelLayout();
    EXPECT_TRUE(TakeFactoryPanelLayoutRequest());
    EXPECT_FALSE(TakeFactoryPanelLayoutRequest());
}

}  // namespace
