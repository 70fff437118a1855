/*
 * These tests cover copying a user's old profile folder to its new name, finding where both
 * belong, and creating the new one. A migration copies into a staging folder beside the target,
 * which must be gone afterwards whether the copy succeeded or failed. The tests compare whole
 * folder listings, so that a file too many is noticed as well as one missing, and check that the
 * old folder is left untouched. Copying and the free-space query are replaced through the plan,
 * and environment variables through a reader, so failures can be staged without a full disk. The
 * last tests use the process environment, set for the length of a test.
 */
#include "foundation/folder_migration.h"
#include "foundation/profile_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Every entry under root as a relative path, folders marked with a trailing "/".
std::set<std::string> ListTree(const fs::path& root) {
    std::set<std::string> entries;
    // The iterator does not enter linked folders by default, so the listing stays inside root.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).string();
        // is_directory follows links, so the extra test lists a link to a folder without the slash
        // and keeps it distinct from a real folder.
        entries.insert(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
    }
    return entries;
}

void WriteFile(const fs::path& path, const std::string& text) {
    // Parent folders are made first, so a test can name a nested file without preparing its
    // folders.
    fs::create_directories(path.parent_path());
    testsupport::WriteWholeFile(path, text);
}

// Every test starts from the same filled old folder, with neither the new folder nor the staging
// folder present.
class ProfileMigration : public ::testing::Test {
protected:
    // The files to be copied are four, with 2 + 7 + 9 + 6 = 24 bytes; the reports are checked
    // against these numbers, so a change here must be carried into CopiedText and ExpectCopied.
    // The other entries are ones the plan skips by name, plus a link.
    void SetUp() override {
        WriteFile(legacy_ / "session_config.json", "{}");                   // 2 bytes
        WriteFile(legacy_ / "keymap.json", "{\"a\":1}");                    // 7 bytes
        WriteFile(legacy_ / "layouts" / "main.ini", "[Window]\n");          // 9 bytes
        WriteFile(legacy_ / "layouts" / "proxies" / "deep.txt", "deeper");  // 6 bytes: only the top level is skipped
        WriteFile(legacy_ / "proxies" / "clip.mov", "proxy");
        WriteFile(legacy_ / "swf_cache" / "frame.png", "png");
        WriteFile(legacy_ / "crashes" / "report.dmp", "dump");
        WriteFile(legacy_ / "player_debug.log", "log");
        WriteFile(legacy_ / "player_debug.log.1", "old log");
        WriteFile(temp_ / "outside.txt", "not ours");
        // The link leads out of the folder. It is expected neither in the copy nor in the counts.
        fs::create_symlink(temp_ / "outside.txt", legacy_ / "link_to_outside");
        // The snapshot comes last, so that it holds everything created above.
        legacy_before_ = ListTree(legacy_);
    }

    // A test that passes no plan gets the real one; others take that plan and replace one of its
    // functions.
    FolderMigrationReport Migrate(const FolderMigrationPlan& plan = ProfileMigrationPlan()) {
        return MigrateLegacyProfileFolder(legacy_.string(), current_.string(), plan);
    }

    // The skipped names are listed in a fixed order, which this text pins down along with the
    // counts. The link is not mentioned.
    std::string CopiedText() const {
        return "[Profile] copied the DovranePlayer folder " + legacy_.string() + " to " + current_.string() +
               " (4 files, 24 bytes; not copied: proxies, swf_cache, crashes, player_debug.log, "
               "player_debug.log.1); the old folder is left as it was";
    }

    // This is the full description of a successful copy, shared by the tests that differ in what
    // stood in the way beforehand. The nested "layouts/proxies" must be there, because names are
    // skipped at the top level alone.
    void ExpectCopied(const FolderMigrationReport& report) const {
        EXPECT_EQ(report.state, kMigrationCopied);
        EXPECT_EQ(report.files, 4u);
        EXPECT_EQ(report.bytes, 24u);
        EXPECT_EQ(report.text, CopiedText());
        EXPECT_EQ(ListTree(current_),
                  (std::set<std::string>{"session_config.json", "keymap.json", "layouts/", "layouts/main.ini",
                                         "layouts/proxies/", "layouts/proxies/deep.txt"}));
        EXPECT_EQ(testsupport::ReadWholeFile(current_ / "layouts" / "main.ini"), "[Window]\n");
        // symlink_status looks at the entry itself, so even a dangling link left at the staging
        // path would be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging_)));
        EXPECT_EQ(ListTree(legacy_), legacy_before_);
    }

