// Launch files that are frames of one sequence open as one row.
#include "app/launch/launch_file_groups.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteWholeFile;

class LaunchFileGroups : public ::testing::Test {
protected:
    TempDir folder;
    // Grouping has to work from names and the folder's contents alone: the one byte written here
    // is no readable picture or movie.
    std::string Make(const std::string& name) {
        WriteWholeFile(folder / name, "x");
        return (folder / name).string();
    }
};

// f2 comes first and stands for the whole sequence at its own place in the list; f1, f3 and the
// second spelling of f3 fall away. The missing file stays, though its name looks like a frame, so
// that it is not silently dropped.
TEST_F(LaunchFileGroups, FramesOfOneSequenceKeepTheFirstGivenAndOthersStay) {
    const std::string f1 = Make("shot.0001.exr"), f2 = Make("shot.0002.exr"), f3 = Make("shot.0003.exr");
    const std::string movie = Make("take.mov"), photo = Make("photo.png");
    const std::string missing = (folder / "gone.0001.exr").string();
    const std::string dotted = (folder.Path() / "." / "shot.0003.exr").string();  // another spelling of f3
    EXPECT_EQ(GroupFilesIntoSequences({f2, movie, f1, photo, dotted, missing, f3}),
              (std::vector<std::string>{f2, movie, photo, missing}));
}

// A numbered file with no neighbour in its folder is no sequence, so even `a` given twice stays
// twice.
TEST_F(LaunchFileGroups, UnrelatedNumberedFilesAndFoldersAreNotMerged) {
    const std::string a = Make("a.0001.exr"), b = Make("b.0001.exr");
    const std::string sub = (folder / "sub").string();
    std::filesystem::create_directories(sub);
    EXPECT_EQ(GroupFilesIntoSequences({a, sub, b, a}), (std::vector<std::string>{a, sub, b, a}));
}

}  // namespace
