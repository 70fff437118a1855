/*
 * Exercises the functions that turn the JSON of a settings file into plain state values and write
 * such values back. Readers take the whole settings object, look up their own section and fall
 * back to default values where a piece is missing or malformed. Writers change their own section
 * of a JSON value the caller passes in, so several tests write twice into the same one to see old
 * content replaced. The remaining tests cover helpers that need no settings object, such as
 * trimming an identity or parsing a mode word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/interface_state_identity.h"
#include "settings/interface_state_panels.h"
#include "settings/interface_state_pinned_keys.h"
#include "settings/interface_state_words.h"

using nlohmann::json;

namespace {

// Appends the piece whole each time, so a two-byte character repeated 128 times gives 256 bytes; a
// count of zero gives an empty text.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

// ---- Folded sections ---------------------------------------------------------------

TEST(CacheInspectorFolds, KeepsOnlyTheTwoRememberedSections) {
    // "memory" is an unknown word and 7 is not a text. Both are skipped one by one, without
    // costing the list its valid "details".
    const CacheInspectorFolds folds =
        CacheInspectorFoldsFromJson(json{{"cache_inspector", {{"folded", {"details", "memory", 7}}}}});
    EXPECT_FALSE(folds.settings_folded);
    EXPECT_TRUE(folds.details_folded);

    json saved;
    CacheInspectorFoldsToJson(saved, folds);
    EXPECT_EQ(saved, json::parse(R"({"cache_inspector": {"folded": ["details"]}})"));
    // Writing default folds over the earlier list must leave an empty array; keeping the old
    // "details" would fold the section again on the next read.
    CacheInspectorFoldsToJson(saved, CacheInspectorFolds{});
    EXPECT_EQ(saved["cache_inspector"]["folded"], json::array());
}

TEST(ColorPanelFolds, SetsTheBitsOfKnownGroupsAndWritesThemInTableOrder) {
    // The bit positions come from the group table: "tone" is bit 1 and "curves_gamma" bit 3,
    // giving 2 + 8 = 10. "sharpen" and the capitalised "Tone" match no group and set nothing. The
    // file lists the gamma group first, yet the writer walks the bits upwards and puts "tone"
    // first.
    const json settings = {{"color_panel", {{"folded", {"curves_gamma", "tone", "sharpen", "Tone"}}}}};
    const ColorPanelFolds folds = ColorPanelFoldsFromJson(settings);
    EXPECT_EQ(folds, (1u << 1) | (1u << 3));

    json saved;
    ColorPanelFoldsToJson(saved, folds);
    EXPECT_EQ(saved["color_panel"]["folded"], json({"tone", "curves_gamma"}));
}

TEST(InterfaceStateReaders, KeepDefaultsForValuesOfTheWrongKind) {
    // The damage sits at different depths: a root that is an array, a section that is a text, and
    // single values of the wrong type. Every reader runs on every file, so each one also meets
    // files where its section is absent. An exception from any reader would fail the test as well.
    const std::vector<json> odd_files = {
        json::array(),
        json{{"cache_inspector", "details"}, {"color_panel", {{"folded", "tone"}}}},
        json{{"essential_toolbar", {{"folded", "yes"}, {"offset", {"1", 2}}, {"open_width", "300"}}}},
        json{{"scopes", {{"open", 1}, {"kind", 2}}}, {"color_panel_scopes", {{"height", "300"}, {"collapsed", 0}}}},
        json{{"metadata_pinned_keys", "iso"}, {"user_name", 5}, {"user_email", json::array()}},
    };
    for (const json& settings : odd_files) {
        SCOPED_TRACE(settings.dump());
        EXPECT_EQ(CacheInspectorFoldsFromJson(settings), CacheInspectorFolds{});
        EXPECT_EQ(ColorPanelFoldsFromJson(settings), 0u);
        EXPECT_EQ(EssentialToolbarFromJson(settings), EssentialToolbarState{});
        EXPECT_EQ(ScopesPanelFromJson(settings), ScopesPanelState{});
        EXPECT_EQ(ColorPanelScopesFromJson(settings), ColorPanelScopesState{});
        EXPECT_TRUE(PinnedMetadataKeysFromJson(settings).empty());
        EXPECT_EQ(IdentityFromJson(settings), UserIdentity{});
    }
}

// ---- Essential toolbar ---------------------------------------------------------------

TEST(EssentialToolbar, RefusesOffsetsAndWidthsFarOffScreen) {
    struct Case {
        json toolbar;
        EssentialToolbarState expected;
    };
    // An offset needs exactly two numbers, each within 20000 of zero with the limit itself
    // allowed. One bad coordinate drops the pair: {30000, 5} does not keep the 5. A width that is
    // zero, negative or too large stays at 0, which stands for unset.
    const std::vector<Case> cases = {
        {{{"folded", true}, {"offset", {12.5, -40}}, {"open_width", 300}}, {true, 12.5f, -40.0f, 300.0f}},
        {{{"offset", {30000, 5}}}, {}},
        {{{"offset", {20000, -20000}}}, {false, 20000.0f, -20000.0f, 0.0f}},
        {{{"offset", {1, 2, 3}}}, {}},
        {{{"open_width", 0}}, {}},
        {{{"open_width", 25000}}, {}},
        {{{"open_width", -3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar.dump());
        EXPECT_EQ(EssentialToolbarFromJson(json{{"essential_toolbar", c.toolbar}}), c.expected);
    }
}

TEST(EssentialToolbar, WritesTheWidthOnlyWhenSet) {
    json saved;
    EssentialToolbarToJson(saved, EssentialToolbarState{true, 3.0f, 4.0f, 0.0f});
    EXPECT_EQ(saved, json::parse(R"({"essential_toolbar": {"folded": true, "offset": [3.0, 4.0]}})"));

    // These values are exact in binary floating point, so the trip through JSON can be compared
    // with plain equality.
    const EssentialToolbarState with_width{false, -1.5f, 2.0f, 480.0f};
    EssentialToolbarToJson(saved, with_width);
    EXPECT_EQ(saved["essential_toolbar"]["open_width"], 480.0);
    EXPECT_EQ(EssentialToolbarFromJson(saved), with_width);
}

// ---- Pinned metadata keys --------------------------------------------------------------

TEST(PinnedMetadataKeys, KeepsTheFirst64DistinctKeysOfAtMost128CodePoints) {
    // The four leading entries come down to one kept key, since the empty text, the number and the
    // second "iso" are dropped. That leaves 63 places for key0 to key62; key63 to key69 fall off
    // the end. Dropped entries therefore must not use up places.
    json keys = json::array({"", "iso", 12, "iso"});
    for (int i = 0; i < 70; ++i) keys.push_back("key" + std::to_string(i));
    const std::vector<std::string> kept = PinnedMetadataKeysFromJson(json{{"metadata_pinned_keys", keys}});
    ASSERT_EQ(kept.size(), 64u);
    EXPECT_EQ(kept.front(), "iso");
    EXPECT_EQ(kept[1], "key0");
    EXPECT_EQ(kept.back(), "key62");

    // The limit counts code points, not bytes: 256 bytes of "é" pass, while 129 plain letters do
    // not. A key that is too long is left out whole rather than shortened, as a cut key would name
    // something else.
    const std::string wide_128 = Repeat("\xC3\xA9", 128);  // 256 bytes, 128 code points
    const std::string long_129 = Repeat("k", 129);
    EXPECT_EQ(SanitizePinnedKeys({long_129, wide_128, "Camera"}), (std::vector<std::string>{wide_128, "Camera"}));
}

TEST(PinnedMetadataKeys, WritesTheListAsItIs) {
    json saved;
    // An empty list is still written, as an empty array, so that unpinning everything replaces
    // whatever the file held.
    PinnedMetadataKeysToJson(saved, {});
    EXPECT_EQ(saved["metadata_pinned_keys"], json::array());
    // "b" before "a" shows that the order of the list survives and nothing sorts it.
    PinnedMetadataKeysToJson(saved, {"b", "a"});
    EXPECT_EQ(PinnedMetadataKeysFromJson(saved), (std::vector<std::string>{"b", "a"}));
}

// ---- Identity ------------------------------------------------------------------------

TEST(Identity, TrimsUnicodeWhiteSpaceAndCutsAtACharacterBoundary) {
    struct Case {
        std::string typed;
        std::string expected;
    };
    // One single-byte letter before two-byte ones puts the character ends at odd lengths: 1 + 126
    // * 2 = 253, and the next is 255. The cut has to step back to a whole character, or the saved
    // text would end in half of one.
    const std::string long_name = "a" + Repeat("\xC3\xA9", 150);  // 301 bytes
    const std::vector<Case> cases = {
        {"   ", ""},
        {"\xC2\xA0 Ann Lee\t\xE3\x80\x80", "Ann Lee"},  // no-break space ... ideographic space
        {"\xE2\x80\x83Zo\xC3\xAB\n", "Zo\xC3\xAB"},     // em space
        {long_name, long_name.substr(0, 253)},          // byte 254 would split an "é"
        {"Bad \xFF name", "Bad \xEF\xBF\xBD name"},     // made well-formed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TrimIdentityField(c.typed), c.expected);
        // The e-mail gets an extra leading space, so equal results show that both fields pass
        // through the same trimming.
        EXPECT_EQ(MakeTrimmedIdentity(c.typed, " " + c.typed), (UserIdentity{c.expected, c.expected}));
    }
}

TEST(Identity, TypedFieldsReplaceOnlyWhenTheyHoldMoreThanSpaces) {
    const UserIdentity current{"Ana", "ana@studio.example"};
    // The two fields are decided separately: the typed name replaces the old one after trimming,
    // while the blank e-mail leaves the current address standing.
    EXPECT_EQ(CopyWithTrimmedIdentity(current, {"  Bo ", ""}), (UserIdentity{"Bo", "ana@studio.example"}));
    EXPECT_EQ(CopyWithTrimmedIdentity(current, {"   ", " bo@studio.example"}),
              (UserIdentity{"Ana", "bo@studio.example"}));
    EXPECT_EQ(CopyWithTrimmedIdentity(current, {}), current);
}

TEST(Identity, ReadsTrimmedTextsAndLeavesEmptyOnesOutOfTheFile) {
    const UserIdentity read = IdentityFromJson(json{{"user_name", "  "}, {"user_email", " a@b.example "}});
    EXPECT_EQ(read, (UserIdentity{"", "a@b.example"}));

    // The writer trims too, so a name of blanks counts as empty and its key is not written at all,
    // rather than written as "".
    json saved = json::object();
    IdentityToJson(saved, UserIdentity{" \t", "  x@y.example"});
    EXPECT_EQ(saved, json::parse(R"({"user_email": "x@y.example"})"));
}

TEST(Identity, ResolvesTypedThenAccountThenSystem) {
    struct Case {
        UserIdentity typed;
        UserIdentity account;
        UserIdentity expected;
    };
    // Each field falls through on its own, so a typed name can be joined by the account's e-mail.
    // Blanks count as nothing typed. The system supplies a name but no e-mail, which is why the
    // last case ends with an empty address.
    const std::vector<Case> cases = {
        {{"Typed", "t@x"}, {"Account", "a@x"}, {"Typed", "t@x"}},
        {{" ", ""}, {"Account", "a@x"}, {"Account", "a@x"}},
        {{"", "t@x"}, {}, {"sysuser", "t@x"}},
        {{"Typed", ""}, {"Account", "a@x"}, {"Typed", "a@x"}},
        {{}, {}, {"sysuser", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveUserIdentity(c.typed, c.account, "sysuser"), c.expected)
            << c.typed.name << "/" << c.account.name;
    }
}

// ---- Scopes --------------------------------------------------------------------------

TEST(Scopes, ReadsKnownKindWordsExactly) {
    struct Case {
        std::string word;
        int32_t kind;
    };
    // Words must match in letter case; "Parade" and "rgb" both fall back to kind 0. The panel's
    // open flag is still taken from the same section, so an unknown word does not discard its
    // neighbours.
    for (const Case& c : std::vector<Case>{
             {"histogram", 0}, {"parade", 1}, {"waveform", 2}, {"vectorscope", 3}, {"Parade", 0}, {"rgb", 0}}) {
        EXPECT_EQ(ScopesPanelFromJson(json{{"scopes", {{"open", true}, {"kind", c.word}}}}),
                  (ScopesPanelState{true, c.kind}))
            << c.word;
    }
    json saved;
    ScopesPanelToJson(saved, ScopesPanelState{true, 3});
    EXPECT_EQ(saved, json::parse(R"({"scopes": {"open": true, "kind": "vectorscope"}})"));
    // Kind 9 has no word, so the writer puts an empty text instead of reading past its known
    // kinds.
    ScopesPanelToJson(saved, ScopesPanelState{false, 9});
    EXPECT_EQ(saved["scopes"]["kind"], "");
}

TEST(ColorPanelScopes, ClampsTheHeightAndLeavesZeroUnset) {
    struct Case {
        json height;
        float expected;
    };
    // Positive heights are pulled into 72 to 4096, but zero and negative ones become 0, meaning
    // unset, instead of being raised to 72. 1e300 does not fit in a float, so the limit has to
    // apply before the value is narrowed.
    for (const Case& c :
         std::vector<Case>{{10, 72.0f}, {10000, 4096.0f}, {0, 0.0f}, {-5, 0.0f}, {300.5, 300.5f}, {1e300, 4096.0f}}) {
        EXPECT_EQ(ColorPanelScopesFromJson(json{{"color_panel_scopes", {{"height", c.height}}}}).height, c.expected)
            << c.height.dump();
    }

    json saved;
    // A height of 0 leaves its key out, while the two flags are written even when false.
    ColorPanelScopesToJson(saved, ColorPanelScopesState{0.0f, true, false});
    EXPECT_EQ(saved, json::parse(R"({"color_panel_scopes": {"collapsed": true, "in_window": false}})"));
    const ColorPanelScopesState set{250.0f, false, true};
    ColorPanelScopesToJson(saved, set);
    EXPECT_EQ(ColorPanelScopesFromJson(saved), set);
}

// ---- Words ---------------------------------------------------------------------------

TEST(InterfaceWords, AbLabelModeIgnoresLetterCase) {
    struct Case {
        std::string word;
        bool known;
        int32_t mode;
    };
    for (const Case& c : std::vector<Case>{{"NEVER", true, 2},
                                           {"Always", true, 0},
                                           {"interaction", true, 1},
                                           {"sometimes", false, 1},
                                           {"", false, 1}}) {
        // 7 is no valid mode, so finding it again proves that a failed parse leaves the output
        // untouched. AbLabelModeFromText instead answers 1 for an unknown word, which is why those
        // cases list mode 1.
        int32_t mode = 7;
        EXPECT_EQ(ParseAbLabelMode(c.word, mode), c.known) << c.word;
        EXPECT_EQ(mode, c.known ? c.mode : 7) << c.word;
        EXPECT_EQ(AbLabelModeFromText(c.word), c.mode) << c.word;
    }
    EXPECT_STREQ(AbLabelModeName(0), "always");
    EXPECT_STREQ(AbLabelModeName(2), "never");
    // A number outside the known modes gets the name of mode 1, the same fallback as for unknown
    // words.
    EXPECT_STREQ(AbLabelModeName(5), "interaction");
}

TEST(InterfaceWords, F13F24RowCountsLetterCase) {
    EXPECT_EQ(ParseF13F24Row("shown"), 1);
    EXPECT_EQ(ParseF13F24Row("hidden"), 2);
    // 0 is the answer for any unmatched word as well as for "auto", so a caller cannot tell a
    // misspelt word from a deliberate "auto".
    EXPECT_EQ(ParseF13F24Row("Shown"), 0);
    EXPECT_EQ(ParseF13F24Row("auto"), 0);
    EXPECT_STREQ(F13F24RowName(1), "shown");
    EXPECT_STREQ(F13F24RowName(2), "hidden");
    EXPECT_STREQ(F13F24RowName(-1), "auto");
}
