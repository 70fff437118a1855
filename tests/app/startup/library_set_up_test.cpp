// The set-up before the window: library settings, the keymap file and the
// compression cache's folder move, without a display.
#include "app/startup/library_set_up.h"

#include <gtest/gtest.h>

#include <regex>

#include <OpenImageIO/imageio.h>
extern "C" {
#include <libavutil/log.h>
}

#include "foundation/debug_log.h"
#include "media/readers/image_library.h"
#include "ui/keymap.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// Each test runs in its own process: the log and the library settings start
// fresh. The compression cache's roots are under the temporary folder, never
// the user's.
class LibrarySetUp : public ::testing::Test {
protected:
    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.Path().string()};
    testsupport::ScopedEnv local_env{"LOCALAPPDATA", (appdata / "local").string()};
    fs::path profile = appdata / "DovraneReview";

    std::string Log() {
        FlushDebugLog();
        return ReadWholeFile(profile / "player_debug.log");
    }
};

TEST_F(LibrarySetUp, LibrariesRunSingleThreadedAndQuiet) {
    PrepareLibrariesAndLists();
    // The image library is limited by its module as it loads.
    ASSERT_NE(LoadedImageLibrary(), nullptr);
    int threads = -1, exr_threads = -1;
    ASSERT_TRUE(OIIO::getattribute("threads", threads));
    EXPECT_EQ(threads, 1);
    // The OpenEXR plugin keeps "exr:threads" to itself where it gives no read-back.
    if (OIIO::getattribute("exr:threads", exr_threads)) {
        EXPECT_EQ(exr_threads, 1);
    }
    EXPECT_EQ(av_log_get_level(), AV_LOG_QUIET);

    const std::string line = MovieLibraryVersionLine();
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(FFmpeg \S+ \(libavcodec \d+\.\d+\))"))) << line;
    EXPECT_NE(Log().find(line), std::string::npos);
}

TEST_F(LibrarySetUp, ReadsTheProfileKeymap) {
    fs::create_directories(profile);
    // Command 0 rebound to Ctrl+P with no secondary; command 1 keeps its
    // secondary when "key2" is absent; an id above 110 and "version" are ignored.
    WriteWholeFile(profile / "keymap.json", R"({"version": 5,
        "0": {"key": 561, "ctrl": true, "key2": 0},
        "1": {"key": 514},
        "111": {"key": 546},
        "2": {"key": 9999}})");
    SecondaryKeymap()[1] = KeyBinding{513, false, false, false};
    PrepareLibrariesAndLists();
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 0), (KeyBinding{561, true, false, false}));
    EXPECT_EQ(BindingOf(SecondaryKeymap(), 0), KeyBinding{});
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 1), (KeyBinding{514, false, false, false}));
    EXPECT_EQ(PrimaryKeymap().count(111), 0u);
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 2), KeyBinding{}) << "a key code no chord can use is unbound";
}

TEST_F(LibrarySetUp, CompressionCacheFolderMovesAndIsLogged) {
    const fs::path legacy = appdata / "local" / "DovranePlayer" / "CompressionCache";
    const fs::path current = appdata / "local" / "DovraneReview" / "CompressionCache";
    fs::create_directories(legacy / "tmp");
    WriteWholeFile(legacy / "blocks.bin", "data");
    PrepareLibrariesAndLists();
    EXPECT_EQ(ReadWholeFile(current / "blocks.bin"), "data");
    EXPECT_FALSE(fs::exists(current / "tmp"));
    EXPECT_NE(Log().find("[CompressionCache]"), std::string::npos);
}

}  // namespace
