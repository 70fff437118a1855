// The sites of "trackers.json" and their secrets: the file read and written,
// the site form checked, a site signed in to or forgotten, and which sites
// have a secret to sign in with.
#include "tracker/tracker_controller.h"

#include <algorithm>

#include "foundation/text.h"
#include "net/http_url.h"
#include "tracker/request_helpers.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_controller_parts.h"
#include "tracker/tracker_site_file.h"

using namespace tracker_controller_parts;

// The two names must differ: with equal ones, the entry just written would be erased again.
// SaveTrackerSite checks this before calling. An entry already held under the new name is
// overwritten, and a missing one under the old name is left alone.
void TrackerController::MoveSiteSecrets(const std::string& from, const std::string& to) {
    if (const auto typed = typed_secrets_.find(from); typed != typed_secrets_.end()) {
        typed_secrets_[to] = typed->second;
        typed_secrets_.erase(from);
    }
    if (const auto found = secret_available_.find(from); found != secret_available_.end()) {
        secret_available_[to] = found->second;
        secret_available_.erase(from);
    }
    Log("site " + from + " renamed " + to);
}

// Replaces the whole list and remembers the path, which SaveSites writes to later. A notice from
// the reader is both kept and logged, and whatever sites were read are used all the same.
void TrackerController::LoadSites(const std::string& path) {
    site_file_path_ = path;
    TrackerSitesRead read = ReadTrackerSites(path);
    sites_ = std::move(read.sites);
    site_file_notice_ = read.notice;
    if (!site_file_notice_.empty()) Log("tracker: " + site_file_notice_);
}

bool TrackerController::SaveSites(std::string* error) {
    // Without a path there is nowhere to write, and this counts as success: the sites then live
    // only in memory.
    if (site_file_path_.empty()) return true;
    std::string message;
    if (WriteTrackerSites(site_file_path_, sites_, message)) return true;
    Log("trackers.json could not be written: " + message);
    if (error) *error = message;
    return false;
}

// The pointer leads into sites_ and holds only until that vector changes. Connect and Forget
// therefore copy the site before they go on.
const TrackerSiteConfig* TrackerController::FindSite(const std::string& id) const {
    const auto found =
        std::find_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == id; });
    return found == sites_.end() ? nullptr : &*found;
}

