#pragma once
// The one interface through which the framework speaks to every tracker site.
// Operations run on the tracker worker, one at a time per connector.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tracker/tracker_records.h"

class TrackerConnector {
public:
    virtual ~TrackerConnector() = default;
    virtual TrackerResult<std::string> SignIn() = 0;  // the account's display name
    virtual TrackerResult<std::vector<TrackerProject>> ListProjects() = 0;
    virtual TrackerResult<std::vector<TrackerPlaylist>> ListPlaylists(const std::string& project_id) = 0;
    virtual TrackerResult<std::vector<TrackerItem>> GetPlaylistItems(const std::string& playlist_id) = 0;
    // The rows of the versions or tasks a player link names, in the link's
    // order; a site that cannot open that kind of link refuses.
    virtual TrackerResult<std::vector<TrackerItem>> OpenVersionLink(const std::vector<std::string>& ids) {
        (void)ids;
        return TrackerError{"bad_request", "this tracker does not open versions from a link yet"};
    }
    virtual TrackerResult<std::vector<TrackerItem>> OpenTaskLink(const std::vector<std::string>& ids) {
        (void)ids;
        return TrackerError{"bad_request", "this tracker does not open tasks from a link"};
    }
    virtual TrackerResult<std::string> PublishNote(const TrackerNote& note) = 0;  // the new note's id
    virtual TrackerResult<bool> SetStatus(const std::string& target_id, const std::string& status) = 0;
    // Fetches a file of the site (a preview) into `on_body`; the byte count.
    // The site's statuses, in its own order.
    virtual TrackerResult<std::vector<TrackerStatus>> ListStatuses() = 0;
    // `restart` runs before each send (a renewed sign-in sends twice), so the
    // sink keeps only the bytes of the answer that counts.
    virtual TrackerResult<int64_t> Download(const std::string& url, const std::function<void()>& restart,
                                            const std::function<bool(const char*, std::size_t)>& on_body) = 0;
    // Breaks the request in flight, from any thread.
    virtual void Abort() = 0;

    // The running job's cancel flag; read only here.
    const std::atomic<bool>* cancel = nullptr;

    // What the last list cut short at the site's page limit says, once; from any thread.
    std::string TakeCutNotice() {
        std::lock_guard lock(cut_mutex_);
        return std::exchange(cut_notice_, {});
    }

protected:
    bool Cancelled() const { return cancel != nullptr && cancel->load(); }
    // A list stopped at the page limit keeps its rows; the reviewer is told.
    void NoteCut(const std::string& text) {
        std::lock_guard lock(cut_mutex_);
        cut_notice_ = text;
    }

private:
    std::mutex cut_mutex_;
    std::string cut_notice_;
};
