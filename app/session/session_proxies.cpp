/*
 * Keeps the proxy worker fed while this player hosts a session. The function called each turn
 * compares the playlist with what it saw last, and on a change queues the paths not yet queued for
 * this session. One static record carries that memory between turns and also supplies the status
 * count.
 */
#include "app/session/session_proxies.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/proxy_transcodes.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

namespace {

struct QueuedProxies {
    std::string session_id;
    std::set<std::string> paths;  // queued for this session
    int64_t seen_change = -1;     // the playlist's change count and size when the rows were last walked
    uint64_t seen_rows = 0;
};

QueuedProxies& Queued() {
    static QueuedProxies queued;
    DOVRANE_MAIN_THREAD_STATIC(queued);
    return queued;
}

}  // namespace

bool& TranscodeProxiesForUpload() {
    static bool on = false;
    DOVRANE_MAIN_THREAD_STATIC(on);
    return on;
}

void QueueHostedSessionProxies(bool hosting, const std::string& session_id) {
    QueuedProxies& queued = Queued();
    if (!hosting || !TranscodeProxiesForUpload() || session_id.empty()) {
        // Leaving the session (or switching the proxies off) ends its work.
        if (!queued.session_id.empty()) {
            // Clearing the record afterwards makes this stop happen once, not on every turn spent
            // outside a session.
            StopProxyTranscoding();
            queued = QueuedProxies{};
        }
        return;
    }
    // The counters start over too, so an unchanged playlist is walked again for the new session.
    if (queued.session_id != session_id) queued = QueuedProxies{session_id, {}, -1, 0};
    PlaylistManager& playlist = Playlist();
    const int64_t change = playlist.change_count.load();
    const uint64_t rows = playlist.size();
    // Most turns end here, before the lock is taken or a path copied.
    if (change == queued.seen_change && rows == queued.seen_rows) return;
    queued.seen_change = change;
    queued.seen_rows = rows;
    // Paths are copied under the lock and queued after it is released.
    std::vector<std::string> paths;
    {
        std::lock_guard lock(playlist.RowMutex);
        for (uint64_t row = 0; row < playlist.size(); ++row) paths.push_back(playlist.at(row).path);
    }
    // A clip found in several rows is queued once, under the first row that has it.
    for (size_t row = 0; row < paths.size(); ++row)
        if (!paths[row].empty() && queued.paths.insert(paths[row]).second)
            QueueProxyTranscode(static_cast<int32_t>(row), paths[row], session_id);
}

nlohmann::json SessionProxiesJson() {
    const ProxyTranscodeCounts counts = ProxyTranscodeCounters();
    return {{"transcode", TranscodeProxiesForUpload()},
            {"queued_this_session", Queued().paths.size()},
            {"made", counts.made},
            {"uploaded", counts.uploaded},
            {"failed", counts.failed},
            {"running", counts.running},
            {"last_proxy", counts.last_proxy},
            {"last_error", counts.last_error}};
}
