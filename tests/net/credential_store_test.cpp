#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "net/credential_store.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(CredentialStore, WithoutASecretServiceTheOwnerOnlyFileKeepsSecretsAndSaysItIsPlain) {
    TempDir folder;
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder / "no-bus").string());
    CredentialStore store = CredentialStore::Open(folder.Path().string());
    EXPECT_EQ(store.Backend(), CredentialBackend::PlainFile);

    std::string message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "ann", "first", message)) << message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "bob", "other", message)) << message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "ann", "second", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "ann", message), std::optional<std::string>("second"));
    struct stat facts {};
    ASSERT_EQ(::stat((folder / "credentials.json").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);

    ASSERT_TRUE(store.Erase("DovraneReview/tracker/host", "ann", message));
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "ann", message), std::nullopt);
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "bob", message), std::optional<std::string>("other"));
    EXPECT_FALSE(store.Store("t", "u", std::string(kLargestStoredSecret + 1, 'x'), message));
}

TEST(CredentialStore, TheDesktopKeyringHoldsWhatAUserToolStored) {
    TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    ASSERT_TRUE(keyring.Seed("DovraneReview/tracker/site:8443", "ann@example.com", "from-secret-tool"));

    CredentialStore store = CredentialStore::Open((folder / "profile").string());
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    std::string message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message),
              std::optional<std::string>("from-secret-tool"))
        << message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/site:8443", "ann@example.com", "changed", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message), std::optional<std::string>("changed"));
    ASSERT_TRUE(store.Erase("DovraneReview/tracker/site:8443", "ann@example.com", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "credentials.json"));
}

TEST(CredentialStore, TrackerNamesFollowTheSiteKeyAndId) {
    EXPECT_EQ(TrackerCredentialTarget("Studio.Example:8443"), "DovraneReview/tracker/studio.example:8443");
    EXPECT_EQ(TrackerSecretVariableName("my-site.2"), "DOVRANE_TRACKER_MY_SITE_2_SECRET");
    EXPECT_EQ(TrackerSecretVariableName("caf\xc3\xa9"), "DOVRANE_TRACKER_CAF___SECRET");
    testsupport::ScopedEnv empty("DOVRANE_TRACKER_BLANK_SECRET", "");
    EXPECT_EQ(TrackerSecretFromEnvironment("blank"), std::nullopt);
}

}  // namespace