// Sign-in happens in a queued job that fills an Outcome, and the completion then moves that
// Outcome into the controller's members. An unknown site id returns at once, with no event. The
// session in place stays until the result is in, and is replaced only on success.
void TrackerController::Connect(const std::string& site_id, const std::string& typed_secret, bool remember) {
    const TrackerSiteConfig* found = FindSite(site_id);
    if (found == nullptr) return;
    struct Outcome {
        std::shared_ptr<TrackerConnector> connector;
        std::string secret;
        std::string store_message;
        std::optional<bool> store_encrypted;
        bool stored = false;
        std::vector<TrackerStatus> statuses;
        std::string statuses_error;
        TrackerResult<std::string> result = TrackerError{"config", "not run"};
    };
    auto outcome = std::make_shared<Outcome>();
    // The site and the secret typed earlier are copied here, so that the job reads no member that
    // may change while it waits in the queue.
    const TrackerSiteConfig site = *found;
    const auto memory = typed_secrets_.find(site_id);
    const std::string memory_secret = memory != typed_secrets_.end() ? memory->second : "";
    // Runs on the worker: the secret from the environment, the form, memory or
    // the store, then the sign-in, then the store keeps a typed secret when asked.
    auto sign_in = [outcome, site, typed_secret, remember, memory_secret, store = secret_store,
                    factory = connector_factory, log = LogFunction()](const std::atomic<bool>& cancel) {
        auto run = [&]() -> TrackerResult<std::string> {
            // The address is checked before any secret is looked up, so a refused address ends the
            // run with nothing read from the environment or the store.
            if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty())
                return TrackerError{"config", problem};
            const std::string target = TrackerSecretTarget(SiteKeyOfUrl(site.base_url));
            const std::optional<std::string> environment = TrackerSecretFromEnvironment(site.id);
            std::string secret = environment ? *environment : !typed_secret.empty() ? typed_secret : memory_secret;
            // The store is asked only when the other sources gave nothing. Its message is kept
            // when it returns no secret, and the completion logs it even if the sign-in never took
            // place.
            if (secret.empty() && store) {
                std::string message;
                if (std::optional<std::string> kept = store->Read(target, site.user, message)) secret = *kept;
                else
                    outcome->store_message = message;
            }
            if (secret.empty())
                return TrackerError{"auth_failed", "no " + TrackerSecretLabel(site.kind) +
                                                       " for this site: type it in File > Tracker... (Edit)"};
            // Noted before the sign-in is tried, because the completion also needs it after a
            // failure, to mask the secret in the error text.
            outcome->secret = secret;
            if (store) outcome->store_encrypted = store->IsEncrypted();
            std::string error;
            std::shared_ptr<TrackerConnector> connector = factory ? factory(site, secret, log, &error) : nullptr;
            if (!connector)
                return TrackerError{"config", error.empty() ? "the site cannot be reached as configured" : error};
            outcome->connector = connector;
            // Covers both SignIn and ListStatuses. It must end with this run: the connector lives
            // on as connector_, and without the destructor it would go on pointing at the cancel
            // flag of a job that is over.
            ConnectorUse use(connector, cancel);
            TrackerResult<std::string> signed_in = use->SignIn();
            // A typed secret is stored only after the site has accepted it. When the environment
            // supplies one, the typed secret was not the one tried, so it is not stored.
            if (!ErrorOf(signed_in) && store && remember && !typed_secret.empty() && !environment) {
                std::string message;
                outcome->stored = store->Store(target, site.user, typed_secret, message);
                if (!outcome->stored) outcome->store_message = message;
            }
            if (!ErrorOf(signed_in)) {
                // A site whose statuses cannot be read still connects: statuses go as the map says.
                TrackerResult<std::vector<TrackerStatus>> statuses = use->ListStatuses();
                if (const TrackerError* error = ErrorOf(statuses))
                    outcome->statuses_error = error->kind + ": " + error->message;
                else
                    outcome->statuses = std::get<0>(statuses);
            }
            return signed_in;
        };
        outcome->result = run();
    };
    auto completion_state = outcome;
    // Set before the job is queued, so the controller knows which site is being connected while
    // the job waits. The completion clears connecting_site_ on success and on failure, while
    // last_connect_site_ stays.
    connecting_site_ = site_id;
    last_connect_site_ = site_id;
    Enqueue("connecting", [this, sign_in, completion_state, site, typed_secret](const std::atomic<bool>& cancel) {
        sign_in(cancel);
        return TrackerWorker::Completion([this, completion_state, site, typed_secret] {
            Outcome& done = *completion_state;
            connecting_site_.clear();
            if (done.stored) {
                secret_available_[site.id] = true;
                // Once stored, the copy in memory is no longer needed. It is dropped only if it is
                // still the stored one: a different secret typed while the job ran stays for the
                // next attempt.
                if (typed_secrets_.count(site.id) > 0 && typed_secrets_[site.id] == typed_secret)
                    typed_secrets_.erase(site.id);
            }
            if (!done.store_message.empty()) Log("tracker: the credential store: " + done.store_message);
            if (done.store_encrypted) store_encrypted_ = done.store_encrypted;
            if (const std::string* user = std::get_if<std::string>(&done.result)) {
                // From here the new site replaces the old session. Projects, playlists and the
                // chosen playlist belong to the former connection and are cleared, so that none of
                // their ids is used on the new site.
                connector_ = done.connector;
                site_ = site;
                // The connector keeps the secret for renewals; the controller keeps only a mask.
                secret_ = done.secret.size() > 3 ? "***" : done.secret;
                user_name_ = *user;
                secret_available_[site.id] = true;
                projects_.clear();
                playlists_.clear();
                ForgetChosenPlaylist();
                connection_text_ = "Connected as " + user_name_;
                connection_ok_ = true;
                // statuses_ and connection_text_ must both be set before ProposeStatusMapIfEmpty,
                // which builds the map from the first and appends its message to the second.
                statuses_ = done.statuses;
                if (!done.statuses_error.empty())
                    Log("tracker: the site's statuses could not be read (" +
                        MaskSecretValues(RedactForLog(done.statuses_error), {done.secret}) +
                        "): each status goes as the status map says");
                ProposeStatusMapIfEmpty();
                Log("connected to " + site.id + " as " + user_name_);
                SendEvent({{"event", "tracker-connected"},
                           {"ok", true},
                           {"reason", ""},
                           {"site", site.id},
                           {"user", user_name_}});
                // A link that waited for this site is followed last, when the connector, the site
                // and the statuses are all in place. One that waits for another site is left
                // waiting.
                if (pending_open_ && pending_open_->site_id == site.id) RunPendingLinkJob();
                return;
            }
            std::string text = MaskSecretValues(NoteError(std::get<TrackerError>(done.result)), {done.secret});
            last_error_text_ = text;
            // A failed sign-in ends the session only if it was for the connected site, so failing
            // on site B leaves a session on site A running. ResetSession empties connection_text_,
            // which is why the failure text is set after it.
            if (Connected() && site_.id == site.id) ResetSession();
            connection_text_ = text;
            connection_ok_ = false;
            Log("connecting to " + site.id + " failed: " + text);
            SendEvent(
                {{"event", "tracker-connected"}, {"ok", false}, {"reason", text}, {"site", site.id}, {"user", ""}});
            // The waiting link is dropped before it is reported, so a later connection to the site
            // does not open it.
            if (pending_open_ && pending_open_->site_id == site.id) {
                pending_open_.reset();
                ReportLinkOutcome(false, "failed",
                                  "connect to " + site.id + " once in File > Tracker... (" + text + ")");
            }
        });
    });
}

