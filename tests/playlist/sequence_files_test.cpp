#include "playlist/sequence_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ListSequenceFilesTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name) const {
        const fs::path path = folder_ / name;
        fs::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "x");
        return path.string();
    }

    testsupport::TempDir folder_;
};

TEST_F(ListSequenceFilesTest, AnyFrameGivesItsWholeSequenceInFrameOrder) {
    const std::vector<std::string> plate = {Make("plate.1001.exr"), Make("plate.1002.exr"), Make("plate.1003.exr")};
    Make("plate.1001.png");      // another extension
    Make("Plate.1001.exr");      // another name: case counts
    Make("plate_v2.1001.exr");   // another prefix
    Make("plate.01001.exr");     // another padding
    Make("notes.txt");
    fs::create_directories(folder_ / "plate.1004.exr");  // a folder, not a frame

    EXPECT_EQ(ListSequenceFiles(plate[1]), plate);
    EXPECT_EQ(ListSequenceFiles(plate[0]), plate);
}

TEST_F(ListSequenceFilesTest, PathsThatAreNotListedStandAlone) {
    const std::string movie = Make("shot.1001.mov");
    const std::string single = Make("poster.exr");
    const std::string missing_alone = (folder_ / "gone.0001.exr").string();
    EXPECT_EQ(ListSequenceFiles(movie), std::vector<std::string>{movie});
    EXPECT_EQ(ListSequenceFiles(single), std::vector<std::string>{single});
    EXPECT_TRUE(ListSequenceFiles(missing_alone).empty());
}

TEST_F(ListSequenceFilesTest, AMissingFrameStillFindsItsSiblings) {
    const std::vector<std::string> plate = {Make("plate.0001.exr"), Make("plate.0002.exr")};
    EXPECT_EQ(ListSequenceFiles((folder_ / "plate.0003.exr").string()), plate);
}

TEST_F(ListSequenceFilesTest, BackslashesAreReadAsSeparators) {
    const std::string frame = Make("sub/a.0001.dpx");
    Make("sub/a.0002.dpx");
    std::string written_elsewhere = frame;
    written_elsewhere[written_elsewhere.rfind('/')] = '\\';
    EXPECT_EQ(ListSequenceFiles(written_elsewhere).size(), 2u);
}

}  // namespace
