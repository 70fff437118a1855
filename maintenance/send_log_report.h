#pragma once
// What a log report sent to the maker's support service holds: the current
// and previous debug logs and the newest crash report, a few facts about the
// build and the system, and the user's note, within 20 MiB (the oldest log
// lines give way first), laid out as the parts of one multipart POST.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/http_types.h"

inline constexpr uint64_t kSendLogBudgetBytes = 20971520;
inline constexpr uint64_t kSendLogPartOverhead = 512;
inline constexpr uint64_t kSendLogRequestOverhead = 576;
inline constexpr uint64_t kSendLogLogRoom = 66112;
inline constexpr std::size_t kSendLogNoteChars = 4000;

struct LogReportFile {
    std::string kind;  // "log", "log1" or "crash": also the form part's name
    std::string name;
    std::string path;
    uint64_t size = 0;
};

enum class SendLogReason : int32_t { Manual = 0, Crash = 1 };

struct LogReportInfo {
    std::string version, build, platform, os, locale, session_id;
    SendLogReason reason = SendLogReason::Manual;
};

struct LogReport {
    std::string address;
    std::string token;
    LogReportInfo metadata;
    std::vector<LogReportFile> files;
    std::string note;
};

// The window and the sender name the same records this way.
using SendLogFile = LogReportFile;
using SendLogRequest = LogReport;

// One file on its way out: its size now, the bytes that fit and what was read.
struct SendLogUpload {
    LogReportFile file;
    uint64_t current_size = 0;
    uint64_t bytes_to_send = 0;
    std::string content;
};

// The current log (always listed), the previous one and the newest crash report.
std::vector<LogReportFile> CollectSendLogFiles(const std::string& profile_folder);
std::vector<LogReportFile> FilterSendLogFiles(const std::vector<LogReportFile>& files, bool include_crash);

// DOVRANE_SEND_LOG_URL when it names this machine; the relay's support route otherwise.
std::string SendLogUrl(const char* environment_value);
// The sign-in token goes only to the relay's own origin.
std::string TokenForOrigin(const std::string& address, const std::string& relay_base, const std::string& token);

std::string LocaleLanguageTag(std::string_view name);
std::string UserLocaleTag();

std::string BuildLogReportMeta(const LogReportInfo& metadata);

// Sets each upload's bytes to send: the crash file, the metadata and the note
// are never cut; the current log keeps its newest bytes before the previous
// log gets any. False when even without the logs the report is too large.
bool FitLogReportBudget(std::vector<SendLogUpload>& uploads, uint64_t metadata_bytes, uint64_t note_bytes);
std::string SendLogLeftOutLine(uint64_t bytes);
// Reads what fits of each file; answers the bytes of the logs left out. A
// previous log with no room gets no content and is left out whole.
uint64_t ReadSendLogUploads(std::vector<SendLogUpload>& uploads);
// "meta", then each file read in order, then the note cut to its first 4000
// characters when any is left.
std::vector<HttpFormPart> BuildLogReportParts(const LogReportInfo& metadata, const std::vector<SendLogUpload>& uploads,
                                              const std::string& note);

// The longest prefix of `text` with at most `count` characters (counted by UTF-8 lead bytes).
std::string Utf8Prefix(std::string_view text, std::size_t count);
std::size_t Utf8CharacterCount(std::string_view text);

// True with the size when `path` names a regular file (links followed).
bool RegularFileSize(const std::string& path, uint64_t& size);
// Up to `count` bytes from `offset`, in reads of at most 1 MiB.
bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t count, std::string& bytes);