// Empty when not connected. Publish compares this key with each row's tracker_site to pick the
// rows that belong to the connected site.
std::string TrackerController::SiteKey() const { return Connected() ? SiteKeyOfUrl(site_.base_url) : std::string(); }

// Three answers: true or false once something has been learned about the site's secret, and no
// value while nothing is known. A caller should not read the empty answer as "no secret".
std::optional<bool> TrackerController::SecretKept(const std::string& site_id) const {
    const auto found = secret_available_.find(site_id);
    if (found == secret_available_.end()) return std::nullopt;
    return found->second;
}

namespace {

// A site's name: 1 to 40 ASCII letters, digits, '-' or '_'.
bool IsTrackerSiteId(const std::string& id) {
    // The empty test is needed because all_of is true for an empty range. The letters are compared
    // as plain ranges, so the answer does not depend on the locale, as isalnum would. A name of 40
    // characters passes and one of 41 does not.
    return !id.empty() && id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The form shows every key a kind knows and every decision word, so blank
// ones arrive with each save: only filled-in entries mean something (a blank
// field name would replace the connector's own), as do rules with a prefix.
TrackerSiteConfig WithoutEmptyEntries(TrackerSiteConfig site) {
    // The maps are rebuilt from the known keys instead of being filtered, so an entry under any
    // other key disappears too, such as a field of another kind left over after the kind was
    // changed. For example, {approved: " ok ", pending: " "} becomes {approved: "ok"}.
    std::map<std::string, std::string> statuses;
    for (const char* decision : {"pending", "approved", "not_approved"})
        if (const auto found = site.status_map.find(decision); found != site.status_map.end())
            if (std::string value = TrimSpaces(found->second); !value.empty()) statuses[decision] = value;
    std::map<std::string, std::string> fields;
    for (const auto& [key, hint] : TrackerFieldMapKeys(site.kind))
        if (const auto found = site.field_map.find(key); found != site.field_map.end())
            if (std::string value = TrimSpaces(found->second); !value.empty()) fields[key] = value;
    std::vector<PathRule> rules;
    for (const PathRule& rule : site.path_map)
        if (!TrimSpaces(rule.from).empty())
            rules.push_back({TrimSpaces(rule.from), TrimSpaces(rule.to_windows), TrimSpaces(rule.to_linux),
                             TrimSpaces(rule.to_macos)});
    site.status_map = std::move(statuses);
    site.field_map = std::move(fields);
    site.path_map = std::move(rules);
    return site;
}

}  // namespace

// An empty result means saved. Problems found in the form return before anything is changed. A
// failed write is different: the new settings are already in use in memory, and only the file is
// behind. An empty editing_id marks a new site.
std::vector<std::string> TrackerController::SaveTrackerSite(const TrackerSiteConfig& edited,
                                                            const std::string& editing_id,
                                                            const std::string& typed_secret) {
    TrackerSiteConfig site = WithoutEmptyEntries(edited);
    while (!site.base_url.empty() && site.base_url.back() == '/') site.base_url.pop_back();
    // Problems are collected instead of stopping at the first, so the form can show them all at
    // once.
    std::vector<std::string> problems;
    if (!IsTrackerSiteId(site.id)) problems.push_back("the name: letters, digits, '-' and '_' only");
    if (!IsTrackerKind(site.kind)) problems.push_back("the kind: Kitsu, ftrack or Flow");
    if (!ParseHttpUrl(site.base_url).ok) problems.push_back("the address: an https:// URL");
    else if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty())
        problems.push_back("the address: " + problem);
    if (site.user.empty()) problems.push_back("the " + TrackerUserLabel(site.kind));
    // A blank proxy is accepted, and so is the word "direct". Anything else must parse as a proxy
    // address.
    if (!site.proxy.empty() && site.proxy != "direct" && !ParseProxyAddress(site.proxy).ok)
        problems.push_back("the proxy: http://host:port, or direct");
    if (!problems.empty()) return problems;
    // A site renamed onto another is refused; a new site saved under an
    // existing name takes that site's place.
    if (!editing_id.empty() && site.id != editing_id && FindSite(site.id) != nullptr)
        return {"Name: another site is already named " + site.id};
    // The entry to replace is the edited one if it still exists, otherwise one that already has
    // the new name. Renaming "a" to "b" gives old_id "a", and the entry found is overwritten. A
    // new site "c" gives old_id "c", finds nothing and is appended. The string is a copy, so it
    // stays valid when the entry's id changes.
    const std::string old_id = !editing_id.empty() && FindSite(editing_id) != nullptr ? editing_id : site.id;
    const auto edited_site =
        std::find_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == old_id; });
    if (edited_site != sites_.end()) {
        // A password typed for one address or user must not follow the site to another.
        if (SiteKeyOfUrl(edited_site->base_url) != SiteKeyOfUrl(site.base_url) || edited_site->user != site.user) {
            // Comes before the rename and before the entry is overwritten: the comparison needs
            // the old address and user, and secrets dropped here are then not moved to the new
            // name.
            typed_secrets_.erase(old_id);
            secret_available_.erase(old_id);
        }
        if (old_id != site.id) MoveSiteSecrets(old_id, site.id);
        *edited_site = site;
    } else {
        sites_.push_back(site);
    }
    // Stored after the clean-up above, which would otherwise erase it when the address changed in
    // the same save. Connect finds it here when it is given no typed secret.
    if (!typed_secret.empty()) typed_secrets_[site.id] = typed_secret;
    std::string error;
    if (!SaveSites(&error)) problems.push_back("trackers.json: " + error);
    return problems;
}

