#pragma once
// The update manifest ("latest.json") and its detached Ed25519 signature
// ("latest.json.sig", the 64 signature bytes). Nothing in a manifest is used
// before its signature checks out against the key this program ships (or,
// for a manifest served from this machine only, a test key).
#include <cstdint>
#include <string>
#include <string_view>

struct ManifestInfo {
    std::string version;
    std::string url;
    std::string sha256;
    std::string notes_url;
    uint64_t size = 0;
    std::string public_version;
};

struct ManifestResult {
    int32_t status = 1;  // 0 read, 1 not a JSON object, 2 no block for the platform, 3 no valid version
    ManifestInfo manifest;
    std::string error;
};

struct VersionTriple {
    bool ok = false;
    int32_t major = 0, minor = 0, patch = 0;
};

// "linux_rpm" for a program under /usr/bin/, else "linux_sh" (any system word
// but "windows" and "macos").
std::string PlatformKey(const std::string& system_word, const std::string& program_folder);
ManifestResult ParseUpdateManifest(const std::string& body, const std::string& platform_key);
VersionTriple ParseVersionTriple(const std::string& text);
// The same reading where the update interface compares an offered version.
inline VersionTriple ParseVersion(const std::string& text) { return ParseVersionTriple(text); }
bool IsNewerVersion(const std::string& candidate, const std::string& current);
bool IsIgnoredVersion(const std::string& latest, const std::string& ignored);
bool IsPublicVersionText(const std::string& text);

// True when `signature` (64 bytes) signs `body` under the Ed25519 public key
// in `public_key_pem`.
bool IsSignedBy(const std::string& body, const std::string& signature, const std::string& public_key_pem);

// The maker's release key, as shipped.
const std::string& ShippedUpdateKey();

// A test manifest may be checked with a test key only when it is served from
// this machine (an http(s) address on a loopback host).
bool UpdateTestManifestIsLocal(const std::string& manifest_url);

// ---- Release notes -----------------------------------------------------------

inline constexpr std::size_t kReleaseNotesCap = 65536;

struct ReleaseNotesText {
    int32_t state = 0;  // 0 not fetched, 1 loaded, 2 unavailable
    std::string text;
    uint64_t bytes = 0;
    bool cut = false;
    std::string version_label;
};

// Both http(s) addresses of one scheme, host and port.
bool IsSameOrigin(const std::string& a, const std::string& b);
// Where the notes are fetched from: a path on the manifest's server, or an
// address of that same server; empty otherwise (notes never come from elsewhere).
std::string ResolveNotesUrl(const std::string& notes_url, const std::string& manifest_url);
// Tabs to spaces, line ends to LF, other control bytes and broken UTF-8 to U+FFFD.
std::string SanitizeDisplayText(std::string_view text);
// The notes as shown: cleaned, and cut on a character boundary beyond `cap` bytes.
ReleaseNotesText MakeReleaseNotesText(std::string_view body, std::size_t cap);
