/*
 * Passes each request for a site's secret to the player's credential store, opened by whichever
 * call comes first. One mutex covers both the opening and the request, so calls from several
 * threads run one after another.
 */
#include "tracker/tracker_secrets.h"

// Call with mutex_ held: otherwise two threads could both find store_ empty and open it twice.
CredentialStore& CredentialStoreSecrets::Backing() {
    if (!store_) store_ = CredentialStore::Open(profile_folder_);
    return *store_;
}

bool CredentialStoreSecrets::Store(const std::string& target, const std::string& user, const std::string& secret,
                                   std::string& message) {
    std::lock_guard lock(mutex_);
    return Backing().Store(target, user, secret, message);
}

std::optional<std::string> CredentialStoreSecrets::Read(const std::string& target, const std::string& user,
                                                        std::string& message) {
    std::lock_guard lock(mutex_);
    return Backing().Read(target, user, message);
}

bool CredentialStoreSecrets::Erase(const std::string& target, const std::string& user, std::string& message) {
    std::lock_guard lock(mutex_);
    return Backing().Erase(target, user, message);
}

bool CredentialStoreSecrets::IsEncrypted() {
    std::lock_guard lock(mutex_);
    return Backing().Backend() != CredentialBackend::PlainFile;
}
