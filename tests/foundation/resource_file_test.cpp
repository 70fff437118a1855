#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/resource_file.h"
#include "platform/folders.h"
#include "tests/support/temp_dir.h"

TEST(FindResourceFileIn, TakesTheFirstFolderHoldingTheNameElseTheFirstFolder) {
    testsupport::TempDir program, data;
    std::filesystem::create_directories(program / "icons");
    std::filesystem::create_directories(data / "fonts/geist");
    std::filesystem::create_directories(data / "icons");
    testsupport::WriteWholeFile(program / "icons/Play.png", "p");
    testsupport::WriteWholeFile(data / "icons/Play.png", "d");
    testsupport::WriteWholeFile(data / "fonts/geist/Geist-Regular.ttf", "f");
    const std::vector<std::string> folders{program.Path().string(), data.Path().string()};

    EXPECT_EQ(FindResourceFileIn("icons/Play.png", folders), (program / "icons/Play.png").string());
    EXPECT_EQ(FindResourceFileIn("fonts/geist/Geist-Regular.ttf", folders),
              (data / "fonts/geist/Geist-Regular.ttf").string());
    // A folder counts as an entry too.
    EXPECT_EQ(FindResourceFileIn("fonts/geist", folders), (data / "fonts/geist").string());
    EXPECT_EQ(FindResourceFileIn("logo.png", folders), (program / "logo.png").string());
}

TEST(FindResourceFileIn, NamesThatLeaveTheFoldersAreNeverLookedUp) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root / "bin");
    testsupport::WriteWholeFile(root / "planted.png", "x");
    const std::vector<std::string> folders{(root / "bin").string()};
    for (const std::string& name : {std::string("../planted.png"), std::string("bin/../../planted.png"),
                                    (root / "planted.png").string(), std::string()}) {
        EXPECT_EQ(FindResourceFileIn(name, folders), "") << name;
    }
    EXPECT_EQ(FindResourceFileIn("planted.png", {}), "");
}

TEST(FindResourceFile, NeverLooksInTheWorkingFolder) {
    testsupport::TempDir work;
    const std::filesystem::path before = std::filesystem::current_path();
    testsupport::WriteWholeFile(work / "only-in-working-folder.png", "x");
    std::filesystem::current_path(work.Path());
    const std::string found = FindResourceFile("only-in-working-folder.png");
    std::filesystem::current_path(before);
    EXPECT_EQ(found, ExecutableFolder() + "/only-in-working-folder.png");
    EXPECT_EQ(InstalledDataFolder(),
              (std::filesystem::path(ExecutableFolder()).parent_path() / "share/dovrane-review").string());
}
