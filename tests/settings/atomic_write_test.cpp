/*
 * Checks how settings documents are turned into text and put on disk. The text is first written to
 * a neighbour named after the target with ".tmp" added, then renamed over the target, so the old
 * file stays whole until the new one is ready. The failure test breaks each stage in turn
 * (opening, writing, renaming) and reads the log for the matching sentence.
 */
#include "settings/atomic_write.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "tests/settings/settings_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

using WriteFileAtomicallyTest = SettingsFileTest;

TEST(SerializeSettingsDocument, FourSpacesSortedKeysAndUtf8Kept) {
    json document;
    document["zoom"] = 1;
    document["après"] = {{"clé", "été"}};
    EXPECT_EQ(SerializeSettingsDocument(document),
              "{\n    \"après\": {\n        \"clé\": \"été\"\n    },\n    \"zoom\": 1\n}");
}

TEST_F(WriteFileAtomicallyTest, ReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = (dir_ / "doc.json").string();
    WriteWholeFile(path, "old");
    ASSERT_TRUE(WriteFileAtomically(path, json{{"a", 1}}));
    EXPECT_EQ(ReadWholeFile(path), "{\n    \"a\": 1\n}");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(WriteFileAtomicallyTest, InvalidUtf8IsReplacedNotRefused) {
    const std::string path = (dir_ / "doc.json").string();
    // C3 opens a two-byte character that never ends, and FF is valid nowhere in UTF-8. Writing
    // both gives the warning two chances to appear, so that a repeat would show in the log.
    ASSERT_TRUE(WriteFileAtomically(path, json{{"name", "bad\xC3"}}));
    ASSERT_TRUE(WriteFileAtomically(path, json{{"name", "worse\xFF"}}));
    EXPECT_EQ(json::parse(ReadWholeFile(path))["name"], "worse\xEF\xBF\xBD");
    // Said once per run at most (an earlier test of this process may have said it).
    const std::string log = LogText();
    const auto first = log.find("not valid UTF-8");
    if (first != std::string::npos) {
        EXPECT_EQ(log.find("not valid UTF-8", first + 1), std::string::npos);
    }
}

// Each failure is logged with its own sentence, returns false, keeps the old
// file and leaves no ".tmp" of ours behind.
TEST_F(WriteFileAtomicallyTest, FailuresAreLoggedAndKeepTheOldFile) {
    const std::string path = (dir_ / "doc.json").string();
    const std::string temporary = path + ".tmp";
    WriteWholeFile(path, "old");

    // The temporary path is taken by a folder that is not ours.
    fs::create_directory(temporary);
    // The file inside keeps the folder from being removed by a plain, non-recursive delete, so the
    // path stays blocked.
    WriteWholeFile(fs::path(temporary) / "x", "x");
    EXPECT_FALSE(WriteFileAtomically(path, json{{"a", 1}}));
    fs::remove_all(temporary);

    // The disk fills up while writing.
    {
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
        // it lets the write fail with "File too large" instead.
        auto* previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // Only the soft limit is lowered, so it can be raised again afterwards without special
        // rights. The document is longer than 16 bytes because of its key.
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_FALSE(WriteFileAtomically(path, json{{"long enough to pass the limit", 1}}));
        ::setrlimit(RLIMIT_FSIZE, &previous);
        // Limit and signal handling belong to the whole process and are restored before anything
        // else is written.
        std::signal(SIGXFSZ, previous_handler);
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_FALSE(fs::exists(temporary));

    // The rename over the target fails.
    const std::string folder_target = (dir_ / "folder").string();
    // A file cannot be renamed over a directory, so the write itself succeeds and only the last
    // stage fails; the temporary must be cleared away then too.
    fs::create_directory(folder_target);
    WriteWholeFile(fs::path(folder_target) / "inside", "kept");
    EXPECT_FALSE(WriteFileAtomically(folder_target, json{{"a", 1}}));
    EXPECT_EQ(ReadWholeFile(fs::path(folder_target) / "inside"), "kept");
    EXPECT_FALSE(fs::exists(folder_target + ".tmp"));

    const std::string log = LogText();
    // The first two sentences name the temporary file and the third names the target, which tells
    // a reader of the log how far the write had got.
    EXPECT_NE(log.find("[Session] Could not open " + temporary + " for writing\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Session] Write failed for " + temporary + ": File too large\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[Session] Could not replace " + folder_target + ": Is a directory\n"), std::string::npos)
        << log;
}
