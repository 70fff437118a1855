#pragma once
// Secrets kept per (target, user): in the desktop keyring through the Secret
// Service when one answers, else in an owner-only file of the profile folder,
// which is not encrypted and says so; that file lives in a 0700 folder and is
// read only when it is a regular file private to this user.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

inline constexpr std::size_t kLargestStoredSecret = 2560;
// How long a keyring call may take before it fails with "the credential store did not answer".
inline constexpr std::chrono::milliseconds kCredentialStoreAnswerLimit{10000};

enum class CredentialBackend { SecretService, PlainFile };

// "Secret Service (libsecret)", or the plain file's label, which says it is not encrypted.
const char* CredentialBackendName(CredentialBackend backend);
// The plain file's "note": what it is and why it is not encrypted.
inline constexpr const char* kPlainCredentialFileNote =
    "Dovrane Review's tracker secrets, kept in this owner-only file because no desktop keyring (Secret Service) "
    "answered. They are not encrypted: anyone who can read this file as you can read them.";

// Set (to "1", "yes", "true" or "on") system-wide by a studio that allows no
// secret in a plain file: without a keyring nothing is kept, and a sign-in
// asks for its secret each time.
inline constexpr const char* kNoPlainSecretsVariable = "DOVRANE_NO_PLAIN_SECRETS";
bool PlainSecretFileForbidden();
// The refusal of a store when the variable forbids the plain file.
inline constexpr const char* kPlainSecretsForbidden =
    "not kept: no desktop keyring answered and DOVRANE_NO_PLAIN_SECRETS forbids a plain file, so the secret is "
    "asked each time";

class CredentialStore {
public:
    // Asks the Secret Service once; the plain file under `profile_folder` when
    // there is none. One that is there but silent stays the store, and its
    // calls fail after `answer_limit`.
    static CredentialStore Open(const std::string& profile_folder,
                                std::chrono::milliseconds answer_limit = kCredentialStoreAnswerLimit);
    static CredentialStore OpenPlainFile(const std::string& profile_folder);

    // The plain file this store writes, or cleans when it erases.
    const std::string& PlainFilePath() const { return file_path_; }

    CredentialBackend Backend() const { return backend_; }
    // True when the plain file is the backend and the variable forbids it:
    // nothing is stored or read, an erase still cleans a file left before.
    bool PlainFileForbidden() const { return backend_ == CredentialBackend::PlainFile && plain_forbidden_; }
    bool Store(const std::string& target, const std::string& user, const std::string& secret, std::string& message);
    std::optional<std::string> Read(const std::string& target, const std::string& user, std::string& message);
    bool Erase(const std::string& target, const std::string& user, std::string& message);

private:
    // The plain file's side of each call, each under `PlainCredentialFileLock`
    // from its load to its write.
    bool StorePlainCredential(const std::string& target, const std::string& user, const std::string& secret,
                              std::string& message);
    std::optional<std::string> ReadPlainCredential(const std::string& target, const std::string& user,
                                                   std::string& message);
    bool ErasePlainCredential(const std::string& target, const std::string& user, std::string& message);
    CredentialBackend backend_ = CredentialBackend::PlainFile;
    bool plain_forbidden_ = false;
    std::chrono::milliseconds answer_limit_ = kCredentialStoreAnswerLimit;
    std::string folder_path_;
    std::string file_path_;
};

// "DovraneReview/tracker/" + the site key in lower case.
std::string TrackerSecretTarget(const std::string& site_key);
// "DOVRANE_TRACKER_" + the id, letters and digits upper-cased and every other byte "_", + "_SECRET".
std::string TrackerSecretEnvName(const std::string& site_id);
// That variable's value when set and not empty.
std::optional<std::string> TrackerSecretFromEnvironment(const std::string& site_id);
