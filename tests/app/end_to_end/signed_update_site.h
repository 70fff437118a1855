#pragma once
// The maker's update site as tests meet it: a per-user install of the player
// and its waiter, and a local web site that offers a newer version of them
// with release notes, its manifest signed with a key made for the test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/local_web_site.h"

namespace testsupport {

class SignedUpdateSite {
public:
    // Under `dir`: "Apps/DovraneReview" (the install, version 1.0.0630) and
    // "site" offering `version` with `notes`. Ready() says whether it worked.
    SignedUpdateSite(const std::filesystem::path& dir, const std::string& version, const std::string& notes);
    bool Ready() const { return ready_; }
    std::filesystem::path Program() const { return program_ / "DovraneReview"; }
    std::filesystem::path ProgramFolder() const { return program_; }
    // The manifest's address and the test key for the player's environment,
    // and a named instance group so that an "--ipc-port" launch is primary.
    std::vector<std::string> Environment(const std::string& group) const;

private:
    std::filesystem::path program_;
    std::unique_ptr<LocalWebSite> web_;
    std::string public_key_;
    bool ready_ = false;
};

}  // namespace testsupport
