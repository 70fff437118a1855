/*
 * Turns the text of an update manifest into checked fields, compares version numbers, verifies an
 * Ed25519 signature and prepares release notes for display. Bad input is reported through return
 * values. ParseUpdateManifest does not look at signatures itself, so a caller must first run
 * IsSignedBy over the same bytes. The notes address goes through ResolveNotesUrl, and the body
 * fetched from there through MakeReleaseNotesText, which cleans it with SanitizeDisplayText.
 */
#include "maintenance/update_manifest.h"

#include "foundation/url_helpers.h"
#include "net/http_url.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <memory>

namespace {

using nlohmann::json;

std::string TextMember(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool ReadPart(const std::string& text, std::size_t begin, std::size_t end, int32_t& value) {
    // Nine digits at most keep the value at 999999999 or below, so the int32_t arithmetic cannot
    // overflow. An empty part, as in "1..3", is refused here too.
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
    // The added slash lets the folder "/usr/bin" itself match while "/usr/binaries" does not;
    // rfind with position 0 tests the start of the text only.
    return (program_folder + "/").rfind("/usr/bin/", 0) == 0 ? "linux_rpm" : "linux_sh";
}

ManifestResult ParseUpdateManifest(const std::string& body, const std::string& platform_key) {
    ManifestResult result;
    // With exceptions turned off, broken JSON yields a discarded value, which is no object, so it
    // ends in the same error as a valid array or number.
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
    info.url = TextMember(*block, "url");
    info.sha256 = TextMember(*block, "sha256");
    info.notes_url = TextMember(*block, "notes_url");
    // An empty or missing text in the platform block falls back to the top level of the document.
    // The format check below runs after that choice, so a malformed public_version in the block is
    // cleared and not replaced by the top-level one.
    if (info.notes_url.empty()) info.notes_url = TextMember(document, "notes_url");
    info.public_version = TextMember(*block, "public_version");
    if (info.public_version.empty()) info.public_version = TextMember(document, "public_version");
    if (!IsPublicVersionText(info.public_version)) info.public_version.clear();
    // A negative, fractional or quoted size leaves 0, which CheckDownloadedInstaller refuses as an
    // expected size.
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

// Ignoring 1.5.0 covers 1.4.9 and 1.5.0 itself, while 1.5.1 counts as new again.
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
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(
        BIO_new_mem_buf(public_key_pem.data(), static_cast<int>(public_key_pem.size())), BIO_free);
    if (!pem) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    // The key type is checked because a PEM block can hold an RSA or EC key as well, and the
    // verification below is set up for Ed25519.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes internally, so the digest argument stays null and the whole body goes through
    // in a single EVP_DigestVerify call. Just the result 1 counts as success, since errors can
    // come back as other nonzero values.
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

bool IsSameOrigin(const std::string& a, const std::string& b) {
    const HttpUrl first = ParseHttpUrl(a), second = ParseHttpUrl(b);
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return first.ok && second.ok && first.scheme == second.scheme && lower(first.host) == lower(second.host) &&
           first.port == second.port;
}

std::string ResolveNotesUrl(const std::string& notes_url, const std::string& manifest_url) {
    if (notes_url.empty()) return {};
    // A text starting with "//" names a host of its own, so it is not treated as a path and must
    // pass the origin test below.
    if (notes_url[0] == '/' && notes_url.rfind("//", 0) != 0) {
        const HttpUrl manifest = ParseHttpUrl(manifest_url);
        return manifest.ok ? manifest.Origin() + notes_url : std::string();
    }
    return IsSameOrigin(notes_url, manifest_url) ? notes_url : std::string();
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 with `good` set
// to the lead byte and the good continuation bytes before the break.
std::size_t WellFormedLength(std::string_view text, std::size_t at, std::size_t& good) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // Only the byte after the lead has a narrowed range: E0 and F0 raise its lower bound to shut
    // out overlong forms, ED lowers the upper one to shut out surrogates, and F4 lowers it to stay
    // within U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    // Starting at 1 guarantees that SanitizeDisplayText moves forward on broken input. For the
    // bytes E2 82 41 the count reaches 2, so one replacement stands for E2 82 and the letter A is
    // kept.
    good = 1;
    if (length == 0) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const unsigned char c = byte(at + i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        ++good;
    }
    return length;
}

}  // namespace

std::string SanitizeDisplayText(std::string_view text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\t') out += "    ";
            else if (c == '\r') {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else if (c == '\n' || (c >= 0x20 && c <= 0x7E))
                out += static_cast<char>(c);
            else
                out += kReplacement;
            ++i;
            continue;
        }
        std::size_t good = 0;
        const std::size_t length = WellFormedLength(text, i, good);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            i += good;
        }
    }
    return out;
}

ReleaseNotesText MakeReleaseNotesText(std::string_view body, std::size_t cap) {
    ReleaseNotesText notes;
    notes.state = 1;
    notes.bytes = body.size();
    if (body.size() <= cap) {
        notes.text = SanitizeDisplayText(body);
        return notes;
    }
    // body[n] is the first byte left out; if it is a continuation byte (10xxxxxx), the cut backs
    // up to the lead byte. With cap 4 and "abc" followed by a three-byte character, n goes from 4
    // to 3 and the whole character is dropped.
    std::size_t n = cap;
    while (n > 0 && (static_cast<unsigned char>(body[n]) & 0xC0) == 0x80) --n;
    notes.cut = true;
    notes.text = SanitizeDisplayText(body.substr(0, n)) +
                 "\n\n(The release notes are longer than 64 KiB: the rest is on the download page.)";
    return notes;
}
