#include "net/sso_sign_in.h"

#include <httplib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/credential_store.h"
#include "net/one_shot_request.h"
#include "net/sso_protection.h"
#include "tests/fakes/fake_google_site.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

const std::string kKey(32, '\x5a');

SsoSession GoogleAccount() {
    return {true,
            "mira@studio.example",
            "Mira Okafor",
            kGoogleProvider,
            kGoogleIdentityLabel,
            "ya29.secret-token",
            "studio-client",
            "client-secret"};
}

// A keyring of the test's own holds the history key; runs one process per case.
TEST(SsoProtection, TheKeyLivesInTheKeyringAndOnlyItOpensTheProtectedText) {
    TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    CredentialStore store = CredentialStore::Open((folder / "profile").string());
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    EXPECT_EQ(SsoDataKey(store, false), std::nullopt) << "not made unless asked";
    const std::optional<std::string> key = SsoDataKey(store, true);
    ASSERT_TRUE(key && key->size() == 32);
    EXPECT_EQ(SsoDataKey(store, true), key) << "made once, then read back";

    const std::string sealed = ProtectSsoData(*key, "ya29.secret-token");
    ASSERT_EQ(sealed.rfind("ENC:", 0), 0u);
    EXPECT_EQ(sealed.find("ya29"), std::string::npos);
    EXPECT_NE(ProtectSsoData(*key, "ya29.secret-token"), sealed) << "a fresh nonce each time";
    EXPECT_EQ(UnprotectSsoData(key, sealed), "ya29.secret-token");

    std::string tampered = sealed;
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    EXPECT_EQ(UnprotectSsoData(key, tampered), "") << "a changed byte fails the tag";
    EXPECT_EQ(UnprotectSsoData(std::string(32, 'k'), sealed), "") << "another user's key";
    EXPECT_EQ(UnprotectSsoData(std::nullopt, sealed), "") << "no key";
    EXPECT_EQ(UnprotectSsoData(key, "ENC:"), "");
    EXPECT_EQ(UnprotectSsoData(key, "ENC"), "ENC");
    EXPECT_EQ(UnprotectSsoData(key, "plain older value"), "plain older value");
    EXPECT_EQ(ProtectSsoData(*key, ""), "");

    // A key damaged in the keyring is never replaced: older history stays readable once it is mended.
    std::string message;
    const std::optional<std::string> written = store.Read(kSsoKeyTarget, kSsoKeyUser, message);
    ASSERT_TRUE(written) << message;
    for (const std::string& damaged : {std::string("short"), " " + *written, *written + "!", written->substr(0, 40)}) {
        ASSERT_TRUE(store.Store(kSsoKeyTarget, kSsoKeyUser, damaged, message)) << message;
        EXPECT_EQ(SsoDataKey(store, true), std::nullopt) << damaged;
    }
    ASSERT_TRUE(store.Store(kSsoKeyTarget, kSsoKeyUser, *written, message)) << message;
    EXPECT_EQ(SsoDataKey(store, true), key) << "the mended key opens the old history again";
}

TEST(SsoProtection, WithoutAKeyringThereIsNoKeyAndNothingIsProtected) {
    TempDir folder;
    CredentialStore store = CredentialStore::OpenPlainFile(folder.Path().string());
    EXPECT_EQ(SsoDataKey(store, true), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(store.PlainFilePath())) << "the key never goes to the plain file";
    EXPECT_EQ(ProtectSsoData("", "token"), "");
}

