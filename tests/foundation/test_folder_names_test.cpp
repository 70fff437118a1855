#include <gtest/gtest.h>

#include <string>

#include "foundation/sequence_frame_digits.h"
#include "tests/support/temp_dir.h"

namespace {

// Media a test writes into its folder is named by its whole path, and a
// version token in the folder's random part ("-v0...") would give the clip a
// version the test never made: a case reading "Version 1" fails once in a
// couple of hundred runs. Enough folders are made that a name able to hold a
// token shows one.
TEST(TestFolderNames, HoldNoVersionToken) {
    const std::string root = std::filesystem::temp_directory_path().string();
    for (int made = 0; made < 3000; ++made) {
        const testsupport::TempDir dir;
        const std::string own = dir.Path().string().substr(root.size());
        std::size_t pos = 0, length = 0;
        ASSERT_FALSE(FindVersionToken(own, pos, length))
            << dir.Path() << " reads as version " << own.substr(pos, length);
    }
}

}  // namespace
