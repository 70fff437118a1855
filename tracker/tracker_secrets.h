/*
 * Gives the tracker an interface for storing, reading and erasing a site's secret, and an
 * implementation that rests on the credential store. Secrets are addressed by a target and a user
 * together.
 */
#pragma once
// Where a site's secret is kept between runs: the player's credential store,
// opened on first use (the keyring may take a moment to answer).
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "net/credential_store.h"

// Store, Read and Erase take `message` by reference so that an implementation can hand back a text
// beside its result.
class TrackerSecretStore {
public:
    virtual ~TrackerSecretStore() = default;
    virtual bool Store(const std::string& target, const std::string& user, const std::string& secret,
                       std::string& message) = 0;
    virtual std::optional<std::string> Read(const std::string& target, const std::string& user,
                                            std::string& message) = 0;
    virtual bool Erase(const std::string& target, const std::string& user, std::string& message) = 0;
    virtual bool IsEncrypted() = 0;
};

class CredentialStoreSecrets final : public TrackerSecretStore {
public:
    // Only remembers the folder; even IsEncrypted opens the store if nothing has before.
    explicit CredentialStoreSecrets(std::string profile_folder) : profile_folder_(std::move(profile_folder)) {}
    bool Store(const std::string& target, const std::string& user, const std::string& secret,
               std::string& message) override;
    std::optional<std::string> Read(const std::string& target, const std::string& user, std::string& message) override;
    bool Erase(const std::string& target, const std::string& user, std::string& message) override;
    bool IsEncrypted() override;

private:
    CredentialStore& Backing();
    std::string profile_folder_;
    // Guards store_, including its first opening, so a slow opening holds up the other callers
    // too.
    std::mutex mutex_;
    std::optional<CredentialStore> store_;
};
