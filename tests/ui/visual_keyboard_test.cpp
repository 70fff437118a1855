// The drawn keyboard's geometry for ISO and ANSI, the bindings a key holds
// and the F13-F24 row rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/keyboard_layout.h"
#include "ui/visual_keyboard.h"

namespace {

constexpr int32_t kEnterKey = 525, kLeftShiftKey = 528, kRightArrowKey = 514;

// Returns null for a key that is not drawn. The pointer leads into the vector passed in, so that
// vector must outlive it and stay unchanged.
const KeyboardKeyRect* Find(const std::vector<KeyboardKeyRect>& keys, int32_t key) {
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const KeyboardKeyRect& k) { return k.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

// Positions and sizes are in key units, not pixels. Both layouts must fill the same rows, so a key
// that is narrower in one makes room for another key there.
TEST(VisualKeyboardGeometry, IsoHasTheLShapedEnterAndTheExtraKeyAnsiHasNeither) {
    const auto iso = BuildKeyboardGeometry(true, false);
    const auto ansi = BuildKeyboardGeometry(false, false);
    const KeyboardKeyRect* iso_enter = Find(iso, kEnterKey);
    ASSERT_NE(iso_enter, nullptr);
    EXPECT_TRUE(iso_enter->l_shape);
    EXPECT_FLOAT_EQ(iso_enter->x, 13.5f);
    EXPECT_FLOAT_EQ(iso_enter->y, 2.25f);  // the Q row, moved up one unit without the top row
    // Two units tall, it covers the Q row and the one below, while the ANSI Enter lies only in the
    // lower row at 3.25.
    EXPECT_FLOAT_EQ(iso_enter->h, 2.0f);
    // The lower part is narrower but ends at the same right edge: 13.75 + 1.25 = 15 and, for ANSI,
    // 12.75 + 2.25 = 15.
    EXPECT_FLOAT_EQ(iso_enter->lower_x, 13.75f);
    EXPECT_FLOAT_EQ(iso_enter->lower_w, 1.25f);
    ASSERT_NE(Find(iso, kKeyOem102), nullptr);
    // The extra key starts where the shortened left Shift ends, at 1.25, and with its own unit the
    // pair fills the 2.25 of the ANSI Shift.
    EXPECT_FLOAT_EQ(Find(iso, kKeyOem102)->x, 1.25f);
    EXPECT_FLOAT_EQ(Find(iso, kLeftShiftKey)->w, 1.25f);
    // In ISO the backslash sits beside the lower part of Enter, ending at 12.75 + 1 = 13.75; in
    // ANSI it closes the row above, at 13.5 + 1.5 = 15.
    EXPECT_FLOAT_EQ(Find(iso, kKeyBackslash)->x, 12.75f);
    EXPECT_FLOAT_EQ(Find(iso, kKeyBackslash)->w, 1.0f);

    const KeyboardKeyRect* ansi_enter = Find(ansi, kEnterKey);
    ASSERT_NE(ansi_enter, nullptr);
    EXPECT_FALSE(ansi_enter->l_shape);
    EXPECT_FLOAT_EQ(ansi_enter->w, 2.25f);
    EXPECT_FLOAT_EQ(ansi_enter->y, 3.25f);
    EXPECT_EQ(Find(ansi, kKeyOem102), nullptr);
    EXPECT_FLOAT_EQ(Find(ansi, kLeftShiftKey)->w, 2.25f);
    EXPECT_FLOAT_EQ(Find(ansi, kKeyBackslash)->x, 13.5f);
    EXPECT_FLOAT_EQ(Find(ansi, kKeyBackslash)->w, 1.5f);
    // The L-shaped Enter is a single entry, so only the extra key adds to the count.
    EXPECT_EQ(iso.size(), ansi.size() + 1);
}

TEST(VisualKeyboardGeometry, TheTopRowAddsTwelveShortKeysAndAUnitOfHeight) {
    const auto with = BuildKeyboardGeometry(false, true);
    const auto without = BuildKeyboardGeometry(false, false);
    EXPECT_EQ(with.size(), without.size() + 12);
    // Function keys are numbered on from F1, so F1 + 12 is F13, the first key of the added row.
    EXPECT_EQ(Find(without, kKeyF1 + 12), nullptr);
    const KeyboardKeyRect* f17 = Find(with, kKeyF1 + 16);
    ASSERT_NE(f17, nullptr);
    EXPECT_FLOAT_EQ(f17->x, 6.5f);
    EXPECT_FLOAT_EQ(f17->h, 0.8f);
    // The added row takes a whole unit even though its keys are 0.8 tall, and every row below
    // moves down by it.
    EXPECT_FLOAT_EQ(Find(with, kKeyEscape)->y, 1.0f);
    EXPECT_FLOAT_EQ(Find(without, kKeyEscape)->y, 0.0f);
    EXPECT_FLOAT_EQ(KeyboardGeometryHeight(true), 7.25f);
    EXPECT_FLOAT_EQ(KeyboardGeometryHeight(false), 6.25f);
    // Nothing passes the drawing's width or height.
    for (const auto& key : with) {
        EXPECT_LE(key.x + key.w, kKeyboardGeometryWidth) << key.key;
        EXPECT_LE(key.y + key.h, KeyboardGeometryHeight(true)) << key.key;
    }
}

TEST(VisualKeyboardBindings, FewerModifiersFirstThenCtrlShiftAlt) {
    // Relies on the letter keys having consecutive codes.
    const int32_t k = kKeyA + ('K' - 'A');
    // The flags after the key are Ctrl, Shift and Alt. Command 6 is on another key and must not
    // appear in the results.
    Keymap primary = {{1, {k, false, false, true}}, {2, {k, true, true, false}},   {3, {k, false, true, false}},
                      {4, {k, true, false, false}}, {5, {k, false, false, false}}, {6, {kKeyA, true, false, false}}};
    Keymap secondary = {{7, {k, false, false, false}}};
    const auto on_key = BindingsOnKey(primary, secondary, k);
    std::vector<int32_t> order;
    for (const auto& entry : on_key) order.push_back(entry.command);
    // No modifier comes first, with the primary map (5) before the secondary (7); then Ctrl (4),
    // Shift (3) and Alt (1); the two-modifier chord (2) is last.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 7, 4, 3, 1, 2}));
    EXPECT_TRUE(on_key[1].secondary);
    const auto others = BindingsOnKeyWithOtherModifiers(primary, secondary, KeyBinding{k, true, false, false});
    order.clear();
    for (const auto& entry : others) order.push_back(entry.command);
    // The same order, less command 4, whose chord is exactly the Ctrl + K passed in.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 7, 3, 1, 2}));
    EXPECT_TRUE(ChordMatches(primary[2], k, true, true, false));
    // Modifiers must match exactly: a Ctrl + Shift chord is not met by Ctrl alone.
    EXPECT_FALSE(ChordMatches(primary[2], k, true, false, false));
    EXPECT_FALSE(ChordMatches(KeyBinding{}, 0, false, false, false)) << "an unbound slot matches nothing";
}

TEST(VisualKeyboardTopRow, ShownByASettingAChordOnItOrAPendingChord) {
    // Bound, but to a key outside the row, so it must not bring the row up.
    const Keymap none = {{1, {kRightArrowKey, false, false, false}}};
    const Keymap on_f15 = {{1, {kKeyF1 + 14, false, false, false}}};
    EXPECT_FALSE(F13F24RowVisible(kF13F24RowAuto, 0, none, none));
    // The chord is in the secondary map here; a binding there counts for the automatic answer.
    EXPECT_TRUE(F13F24RowVisible(kF13F24RowAuto, 0, none, on_f15));
    // The hidden setting wins over a stored chord, but not over a pending one, as the F21 case
    // shows. A pending key of 0 means none.
    EXPECT_FALSE(F13F24RowVisible(kF13F24RowHidden, 0, on_f15, none));
    EXPECT_TRUE(F13F24RowVisible(kF13F24RowShown, 0, none, none));
    EXPECT_TRUE(F13F24RowVisible(kF13F24RowHidden, kKeyF1 + 20, none, none)) << "a pending chord on F21";
    // Ticking the box back to the automatic answer stores auto.
    EXPECT_EQ(F13F24RowSettingFor(true, true), kF13F24RowAuto);
    EXPECT_EQ(F13F24RowSettingFor(false, false), kF13F24RowAuto);
    EXPECT_EQ(F13F24RowSettingFor(true, false), kF13F24RowShown);
    EXPECT_EQ(F13F24RowSettingFor(false, true), kF13F24RowHidden);
    EXPECT_TRUE(IsModifierKey(527));
    EXPECT_TRUE(IsModifierKey(534));
    EXPECT_FALSE(IsModifierKey(535)) << "Menu is a key like any other";
}

}  // namespace