    // The temporary folder must stay declared before the paths, because members are initialized in
    // order of declaration and the paths are built from it.
    testsupport::TempDir temp_;
    fs::path legacy_ = temp_ / "DovranePlayer";
    fs::path current_ = temp_ / "DovraneReview";
    // The staging path is the new folder's path with ".migrating" added; the tests that plant
    // something there depend on that exact name.
    fs::path staging_ = temp_ / "DovraneReview.migrating";
    std::set<std::string> legacy_before_;
};

TEST_F(ProfileMigration, CopiesTheLegacyFolderIntoAnAbsentNewFolder) { ExpectCopied(Migrate()); }

// An empty folder holds nothing of the user's, so it does not count as in use and the copy goes
// ahead.
TEST_F(ProfileMigration, ReplacesAnEmptyNewFolder) {
    fs::create_directory(current_);
    ExpectCopied(Migrate());
}

TEST_F(ProfileMigration, DeletesALeftoverStagingFolderFirst) {
    // If this leftover were merged into the copy, half_copied.json would turn up in the listing
    // that ExpectCopied compares.
    WriteFile(staging_ / "half_copied.json", "{");
    ExpectCopied(Migrate());
}

// One file is enough to make the new folder count as in use. The two folders are not merged: its
// listing stays at keymap.json and no file is counted as copied.
TEST_F(ProfileMigration, LeavesANewFolderInUseAlone) {
    WriteFile(current_ / "keymap.json", "{}");
    FolderMigrationReport report = Migrate();
    EXPECT_EQ(report.state, kMigrationBothInUse);
    EXPECT_EQ(report.text, "[Profile] " + current_.string() + " and the DovranePlayer folder " + legacy_.string() +
                               " both exist: using " + current_.string() + ", the old folder is left as it was");
    EXPECT_EQ(ListTree(current_), (std::set<std::string>{"keymap.json"}));
    EXPECT_EQ(report.files, 0u);
}

// The link leads to an empty folder, so a check that followed it would take the new folder for an
// empty one and replace it. The file is empty too, and still counts as in use.
TEST_F(ProfileMigration, CountsANewFolderThatIsALinkOrAFileAsInUse) {
    fs::create_directory(temp_ / "empty_elsewhere");
    fs::create_directory_symlink(temp_ / "empty_elsewhere", current_);
    EXPECT_EQ(Migrate().state, kMigrationBothInUse);
    // Removing a link leaves its target, which the last check still needs.
    fs::remove(current_);
    WriteFile(current_, "");
    EXPECT_EQ(Migrate().state, kMigrationBothInUse);
    EXPECT_TRUE(fs::is_empty(temp_ / "empty_elsewhere"));
}

// Without an old folder there is nothing to report, so the text stays empty in each case. The
// state still tells a new folder with content from one that is missing or empty.
TEST_F(ProfileMigration, WithoutALegacyFolderOnlyTellsWhetherTheNewOneIsInUse) {
    fs::remove_all(legacy_);
    FolderMigrationReport report = Migrate();
    EXPECT_EQ(report.state, kMigrationNothingToDo);
    EXPECT_EQ(report.text, "");
    fs::create_directory(current_);
    EXPECT_EQ(Migrate().state, kMigrationNothingToDo);
    WriteFile(current_ / "recent_media.txt", "");
    report = Migrate();
    EXPECT_EQ(report.state, kMigrationNewFolderInUse);
    EXPECT_EQ(report.text, "");
}

// A leftover staging folder is deleted before copying, so a link there could cost files that
// belong elsewhere. The migration stops instead, and both the link and the file behind it must
// survive.
TEST_F(ProfileMigration, RefusesAStagingPathThatIsALink) {
    fs::create_directory(temp_ / "someone_elses");
    WriteFile(temp_ / "someone_elses" / "precious.txt", "keep");
    fs::create_directory_symlink(temp_ / "someone_elses", staging_);

    FolderMigrationReport report = Migrate();
    EXPECT_EQ(report.state, kMigrationFailed);
    EXPECT_EQ(report.text, "[Profile] " + staging_.string() +
                               " is a link, not a leftover of ours: nothing copied from " + legacy_.string() +
                               ", which is left as it was");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(staging_)));
    EXPECT_EQ(ListTree(temp_ / "someone_elses"), (std::set<std::string>{"precious.txt"}));
    EXPECT_FALSE(fs::exists(current_));
    EXPECT_EQ(ListTree(legacy_), legacy_before_);
}

