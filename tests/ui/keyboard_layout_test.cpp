// Keyboard layouts: the reference tables, the layouts XKB compiles from the
// system's data (no X server), and the labels shortcuts read with them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "ui/keyboard_layout.h"
#include "ui/keyboard_layout_xkb.h"

namespace {

constexpr int32_t kKeyZ = kKeyA + 25;
constexpr int32_t kKeyW = kKeyA + 22;
constexpr int32_t kKeyY = kKeyA + 24;
constexpr int32_t kKeyQ = kKeyA + 16;

TEST(KeyboardLayoutXkb, XkbDataTypesWhatTheReferenceTablesSay) {
    struct Case {
        const char* xkb;
        ReferenceLayoutKind kind;
        const char* name;
        const char* keypad_decimal;
    };
    const Case cases[] = {{"fr", ReferenceLayoutKind::French, "French", "."},
                          {"de", ReferenceLayoutKind::German, "German", ","},
                          {"gb", ReferenceLayoutKind::UnitedKingdom, "English (UK)", "."},
                          {"us", ReferenceLayoutKind::Us, "English (US)", "."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xkb);
        const std::optional<KeyboardLayout> xkb = detail::XkbLayoutFromNamesForTest(c.xkb);
        ASSERT_TRUE(xkb.has_value());
        EXPECT_EQ(xkb->name, c.name);
        EXPECT_EQ(xkb->source, "XKB");
        EXPECT_EQ(xkb->keypad_decimal, c.keypad_decimal);
        if (c.kind != ReferenceLayoutKind::Us) EXPECT_TRUE(xkb->has_alt_gr);
        const KeyboardLayout table = ReferenceLayout(c.kind);
        for (const int32_t key : LayoutDependentKeys()) {
            // XKB's US layout on a 105-key keyboard types < and > on the ISO key; the table says \ and |.
            if (c.kind == ReferenceLayoutKind::Us && key == kKeyOem102) continue;
            const KeyCaps& got = xkb->keys.at(key);
            const KeyCaps& want = table.keys.at(key);
            EXPECT_EQ(got.plain, want.plain) << key;
            EXPECT_EQ(got.dead_plain, want.dead_plain) << key;
            EXPECT_EQ(got.dead_shifted, want.dead_shifted) << key;
            // XKB's French layout types ~ with Shift on the ² key; the reference table has nothing there.
            if (c.kind != ReferenceLayoutKind::French || key != kKeyGraveAccent)
                EXPECT_EQ(got.shifted, want.shifted) << key;
        }
    }
}

TEST(KeyboardLayoutXkb, ShortcutsReadAsEachKeyboardIsPrinted) {
    const KeyboardLayout french = *detail::XkbLayoutFromNamesForTest("fr");
    const KeyboardLayout german = *detail::XkbLayoutFromNamesForTest("de");
    const KeyboardLayout british = *detail::XkbLayoutFromNamesForTest("gb");
    // W types w at the US Z position in French; Z types z at the US Y position in German.
    EXPECT_EQ(LayoutKeysFor(french, kKeyW), std::vector<int32_t>{kKeyZ});
    EXPECT_EQ(KeyLabelOnLayout(french, kKeyW), "W");
    EXPECT_EQ(LayoutKeysFor(german, kKeyZ), std::vector<int32_t>{kKeyY});
    EXPECT_EQ(KeyLabelOnLayout(german, kKeyZ), "Z");
    EXPECT_EQ(LayoutKeysFor(french, kKeyA), std::vector<int32_t>{kKeyQ});
    for (int32_t digit = 0; digit <= 9; ++digit)
        EXPECT_EQ(KeyLabelOnLayout(french, kKey0 + digit), std::to_string(digit));
    EXPECT_EQ(KeyLabelOnLayout(german, kKeyLeftBracket), "Ü") << "the key in the [ position types ü";
    EXPECT_EQ(PhysicalKeyLabel(french, kKeyApostrophe), "ù") << "its Shift types %, not a capital";
    // Backslash is the ISO key's, which types it, not the key in the US position, which types #.
    EXPECT_EQ(LayoutKeysFor(british, kKeyBackslash), (std::vector<int32_t>{kKeyBackslash, kKeyOem102}));
    EXPECT_EQ(KeyLabelOnLayout(british, kKeyBackslash), "\\");
    EXPECT_EQ(KeyLabelOnLayout(german, kKeyF1 + 10), "F11");
    EXPECT_EQ(KeyLabelOnLayout(german, kKeyTab + 1), "Left") << "menus show the key cap's word, not LeftArrow";
    EXPECT_EQ(KeyLabelOnLayout(german, kKeyTab + 4), "Down");
    EXPECT_TRUE(IsIsoLayout(french));
    EXPECT_TRUE(IsIsoLayout(british));
    EXPECT_FALSE(IsIsoLayout(*detail::XkbLayoutFromNamesForTest("us")));
    EXPECT_FALSE(detail::XkbLayoutFromNamesForTest("no-such-layout").has_value());
}

TEST(KeyboardLayout, NamesAndCharacters) {
    const std::pair<const char*, std::optional<ReferenceLayoutKind>> names[] = {
        {"AZERTY", ReferenceLayoutKind::French},
        {"de-DE", ReferenceLayoutKind::German},
        {"gb", ReferenceLayoutKind::UnitedKingdom},
        {"qwerty", ReferenceLayoutKind::Us},
        {"dvorak", std::nullopt}};
    for (const auto& [text, kind] : names) EXPECT_EQ(ParseLayoutName(text), kind) << text;
    EXPECT_EQ(KeyFromChar(0, "a"), kKeyA);
    EXPECT_EQ(KeyFromChar(0, "'"), kKeyApostrophe);
    EXPECT_EQ(KeyFromChar(7, "é"), 7);
    EXPECT_EQ(KeyFromChar(7, "*"), 7);
    EXPECT_EQ(ReferenceLayout(ReferenceLayoutKind::German).keypad_decimal, ",");
}

TEST(KeyboardLayout, TheEnvironmentChoosesAReferenceLayout) {
    const KeyboardLayout chosen = ChooseKeyboardLayout("AZERTY");
    EXPECT_EQ(chosen.name, "French (AZERTY)");
    EXPECT_EQ(chosen.source, "reference table, DOVRANE_KEYBOARD_LAYOUT");
    EXPECT_EQ(LayoutKeysFor(chosen, kKeyW), std::vector<int32_t>{kKeyZ});
    EXPECT_NE(ChooseKeyboardLayout("dvorak").source, "reference table, DOVRANE_KEYBOARD_LAYOUT");
}

}  // namespace
