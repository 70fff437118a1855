/*
 * Loads and saves the per-path playback positions as one JSON object keyed by media path. A load
 * keeps the entries read before any damage and renames the damaged file. A save loads first, lays
 * the given entries over the result and replaces the file. Write failures are logged, not thrown.
 */
#include "settings/playback_history.h"

#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "settings/atomic_write.h"

namespace {

void ReadEntries(const nlohmann::json& document, PlaybackHistoryMap& entries) {
    // An array holding objects throws here (its items have no keys): damaged.
    for (auto item = document.begin(); item != document.end(); ++item) {
        // A value that is not an object is skipped and does not count as damage.
        if (!item.value().is_object()) continue;
        const nlohmann::json& value = item.value();
        PlaybackHistoryEntry entry;
        // A missing key takes the default, but a value of another type, such as a string, throws
        // and ends the reading there.
        entry.playhead = value.value("playhead", int32_t{-1});
        entry.total_frames = value.value("total_frames", int32_t{0});
        entry.timestamp = value.value("timestamp", int64_t{0});
        entries[item.key()] = entry;
    }
}

void SetAside(const std::string& path, const std::string& reason) {
    const std::string corrupt_path = path + ".corrupt";
    std::error_code error;
    std::filesystem::rename(path, corrupt_path, error);
    if (error) {
        WriteWarningLog("[Session] " + SanitizeUtf8(path) + " is unreadable (" + reason +
                        ") and could not be set aside: " + error.message());
        return;
    }
    WriteWarningLog("[Session] " + SanitizeUtf8(path) + " is unreadable (" + reason + "); it was kept as " +
                    SanitizeUtf8(corrupt_path) + " and the history starts again from what was read.");
}

nlohmann::json HistoryDocument(const PlaybackHistoryMap& history) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [path, entry] : history) {
        document[path] = {
            {"playhead", entry.playhead}, {"total_frames", entry.total_frames}, {"timestamp", entry.timestamp}};
    }
    return document;
}

// The exchange returns the old value, so even with several threads failing at once exactly one
// message is logged per process, whatever the path.
void LogWriteFailureOnce(const std::string& path, const std::string& reason) {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    WriteErrorLog("[Session] The playback history was not saved to " + SanitizeUtf8(path) + ": " + reason +
                  " (further failures are not logged).");
}

}  // namespace

std::string PlaybackHistoryPath() { return ProfileFile("playback_history.json"); }

PlaybackHistoryRead ReadPlaybackHistoryFile(const std::string& path) {
    PlaybackHistoryRead read;
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    // A file that is absent, or whose status cannot be read, gives an empty history and is not
    // marked damaged, so nothing is renamed.
    if (status_error || !std::filesystem::exists(status)) return read;

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        read.damaged = true;
        read.error = "it could not be opened for reading";
        return read;
    }
    try {
        // Entries are stored straight into the result, so those read before a throw survive. A
        // syntax error throws in the parse itself and leaves none.
        ReadEntries(nlohmann::json::parse(in), read.entries);
    } catch (const std::exception& error) {
        read.damaged = true;
        read.error = error.what();
    }
    return read;
}

PlaybackHistoryMap LoadPlaybackHistory() {
    const std::string path = PlaybackHistoryPath();
    return path.empty() ? PlaybackHistoryMap{} : LoadPlaybackHistoryFrom(path);
}

PlaybackHistoryMap LoadPlaybackHistoryFrom(const std::string& path) {
    PlaybackHistoryRead read = ReadPlaybackHistoryFile(path);
    // The reader's stream is closed by now, which matters on Windows, where an open file can
    // usually not be renamed.
    if (read.damaged) SetAside(path, read.error);
    // The member is moved explicitly because returning part of a local object would otherwise copy
    // the map.
    return std::move(read.entries);
}

void SavePlaybackHistory(const PlaybackHistoryMap& history) {
    if (const std::string path = PlaybackHistoryPath(); !path.empty()) SavePlaybackHistoryTo(path, history);
}

void SavePlaybackHistoryTo(const std::string& path, const PlaybackHistoryMap& history) {
    try {
        // Starting from the file keeps entries the given map lacks; for a path in both, the given
        // entry wins. Dropping a path from the map therefore does not remove it from the file.
        PlaybackHistoryMap merged = LoadPlaybackHistoryFrom(path);
        for (const auto& [media_path, entry] : history) merged[media_path] = entry;
        const FileReplaceResult result = ReplaceFileDurably(path, SerializeSettingsDocument(HistoryDocument(merged)));
        if (!result.Succeeded()) LogWriteFailureOnce(path, result.error);
    } catch (const std::exception& error) {
        LogWriteFailureOnce(path, error.what());
    }
}
