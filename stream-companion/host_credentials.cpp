#include "stream-companion/host_credentials.h"

#include <sys/stat.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string.h>

#include "foundation/text.h"
#include "platform/owner_only_file.h"

namespace {

const char* kJwtVariable = "DOVRANE_STREAM_HOST_JWT";
const char* kTokenVariable = "DOVRANE_STREAM_HOST_TOKEN";

SecretString Environment(const char* name) {
    const char* value = std::getenv(name);
    return MakeSecretString(value ? value : "");
}

SecretString TrimmedSecret(const SecretString& text) {
    const std::string_view view(text.data(), text.size());
    const std::size_t first = view.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) return MakeSecretString({});
    return MakeSecretString(view.substr(first, view.find_last_not_of(" \t\n\v\f\r") - first + 1));
}

bool ReadFile(const std::string& path, HostCredentials& out, std::string& error) {
    // A folder or a device is named as such; the read below tests the file
    // again on the descriptor it opened.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        error = "credentials file " + path + " is not a regular file";
        return false;
    }
    std::string content, why;
    if (!ReadOwnerOnlyFile(path, 65536, content, why)) {
        error = "credentials file: " + why;
        return false;
    }
    const nlohmann::json object = nlohmann::json::parse(content, nullptr, false);
    ::explicit_bzero(content.data(), content.size());
    auto text = [&](const char* key) {
        const auto found = object.find(key);
        return MakeSecretString(found != object.end() && found->is_string() ? found->get_ref<const std::string&>()
                                                                            : std::string_view());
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
    out.host_jwt = TrimmedSecret(out.host_jwt);
    out.host_token = TrimmedSecret(out.host_token);
    if (out.host_jwt.empty() || out.host_token.empty()) {
        error = std::string("host credentials missing: set ") + kJwtVariable + " and " + kTokenVariable +
                ", or give --credentials-file";
        return false;
    }
    if (out.host_jwt.find_first_of(" \t\r\n") != SecretString::npos ||
        out.host_token.find_first_of(" \t\r\n") != SecretString::npos) {
        error = "host credentials contain whitespace";
        return false;
    }
    return true;
}