// The copy fails at one file inside a subfolder, and the whole migration has to be undone.
TEST_F(ProfileMigration, AFailedCopyRemovesTheStagingFolderAndChangesNothing) {
    struct Case {
        std::string reason;
        std::string shown;
    };
    // A copy function that fails without giving a reason is reported as "copy refused", so the
    // message is never left blank.
    for (const Case& c : {Case{"disk full", "disk full"}, Case{"", "copy refused"}}) {
        FolderMigrationPlan plan = ProfileMigrationPlan();
        // Capturing the case by reference is sound because the plan lives no longer than one turn
        // of the loop.
        plan.copy_file = [&c](const std::string& source, const std::string& target, std::string& error) {
            if (fs::path(source).filename() == "main.ini") {
                error = c.reason;
                return false;
            }
            // The other files are really copied, so the staging folder can hold finished files by
            // the time main.ini fails.
            return fs::copy_file(source, target);
        };
        FolderMigrationReport report = Migrate(plan);
        EXPECT_EQ(report.state, kMigrationFailed);
        // Files copied before the failure do not count, since they are thrown away with the
        // staging folder.
        EXPECT_EQ(report.files, 0u);
        EXPECT_EQ(report.bytes, 0u);
        EXPECT_EQ(report.text, "[Profile] could not copy the DovranePlayer folder " + legacy_.string() +
                                   " (cannot copy " + (legacy_ / "layouts" / "main.ini").string() + ": " + c.shown +
                                   "): starting with a new " + current_.string() +
                                   ", the old folder is left as it was");
        EXPECT_FALSE(fs::exists(fs::symlink_status(staging_)));
        EXPECT_FALSE(fs::exists(current_));
        EXPECT_EQ(ListTree(legacy_), legacy_before_);
    }
}

// 24 bytes would be copied: with less room than that nothing is, not even a staging folder.
TEST_F(ProfileMigration, CopiesNothingWhenTheCopyCannotFit) {
    FolderMigrationPlan plan = ProfileMigrationPlan();
    // 23 is one byte short of the 24 to be copied.
    plan.free_bytes = [](const std::string&) { return std::optional<uint64_t>(23); };
    FolderMigrationReport report = Migrate(plan);
    EXPECT_EQ(report.state, kMigrationFailed);
    EXPECT_EQ(report.text, "[Profile] could not copy the DovranePlayer folder " + legacy_.string() +
                               " (24 bytes to copy, 23 bytes free): starting with a new " + current_.string() +
                               ", the old folder is left as it was");
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging_)));
    EXPECT_FALSE(fs::exists(current_));
    // Room for exactly the 24 bytes is enough. This also shows that the refused attempt left
    // nothing that hinders a second one.
    plan.free_bytes = [](const std::string&) { return std::optional<uint64_t>(24); };
    ExpectCopied(Migrate(plan));
}

// An empty path stands for a folder that could not be determined. Even with the old folder full,
// an empty target must not lead to a copy into some other place.
TEST_F(ProfileMigration, EmptyRootsMeanNothingToDo) {
    EXPECT_EQ(MigrateLegacyProfileFolder("", current_.string(), ProfileMigrationPlan()).state, kMigrationNothingToDo);
    EXPECT_EQ(MigrateLegacyProfileFolder(legacy_.string(), "", ProfileMigrationPlan()).state, kMigrationNothingToDo);
    EXPECT_FALSE(fs::exists(current_));
}

// The target's parent folder "new" does not exist either, so the migration has to create it. Of
// the three files, index.bin with its 4 bytes is copied.
TEST(CompressionCacheMigration, LeavesTmpAndQuarantineBehind) {
    testsupport::TempDir temp;
    WriteFile(temp / "old" / "index.bin", "1234");
    WriteFile(temp / "old" / "tmp" / "partial.bin", "x");
    WriteFile(temp / "old" / "quarantine" / "bad.bin", "x");
    const std::string legacy = (temp / "old").string();
    const std::string current = (temp / "new" / "CompressionCache").string();

    FolderMigrationReport report = MigrateCompressionCacheFolder(legacy, current);
    EXPECT_EQ(report.state, kMigrationCopied);
    EXPECT_EQ(report.text, "[CompressionCache] copied the DovranePlayer folder " + legacy + " to " + current +
                               " (1 files, 4 bytes; not copied: tmp, quarantine); the old folder is left as it was");
    EXPECT_EQ(ListTree(current), (std::set<std::string>{"index.bin"}));
}

// The names come out in the plan's order, and a plan that skips nothing gives an empty text with
// no comma.
TEST(JoinSkippedNames, JoinsWithCommas) {
    EXPECT_EQ(JoinSkippedNames(FolderMigrationPlan{}), "");
    EXPECT_EQ(JoinSkippedNames(CompressionCacheMigrationPlan()), "tmp, quarantine");
}

