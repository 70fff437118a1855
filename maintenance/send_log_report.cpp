#include "maintenance/send_log_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "foundation/url_helpers.h"
#include "maintenance/crash_offer.h"
#include "online/relay/relay_requests.h"
#include "foundation/json_text.h"

namespace {

constexpr char kSupportRoute[] = "/api/v1/support/logs";

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> ListFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    return names;
}

bool IsLogKind(const std::string& kind) { return kind == "log" || kind == "log1"; }

}  // namespace

bool RegularFileSize(const std::string& path, uint64_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t count, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
    bytes.resize(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const std::size_t block = std::min<std::size_t>(bytes.size() - done, 1 << 20);
        const ssize_t got = ::read(fd, bytes.data() + done, block);
        if (got < 0) ok = false;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return ok;
}

std::vector<LogReportFile> CollectSendLogFiles(const std::string& profile_folder) {
    std::vector<LogReportFile> files;
    if (profile_folder.empty()) return files;  // a run without a profile wrote no log file
    LogReportFile log{"log", "player_debug.log", JoinPath(profile_folder, "player_debug.log"), 0};
    RegularFileSize(log.path, log.size);
    files.push_back(log);
    LogReportFile previous{"log1", "player_debug.log.1", JoinPath(profile_folder, "player_debug.log.1"), 0};
    if (RegularFileSize(previous.path, previous.size)) files.push_back(previous);
    const std::string crashes = JoinPath(profile_folder, "crashes");
    const std::string newest = NewestCrashFile(ListFileNames(crashes));
    LogReportFile crash{"crash", newest, JoinPath(crashes, newest), 0};
    if (!newest.empty() && RegularFileSize(crash.path, crash.size)) files.push_back(crash);
    return files;
}

std::vector<LogReportFile> FilterSendLogFiles(const std::vector<LogReportFile>& files, bool include_crash) {
    std::vector<LogReportFile> kept;
    for (const LogReportFile& file : files)
        if (include_crash || file.kind != "crash") kept.push_back(file);
    return kept;
}

std::string SendLogUrl(const char* environment_value) {
    if (environment_value != nullptr && *environment_value != '\0' && IsLoopbackUrl(environment_value))
        return environment_value;
    return std::string(kBuiltInRelayUrl) + kSupportRoute;
}

std::string TokenForOrigin(const std::string& address, const std::string& relay_base, const std::string& token) {
    const std::string origin = OriginOf(address);
    return !origin.empty() && origin == OriginOf(relay_base) ? token : std::string();
}

std::string LocaleLanguageTag(std::string_view name) {
    const std::size_t cut = name.find_first_of(".@");
    std::string tag;
    for (char c : name.substr(0, cut)) {
        if (c == '_') c = '-';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') tag += c;
    }
    while (!tag.empty() && tag.back() == '-') tag.pop_back();
    if (tag.empty() || tag == "C" || tag == "POSIX") return "und";
    return tag.substr(0, 35);
}

std::string UserLocaleTag() {
    // The user's messages locale as the environment gives it (LC_ALL, LC_MESSAGES, LANG).
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return LocaleLanguageTag(value);
    }
    return "und";
}

std::string BuildLogReportMeta(const LogReportInfo& metadata) {
    nlohmann::json meta = {{"version", metadata.version},
                           {"build", metadata.build},
                           {"platform", metadata.platform},
                           {"os", metadata.os},
                           {"locale", metadata.locale.empty() ? "und" : metadata.locale},
                           {"reason", metadata.reason == SendLogReason::Crash ? "crash" : "manual"}};
    if (!metadata.session_id.empty()) meta["session_id"] = metadata.session_id;
    return JsonText(meta);
}

bool FitLogReportBudget(std::vector<SendLogUpload>& uploads, uint64_t metadata_bytes, uint64_t note_bytes) {
    uint64_t total = 0, fixed_files = 0;
    for (SendLogUpload& upload : uploads) {
        upload.bytes_to_send = upload.current_size;
        total += upload.current_size;
        if (!IsLogKind(upload.file.kind)) fixed_files += upload.current_size;
    }
    const uint64_t parts = uploads.size() + (note_bytes > 0 ? 1 : 0);
    if (parts * kSendLogPartOverhead + kSendLogRequestOverhead + total + metadata_bytes + note_bytes <=
        kSendLogBudgetBytes)
        return true;
    const uint64_t fixed = parts * kSendLogPartOverhead + fixed_files + metadata_bytes + note_bytes;
    if (fixed + kSendLogLogRoom > kSendLogBudgetBytes) return false;
    uint64_t budget = kSendLogBudgetBytes - kSendLogRequestOverhead - 65536 - fixed;
    for (const char* kind : {"log", "log1"}) {
        for (SendLogUpload& upload : uploads) {
            if (upload.file.kind != kind) continue;
            upload.bytes_to_send = std::min(budget, upload.current_size);
            budget -= upload.bytes_to_send;
        }
    }
    return true;
}

std::string SendLogLeftOutLine(uint64_t bytes) {
    return "[SendLog] the first " + std::to_string(bytes) + " bytes of this file were left out: 20 MB at most in all\n";
}

uint64_t ReadSendLogUploads(std::vector<SendLogUpload>& uploads) {
    uint64_t left_out = 0;
    for (SendLogUpload& upload : uploads) {
        upload.content.clear();
        if (upload.bytes_to_send == upload.current_size) {
            ReadFileRange(upload.file.path, 0, upload.current_size, upload.content);
            continue;
        }
        const uint64_t skipped = upload.current_size - upload.bytes_to_send;
        left_out += skipped;
        if (upload.bytes_to_send == 0 && upload.file.kind == "log1") continue;
        std::string tail;
        ReadFileRange(upload.file.path, skipped, upload.bytes_to_send, tail);
        upload.content = SendLogLeftOutLine(skipped) + tail;
    }
    return left_out;
}

std::vector<HttpFormPart> BuildLogReportParts(const LogReportInfo& metadata, const std::vector<SendLogUpload>& uploads,
                                              const std::string& note) {
    std::vector<HttpFormPart> parts{{"meta", "", "application/json", BuildLogReportMeta(metadata)}};
    for (const SendLogUpload& upload : uploads) {
        if (upload.file.kind == "log1" && upload.bytes_to_send == 0 && upload.current_size > 0) continue;
        parts.push_back({upload.file.kind, upload.file.name,
                         IsLogKind(upload.file.kind) ? "text/plain" : "application/octet-stream", upload.content});
    }
    const std::string cut = Utf8Prefix(note, kSendLogNoteChars);
    if (!cut.empty()) parts.push_back({"note", "", "text/plain; charset=utf-8", cut});
    return parts;
}

std::size_t Utf8CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters == count) return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}
