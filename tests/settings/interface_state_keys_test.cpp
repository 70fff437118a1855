/*
 * Checks the interface settings that are read from and written to the settings file key by key, by
 * way of one live state shared by the process. A table pairs the reader and the writer of each
 * key, so a test can run them all on a document and compare the result. Other tests go through the
 * full load and save, or apply a typed identity, whose effects leave through hooks that a
 * recording object supplies. The fixture resets the live state around each of its tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/interface_state_identity_apply.h"
#include "settings/interface_state_keys.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "tests/settings/settings_fixture.h"

using nlohmann::json;

namespace {

using KeyReader = void (*)(const json&);
using KeyWriter = void (*)(json&);

struct KeyPair {
    const char* key;
    KeyReader read;
    KeyWriter write;
};

// The user_name row covers user_email as well, since one pair of functions handles the whole
// identity. A new key belongs here, and also in the round trip document below, which must equal
// what all the writers produce.
const std::vector<KeyPair> kInterfaceKeys = {
    {"user_name", ReadIdentityKeys, WriteIdentityKeys},
    {"ab_label_mode", ReadAbLabelModeKey, WriteAbLabelModeKey},
    {"metadata_pinned_keys", ReadPinnedMetadataKeysKey, WritePinnedMetadataKeysKey},
    {"keymap_f13_f24_row", ReadF13F24RowKey, WriteF13F24RowKey},
    {"scopes", ReadScopesKey, WriteScopesKey},
    {"color_panel_scopes", ReadColorPanelScopesKey, WriteColorPanelScopesKey},
    {"color_panel", ReadColorPanelKey, WriteColorPanelKey},
    {"cache_inspector", ReadCacheInspectorKey, WriteCacheInspectorKey},
    {"essential_toolbar", ReadEssentialToolbarKey, WriteEssentialToolbarKey},
    {"notes_only_annotated", ReadNotesOnlyAnnotatedKey, WriteNotesOnlyAnnotatedKey},
};

void ReadAll(const json& settings) {
    for (const KeyPair& pair : kInterfaceKeys) pair.read(settings);
}

json WriteAll() {
    // Begins as an empty object, so that the result holds nothing but what the writers add.
    json settings = json::object();
    for (const KeyPair& pair : kInterfaceKeys) pair.write(settings);
    return settings;
}

class InterfaceStateKeysTest : public SettingsFileTest {
protected:
    // The base class prepares the profile first, then the live state is cleared; TearDown runs in
    // the opposite order.
    void SetUp() override {
        SettingsFileTest::SetUp();
        ResetLiveState();
    }
    void TearDown() override {
        ResetLiveState();
        SettingsFileTest::TearDown();
    }
    static void ResetLiveState() {
        InterfaceState() = InterfaceStateValues{};
        StoreColorPanelScopes(ColorPanelScopesState{});
        // The hooks point into an object local to a test. Left in place, they would be called
        // after that object is gone.
        SetIdentityHooks({});
        StoreInterfaceLevel(kInterfaceComplete);
        SetAskInterfaceLevel(false);
    }
};

}  // namespace

TEST_F(InterfaceStateKeysTest, AFileRoundTripsThroughTheLiveState) {
    const json file = json::parse(R"({
        "user_name": "Ann Lee", "user_email": "ann@studio.example",
        "ab_label_mode": "never",
        "metadata_pinned_keys": ["exr/owner", "camera"],
        "keymap_f13_f24_row": "hidden",
        "scopes": {"open": true, "kind": "waveform"},
        "color_panel_scopes": {"height": 320.0, "collapsed": true, "in_window": false},
        "color_panel": {"folded": ["balance", "color"]},
        "cache_inspector": {"folded": ["settings", "details"]},
        "essential_toolbar": {"folded": true, "offset": [12.0, -8.0], "open_width": 640.0},
        "notes_only_annotated": true
    })");
    ReadAll(file);
    // "never" is held as 2. Checking the live value in between shows that the text really passes
    // through the state.
    EXPECT_EQ(InterfaceState().ab_label_mode, 2);
    EXPECT_EQ(LoadColorPanelScopes().height, 320.0f);
    // The whole document is compared, so a key that is lost or added by a writer fails too. The
    // fractional values, such as 320.0 and -8.0, are exact in a float and come back unchanged.
    EXPECT_EQ(WriteAll(), file);
}

TEST_F(InterfaceStateKeysTest, DefaultsAndWrongKinds) {
    const json defaults = WriteAll();
    // Without a typed identity both keys are left out, while the other settings write their
    // defaults.
    EXPECT_FALSE(defaults.contains("user_name"));
    EXPECT_FALSE(defaults.contains("user_email"));
    EXPECT_EQ(defaults["ab_label_mode"], "interaction");
    EXPECT_EQ(defaults["keymap_f13_f24_row"], "auto");
    EXPECT_EQ(defaults["notes_only_annotated"], false);

    // Set away from the defaults, so that a value that was kept can be told from one that was
    // reset.
    InterfaceState().ab_label_mode = 0;
    InterfaceState().keymap_f13_f24_row = 1;
    InterfaceState().notes_only_annotated = true;
    // A value of the wrong kind leaves the live setting alone: the number 2 does not select
    // "never", although that is how it is held.
    ReadAll(json{{"ab_label_mode", 2}, {"keymap_f13_f24_row", true}, {"notes_only_annotated", "yes"}});
    EXPECT_EQ(InterfaceState().ab_label_mode, 0);
    EXPECT_EQ(InterfaceState().keymap_f13_f24_row, 1);
    EXPECT_TRUE(InterfaceState().notes_only_annotated);

    // Text that is no known word does reset the setting, here to 1 and 0. The key for the notes is
    // absent, and absence also resets it, unlike the wrong kind above.
    ReadAll(json{{"ab_label_mode", "sometimes"}, {"keymap_f13_f24_row", "Shown"}});
    EXPECT_EQ(InterfaceState().ab_label_mode, 1);
    EXPECT_EQ(InterfaceState().keymap_f13_f24_row, 0);
    EXPECT_FALSE(InterfaceState().notes_only_annotated);  // absent: false
}

TEST_F(InterfaceStateKeysTest, TheSettingsFileLoadsAndSavesThem) {
    // No file exists yet, so this load raises the question about the interface level. The save
    // that follows creates the file, and the next load no longer asks.
    LoadSessionConfig();  // first installation
    EXPECT_TRUE(AskInterfaceLevel());
    SaveSessionConfig(0);
    json saved = ReadConfig();
    EXPECT_EQ(saved["appearance"], "sombre");
    EXPECT_EQ(saved["ui_level"], "complete");
    EXPECT_TRUE(saved.contains("window"));
    EXPECT_EQ(saved["scopes"], json::parse(R"({"open": false, "kind": "histogram"})"));

    saved["ui_level"] = "essential";
    // The capital letter is forgiven here: the word loads as 0 and is saved in lower case as
    // "always".
    saved["ab_label_mode"] = "Always";
    saved["user_name"] = "Ann";
    // Whole numbers are accepted where the setting is held as a float.
    saved["essential_toolbar"]["offset"] = {30, 40};
    WriteConfig(saved.dump());
    LoadSessionConfig();
    EXPECT_EQ(InterfaceLevel(), kInterfaceEssential);
    EXPECT_FALSE(AskInterfaceLevel());
    EXPECT_EQ(InterfaceState().ab_label_mode, 0);
    EXPECT_EQ(InterfaceState().typed_identity.name, "Ann");
    EXPECT_EQ(InterfaceState().essential_toolbar.offset_x, 30.0f);
    SaveSessionConfig(0);
    EXPECT_EQ(ReadConfig()["ab_label_mode"], "always");
    EXPECT_EQ(ReadConfig()["ui_level"], "essential");
}

// ---- The identity typed in the Preferences window ------------------------------------------

namespace {

// Plays the part of the running session: it supplies the current identity and account, and records
// what the code under test changes. The hooks capture its address, so it has to stay in place
// while they are installed.
struct RecordedIdentity {
    std::optional<UserIdentity> account;
    std::string display_name = "Old Name";
    std::string email = "old@studio.example";
    // A fixed buffer like that of a text field, holding the same name as the session; the address
    // below differs from the session's, to show which of the two gets replaced.
    char dialog_name[128] = "Old Name";
    char dialog_email[128] = "someone@else.example";
    std::optional<UserIdentity> participant;
    int broadcasts = 0;

    IdentityHooks Hooks() {
        IdentityHooks hooks;
        hooks.local_identity = [this] { return UserIdentity{display_name, email}; };
        hooks.signed_in_account = [this] { return account; };
        hooks.set_local_display_name = [this](const std::string& name) { display_name = name; };
        hooks.set_local_email = [this](const std::string& address) { email = address; };
        // Receives both the old and the new identity, so a dialog field changes only while it
        // still holds the old text and something typed there by hand survives.
        hooks.replace_in_session_dialogs = [this](const UserIdentity& old_identity, const UserIdentity& now) {
            ReplaceIfEqual(dialog_name, sizeof dialog_name, old_identity.name, now.name);
            ReplaceIfEqual(dialog_email, sizeof dialog_email, old_identity.email, now.email);
        };
        hooks.update_local_participant = [this](const UserIdentity& now) { participant = now; };
        hooks.broadcast_local_presence = [this] { ++broadcasts; };
        return hooks;
    }
};

}  // namespace

TEST_F(InterfaceStateKeysTest, TypedIdentityReachesTheSessionButNeverTheLog) {
    RecordedIdentity session;
    SetIdentityHooks(session.Hooks());

    // The blanks around the name stay in the live state, as typed, but are trimmed for the
    // session, the participant and the saved file.
    ApplyIdentityPreferences(UserIdentity{"  Zoë Park ", "zoe@studio.example"});
    EXPECT_EQ(InterfaceState().typed_identity.name, "  Zoë Park ");
    EXPECT_EQ(session.display_name, "Zoë Park");
    EXPECT_EQ(session.email, "zoe@studio.example");
    EXPECT_STREQ(session.dialog_name, "Zoë Park");
    EXPECT_STREQ(session.dialog_email, "someone@else.example");  // held another address: left alone
    ASSERT_TRUE(session.participant);
    EXPECT_EQ(session.participant->name, "Zoë Park");
    // Name and address changed together, yet the others are told once.
    EXPECT_EQ(session.broadcasts, 1);

    const std::string log = LogText();
    EXPECT_NE(log.find("[UI] Preferences: identity name given, an e-mail given"), std::string::npos) << log;
    // The log may say that a name was given but not which. The search stops before the accented
    // letter, so it finds the name however that letter is encoded.
    EXPECT_EQ(log.find("Zo"), std::string::npos);
    EXPECT_EQ(log.find("studio.example"), std::string::npos);

    json saved;
    WriteIdentityKeys(saved);
    EXPECT_EQ(saved, (json{{"user_name", "Zoë Park"}, {"user_email", "zoe@studio.example"}}));
}

TEST_F(InterfaceStateKeysTest, AnEmptyTypedNameFallsBackToTheAccountThenTheSystem) {
    RecordedIdentity session;
    // With nothing typed, both name and address come from the signed-in account.
    session.account = UserIdentity{"Account Name", "account@studio.example"};
    SetIdentityHooks(session.Hooks());
    ApplyIdentityPreferences(UserIdentity{"", ""});
    EXPECT_EQ(session.display_name, "Account Name");
    EXPECT_EQ(session.email, "account@studio.example");
    EXPECT_NE(LogText().find("[UI] Preferences: identity default name, no e-mail"), std::string::npos);

    testsupport::ScopedEnv user("USER", "render-wrangler");
    // With the account gone too, the name falls back to the system's user name and the address
    // becomes empty. A single blank counts as no name.
    session.account.reset();
    ApplyIdentityPreferences(UserIdentity{" ", ""});
    EXPECT_EQ(session.display_name, "render-wrangler");
    EXPECT_EQ(session.email, "");
    // One broadcast for each of the two applied identities.
    EXPECT_EQ(session.broadcasts, 2);
}

TEST(ReplaceIfEqual, ReplacesOnlyTheOldTextAndCutsAtACharacterBoundary) {
    // Room for seven bytes and the terminator.
    char field[8] = "Old";
    // The field does not hold "Other", so nothing is written and the result is false.
    EXPECT_FALSE(ReplaceIfEqual(field, sizeof field, "Other", "New"));
    EXPECT_STREQ(field, "Old");
    EXPECT_TRUE(ReplaceIfEqual(field, sizeof field, "Old", "New"));
    EXPECT_STREQ(field, "New");
    // Seven bytes fit; the eighth would split the last "é" (two bytes from byte 6).
    EXPECT_TRUE(ReplaceIfEqual(field, sizeof field, "New", "abcdef\xC3\xA9"));
    EXPECT_STREQ(field, "abcdef");
}

namespace {

TEST(IdentityEmailLabel, SaysWhereTheAddressComesFrom) {
    // Without an address the origin is not mentioned, even when the account flag is set.
    EXPECT_EQ(IdentityEmailLabel("", true), "No e-mail");
    EXPECT_EQ(IdentityEmailLabel("ann@x", false), "ann@x");
    EXPECT_EQ(IdentityEmailLabel("ann@x", true), "ann@x \u00b7 from your studio account");
}

}  // namespace