// A reader that knows one variable only.
EnvironmentReader ReaderWithOnly(std::string known, std::string value) {
    // Both strings are moved into the lambda, so the returned pointer stays valid as long as the
    // reader that gave it. The name is compared by content, since std::string stands on the left.
    return [known = std::move(known), value = std::move(value)](const char* name) -> const char* {
        return known == name ? value.c_str() : nullptr;
    };
}

TEST(ResolveProfileRoots, NamesBothFoldersUnderTheApplicationDataFolder) {
    // The process variable is set to a different folder, so a resolver that looked past the given
    // reader would show "/from/process" in the results below.
    testsupport::ScopedEnv app_data("APPDATA", "/from/process");
    ProfileRoots roots = ResolveProfileRoots(ReaderWithOnly("APPDATA", "/data"));
    EXPECT_EQ(roots.legacy, "/data/DovranePlayer");
    EXPECT_EQ(roots.current, "/data/DovraneReview");
    // The reader answers null for APPDATA here, so the folder falls back to ".config" under HOME.
    roots = ResolveProfileRoots(ReaderWithOnly("HOME", "/home/me"));
    EXPECT_EQ(roots.current, "/home/me/.config/DovraneReview");
    // The reader replaces the environment; the password database still gives the home.
    roots = ResolveProfileRoots(ReaderWithOnly("APPDATA", ""));
    const std::string home = getpwuid(getuid())->pw_dir;
    EXPECT_EQ(roots.legacy, home + "/.config/DovranePlayer");
    EXPECT_EQ(roots.current, home + "/.config/DovraneReview");
    // An empty reader means the process environment is used, which is where the variable set at
    // the top comes in.
    EXPECT_EQ(ResolveProfileRoots({}).current, "/from/process/DovraneReview");
}

// ProfileFolderPath works out the name, while ProfileFolder also creates the folder and repairs
// its permissions.
TEST(ProfileFolder, IsCreatedUnderTheApplicationDataFolder) {
    testsupport::TempDir temp;
    testsupport::ScopedEnv app_data("APPDATA", temp.Path().string());
    EXPECT_EQ(ProfileFolderPath(), (temp / "DovraneReview").string());
    EXPECT_FALSE(fs::exists(temp / "DovraneReview")) << "naming the folder makes nothing";
    const std::string folder = ProfileFolder();
    EXPECT_EQ(folder, (temp / "DovraneReview").string());
    EXPECT_TRUE(fs::is_directory(folder));
    // One an older version made open to others is the user's alone again.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(ProfileFolder(), folder);
    // Calling ProfileFolder on an existing folder takes the rights of group and others away again,
    // leaving mode 0700.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
}

TEST(ProfileFolder, FailsWithTheFolderAndReasonWhenItCannotBeCreated) {
    testsupport::TempDir temp;
    WriteFile(temp / "a_file", "");
    // The parent is an ordinary file, so no folder can be made below it, whatever rights the user
    // has.
    testsupport::ScopedEnv app_data("APPDATA", (temp / "a_file").string());
    const std::string expected = (temp / "a_file" / "DovraneReview").string();

    EXPECT_EQ(ProfileFolder(), "") << "the player runs on without a profile";
    // Joining a file name to the empty folder would give "/session_config.json", so the failure
    // has to carry through as an empty path.
    EXPECT_EQ(ProfileFile("session_config.json"), "") << "never a file at the root";
    std::string folder;
    std::string error;
    // This call reports the same failure in detail: the folder is still filled in, so that a
    // message can name it.
    EXPECT_FALSE(FindProfileFolder(folder, error));
    EXPECT_EQ(folder, expected);
    // rfind from position 0 tests for a prefix. The system's own reason follows it and is left
    // open, as its wording can vary.
    EXPECT_EQ(error.rfind("The profile folder " + expected + " cannot be created: ", 0), 0u) << error;
}

// A start with an empty environment (env -i) once made "UserData" beside an
// installed program; the password database's home is the user's all the same.
TEST(ProfileFolder, WithoutHomeVariablesIsInThePasswordDatabasesHome) {
    // All three variables that could place the folder are taken away for this test, which leaves
    // the password database.
    testsupport::ScopedEnv app_data("APPDATA", std::nullopt);
    testsupport::ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
    testsupport::ScopedEnv home("HOME", std::nullopt);
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ProfileFolderPath(), std::string(entry->pw_dir) + "/.config/DovraneReview");
    // npos means that the path does not begin with the program's own folder.
    EXPECT_EQ(ProfileFolderPath().rfind(ExecutableFolder(), 0), std::string::npos);
}

}  // namespace
