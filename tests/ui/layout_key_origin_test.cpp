// The key test of chords on layouts other than US: letters follow the
// character a key types, digits stay on their row.
#include <gtest/gtest.h>

#include <set>

#include "ui/keyboard_layout.h"
#include "ui/keyboard_layout_xkb.h"
#include "ui/layout_key_origin.h"

namespace {

// Origins learnt from a press of every key of the layout, as the key callback learns them.
LayoutKeyOrigins LearnAll(const KeyboardLayout& layout) {
    LayoutKeyOrigins origins;
    for (const int32_t physical : LayoutDependentKeys())
        if (layout.keys.contains(physical))
            origins.Record(physical, KeyFromChar(physical, layout.keys.at(physical).plain));
    return origins;
}

std::function<bool(int32_t)> Down(std::set<int32_t> keys) {
    return [keys](int32_t physical) { return keys.contains(physical); };
}

// The key callback learns a press before the interface's frame sees it.
LayoutKeyOrigins& Press(LayoutKeyOrigins& origins, const KeyboardLayout& layout, int32_t physical) {
    origins.Record(physical, KeyFromChar(physical, layout.keys.at(physical).plain));
    return origins;
}

TEST(LayoutKeyOrigin, OnFrenchLettersFollowTheirCharactersAndDigitsTheirRow) {
    const KeyboardLayout layout = *detail::XkbLayoutFromNamesForTest("fr");
    LayoutKeyOrigins french = LearnAll(layout);
    const int32_t four = kKey0 + 4, two = kKey0 + 2, q = kKeyA + 16, a = kKeyA;
    // The 4 key types ': it fires a chord on 4, not one on the apostrophe.
    EXPECT_TRUE(Press(french, layout, four).IsLayoutKeyPressed(four, Down({four})));
    EXPECT_FALSE(french.IsLayoutKeyPressed(kKeyApostrophe, Down({four})));
    // The ù key, in the US apostrophe position, is the apostrophe's key again once pressed.
    EXPECT_TRUE(Press(french, layout, kKeyApostrophe).IsLayoutKeyPressed(kKeyApostrophe, Down({kKeyApostrophe})));
    // The 2 key types é, no key code of its own: it is 2.
    EXPECT_TRUE(Press(french, layout, two).IsLayoutKeyPressed(two, Down({two})));
    // The key at the US Q position types a.
    EXPECT_TRUE(Press(french, layout, q).IsLayoutKeyPressed(a, Down({q})));
    EXPECT_FALSE(french.IsLayoutKeyPressed(q, Down({q})));
    EXPECT_FALSE(Press(french, layout, a).IsLayoutKeyPressed(a, Down({a})));
    // Keys outside the layout's reach go by their own code.
    EXPECT_TRUE(french.IsLayoutKeyPressed(kKeyF1, Down({kKeyF1})));
}

TEST(LayoutKeyOrigin, OnUsEveryKeyIsItself) {
    const LayoutKeyOrigins us = LearnAll(*detail::XkbLayoutFromNamesForTest("us"));
    for (const int32_t key : LayoutDependentKeys()) {
        if (key == kKeyOem102) continue;
        EXPECT_EQ(us.ReportedOf(key), key);
        EXPECT_TRUE(us.IsLayoutKeyPressed(key, Down({key}))) << key;
    }
    // Nothing learnt yet: the interface's report counts unchanged.
    EXPECT_TRUE(LayoutKeyOrigins{}.IsLayoutKeyPressed(kKeyApostrophe, Down({kKeyApostrophe})));
}

}  // namespace