void TrackerController::Forget(const std::string& site_id) {
    // A copy: the caller may pass the connected site's id, which ResetSession empties.
    const std::string id = site_id;
    const TrackerSiteConfig* found = FindSite(id);
    if (found == nullptr) return;
    // A copy, because found points into sites_ and the entry is erased below, while its address
    // and user are still needed to find the kept secret.
    const TrackerSiteConfig site = *found;
    if (Connected() && site_.id == id) ResetSession();
    typed_secrets_.erase(id);
    secret_available_.erase(id);
    // Forgetting a site removes it with its secret: nothing of it is left to reconnect with.
    sites_.erase(std::remove_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == id; }),
                 sites_.end());
    // No one receives the error here: a failed write is only logged, and the site is gone from
    // memory all the same.
    SaveSites(nullptr);
    // The kept secret belongs to the address and user, not to the site's name:
    // another site on the same ones still needs it.
    const std::string target = TrackerSecretTarget(SiteKeyOfUrl(site.base_url));
    // Checked after the site has left the list, or it would match itself and the secret would
    // never be erased. If sites "a" and "b" have the same address and user, forgetting "a" keeps
    // the secret, and forgetting "b" afterwards erases it.
    const bool shared = std::any_of(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) {
        return s.user == site.user && TrackerSecretTarget(SiteKeyOfUrl(s.base_url)) == target;
    });
    if (shared) return;
    // The job holds copies of the target, the user and the store and does not use the controller.
    // The store's message is dropped, and the completion has nothing to do.
    Enqueue("connecting",
            [target, user = site.user, store = secret_store](const std::atomic<bool>&) -> TrackerWorker::Completion {
                std::string message;
                if (store) store->Erase(target, user, message);
                return [] {};
            });
}