TEST(SsoHistory, KeepsTheSignInProtectedInAnOwnerOnlyFile) {
    TempDir folder;
    const SsoSession account = GoogleAccount();
    ASSERT_TRUE(WriteSsoHistoryFile(folder.Path().string(), account, kKey));
    const std::filesystem::path path = folder / kSsoHistoryFileName;
    struct stat facts {};
    ASSERT_EQ(::stat(path.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    const std::string text = testsupport::ReadWholeFile(path);
    EXPECT_EQ(text.rfind("1\nENC:", 0), 0u) << text;
    for (const char* secret : {"ya29", "client-secret", "mira@", "Mira"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    EXPECT_EQ(ReadSsoHistoryFile(folder.Path().string(), kKey), account);
    EXPECT_EQ(ReadSsoHistoryFile(folder.Path().string(), std::string(32, 'o'))->email, "") << "another key reads empty";

    // Without a key every value line stays empty.
    EXPECT_EQ(SsoHistoryText(account, std::nullopt), "1\n\n\n\n\n\n\n\n");
}

TEST(SsoHistory, ReadsOlderFilesSignedOutFilesAndRefusesLinks) {
    // Written before the protected form, with CR LF lines.
    const SsoSession legacy = ParseSsoHistory(
        "1\r\nann@studio.example\r\nAnn\r\nGoogle API\r\nGoogle Workspace\r\ntok\r\ncid\r\n\r\n", std::nullopt);
    EXPECT_EQ(legacy,
              (SsoSession{true, "ann@studio.example", "Ann", "Google API", "Google Workspace", "tok", "cid", ""}));
    // Signed out: only the e-mail of line 2 is read.
    const SsoSession out =
        ParseSsoHistory("0\n" + ProtectSsoData(kKey, "ann@studio.example") + "\nAnn\nGoogle API\n", kKey);
    EXPECT_EQ(out, (SsoSession{false, "ann@studio.example", "", "", "", "", "", ""}));

    TempDir folder;
    testsupport::WriteWholeFile(folder / "elsewhere.txt", "1\nann@x\nAnn\n");
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / kSsoHistoryFileName);
    EXPECT_EQ(ReadSsoHistoryFile(folder.Path().string(), kKey), std::nullopt);
    EXPECT_EQ(ReadSsoHistoryFile((folder / "none").string(), kKey), std::nullopt);
}

TEST(SsoContacts, TakeTheFirstNameAndAddressOfEachPerson) {
    const std::optional<std::vector<SsoContact>> contacts = ParseSsoContacts(R"({"connections": [
        {"names": [{"displayName": "Jon Park"}, {"displayName": "J"}], "emailAddresses": [{"value": "jon@x"}]},
        {"names": null, "emailAddresses": [{"value": "lee@x"}]},
        {"names": [{"givenName": "No display"}], "emailAddresses": [{"value": "nd@x"}]},
        {"names": [{"displayName": "No Mail"}]}, 7]})");
    ASSERT_TRUE(contacts);
    EXPECT_EQ(*contacts, (std::vector<SsoContact>{{"Jon Park", "jon@x"}, {"Contact", "lee@x"}, {"Contact", "nd@x"}}));
    EXPECT_EQ(ParseSsoContacts(R"({"connections": [{"emailAddresses": [{"value": 5}]}]})"), std::nullopt);
    EXPECT_EQ(ParseSsoContacts(R"({"totalPeople": 0})"), std::nullopt) << "no connections: the list stays";
    EXPECT_EQ(ParseSsoContacts(R"({"connections": []})"), std::vector<SsoContact>{});
    EXPECT_EQ(ParseSsoContacts("not json"), std::nullopt);
    EXPECT_EQ(ParseSsoContacts(""), std::nullopt);
}

TEST(SsoContacts, OfferTheFirstFiveWhoseNameOrAddressHoldsWhatIsTyped) {
    std::vector<SsoContact> contacts{{"Noor Haddad", "noor@studio.example"}, {"Jon Park", "JPARK@Studio.example"}};
    for (int k = 0; k < 9; ++k)
        contacts.push_back({"Artist " + std::to_string(k), "a" + std::to_string(k) + "@farm.example"});
    EXPECT_EQ(OfferedContacts(contacts, "NOOR"), (std::vector<SsoContact>{contacts[0]})) << "by name, either case";
    EXPECT_EQ(OfferedContacts(contacts, "jpark@"), (std::vector<SsoContact>{contacts[1]})) << "by address";
    const std::vector<SsoContact> artists = OfferedContacts(contacts, "artist");
    ASSERT_EQ(artists.size(), 5u) << "nine match, five are offered";
    EXPECT_EQ(artists.front(), contacts[2]) << "in the list's order";
    EXPECT_TRUE(OfferedContacts(contacts, "").empty());
    EXPECT_TRUE(OfferedContacts(contacts, "zz").empty());
}

// What the browser does with the authorisation address: the provider's 302 to the redirect.
std::string CodeFromProvider(const testsupport::FakeGoogleSite& google, const std::string& url) {
    httplib::SSLClient client("127.0.0.1", std::stoi(google.BaseUrl().substr(google.BaseUrl().rfind(':') + 1)));
    client.set_ca_cert_path(google.CaFile().c_str());
    client.enable_server_certificate_verification(true);
    const httplib::Result answer = client.Get(url.substr(google.BaseUrl().size()).c_str());
    if (!answer || answer->status != 302) return {};
    const std::string location = answer->get_header_value("Location");
    const std::size_t at = location.find("code=");
    if (at == std::string::npos) return {};
    std::string code;
    httplib::detail::decode_url(location.substr(at + 5, location.find('&', at) - at - 5), true).swap(code);
    return code;
}

TEST(GoogleSignIn, ExchangesTheCodeWithPkceAndReadsTheAccountAndItsContacts) {
    TempDir folder;
    testsupport::FakeGoogleSite google(folder / "google");
    ASSERT_TRUE(google.Running());
    ScopedEnv trust("SSL_CERT_FILE", google.CaFile());
    std::vector<std::unique_ptr<ScopedEnv>> settings;
    for (const std::string& entry : google.Environment()) {
        const std::size_t equals = entry.find('=');
        settings.push_back(std::make_unique<ScopedEnv>(entry.substr(0, equals), entry.substr(equals + 1)));
    }
    const GoogleEndpoints endpoints = GoogleEndpointsFromSettings();
    EXPECT_EQ(endpoints.token, google.BaseUrl() + "/token");
    const std::string redirect = "http://127.0.0.1:8080/";
    const std::string verifier = MakePkceVerifier();
    ASSERT_EQ(verifier.size(), 43u);
    const std::string url = GoogleAuthorizationUrl(endpoints, testsupport::kFakeGoogleClientId, redirect, "st4te",
                                                   PkceChallenge(verifier), "mira@studio.example");
    const std::string code = CodeFromProvider(google, url);
    ASSERT_FALSE(code.empty()) << url;

    // A verifier that is not the one of the challenge is refused as Google refuses it.
    const std::string other_code = CodeFromProvider(google, url);
    const GoogleSignInResult refused =
        ExchangeGoogleCode(endpoints, testsupport::kFakeGoogleClientId, "", other_code, redirect, MakePkceVerifier());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Google refused the sign-in (invalid_grant). Sign in again.");

    const GoogleSignInResult result =
        ExchangeGoogleCode(endpoints, testsupport::kFakeGoogleClientId, "", code, redirect, verifier);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.sign_in.email, "mira@studio.example");
    EXPECT_EQ(result.sign_in.display_name, "Mira Okafor");
    EXPECT_EQ(result.sign_in.provider, "Google API");
    ASSERT_EQ(google.Tokens().size(), 1u);
    EXPECT_EQ(result.sign_in.access_token, google.Tokens()[0].get<std::string>());
    EXPECT_EQ(result.contacts,
              (std::vector<SsoContact>{{"Jon Park", "jon@studio.example"}, {"Contact", "lee@studio.example"}}));

    // A code is good once.
    const GoogleSignInResult again =
        ExchangeGoogleCode(endpoints, testsupport::kFakeGoogleClientId, "", code, redirect, verifier);
    EXPECT_EQ(again.message, "Google refused the sign-in (invalid_grant). Sign in again.");
    EXPECT_EQ(FetchSsoContacts(endpoints, "ya29.revoked"), std::nullopt) << "a refused token leaves the list";
}

