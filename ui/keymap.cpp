#include "ui/keymap.h"

#include <initializer_list>

namespace {

constexpr int32_t kLastCommand = 110;

// Key codes of the interface library's named keys.
enum : int {
    kLeft = 513, kRight = 514, kUp = 515, kDown = 516, kPageUp = 517, kPageDown = 518, kHome = 519,
    kSpace = 524, kEscape = 526, kDigit0 = 536, kA = 546, kF1 = 572, kBackslash = 604,
    kLeftBracket = 603, kRightBracket = 605, kKeypad0 = 612,
};

constexpr int Letter(char c) { return kA + (c - 'A'); }
constexpr int Digit(int d) { return kDigit0 + d; }
constexpr int Function(int n) { return kF1 + n - 1; }

struct DefaultChord {
    int32_t command;
    KeyBinding chord;
};

KeyBinding Bare(int key) { return KeyBinding{key, false, false, false}; }
KeyBinding Ctrl(int key) { return KeyBinding{key, true, false, false}; }
KeyBinding Shift(int key) { return KeyBinding{key, false, true, false}; }
KeyBinding Alt(int key) { return KeyBinding{key, false, false, true}; }
KeyBinding CtrlShift(int key) { return KeyBinding{key, true, true, false}; }

Keymap BuildPrimary() {
    Keymap keymap;
    for (int32_t id = 0; id <= kLastCommand; ++id) keymap[id] = KeyBinding{};
    const std::initializer_list<DefaultChord> chords = {
        {0, Bare(kSpace)},         {1, Bare(kRight)},           {2, Bare(kLeft)},
        {3, Bare(kLeftBracket)},   {4, Bare(kRightBracket)},    {5, Bare(Function(11))},
        {6, Bare(Letter('T'))},    {7, Bare(Function(3))},      {8, Bare(Function(1))},
        {9, Bare(Letter('P'))},    {10, Bare(kHome)},           {11, Bare(Letter('C'))},
        {12, Bare(Letter('R'))},   {13, Bare(Letter('G'))},     {14, Bare(Letter('B'))},
        {15, Bare(Letter('A'))},   {17, Bare(Function(4))},     {21, Bare(Function(5))},
        {23, Bare(Function(2))},   {28, Bare(Letter('E'))},     {29, Bare(Letter('Y'))},
        {31, Shift(Letter('E'))},  {32, Bare(Letter('W'))},     {33, Shift(Letter('W'))},
        {34, Shift(Letter('Y'))},  {35, Shift(Letter('R'))},    {36, Shift(Letter('T'))},
        {37, Shift(Letter('U'))},  {38, Shift(Letter('Q'))},    {39, Bare(kPageUp)},
        {40, Bare(Letter('J'))},   {41, Bare(kPageDown)},       {42, Ctrl(Letter('L'))},
        {43, Bare(Letter('M'))},   {44, Alt(Letter('F'))},      {46, Ctrl(Letter('Z'))},
        {47, Ctrl(Letter('Y'))},   {48, Shift(kHome)},          {61, Ctrl(Letter('S'))},
        {62, Shift(Letter('K'))},  {63, Shift(Letter('B'))},    {64, Bare(kBackslash)},
        {65, Shift(Letter('L'))},  {66, Bare(Letter('F'))},     {67, Bare(Letter('X'))},
        {68, Shift(Letter('X'))},  {69, Shift(Letter('I'))},    {70, Shift(Letter('O'))},
        {71, Shift(Digit(1))},     {72, Shift(Digit(2))},       {73, Shift(Digit(3))},
        {74, Bare(Letter('S'))},   {75, Bare(kDown)},           {76, Bare(kUp)},
        {77, Alt(Digit(1))},       {78, Alt(Digit(2))},         {79, Bare(Digit(4))},
        {80, Bare(Letter('L'))},   {81, Bare(Letter('K'))},     {82, CtrlShift(Letter('C'))},
        {83, CtrlShift(Letter('E'))}, {84, Ctrl(Letter('C'))},  {85, Ctrl(Letter('V'))},
        {86, CtrlShift(Letter('P'))}, {87, CtrlShift(Letter('F'))}, {88, CtrlShift(Letter('X'))},
        {89, Ctrl(Letter('O'))},   {90, CtrlShift(Letter('L'))}, {91, Bare(Digit(1))},
        {92, Bare(Digit(2))},      {93, Bare(Digit(3))},        {94, CtrlShift(Letter('M'))},
        {95, Shift(Digit(4))},     {96, Alt(Letter('L'))},      {97, CtrlShift(kSpace)},
        {98, Shift(Function(11))}, {99, Ctrl(Letter('A'))},     {100, Alt(kLeft)},
        {101, Alt(kRight)},        {102, Alt(kUp)},             {103, Alt(kDown)},
        {104, Bare(Letter('D'))},
    };
    for (const DefaultChord& entry : chords) keymap[entry.command] = entry.chord;
    return keymap;
}

Keymap BuildSecondary() {
    return Keymap{
        {3, Bare(Letter('I'))},   {4, Bare(Letter('O'))},   {5, Bare(kEscape)},
        {91, Bare(kKeypad0 + 1)}, {92, Bare(kKeypad0 + 2)}, {93, Bare(kKeypad0 + 3)},
    };
}

Keymap BuildFirstVersion() {
    Keymap keymap;
    for (int32_t id = 0; id <= 63; ++id) keymap[id] = DefaultPrimaryBindings().at(id);
    keymap[3] = Bare(Letter('I'));
    keymap[4] = Bare(Letter('O'));
    keymap[5] = Bare(kEscape);
    keymap[44] = Bare(Letter('F'));
    keymap[48] = KeyBinding{};
    keymap[62] = KeyBinding{};
    keymap[63] = KeyBinding{};
    return keymap;
}

}  // namespace

Keymap& PrimaryKeymap() {
    static Keymap keymap;
    return keymap;
}

Keymap& SecondaryKeymap() {
    static Keymap keymap;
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

KeyBinding BindingOf(const Keymap& keymap, int32_t command) {
    const auto found = keymap.find(command);
    return found == keymap.end() ? KeyBinding{} : found->second;
}
