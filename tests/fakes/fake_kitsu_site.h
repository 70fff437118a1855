#pragma once
// A local Kitsu site over HTTPS (fake_kitsu.py) with a CA made for the test,
// and a private desktop keyring on its own session bus, for tests that sign
// in the way a studio does.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_process.h"

namespace testsupport {

class FakeKitsuSite : public LocalSite {
public:
    // Starts the site in `folder` (its CA, port file and preview live there);
    // `preview` is the movie the site serves as pf1's preview.
    FakeKitsuSite(const std::filesystem::path& folder, const std::string& password,
                  const std::filesystem::path& preview);

    // Where the files sent with comments land, under their names.
    std::filesystem::path UploadDir() const { return Folder() / "uploads"; }
    // The comments the site holds, and its test controls.
    nlohmann::json Comments() const;
    nlohmann::json Requests() const;
    void Hang() const;
    void Unhang() const;
    // Forgets what earlier requests left (comments, requests, statuses,
    // uploads, a hang): the site as it started. False when it did not answer.
    bool Reset() const;
    // The first shot names this local media path in its "media_path" data field.
    void SetShotPath(const std::string& path) const;
};

// An unlocked gnome-keyring of its own, ended with the object, on the test
// process's one session bus (every keyring of the process is on the same bus,
// which ends with the process).
class PrivateKeyring {
public:
    explicit PrivateKeyring(const std::filesystem::path& folder);
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    bool Running() const { return !address_.empty(); }
    // "DBUS_SESSION_BUS_ADDRESS=..." for a child's environment.
    std::string BusVariable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }
    const std::string& Address() const { return address_; }
    // Seeds a secret the way a user's tool does (secret-tool store).
    bool Seed(const std::string& target, const std::string& user, const std::string& secret) const;
    // Stops (SIGSTOP) or resumes the keyring daemon: a stopped one keeps its
    // bus name and never answers.
    bool Pause(bool paused) const;

private:
    std::string address_;
    pid_t keyring_pid_ = -1;
};

}  // namespace testsupport
