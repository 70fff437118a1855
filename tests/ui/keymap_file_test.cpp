// Reading keymap files into the two key maps.
#include "ui/keymap_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/keymap.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::WriteWholeFile;

// The two key maps are shared by the whole process, so each test starts from one known entry and
// empties them afterwards. Command 5 gets a different key in each map, which lets a test tell a
// kept binding from an overwritten one.
class KeymapFile : public ::testing::Test {
protected:
    testsupport::TempDir folder;
    std::string path = (folder / "keymap.json").string();

    void SetUp() override {
        PrimaryKeymap() = {{5, KeyBinding{526, false, false, false}}};
        SecondaryKeymap() = {{5, KeyBinding{583, false, false, false}}};
    }
    void TearDown() override {
        PrimaryKeymap().clear();
        SecondaryKeymap().clear();
    }
};

TEST_F(KeymapFile, ReadsChordsOfListedCommands) {
    WriteWholeFile(path, R"({"version": 5,
        "5": {"key": 583, "shift": true},
        "07": {"key": 546, "alt": true, "key2": 547, "ctrl2": true, "shift2": true, "alt2": true},
        "110": {"key": 631},
        "111": {"key": 546},
        "x1": {"key": 546}})");
    // With false the maps are not reset first, so entries the file does not mention stay.
    LoadKeymap(path, false);
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 5), (KeyBinding{583, false, true, false}));
    EXPECT_EQ(BindingOf(SecondaryKeymap(), 5), (KeyBinding{583, false, false, false})) << "no key2: kept";
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 7), (KeyBinding{546, false, false, true}));
    EXPECT_EQ(BindingOf(SecondaryKeymap(), 7), (KeyBinding{547, true, true, true}));
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 110), (KeyBinding{631, false, false, false}));
    // The three are 5, 7 (written "07") and 110. "111" is past the last command and "x1" is not a
    // number, so neither adds an entry.
    EXPECT_EQ(PrimaryKeymap().size(), 3u);
}

TEST_F(KeymapFile, UnbindableKeysBecomeUnbound) {
    // 631 is accepted in the test above, so 632 lies just past the last bindable key; 511 is too
    // low.
    WriteWholeFile(path, R"({"1": {"key": 511, "ctrl": true, "key2": 632}})");
    LoadKeymap(path, false);
    // Only the key is zeroed and Ctrl stays set, so this binding differs from `KeyBinding{}`. Test
    // for `key == 0` to find out whether a command is unbound.
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 1), (KeyBinding{0, true, false, false}));
    EXPECT_EQ(BindingOf(SecondaryKeymap(), 1), KeyBinding{});
}

TEST_F(KeymapFile, BrokenFilesLeaveTheMapsAsTheyWere) {
    // In the last text the entry for command 5 is well formed and sorts before "version", yet it
    // must not be applied: the version has to be checked before any command is read.
    for (const char* text : {"", "not json", "[1, 2]", R"({"version": "5", "5": {"key": 546}})"}) {
        SCOPED_TRACE(text);
        WriteWholeFile(path, text);
        LoadKeymap(path, false);
        EXPECT_EQ(BindingOf(PrimaryKeymap(), 5), (KeyBinding{526, false, false, false}));
    }
    LoadKeymap((folder / "missing.json").string(), false);
    EXPECT_EQ(PrimaryKeymap().size(), 1u);
}

TEST_F(KeymapFile, WrongTypeStopsTheReadingThere) {
    // nlohmann's object keeps its members sorted: "1" is read before "2" and "3".
    WriteWholeFile(path, R"({"1": {"key": 546}, "2": {"key": "A"}, "3": {"key": 547}})");
    // What was read before the wrong type stays in the map. Command 2 does not get even an empty
    // entry.
    LoadKeymap(path, false);
    EXPECT_EQ(BindingOf(PrimaryKeymap(), 1).key, 546);
    EXPECT_EQ(PrimaryKeymap().count(2), 0u);
    EXPECT_EQ(PrimaryKeymap().count(3), 0u);
}

TEST_F(KeymapFile, ResetFirstStartsFromTheBuiltInChords) {
    // The file does not exist, so what the maps hold afterwards comes from the reset alone.
    LoadKeymap((folder / "missing.json").string(), true);
    EXPECT_EQ(PrimaryKeymap().size(), 111u) << "every command is listed, bound or not";
    struct Case {
        int32_t command;
        KeyBinding primary;
        KeyBinding secondary;
    };
    for (const Case& c : {
             Case{0, {524}, {}},                       // Play/Pause: Space
             Case{1, {514}, {}},                       // Next Frame: RightArrow
             Case{3, {603}, {554}},                    // Set In Point: [ and I
             Case{5, {582}, {526}},                    // Toggle Fullscreen: F11 and Escape
             Case{42, {557, true, false, false}, {}},  // Toggle Loop Playback: Ctrl+L
             Case{82, {548, true, true, false}, {}},   // Toggle Console Window: Ctrl+Shift+C
             Case{93, {539}, {615}},                   // Mark Approved: 3 and Keypad3
             Case{96, {557, false, false, true}, {}},  // Loop Ping-Pong: Alt+L
             Case{16, {}, {}},                         // unbound by default
         }) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(BindingOf(PrimaryKeymap(), c.command), c.primary);
        EXPECT_EQ(BindingOf(SecondaryKeymap(), c.command), c.secondary);
    }
    // A chord fires one command only: no two bound default chords are equal.
    std::vector<KeyBinding> bound;
    // Unbound commands are listed too, and their empty bindings would all equal each other, so
    // they are left out of the comparison.
    for (const Keymap* keymap : {&PrimaryKeymap(), &SecondaryKeymap()})
        for (const auto& [id, chord] : *keymap)
            if (chord.key != 0) bound.push_back(chord);
    // The exact count keeps the pairwise check from passing on an empty or short list. It has to
    // change whenever a default chord is added or removed.
    EXPECT_EQ(bound.size(), 82u + 6u);
    for (std::size_t i = 0; i < bound.size(); ++i)
        for (std::size_t j = i + 1; j < bound.size(); ++j)
            EXPECT_FALSE(bound[i] == bound[j]) << "key " << bound[i].key << " is bound twice";
}

}  // namespace
