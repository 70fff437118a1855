#pragma once
// The host's relay credentials: from the owner-only file the player wrote, or
// from two environment variables when no file is named. Both variables leave
// the environment either way, so no child inherits them. The two texts live
// in secret memory: never in a crash report or a core dump.
#include <string>

#include "platform/secret_memory.h"

struct HostCredentials {
    SecretString host_jwt;
    SecretString host_token;
};

bool LoadCredentials(const std::string& path, HostCredentials& out, std::string& error);
