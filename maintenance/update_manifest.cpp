#include "maintenance/update_manifest.h"

#include "foundation/url_helpers.h"
#include "net/http_url.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

using nlohmann::json;

std::string TextMember(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool ReadPart(const std::string& text, std::size_t begin, std::size_t end, int32_t& value) {
    if (end <= begin || end - begin > 9) return false;
    value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

int CompareVersions(const VersionTriple& a, const VersionTriple& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    return 0;
}

}  // namespace

std::string PlatformKey(const std::string& system_word, const std::string& program_folder) {
    if (system_word == "windows" || system_word == "macos") return system_word;
    return (program_folder + "/").rfind("/usr/bin/", 0) == 0 ? "linux_rpm" : "linux_sh";
}

ManifestResult ParseUpdateManifest(const std::string& body, const std::string& platform_key) {
    ManifestResult result;
    const json document = json::parse(body, nullptr, false);
    if (!document.is_object()) {
        result.error = "the manifest is not a JSON object";
        return result;
    }
    const auto block = document.find(platform_key);
    if (block == document.end() || !block->is_object()) {
        result.status = 2;
        result.error = "the manifest has no \"" + platform_key + "\" block";
        return result;
    }
    const std::string version = TextMember(*block, "version");
    if (!ParseVersionTriple(version).ok) {
        result.status = 3;
        result.error = "the \"" + platform_key + "\" block has no valid version";
        return result;
    }
    ManifestInfo& info = result.manifest;
    info.version = version;
    info.date = TextMember(*block, "date");
    info.url = TextMember(*block, "url");
    info.sha256 = TextMember(*block, "sha256");
    info.notes_url = TextMember(*block, "notes_url");
    if (info.notes_url.empty()) info.notes_url = TextMember(document, "notes_url");
    info.public_version = TextMember(*block, "public_version");
    if (info.public_version.empty()) info.public_version = TextMember(document, "public_version");
    if (!IsPublicVersionText(info.public_version)) info.public_version.clear();
    const auto size = block->find("size");
    if (size != block->end() && size->is_number_unsigned()) info.size = size->get<uint64_t>();
    result.status = 0;
    return result;
}

VersionTriple ParseVersionTriple(const std::string& raw) {
    const char* blanks = " \t\n\v\f\r";
    const std::size_t first = raw.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const std::string text = raw.substr(first, raw.find_last_not_of(blanks) - first + 1);
    const std::size_t dot1 = text.find('.');
    const std::size_t dot2 = dot1 == std::string::npos ? std::string::npos : text.find('.', dot1 + 1);
    if (dot2 == std::string::npos) return {};
    VersionTriple version;
    if (!ReadPart(text, 0, dot1, version.major) || !ReadPart(text, dot1 + 1, dot2, version.minor) ||
        !ReadPart(text, dot2 + 1, text.size(), version.patch))
        return {};
    version.ok = true;
    return version;
}

bool IsNewerVersion(const std::string& candidate, const std::string& current) {
    const VersionTriple a = ParseVersionTriple(candidate), b = ParseVersionTriple(current);
    return a.ok && b.ok && CompareVersions(a, b) > 0;
}

bool IsIgnoredVersion(const std::string& latest, const std::string& ignored) {
    return !ignored.empty() && ParseVersionTriple(latest).ok && !IsNewerVersion(latest, ignored);
}

bool IsPublicVersionText(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || dot < 1 || dot > 4 || text.size() - dot - 1 < 1 || text.size() - dot - 1 > 4)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != dot && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

bool IsSignedBy(const std::string& body, const std::string& signature, const std::string& public_key_pem) {
    if (signature.size() != 64) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(public_key_pem.data(), static_cast<int>(public_key_pem.size())),
                                                BIO_free);
    if (!pem) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                           EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(body.data()), body.size()) == 1;
}

const std::string& ShippedUpdateKey() {
    // The public half of the release signing key; the private half never
    // leaves the release process.
    static const std::string key =
        "-----BEGIN PUBLIC KEY-----\n"
        "MCowBQYDK2VwAyEActEW8VYfqm8mLsAU9drFcMXddkGUHOKTAyF0pGFklCA=\n"
        "-----END PUBLIC KEY-----\n";
    return key;
}

bool UpdateTestManifestIsLocal(const std::string& manifest_url) {
    const HttpUrl url = ParseHttpUrl(manifest_url);
    return url.ok && IsLoopbackHost(url.host);
}
