#include "net/credential_store.h"

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/owner_only_file.h"

namespace {

const SecretSchema* Schema() {
    // Matched by attributes only, so entries seeded by other tools (secret-tool) are found too.
    static const SecretSchema schema = {"org.dovrane.Review.Credential",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::string TakeError(GError* error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "the keyring did not answer";
    if (error != nullptr) g_error_free(error);
    return text;
}

// Without a session bus GLib would try to start one through X11; we only use
// a bus that is already there.
bool SessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat facts {};
    return runtime != nullptr && ::stat((std::string(runtime) + "/bus").c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode);
}

// Every keyring entry of the target and user, whichever tool made it.
bool ClearKeyringEntries(const std::string& target, const std::string& user, std::string& message) {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "target", target.c_str(), "user", user.c_str(), nullptr);
    if (error == nullptr) return true;
    message = TakeError(error);
    return false;
}

// The plain file: {"entries":[{"target","user","secret"}]}, mode 0600.
nlohmann::json ReadPlainFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nlohmann::json::object();
    nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    return value.is_object() && value.contains("entries") && value["entries"].is_array() ? value : nlohmann::json::object();
}

bool WritePlainFile(const std::string& path, const nlohmann::json& value, std::string& message) {
    const std::string temporary = path + ".tmp";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!WriteNewOwnerOnlyFile(temporary, value.dump(2), "\n", message)) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        message = "the credentials file could not be replaced";
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

std::mutex& PlainFileMutex() {
    static std::mutex mutex;
    return mutex;
}

bool SameEntry(const nlohmann::json& entry, const std::string& target, const std::string& user) {
    return entry.is_object() && entry.value("target", "") == target && entry.value("user", "") == user;
}

}  // namespace

bool SecretServiceAnswers() {
    if (!SessionBusNamed()) return false;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_object_unref(service);
    return true;
}

CredentialStore CredentialStore::Open(const std::string& profile_folder) {
    CredentialStore store = OpenPlainFile(profile_folder);
    if (SecretServiceAnswers()) store.backend_ = CredentialBackend::SecretService;
    return store;
}

CredentialStore CredentialStore::OpenPlainFile(const std::string& profile_folder) {
    CredentialStore store;
    store.backend_ = CredentialBackend::PlainFile;
    store.file_path_ = profile_folder + "/credentials.json";
    return store;
}

bool CredentialStore::Store(const std::string& target, const std::string& user, const std::string& secret,
                            std::string& message) {
    if (secret.size() > kLargestStoredSecret) {
        message = "the secret is longer than " + std::to_string(kLargestStoredSecret) + " bytes";
        return false;
    }
    if (backend_ == CredentialBackend::SecretService) {
        // An entry another tool made for the same target and user carries
        // another schema name and would not be replaced: clear it first, so a
        // lookup never finds the old secret.
        if (!ClearKeyringEntries(target, user, message)) return false;
        GError* error = nullptr;
        const std::string label = target + " (" + user + ")";
        const bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                       nullptr, &error, "target", target.c_str(), "user", user.c_str(),
                                                       nullptr);
        if (!stored) message = TakeError(error);
        return stored;
    }
    std::lock_guard lock(PlainFileMutex());
    nlohmann::json file = ReadPlainFile(file_path_);
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : file.value("entries", nlohmann::json::array()))
        if (!SameEntry(entry, target, user)) entries.push_back(entry);
    entries.push_back({{"secret", secret}, {"target", target}, {"user", user}});
    return WritePlainFile(file_path_, {{"entries", entries}}, message);
}

std::optional<std::string> CredentialStore::Read(const std::string& target, const std::string& user,
                                                 std::string& message) {
    if (backend_ == CredentialBackend::SecretService) {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "target", target.c_str(), "user",
                                                   user.c_str(), nullptr);
        if (error != nullptr) {
            message = TakeError(error);
            return std::nullopt;
        }
        if (found == nullptr) return std::nullopt;
        std::string secret(found);
        secret_password_free(found);
        return secret;
    }
    std::lock_guard lock(PlainFileMutex());
    for (const auto& entry : ReadPlainFile(file_path_).value("entries", nlohmann::json::array()))
        if (SameEntry(entry, target, user) && entry.contains("secret") && entry["secret"].is_string())
            return entry["secret"].get<std::string>();
    return std::nullopt;
}

bool CredentialStore::Erase(const std::string& target, const std::string& user, std::string& message) {
    if (backend_ == CredentialBackend::SecretService) return ClearKeyringEntries(target, user, message);
    std::lock_guard lock(PlainFileMutex());
    nlohmann::json file = ReadPlainFile(file_path_);
    nlohmann::json entries = nlohmann::json::array();
    bool found = false;
    for (const auto& entry : file.value("entries", nlohmann::json::array())) {
        if (SameEntry(entry, target, user)) found = true;
        else entries.push_back(entry);
    }
    return !found || WritePlainFile(file_path_, {{"entries", entries}}, message);
}

std::string TrackerCredentialTarget(const std::string& site_key) {
    std::string target = "DovraneReview/tracker/";
    for (const char c : site_key) target += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return target;
}

std::string TrackerSecretVariableName(const std::string& site_id) {
    std::string name = "DOVRANE_TRACKER_";
    for (const unsigned char c : site_id)
        name += c < 128 && std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name + "_SECRET";
}

std::optional<std::string> TrackerSecretFromEnvironment(const std::string& site_id) {
    if (site_id.empty()) return std::nullopt;
    const char* value = std::getenv(TrackerSecretVariableName(site_id).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}
