// The update check's trust: nothing in the manifest is used before its
// signature checks out, the update it announces is offered only from an
// allowed address, and a file is kept or installed only at the announced
// size and SHA-256.
#include "maintenance/update_manifest_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/url_helpers.h"
#include "maintenance/update_reads.h"
#include "net/http_url.h"
#include "platform/test_hooks.h"
#include "update-waiter/archive_install.h"
#include "update-waiter/waiter_formats.h"

using namespace update_detail;

namespace {

namespace fs = std::filesystem;

constexpr char kDefaultManifestUrl[] = "https://updates.dovrane.com/review/latest.json";

// The test key replaces the shipped one just when a key file is set and the manifest comes from
// this machine. An unreadable key file does not fall back to the shipped key, so the signature
// check then fails.
std::string SigningKeyFor(const std::string& manifest_url) {
    const std::string& test_key = ActiveTestHooks().update_key_file;
    if (!test_key.empty() && UpdateTestManifestIsLocal(manifest_url)) return ReadSmallFile(test_key, 4096);
    return ShippedUpdateKey();
}

constexpr std::size_t kLargestManifestBytes = 262144;

// Empty for an answer of status 200; else "HTTP " and the status, or for no
// answer the failure's kind ("network" when it has none) and its message.
std::string FetchErrorText(const HttpResponse& response) {
    if (response.status == 200) return {};
    if (response.status != 0) return "HTTP " + std::to_string(response.status);
    const std::string kind = response.error_kind.empty() ? "network" : response.error_kind;
    return response.error_message.empty() ? kind : kind + ": " + response.error_message;
}

bool FolderIsTheUsers(const std::string& folder) {
    struct stat info {};
    // lstat does not follow a final link, so a folder that is itself a symbolic link is refused
    // even when its target is writable.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

namespace update_detail {

bool IsAllowedDownloadUrl(const std::string& url) {
    const HttpUrl parsed = ParseHttpUrl(url);
    return parsed.ok && (parsed.scheme == "https" || IsLoopbackHost(parsed.host));
}

DownloadVerdict VerdictOfFile(const std::string& path, const ManifestInfo& manifest) {
    // One descriptor serves the type test and the hash, so both concern the same file even if the
    // path is renamed or replaced meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return DownloadVerdict::SizeMismatch;
    struct stat info {};
    uint64_t bytes = 0;
    const std::string digest = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? Sha256OfOpenFile(fd, bytes) : "";
    ::close(fd);
    if (digest.empty()) return DownloadVerdict::SizeMismatch;
    // The cast relies on DownloadVerdict having the same numbers as CheckDownloadedInstaller
    // returns: 1 for a match, 2 for the size and 3 for the hash. Change both together.
    return static_cast<DownloadVerdict>(CheckDownloadedInstaller(bytes, digest, manifest.size, manifest.sha256));
}

bool MatchesManifest(const std::string& path, const ManifestInfo& manifest) {
    return VerdictOfFile(path, manifest) == DownloadVerdict::Ok;
}

}  // namespace update_detail

std::string UpdateManifestUrl() {
    const char* url = std::getenv("DOVRANE_UPDATE_MANIFEST_URL");
    return url != nullptr && *url != '\0' ? url : kDefaultManifestUrl;
}

bool UpdateTestManifest() {
    return !ActiveTestHooks().update_key_file.empty() && UpdateTestManifestIsLocal(UpdateManifestUrl());
}

// Works in a fixed order: fetch with a size limit, check the answer, verify the signature over the
// raw body, then parse and compare versions. The state starts as Failed, so each early return
// needs to set just the error text.
UpdateCheck::CheckSnapshot CheckForUpdate(const std::string& manifest_url, const std::string& current_version,
                                          const std::string& platform_key) {
    UpdateCheck::CheckSnapshot snapshot;
    snapshot.state = UpdateCheckState::Failed;
    snapshot.manifest_url = manifest_url;
    // Read one byte past the limit and no further: a larger body is refused
    // before anything parses it or checks its signature.
    std::string body;
    const HttpResponse manifest = Get(manifest_url, {}, [&](const char* data, std::size_t size) {
        // Room is left for one byte beyond the limit, which tells a full body from an oversized
        // one. With 262140 bytes held, a chunk of 100 adds 5 and reaches 262145, and the false
        // result stops the read.
        body.append(data, std::min(size, kLargestManifestBytes + 1 - body.size()));
        return body.size() <= kLargestManifestBytes;
    });
    // A body cut short by the limit ends the request without an answer.
    const bool cut = manifest.status == 200 || manifest.status == 0;
    if (cut && body.size() > kLargestManifestBytes) {
        snapshot.error = "the manifest is larger than " + std::to_string(kLargestManifestBytes) + " bytes";
        return snapshot;
    }
    snapshot.error = FetchErrorText(manifest);
    if (!snapshot.error.empty()) return snapshot;
    const HttpResponse signature = Get(manifest_url + ".sig", {});
    // The signature covers the exact bytes received, so the body must reach this test unchanged. A
    // signature that cannot be fetched and one that does not match give the same error.
    if (signature.status != 200 || !IsSignedBy(body, signature.body, SigningKeyFor(manifest_url))) {
        snapshot.error = "the manifest is not signed by the maker: it is not used";
        return snapshot;
    }
    const ManifestResult read = ParseUpdateManifest(body, platform_key);
    if (read.status != 0) {
        snapshot.error = read.error;
        return snapshot;
    }
    snapshot.manifest = read.manifest;
    snapshot.latest = read.manifest.version;
    snapshot.state = IsNewerVersion(read.manifest.version, current_version) ? UpdateCheckState::Available
                                                                            : UpdateCheckState::UpToDate;
    return snapshot;
}

ReleaseNotesText FetchReleaseNotes(const std::string& manifest_url, const ManifestInfo& manifest) {
    ReleaseNotesText notes;
    // Unavailable is the starting answer, kept when the address is refused or the request does not
    // end in status 200.
    notes.state = 2;
    const std::string address = ResolveNotesUrl(manifest.notes_url, manifest_url);
    if (!address.empty()) {
        std::string body;
        // Notes beyond 1 MiB are not read at all; up to that they are cut for display.
        const HttpResponse response = Get(address, {}, [&](const char* data, std::size_t size) {
            body.append(data, size);
            return body.size() <= (1u << 20);
        });
        if (response.status == 200) notes = MakeReleaseNotesText(body, kReleaseNotesCap);
    }
    // Set last because the assignment above replaces the whole struct, label included.
    notes.version_label = manifest.public_version;
    return notes;
}

// Runs down the conditions in order and keeps the first one that fails as the reason; the update
// is offered just when none does.
OneClickDecision EvaluateOneClick(const UpdateCheck::CheckSnapshot& check, const std::string& program_folder,
                                  bool primary_player) {
    OneClickDecision decision;
    const ManifestInfo& m = check.manifest;
    // program_folder must come without a trailing slash, since parent_path of "/opt/app/" is
    // "/opt/app" and not "/opt".
    const std::string parent = fs::path(program_folder).parent_path().string();
    if (check.state != UpdateCheckState::Available) decision.reason = "no update is available";
    else if (!IsAllowedDownloadUrl(m.url))
        decision.reason = "the manifest names no https address for the update";
    else if (!IsSha256Hex(m.sha256) || m.size < 1 || m.size > kMaxUpdateBytes)
        decision.reason = "the manifest gives no usable size and SHA-256";
    else if (!primary_player)
        decision.reason = "another player of this user runs";
    else if (!FolderIsTheUsers(program_folder) || !FolderIsTheUsers(parent))
        decision.reason =
            "the program folder is not this user's to replace (a system-wide install): "
            "download the update from the web site";
    else if (::access((program_folder + "/" + kWaiterProgramName).c_str(), X_OK) != 0)
        decision.reason = "the update waiter is missing from the program folder";
    decision.offered = decision.reason.empty();
    return decision;
}

int32_t CheckDownloadedInstaller(uint64_t actual_size, const std::string& actual_sha256, uint64_t expected_size,
                                 const std::string& expected_sha256) {
    // The size is compared first, so a file of 999 bytes against 1000 gives 2 whatever its hash.
    // An announced size of 0 never matches, not even for an empty file.
    if (expected_size == 0 || actual_size != expected_size) return 2;
    const auto hex = [](unsigned char c) { return std::isxdigit(c) != 0; };
    // Testing the form of the announced hash keeps an empty or short text from equalling a
    // computed one that is just as malformed. The comparison below ignores letter case, as hex
    // digits may be written either way.
    if (expected_sha256.size() != 64 || !std::all_of(expected_sha256.begin(), expected_sha256.end(), hex)) return 3;
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return lower(actual_sha256) == lower(expected_sha256) ? 1 : 3;
}
