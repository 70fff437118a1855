// Bringing older keymap files up to date, and keeping the user's keymap safe:
// the profile's file is rewritten atomically, a file that does not parse is
// kept aside, and an import changes nothing unless it was read whole.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "ui/command_table.h"
#include "ui/keymap.h"
#include "ui/keymap_file.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

constexpr int kKeyI = 554, kKey1 = 537, kF11 = 582, kEsc = 526, kKeypad3 = 615, kS = 564, kSpace = 524;

KeyBinding Bare(int key) { return {key, false, false, false}; }
KeyBinding Alt(int key) { return {key, false, false, true}; }

TEST(ClearConflictingBindings, ClearsOnlyCommandsOutsideTheSetThatCollide) {
    // 3 and 4 (the set) share S; 5 has S as primary, 6 has Alt+S as secondary,
    // 7 has S with Ctrl (another chord), 8 has no key.
    Keymap primary = {{3, Bare(kS)}, {4, Bare(kS)}, {5, Bare(kS)}, {6, Bare(kKeyI)}, {7, {kS, true, false, false}},
                      {8, {}}};
    Keymap secondary = {{4, Alt(kS)}, {6, Alt(kS)}};
    // The result lists the commands that lost a binding. Command 6 is among them through its
    // secondary Alt+S, which the set holds in command 4's secondary slot. Command 8 has no key and
    // so collides with nothing.
    EXPECT_EQ(ClearConflictingBindings(primary, secondary, {3, 4}), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(primary[3], Bare(kS)) << "the set keeps its chords, even a shared one";
    EXPECT_EQ(primary[4], Bare(kS));
    EXPECT_EQ(secondary[4], Alt(kS));
    EXPECT_EQ(primary[5], KeyBinding{});
    EXPECT_EQ(primary[6], Bare(kKeyI)) << "only the colliding binding of 6 goes";
    EXPECT_EQ(secondary[6], KeyBinding{});
    EXPECT_EQ(primary[7], (KeyBinding{kS, true, false, false}));
}

// Points APPDATA at a temporary folder, so that an empty path given to `LoadKeymap` or
// `SaveKeymap` means the keymap file under that folder and not the real user's. The maps are
// process-wide and are emptied before and after each test.
class KeymapProfile : public ::testing::Test {
protected:
    void SetUp() override {
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
        std::filesystem::create_directories(dir_ / "DovraneReview");
    }
    void TearDown() override {
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
    }

    // Loads `text` as the profile's keymap the way the start-up does; the log.
    std::string StartWith(const std::string& text) {
        WriteWholeFile(path_, text);
        // The log goes to standard output, so the capture has to begin before the load. The load
        // resets to the built-in chords first, which is why one test can call this several times
        // without carrying bindings over.
        testing::internal::CaptureStdout();
        LoadKeymap("", true);
        return testing::internal::GetCapturedStdout();
    }

    // The order of these members matters: the environment variable and the path are both
    // initialised from `dir_`, so it must be declared first.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv app_data_{"APPDATA", dir_.Path().string()};
    std::string path_ = (dir_ / "DovraneReview" / "keymap.json").string();
};

TEST_F(KeymapProfile, OlderFilesAreMigratedLoggedAndRewritten) {
    struct Case {
        const char* text;
        int32_t command;
        KeyBinding primary, secondary;
        const char* line;  // "" for none
    };
    // A chord is moved only if it is still the old default and the new one is free. Command 3 on
    // 548 is the user's choice and stays, without gaining I. Command 77 goes from 1 to Alt+1, but
    // ends up unbound when command 0 already has Alt+1. Command 5 goes from Escape to F11 with
    // Escape beside it, but keeps Escape alone when command 6 has F11. Command 93 gains the
    // keypad's 3 beside its own.
    const Case cases[] = {
        // Version 1: the old default I reads as today's [ with I beside it.
        {R"({"3": {"key": 554}})", 3, Bare(603), Bare(kKeyI), ""},
        {R"({"3": {"key": 548}})", 3, Bare(548), KeyBinding{}, ""},
        {R"({"version": 3, "77": {"key": 537}, "91": {"key": 537}})", 77, Alt(kKey1), KeyBinding{},
         "[Keymap] Zoom 1:1 (100%, Keeps the Pan): moved off bare 1 / 2 (now the review keys') to its new default"},
        {R"({"version": 3, "77": {"key": 537}, "91": {"key": 537}, "0": {"key": 537, "alt": true}})", 77, KeyBinding{},
         KeyBinding{},
         "[Keymap] Zoom 1:1 (100%, Keeps the Pan): left unbound, its new chord is one of your own bindings"},
        {R"({"version": 4, "5": {"key": 526, "key2": 0}})", 5, Bare(kF11), Bare(kEsc),
         "[Keymap] Toggle Fullscreen: F11 toggles it, Escape still leaves it"},
        {R"({"version": 4, "5": {"key": 526, "key2": 0}, "6": {"key": 582}})", 5, Bare(kEsc), KeyBinding{}, ""},
        {R"({"version": 2, "93": {"key": 539}})", 93, Bare(539), Bare(kKeypad3), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string log = StartWith(c.text);
        EXPECT_EQ(BindingOf(PrimaryKeymap(), c.command), c.primary);
        EXPECT_EQ(BindingOf(SecondaryKeymap(), c.command), c.secondary);
        if (*c.line != '\0') EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The migrated chords must reach the file together with the current version, or the next
        // start would migrate them again. A leftover .tmp file would mean that the replacement was
        // not finished.
        const nlohmann::json written = nlohmann::json::parse(ReadWholeFile(path_));
        EXPECT_EQ(written["version"], kKeymapFileVersion);
        EXPECT_EQ(written[std::to_string(c.command)]["key"], c.primary.key);
        EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    }
}

TEST_F(KeymapProfile, AListedChordUnbindsTheDefaultItTakesAndACurrentFileIsNotRewritten) {
    const std::string text = R"({"version": 5, "0": {"key": 564, "ctrl": true}})";
    const std::string log = StartWith(text);
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 0), (KeyBinding{kS, true, false, false}));
    // Ctrl+S is the default of command 61. The file gives it to command 0 and does not list 61, so
    // the default yields to the user's choice.
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 61), KeyBinding{});
    EXPECT_NE(log.find("[Keymap] Save Playlist: its default chord is one of your own bindings, left unbound "
                       "(Edit > Keyboard Mapping)"),
              std::string::npos);
    // The file already has the current version, so 61 is unbound in memory only and the text stays
    // byte for byte the same.
    EXPECT_EQ(ReadWholeFile(path_), text);
}