// Only fills a gap: a map with even one entry is left as it is, and a site that lists no statuses
// gets no proposal.
void TrackerController::ProposeStatusMapIfEmpty() {
    if (!site_.status_map.empty() || statuses_.empty()) return;
    const std::map<std::string, std::string> proposed = ProposeStatusMap(statuses_);
    if (proposed.empty()) return;
    // site_ is a copy of the entry in sites_, so both are changed: the first serves the running
    // session through StatusToSend, the second is what SaveSites writes.
    site_.status_map = proposed;
    for (TrackerSiteConfig& site : sites_)
        if (site.id == site_.id) site.status_map = proposed;
    SaveSites(nullptr);
    const std::string described = DescribeStatusMap(proposed);
    connection_text_ += ". Status map proposed from the site: " + described;
    Log("tracker: status map proposed from " + site_.id + "'s statuses: " + described);
}

// Clears what belongs to the session, along with a publication that still waits for a name. Typed
// secrets and the site list stay, so the user can connect again. Rows already queued for
// publishing keep their own connector pointer and tally. site_ is emptied too, so a reference to
// its id must not be used after this call.
void TrackerController::ResetSession() {
    ForgetChosenPlaylist();
    DropWaitingPublish();
    media_offer_pending_ = false;
    download_question_ = {};
    download_queue_.clear();
    connector_.reset();
    statuses_.clear();
    site_ = {};
    secret_.clear();
    user_name_.clear();
    projects_.clear();
    playlists_.clear();
    listing_project_.clear();
    connection_text_.clear();
}

void TrackerController::RefreshSecrets() {
    secrets_refresh_started_ = true;
    auto known = std::make_shared<std::map<std::string, bool>>();
    auto encrypted = std::make_shared<std::optional<bool>>();
    // The job works on copies of the site list and the store pointer, and the results reach the
    // members only in the completion.
    Enqueue("listing", [this, known, encrypted, sites = sites_, store = secret_store](const std::atomic<bool>&) {
        if (store) *encrypted = store->IsEncrypted();
        for (const TrackerSiteConfig& site : sites) {
            std::string message;
            // The environment is tried first, and the store is read only for sites without a
            // secret there. Only the yes or no is kept; the secret read from the store is dropped
            // at once.
            bool available = TrackerSecretFromEnvironment(site.id).has_value();
            if (!available && store)
                available =
                    store->Read(TrackerSecretTarget(SiteKeyOfUrl(site.base_url)), site.user, message).has_value();
            (*known)[site.id] = available;
        }
        return TrackerWorker::Completion([this, known, encrypted] {
            // A refresh can turn "no" into "yes" but never the reverse. If a sign-in set the entry
            // to true while this job was waiting, a false found here does not undo it. A site seen
            // for the first time starts as false and takes the value just found.
            for (const auto& [id, available] : *known) secret_available_[id] = secret_available_[id] || available;
            // Without a store the answer stays unset, and the earlier value of store_encrypted_ is
            // kept.
            if (*encrypted) store_encrypted_ = *encrypted;
        });
    });
}
