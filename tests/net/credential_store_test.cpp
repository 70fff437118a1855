/*
 * Exercises the credential store on both of its backends: the desktop's Secret Service, run here
 * as a private keyring on its own bus, and a JSON file only its owner may read. Open chooses
 * between them by whether a keyring can be reached, so the tests that use it set the bus variables
 * first; OpenPlainFile goes straight to the file. Secrets are kept per target and user, and Store,
 * Read and Erase explain a failure through the message passed in. Each test works in a temporary
 * folder, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "net/credential_store.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(CredentialStore, WithoutASecretServiceTheOwnerOnlyFileKeepsSecretsAndSaysItIsPlain) {
    TempDir folder;
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // With the address unset, a D-Bus client may still look for a socket in the runtime folder.
    // Pointing that at a folder nobody creates keeps the real session bus of the machine out of
    // the test.
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder / "no-bus").string());
    CredentialStore store = CredentialStore::Open(folder.Path().string());
    EXPECT_EQ(store.Backend(), CredentialBackend::PlainFile);

    std::string message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "ann", "first", message)) << message;
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "bob", "other", message)) << message;
    // The same target and user again: the new secret replaces the first, while the entry for bob
    // stays apart.
    ASSERT_TRUE(store.Store("DovraneReview/tracker/host", "ann", "second", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "ann", message), std::optional<std::string>("second"));
    struct stat facts {};
    ASSERT_EQ(::stat((folder / "secrets" / "credentials.json").c_str(), &facts), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "secrets").c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700u);

    ASSERT_TRUE(store.Erase("DovraneReview/tracker/host", "ann", message));
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "ann", message), std::nullopt);
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "bob", message), std::optional<std::string>("other"));
    // One byte over the limit is refused outright rather than cut short.
    EXPECT_FALSE(store.Store("t", "u", std::string(kLargestStoredSecret + 1, 'x'), message));
}

// A studio's system-wide switch: without a keyring nothing goes to a plain
// file, the refusal names the switch, and a file left before is neither read
// nor kept from being erased.
TEST(CredentialStore, TheStudiosSwitchForbidsThePlainFile) {
    TempDir folder;
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", (folder / "no-bus").string());
    std::string message;
    // Written while the plain file is still allowed. This has to come before the switch is set,
    // since the store refuses to write afterwards.
    ASSERT_TRUE(
        CredentialStore::Open(folder.Path().string()).Store("DovraneReview/tracker/host", "ann", "old", message))
        << message;
    const testsupport::ScopedEnv forbidden("DOVRANE_NO_PLAIN_SECRETS", "1");
    CredentialStore store = CredentialStore::Open(folder.Path().string());
    EXPECT_TRUE(store.PlainFileForbidden());
    EXPECT_FALSE(store.Store("DovraneReview/tracker/host", "bob", "new", message));
    EXPECT_EQ(message, kPlainSecretsForbidden);
    // The entry for ann is still on disk at this point, so an empty result shows that the file is
    // not used, not that it is missing.
    EXPECT_EQ(store.Read("DovraneReview/tracker/host", "ann", message), std::nullopt);
    EXPECT_TRUE(store.Erase("DovraneReview/tracker/host", "ann", message)) << message;
    // Hers was the only entry, so erasing it takes the whole file away.
    EXPECT_FALSE(std::filesystem::exists(folder / "secrets" / "credentials.json"));
}

// A file others may read, or one reached through a link, is never trusted nor overwritten.
TEST(CredentialStore, ThePlainFileIsRefusedUnlessPrivateToThisUser) {
    struct Case {
        const char* name;
        // Takes the secrets folder after a good store and breaks one condition of privacy in it.
        void (*spoil)(const std::filesystem::path& secrets);
    };
    const Case cases[] = {
        {"group-readable file",
         [](const std::filesystem::path& secrets) { ::chmod((secrets / "credentials.json").c_str(), 0640); }},
        {"file through a link",
         [](const std::filesystem::path& secrets) {
             // The file keeps its private mode under the new name, so the link alone has to be the
             // reason for the refusal.
             std::filesystem::rename(secrets / "credentials.json", secrets / "elsewhere.json");
             std::filesystem::create_symlink(secrets / "elsewhere.json", secrets / "credentials.json");
         }},
        {"folder others may enter", [](const std::filesystem::path& secrets) { ::chmod(secrets.c_str(), 0755); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder each round, so one spoiled folder cannot decide the next case.
        TempDir folder;
        CredentialStore store = CredentialStore::OpenPlainFile(folder.Path().string());
        std::string message;
        ASSERT_TRUE(store.Store("t", "ann", "kept", message)) << message;
        c.spoil(folder / "secrets");
        // Emptied first, so that the words looked for below must come from Read and not from an
        // earlier call.
        message.clear();
        EXPECT_EQ(store.Read("t", "ann", message), std::nullopt);
        EXPECT_NE(message.find("not private"), std::string::npos) << message;
        EXPECT_FALSE(store.Store("t", "ann", "new", message));
        EXPECT_FALSE(store.Erase("t", "ann", message));
    }
}

// A damaged file is refused and left as it was: a write over it would lose
// whatever else it holds. A store without a folder writes nothing anywhere.
TEST(CredentialStore, ADamagedPlainFileIsRefusedAndKept) {
    // The first text does not parse at all; the other two are valid JSON of the wrong shape.
    for (const char* damaged : {"not json", "{\"entries\": {}}", "[]"}) {
        SCOPED_TRACE(damaged);
        TempDir folder;
        CredentialStore store = CredentialStore::OpenPlainFile(folder.Path().string());
        std::string message;
        ASSERT_TRUE(store.Store("t", "ann", "kept", message)) << message;
        // The mode is set to 0600 again after the write. Otherwise the privacy check could refuse
        // the file first, with another message than the one expected here.
        testsupport::WriteWholeFile(store.PlainFilePath(), damaged);
        ::chmod(store.PlainFilePath().c_str(), 0600);
        EXPECT_EQ(store.Read("t", "ann", message), std::nullopt);
        EXPECT_EQ(message, "the plain credential file is not in the expected format");
        message.clear();
        EXPECT_FALSE(store.Store("t", "bob", "new", message));
        EXPECT_EQ(message, "the plain credential file is not in the expected format");
        // Byte for byte what was put there, so neither the failed read nor the failed store
        // touched it.
        EXPECT_EQ(testsupport::ReadWholeFile(store.PlainFilePath()), damaged);
    }
    CredentialStore nowhere = CredentialStore::OpenPlainFile("");
    std::string message;
    EXPECT_FALSE(nowhere.Store("t", "ann", "kept", message));
    EXPECT_EQ(message, "no folder for the plain credential file");
    EXPECT_EQ(nowhere.Read("t", "ann", message), std::nullopt);
    // Without a folder there is nothing to erase, which counts as success, whereas storing has to
    // fail because the secret would be lost.
    EXPECT_TRUE(nowhere.Erase("t", "ann", message));
}

TEST(CredentialStore, TheDesktopKeyringHoldsWhatAUserToolStored) {
    TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    // Puts the secret in from outside the store, so the read below works only if both sides look
    // it up by the same target and user.
    ASSERT_TRUE(keyring.Seed("DovraneReview/tracker/site:8443", "ann@example.com", "from-secret-tool"));

    CredentialStore store = CredentialStore::Open((folder / "profile").string());
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    std::string message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message),
              std::optional<std::string>("from-secret-tool"))
        << message;
    // Storing over an item made elsewhere has to replace it: the next read gives the new value.
    ASSERT_TRUE(store.Store("DovraneReview/tracker/site:8443", "ann@example.com", "changed", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message),
              std::optional<std::string>("changed"));
    ASSERT_TRUE(store.Erase("DovraneReview/tracker/site:8443", "ann@example.com", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site:8443", "ann@example.com", message), std::nullopt);
    // The profile has its own folder beside the keyring's, so a file here could only be the
    // store's plain copy.
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "secrets" / "credentials.json"));
}

// A keyring that keeps its bus name but never answers fails each call in
// bounded time, and its secrets never move to the plain file.
TEST(CredentialStore, ASilentKeyringFailsInTimeAndSaysSo) {
    TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    // The limit is set to 1.5 seconds, which keeps the failing calls below short.
    CredentialStore store = CredentialStore::Open((folder / "profile").string(), std::chrono::milliseconds(1500));
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    // Paused only after the backend was chosen, so the calls below meet a keyring that was there
    // and went silent.
    ASSERT_TRUE(keyring.Pause(true));
    // The destructor resumes the keyring even when a failed assertion leaves the test early. Being
    // declared after the keyring, it runs while the keyring still exists.
    struct Resume {
        const testsupport::PrivateKeyring& keyring;
        ~Resume() { keyring.Pause(false); }
    } resume{keyring};

    // A store that waited for the keyring would answer only once it resumes.
    testsupport::LateRescue rescue([&keyring] { keyring.Pause(false); });
    std::string message;
    EXPECT_EQ(store.Read("t", "ann", message), std::nullopt);
    EXPECT_EQ(message, "the credential store did not answer");
    message.clear();
    EXPECT_FALSE(store.Store("t", "ann", "typed", message));
    EXPECT_EQ(message, "the credential store did not answer");
    // Calling off succeeds only if the rescue has not yet resumed the keyring, so this shows that
    // both calls gave up by themselves.
    EXPECT_TRUE(rescue.CallOff()) << "the store waited for the keyring";
    // Opening anew while the keyring is silent still picks it. Falling back here would send the
    // next secret to the plain file.
    EXPECT_EQ(CredentialStore::Open((folder / "profile").string(), std::chrono::milliseconds(1500)).Backend(),
              CredentialBackend::SecretService);
    EXPECT_FALSE(std::filesystem::exists(folder / "profile" / "secrets" / "credentials.json"));
}

// The no-keyring file says what it is, and holds nothing once its last entry goes.
TEST(CredentialStore, ThePlainFileSaysItIsNotEncryptedAndGoesWithItsLastEntry) {
    TempDir folder;
    CredentialStore store = CredentialStore::OpenPlainFile(folder.Path().string());
    EXPECT_STREQ(CredentialBackendName(store.Backend()), "owner-only file (not encrypted)");
    std::string message;
    // An empty target is refused before anything is written, with a message of its own.
    EXPECT_FALSE(store.Store("", "ann", "kept", message));
    EXPECT_EQ(message, "no credential target");
    ASSERT_TRUE(store.Store("DovraneReview/tracker/site", "ann", "kept", message)) << message;
    const nlohmann::json file = nlohmann::json::parse(testsupport::ReadWholeFile(store.PlainFilePath()));
    EXPECT_EQ(file["encrypted"], false);
    EXPECT_EQ(file["note"], kPlainCredentialFileNote);
    EXPECT_EQ(file["entries"].size(), 1u);
    // Erasing a pair that is not stored succeeds and leaves the file alone; it disappears only
    // with its last entry.
    ASSERT_TRUE(store.Erase("DovraneReview/tracker/site", "bob", message)) << "another user's pair: nothing to do";
    EXPECT_TRUE(std::filesystem::exists(store.PlainFilePath()));
    ASSERT_TRUE(store.Erase("DovraneReview/tracker/site", "ann", message)) << message;
    EXPECT_FALSE(std::filesystem::exists(store.PlainFilePath()));
}

// A run without keyring left a copy in the plain file: erasing through the keyring removes both.
TEST(CredentialStore, AKeyringEraseAlsoCleansThePlainFile) {
    TempDir folder;
    testsupport::PrivateKeyring keyring(folder / "keyring");
    ASSERT_TRUE(keyring.Running());
    const std::string profile = (folder / "profile").string();
    std::string message;
    // The same profile is used for both stores, so the keyring store opened below finds this older
    // copy in its own plain file place.
    ASSERT_TRUE(CredentialStore::OpenPlainFile(profile).Store("DovraneReview/tracker/site", "ann", "old", message));
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.Address());
    CredentialStore store = CredentialStore::Open(profile);
    ASSERT_EQ(store.Backend(), CredentialBackend::SecretService);
    EXPECT_STREQ(CredentialBackendName(store.Backend()), "Secret Service (libsecret)");
    // Now there are two copies, "old" in the file and "new" in the keyring. An erase that reached
    // only the keyring would leave the old secret on disk.
    ASSERT_TRUE(store.Store("DovraneReview/tracker/site", "ann", "new", message)) << message;
    ASSERT_TRUE(store.Erase("DovraneReview/tracker/site", "ann", message)) << message;
    EXPECT_EQ(store.Read("DovraneReview/tracker/site", "ann", message), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(store.PlainFilePath()));
}

TEST(CredentialStore, TrackerNamesFollowTheSiteKeyAndId) {
    // The site is lowercased and its port kept, so different spellings of one host share a single
    // entry.
    EXPECT_EQ(TrackerSecretTarget("Studio.Example:8443"), "DovraneReview/tracker/studio.example:8443");
    EXPECT_EQ(TrackerSecretEnvName("my-site.2"), "DOVRANE_TRACKER_MY_SITE_2_SECRET");
    // Characters that do not fit a variable name become underscores, byte by byte: é is two bytes
    // in UTF-8 and gives two, and the one before SECRET makes three.
    EXPECT_EQ(TrackerSecretEnvName("caf\xc3\xa9"), "DOVRANE_TRACKER_CAF___SECRET");
    // A variable that is set but empty counts as no secret, not as an empty one.
    testsupport::ScopedEnv empty("DOVRANE_TRACKER_BLANK_SECRET", "");
    EXPECT_EQ(TrackerSecretFromEnvironment("blank"), std::nullopt);
}

}  // namespace