TEST(OneShotRequest, SpeaksOnlyVerifiedHttpsNeverFollowsAndCapsTheAnswer) {
    TempDir folder;
    testsupport::FakeGoogleSite google(folder / "google");
    ASSERT_TRUE(google.Running());
    {
        // The test CA is not trusted: the chain check fails and nothing comes back.
        ScopedEnv trust("SSL_CERT_FILE", (folder / "none.pem").string());
        EXPECT_EQ(WinHttpRequest("GET", google.BaseUrl() + "/_fake/requests", "", ""), "");
    }
    ScopedEnv trust("SSL_CERT_FILE", google.CaFile());
    EXPECT_EQ(WinHttpRequest("GET", google.BaseUrl() + "/_fake/redirect", "", ""), "moved") << "the 302 itself";
    EXPECT_EQ(WinHttpRequest("GET", google.BaseUrl() + "/_fake/big", "", ""), "") << "over 8 MiB";
    EXPECT_NE(WinHttpRequest("GET", google.BaseUrl() + "/v1/userinfo", "Authorization: Bearer nope\r\n", "")
                  .find("Invalid Credentials"),
              std::string::npos)
        << "an error answer's body comes back for its caller to judge";
    EXPECT_EQ(WinHttpRequest("GET", "http://example.com/token", "", ""), "") << "plain http off this machine";
    EXPECT_EQ(WinHttpRequest("GET", "ftp://127.0.0.1/", "", ""), "");
}

}  // namespace