TEST_F(KeymapProfile, ABrokenFileIsKeptAsideAndTheBuiltInChordsAreInForce) {
    const std::string text = R"({"version": 5, "0": {"key": 564, "ctrl": tru)";
    const std::string log = StartWith(text);
    EXPECT_NE(log.find("[Keymap] keymap.json is not valid JSON ("), std::string::npos) << log;
    EXPECT_NE(log.find("): built-in shortcuts in force"), std::string::npos) << log;
    // Command 0 is back on Space: nothing is taken from the part of the text before the break.
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 0), Bare(kSpace));
    EXPECT_EQ(ReadWholeFile(path_ + ".bad"), text);
    // The next change saves a fresh file; the user's broken one stays beside it.
    ASSERT_TRUE(SaveKeymap(""));
    EXPECT_EQ(ReadWholeFile(path_ + ".bad"), text);
}

TEST_F(KeymapProfile, AFileThatStopsPartWayIsKeptAndNotRewritten) {
    const std::string text = R"({"1": {"key": 546}, "2": {"key": "A"}, "3": {"key": 547}})";
    const std::string log = StartWith(text);
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 1).key, 546);
    // Command 3 comes after the member that stopped the reading, so it keeps its built-in chord,
    // while command 1 was read before it and keeps the file's.
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 3), BindingOf(DefaultPrimaryBindings(), 3));
    EXPECT_EQ(ReadWholeFile(path_), text) << "a version-1 file that stopped is not rewritten";
    EXPECT_EQ(ReadWholeFile(path_ + ".bad"), text);
    EXPECT_NE(log.find("[Keymap] keymap.json stops at a member of the wrong type"), std::string::npos) << log;
}

