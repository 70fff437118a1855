#pragma once
// The host's relay credentials: from the owner-only file the player wrote, or
// from two environment variables when no file is named. Both variables leave
// the environment either way, so no child inherits them.
#include <string>

struct HostCredentials {
    std::string host_jwt;
    std::string host_token;
};

bool LoadCredentials(const std::string& path, HostCredentials& out, std::string& error);
