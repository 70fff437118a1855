/*
 * Holds the process's two mutable key maps and builds the constant default tables they can be
 * compared with or filled from. The process maps start empty, and nothing here copies the defaults
 * into them. Each default table is built on its first use and then kept; the version 1 table is
 * derived from the primary defaults, so a change to a default for commands 0 to 63 also changes it
 * unless it is overridden there. Lookups treat a missing entry and an unbound one alike.
 */
#include "platform/main_thread.h"
#include "ui/keymap.h"

#include <initializer_list>

namespace {

// The last id is inclusive: BuildPrimary makes 111 entries, 0 to 110. A command added beyond it
// needs this raised, or it gets no unbound entry by default.
constexpr int32_t kLastCommand = 110;

// Key codes of the interface library's named keys.
enum : int {
    kLeft = 513,
    kRight = 514,
    kUp = 515,
    kDown = 516,
    kPageUp = 517,
    kPageDown = 518,
    kHome = 519,
    kSpace = 524,
    kEscape = 526,
    kDigit0 = 536,
    kA = 546,
    kF1 = 572,
    kBackslash = 604,
    kLeftBracket = 603,
    kRightBracket = 605,
    kKeypad0 = 612,
};

// Takes capitals 'A' to 'Z' and relies on the key codes running in alphabetical order: 'T' gives
// 546 + 19 = 565.
constexpr int LetterKey(char c) { return kA + (c - 'A'); }
constexpr int DigitKey(int d) { return kDigit0 + d; }
// Function keys count from one, hence the - 1: F11 is 572 + 10 = 582.
constexpr int Function(int n) { return kF1 + n - 1; }

struct DefaultChord {
    int32_t command;
    KeyBinding chord;
};

// The positional fields after the key are Ctrl, Shift and Alt, in that order; these helpers keep
// the tables below from having to spell them out.
KeyBinding Bare(int key) { return KeyBinding{key, false, false, false}; }
KeyBinding Ctrl(int key) { return KeyBinding{key, true, false, false}; }
KeyBinding Shift(int key) { return KeyBinding{key, false, true, false}; }
KeyBinding Alt(int key) { return KeyBinding{key, false, false, true}; }
KeyBinding CtrlShift(int key) { return KeyBinding{key, true, true, false}; }

// The chords in this table are all different, none of them appears in the secondary table, and
// none is the quit chord. Keep it so when adding one: a chord held twice is ambiguous, and a
// command on Ctrl+Q would make ChordHeldByCommand report it as taken.
Keymap BuildPrimary() {
    Keymap keymap;
    // Every id gets an unbound entry first, so that commands missing from the list below, such as
    // 16 or 105, are still present. BuildFirstVersion depends on this, since its at() throws for a
    // missing id.
    for (int32_t id = 0; id <= kLastCommand; ++id) keymap[id] = KeyBinding{};
    const std::initializer_list<DefaultChord> chords = {
        {0, Bare(kSpace)},
        {1, Bare(kRight)},
        {2, Bare(kLeft)},
        {3, Bare(kLeftBracket)},
        {4, Bare(kRightBracket)},
        {5, Bare(Function(11))},
        {6, Bare(LetterKey('T'))},
        {7, Bare(Function(3))},
        {8, Bare(Function(1))},
        {9, Bare(LetterKey('P'))},
        {10, Bare(kHome)},
        {11, Bare(LetterKey('C'))},
        {12, Bare(LetterKey('R'))},
        {13, Bare(LetterKey('G'))},
        {14, Bare(LetterKey('B'))},
        {15, Bare(LetterKey('A'))},
        {17, Bare(Function(4))},
        {21, Bare(Function(5))},
        {23, Bare(Function(2))},
        {28, Bare(LetterKey('E'))},
        {29, Bare(LetterKey('Y'))},
        {31, Shift(LetterKey('E'))},
        {32, Bare(LetterKey('W'))},
        {33, Shift(LetterKey('W'))},
        {34, Shift(LetterKey('Y'))},
        {35, Shift(LetterKey('R'))},
        {36, Shift(LetterKey('T'))},
        {37, Shift(LetterKey('U'))},
        {38, Shift(LetterKey('Q'))},
        {39, Bare(kPageUp)},
        {40, Bare(LetterKey('J'))},
        {41, Bare(kPageDown)},
        {42, Ctrl(LetterKey('L'))},
        {43, Bare(LetterKey('M'))},
        {44, Alt(LetterKey('F'))},
        {46, Ctrl(LetterKey('Z'))},
        {47, Ctrl(LetterKey('Y'))},
        {48, Shift(kHome)},
        {61, Ctrl(LetterKey('S'))},
        {62, Shift(LetterKey('K'))},
        {63, Shift(LetterKey('B'))},
        {64, Bare(kBackslash)},
        {65, Shift(LetterKey('L'))},
        {66, Bare(LetterKey('F'))},
        {67, Bare(LetterKey('X'))},
        {68, Shift(LetterKey('X'))},
        {69, Shift(LetterKey('I'))},
        {70, Shift(LetterKey('O'))},
        {71, Shift(DigitKey(1))},
        {72, Shift(DigitKey(2))},
        {73, Shift(DigitKey(3))},
        {74, Bare(LetterKey('S'))},
        {75, Bare(kDown)},
        {76, Bare(kUp)},
        {77, Alt(DigitKey(1))},
        {78, Alt(DigitKey(2))},
        {79, Bare(DigitKey(4))},
        {80, Bare(LetterKey('L'))},
        {81, Bare(LetterKey('K'))},
        {82, CtrlShift(LetterKey('C'))},
        {83, CtrlShift(LetterKey('E'))},
        {84, Ctrl(LetterKey('C'))},
        {85, Ctrl(LetterKey('V'))},
        {86, CtrlShift(LetterKey('P'))},
        {87, CtrlShift(LetterKey('F'))},
        {88, CtrlShift(LetterKey('X'))},
        {89, Ctrl(LetterKey('O'))},
        {90, CtrlShift(LetterKey('L'))},
        {91, Bare(DigitKey(1))},
        {92, Bare(DigitKey(2))},
        {93, Bare(DigitKey(3))},
        {94, CtrlShift(LetterKey('M'))},
        {95, Shift(DigitKey(4))},
        {96, Alt(LetterKey('L'))},
        {97, CtrlShift(kSpace)},
        {98, Shift(Function(11))},
        {99, Ctrl(LetterKey('A'))},
        {100, Alt(kLeft)},
        {101, Alt(kRight)},
        {102, Alt(kUp)},
        {103, Alt(kDown)},
        {104, Bare(LetterKey('D'))},
    };
    // This must follow the fill above, which would otherwise wipe the chords. If a command were
    // listed twice, the later line would win.
    for (const DefaultChord& entry : chords) keymap[entry.command] = entry.chord;
    return keymap;
}

// Commands left out here have no entry, unlike in the primary table, so read it through BindingOf
// rather than at().
Keymap BuildSecondary() {
    return Keymap{
        {3, Bare(LetterKey('I'))}, {4, Bare(LetterKey('O'))}, {5, Bare(kEscape)},
        {91, Bare(kKeypad0 + 1)},  {92, Bare(kKeypad0 + 2)},  {93, Bare(kKeypad0 + 3)},
    };
}

Keymap BuildFirstVersion() {
    Keymap keymap;
    // Starts from today's primary defaults and then puts back the chords that differed. Command
    // 44, for instance, is Alt+F in the defaults but plain F here; F now belongs to command 66,
    // which lies outside this table.
    for (int32_t id = 0; id <= 63; ++id) keymap[id] = DefaultPrimaryBindings().at(id);
    keymap[3] = Bare(LetterKey('I'));
    keymap[4] = Bare(LetterKey('O'));
    keymap[5] = Bare(kEscape);
    keymap[44] = Bare(LetterKey('F'));
    keymap[48] = KeyBinding{};
    keymap[62] = KeyBinding{};
    keymap[63] = KeyBinding{};
    return keymap;
}

}  // namespace

