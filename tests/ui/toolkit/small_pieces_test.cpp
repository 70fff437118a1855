/*
 * Checks small helpers that need no ImGui frame: packed colour multiplication, path normalising,
 * hex and SHA-256 output, and the listing of windows in a dock tree. Each test calls its helper
 * directly and compares exact results, with the edge cases among the inputs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/docked_window_names.h"
#include "ui/toolkit/hex_digest.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/path_compare.h"

namespace {

TEST(PackedColourMath, MultipliesEachChannelWithRounding) {
    struct Case {
        uint32_t a, b, want;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 0x12345678u, 0x12345678u},  // white leaves the other colour unchanged
        {0x80808080u, 0x80808080u, 0x40404040u},  // (128 x 128 + 127) / 255 = 64
        {0x00000000u, 0xFFFFFFFFu, 0x00000000u},
        {0xFF000000u, 0x80FFFFFFu, 0x80000000u},  // alpha is a channel like the others
        {0x000000FFu, 0x00000001u, 0x00000001u},
        {0x00000003u, 0x00000055u, 0x00000001u},  // 255 + 127 = 382, /255 = 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MultiplyPackedColors(c.a, c.b), c.want) << std::hex << c.a << " " << c.b;
        // The order of the two colours must not change the product.
        EXPECT_EQ(MultiplyPackedColors(c.b, c.a), c.want);
    }
}

// Dropping trailing slashes stops at a single character, so the root stays "/" instead of becoming
// empty. The doubled backslash at the end of the drive path shows that a run of slashes is
// dropped, not just one.
TEST(PathCompare, SlashesAreUnifiedAndTrailingOnesDropped) {
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/"},
        {"\\", "/"},
        {"//", "/"},
        {"C:\\shots\\sq010\\\\", "C:/shots/sq010"},
        {"/mnt/shows/", "/mnt/shows"},
        {"relative/path", "relative/path"},
        {"", ""},
        {"a\\b/c", "a/b/c"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(NormalisePathForCompare(path), want) << path;
}

// Small bytes keep their leading zero, so 0x0F becomes "0f" and the text is twice as long as the
// input. A null pointer gives an empty string even with a length of 4.
TEST(HexDigest, HexLowerWritesTwoDigitsPerByte) {
    const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(HexLower(bytes, 4), "000fa5ff");
    EXPECT_EQ(HexLower(bytes, 0), "");
    EXPECT_EQ(HexLower(nullptr, 4), "");
}

// Feeding "a" and then "bc" must give the digest of "abc", since piece boundaries do not count.
// Finishing closes the stream: a second finish gives an empty string and further updates are
// refused.
TEST(HexDigest, StreamGivesTheDigestOnce) {
    Sha256Stream stream;
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_TRUE(stream.Update("a", 1));
    EXPECT_TRUE(stream.Update("bc", 2));
    EXPECT_EQ(stream.FinishHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.FinishHex(), "");
    EXPECT_FALSE(stream.Update("x", 1));

    Sha256Stream empty;
    // Finishing without any update is valid and gives the digest of zero bytes.
    EXPECT_EQ(empty.FinishHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Nodes point to their children without owning them, so the children are declared first. The walk
// goes root, left, deep, right, right_second; the right node has no windows and no first child,
// yet its second child must still be reached.
TEST(DockedWindowNames, WalksOwnWindowsThenFirstThenSecondChild) {
    DockNodeWindows deep{{"Scopes"}, nullptr, nullptr};
    DockNodeWindows left{{"Playlist", "Notes"}, &deep, nullptr};
    DockNodeWindows right_second{{"Inspector"}, nullptr, nullptr};
    DockNodeWindows right{{}, nullptr, &right_second};
    DockNodeWindows root{{"Viewer"}, &left, &right};

    std::string out;
    ListDockedWindowNames(&root, out);
    EXPECT_EQ(out, "'Viewer', 'Playlist', 'Notes', 'Scopes', 'Inspector'");

    // Names are added to the text already there, with a separator before the first. The callback
    // changes the name inside the quotes, so "Scopes" becomes 'Sco'.
    std::string appended = "'Timeline'";
    ListDockedWindowNames(&deep, appended, [](std::string_view name) { return std::string(name.substr(0, 3)); });
    EXPECT_EQ(appended, "'Timeline', 'Sco'");

    // Neither a null root nor a node without windows may add anything, not even a separator.
    std::string none;
    ListDockedWindowNames(nullptr, none);
    const DockNodeWindows empty_node;
    ListDockedWindowNames(&empty_node, none);
    EXPECT_EQ(none, "");
}

}  // namespace
