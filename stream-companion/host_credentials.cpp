#include "stream-companion/host_credentials.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "platform/owner_only_file.h"

namespace {

const char* kJwtVariable = "DOVRANE_STREAM_HOST_JWT";
const char* kTokenVariable = "DOVRANE_STREAM_HOST_TOKEN";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ReadFile(const std::string& path, HostCredentials& out, std::string& error) {
    std::string content, why;
    if (!ReadOwnerOnlyFile(path, 65536, content, why)) {
        error = "credentials file: " + why;
        return false;
    }
    const nlohmann::json object = nlohmann::json::parse(content, nullptr, false);
    auto text = [&](const char* key) {
        const auto found = object.find(key);
        return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!object.is_object()) {
        error = "credentials file " + path + ": not JSON {\"host_jwt\", \"host_token\"}";
        return false;
    }
    out.host_jwt = text("host_jwt");
    out.host_token = text("host_token");
    return true;
}

}  // namespace

bool LoadCredentials(const std::string& path, HostCredentials& out, std::string& error) {
    out = HostCredentials{};
    bool ok = true;
    if (!path.empty()) {
        ok = ReadFile(path, out, error);
    } else {
        out.host_jwt = Environment(kJwtVariable);
        out.host_token = Environment(kTokenVariable);
    }
    unsetenv(kJwtVariable);
    unsetenv(kTokenVariable);
    if (!ok) return false;
    out.host_jwt = TrimSpaces(out.host_jwt);
    out.host_token = TrimSpaces(out.host_token);
    if (out.host_jwt.empty() || out.host_token.empty()) {
        error = std::string("host credentials missing: set ") + kJwtVariable + " and " + kTokenVariable +
                ", or give --credentials-file";
        return false;
    }
    if ((out.host_jwt + out.host_token).find_first_of(" \t\r\n") != std::string::npos) {
        error = "host credentials contain whitespace";
        return false;
    }
    return true;
}