KeyBinding QuitChord() { return KeyBinding{LetterKey('Q'), true, false, false}; }

// Compares the whole chord, modifiers included, so Ctrl+Shift+Q does not count as Ctrl+Q. An
// unbound chord would match any unbound entry, so pass one with a key.
bool ChordHeldByCommand(const KeyBinding& chord) {
    for (const Keymap* keymap : {&PrimaryKeymap(), &SecondaryKeymap()})
        for (const auto& [command, binding] : *keymap)
            if (binding == chord) return true;
    return false;
}

// Callers share this one map through the reference, so an edit is seen by all of them at once.
Keymap& PrimaryKeymap() {
    static Keymap keymap;
    DOVRANE_MAIN_THREAD_STATIC(keymap);
    return keymap;
}

Keymap& SecondaryKeymap() {
    static Keymap keymap;
    DOVRANE_MAIN_THREAD_STATIC(keymap);
    return keymap;
}

const Keymap& DefaultPrimaryBindings() {
    static const Keymap keymap = BuildPrimary();
    return keymap;
}

const Keymap& DefaultSecondaryBindings() {
    static const Keymap keymap = BuildSecondary();
    return keymap;
}

const Keymap& FirstVersionBindings() {
    static const Keymap keymap = BuildFirstVersion();
    return keymap;
}

// Uses find rather than operator[], so that looking up a command never adds an entry to the map.
KeyBinding BindingOf(const Keymap& keymap, int32_t command) {
    const auto found = keymap.find(command);
    return found == keymap.end() ? KeyBinding{} : found->second;
}
