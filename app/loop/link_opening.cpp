/*
 * Checks a link, matches it to a configured tracker site and holds the site and playlist id in one
 * pending slot until that site is signed in. OpenAppLink fills the slot and starts the sign-in
 * where needed; TickLinkOpening looks at the slot again each tick, until the playlist is requested
 * or the sign-in has ended without success.
 */
#include "app/loop/link_opening.h"

#include "foundation/debug_log.h"
#include "maintenance/app_link.h"
#include "maintenance/launch_handoff.h"
#include "tracker/tracker_controller.h"

namespace {

struct PendingLink {
    std::string site_id;
    std::string playlist_id;
};

std::optional<PendingLink>& Pending() {
    static std::optional<PendingLink> pending;
    return pending;
}

void SetLinkState(const std::string& state, const std::string& reason) {
    WriteDebugLog("[OpenLink] open-link " + state + ": " + reason);
    FlushDebugLog();
}

std::vector<LinkSite> ConfiguredSites() {
    std::vector<LinkSite> sites;
    for (const TrackerSiteConfig& site : Tracker().Sites()) sites.push_back({site.id, site.kind, site.base_url});
    return sites;
}

// Loads the pending playlist once its site is the connected one.
void RunPendingWhenSignedIn() {
    std::optional<PendingLink>& pending = Pending();
    if (!pending) return;
    TrackerController& tracker = Tracker();
    if (tracker.Connected() && tracker.ConnectedSiteId() == pending->site_id) {
        WriteDebugLog("[OpenLink] loading playlist " + pending->playlist_id + " of " + pending->site_id);
        tracker.FetchPlaylist(pending->playlist_id, false);
        pending.reset();
    } else if (tracker.ConnectingSite() != pending->site_id) {
        // Neither connected nor connecting to this site any more, so the wait is over. While the
        // sign-in still runs, neither branch is taken and the link stays pending.
        SetLinkState("failed", "the sign-in to " + pending->site_id + " did not succeed: nothing was opened");
        pending.reset();
    }
}

}  // namespace

void OpenAppLink(const std::string& link) {
    const LinkTarget target = ParseAppLink(link);
    WriteDebugLog(DescribeLinkForLog(target));
    if (!target.ok) {
        SetLinkState("refused", "Open in Dovrane Review: " + target.error);
        return;
    }
    // A selection wins over the full id list: three ids with one selected open that one, three ids
    // with none selected are refused below.
    const std::vector<std::string>& chosen = target.selected_ids.empty() ? target.ids : target.selected_ids;
    if (target.entity_type != "Playlist" || chosen.size() != 1) {
        SetLinkState("refused", "Open in Dovrane Review: this build opens one tracker playlist from a link");
        return;
    }
    std::string refusal;
    const std::string site = MatchLinkSite(target, ConfiguredSites(), refusal);
    if (site.empty()) {
        SetLinkState("refused", refusal);
        return;
    }
    // There is one slot, so a newer link replaces one still waiting.
    Pending() = PendingLink{site, chosen.front()};
    TrackerController& tracker = Tracker();
    // A site already connected or connecting is not asked again; when connected, the call below
    // requests the playlist at once.
    if (!(tracker.Connected() && tracker.ConnectedSiteId() == site) && tracker.ConnectingSite() != site)
        tracker.Connect(site, "", false);
    RunPendingWhenSignedIn();
}

void TickLinkOpening() {
    static bool launch_links_opened = false;
    if (!launch_links_opened) {
        launch_links_opened = true;
        for (const std::string& link : TakePendingLaunchLinks()) OpenAppLink(link);
    }
    RunPendingWhenSignedIn();
}