TEST_F(KeymapProfile, AnImportReplacesTheUserKeymapOnlyWhenReadWhole) {
    StartWith(R"({"version": 5, "0": {"key": 564, "ctrl": true}})");
    const std::string mine = ReadWholeFile(path_);
    const std::string other = (dir_ / "other.json").string();
    std::string why;
    // The first text does not parse. The second does, and its valid "0" is read before the bad
    // "1", so the import must not touch the live maps until the whole file has been read.
    for (const char* text : {"{broken", R"({"version": 5, "0": {"key": 546}, "1": 7})"}) {
        WriteWholeFile(other, text);
        EXPECT_FALSE(ImportKeymap(other, why)) << text;
        // `rfind` with position 0 matches only at the start of the string, so this checks how the
        // reason begins and leaves the detail in parentheses open.
        EXPECT_EQ(why.rfind("the file is not a whole keymap (", 0), 0u) << why;
        EXPECT_EQ(BindingOf(PrimaryKeymap(), 0), (KeyBinding{kS, true, false, false}));
        EXPECT_EQ(ReadWholeFile(path_), mine);
    }
    EXPECT_FALSE(ImportKeymap((dir_ / "missing.json").string(), why));
    EXPECT_EQ(ReadWholeFile(path_), mine);

    WriteWholeFile(other, R"({"version": 5, "0": {"key": 546}})");
    ASSERT_TRUE(ImportKeymap(other, why));
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 0), Bare(546));
    // Command 61 was unbound while command 0 held Ctrl+S. The import starts from the defaults, not
    // from the current maps, so once command 0 moves to 546 the default of 61 returns.
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 61), (KeyBinding{kS, true, false, false})) << "imported from the defaults";
    // A successful import is also saved to the profile, so it lasts beyond this session.
    EXPECT_EQ(nlohmann::json::parse(ReadWholeFile(path_))["0"]["key"], 546);
}

TEST_F(KeymapProfile, SavingWritesEveryCommandWithBothChords) {
    ASSERT_TRUE(ResetKeymapToDefaults());
    const std::string text = ReadWholeFile(path_);
    const nlohmann::json written = nlohmann::json::parse(text);
    // 111 commands and the "version" member. Each command's entry has eight members: a key and
    // three modifiers for each of its two chords, written even when unbound.
    EXPECT_EQ(written.size(), 112u);
    for (const auto& [name, entry] : written.items())
        if (name != "version") EXPECT_EQ(entry.size(), 8u) << name;
    EXPECT_EQ(written["5"]["key2"], kEsc);
    EXPECT_NE(text.find("\n    \"0\": {\n        \""), std::string::npos);
    // Saving does not create the folders on the way; it reports failure instead.
    EXPECT_FALSE(SaveKeymap((dir_ / "no" / "such" / "folder.json").string()));
}

TEST(CommandTable, EveryIdHasItsNameAndNoOtherDoes) {
    // 111 distinct ids running from 0 to 110 leave no gap, so a new command has to take the next
    // number and these counts must follow.
    EXPECT_EQ(KeyCommandNames().size(), 111u);
    EXPECT_EQ(KeyCommandNames().begin()->first, 0);
    EXPECT_EQ(KeyCommandNames().rbegin()->first, 110);
    EXPECT_EQ(CommandName(7), "Toggle Media & Session Panel");
    EXPECT_EQ(CommandName(60), "Load .cube LUT...");
    EXPECT_EQ(CommandName(104), "Dictation: Push to Talk (hold)");
    EXPECT_EQ(CommandName(110), "Paint: Show / Hide the Drawings");
    // An unknown id gives an empty name, so no real command may have one; the loop below checks
    // that.
    EXPECT_EQ(CommandName(111), "");
    for (const auto& [id, name] : KeyCommandNames()) EXPECT_FALSE(name.empty()) << id;
}

}  // namespace
