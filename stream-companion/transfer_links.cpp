/*
 * Runs one WebRTC peer connection with one "distrib" data channel per peer and reports what
 * happens to it as frames. Requests come in on the reading task through Open, Signal, Send and
 * Close, while webrtcbin calls the handlers on its own threads; both meet in the Impl's link map
 * and in each link's lock. A link is registered by Open, becomes usable when its channel opens,
 * and ends once through End or Shutdown, which pass the slow closing to a helper. Reports about a
 * registered link are mostly made under its lock after checking that it is not dead, so they do
 * not trail its final state.
 */
#include "stream-companion/transfer_links.h"

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "platform/worker_pool.h"
#include "stream-companion/companion_log.h"
#include "foundation/json_text.h"

namespace {

// In bytes, and used twice: as the channel's low-water mark and as the amount Send accepts before
// it may report a drain itself. It equals four messages of 65536 bytes.
constexpr uint64_t kDrainThreshold = 262144;
// Counted per link; the 257th early candidate is refused with an error and the link lives on.
constexpr size_t kMaxPendingCandidates = 256;

// A candidate of the remote end, kept until the remote description is applied.
struct PendingCandidate {
    guint mline = 0;
    std::string candidate;
};

}  // namespace

// One peer's connection. It owns a reference to the pipeline and, once open, to the channel;
// webrtc is only borrowed from the pipeline that contains it. The GObject handlers hold its plain
// address, so it has to stay alive as long as they can run.
struct TransferLink {
    std::string peer;
    GstElement* pipeline = nullptr;
    GstElement* webrtc = nullptr;
    // Weak, so a link does not keep the Impl alive that holds it in its map; handlers lock it on
    // entry and do nothing when it is gone.
    std::weak_ptr<TransferLinks::Impl> mode;
    // Set once and never cleared. Handlers may peek at it without the lock to leave early, but a
    // report needs it checked again under mu.
    std::atomic<bool> dead{false};
    // Set when the link has its channel, made here or announced by the peer; further announced
    // ones are closed.
    std::atomic<bool> watched{false};
    // Used by the reading task only.
    std::vector<PendingCandidate> pending;
    // Tells Signal whether a candidate can go straight to webrtcbin or has to wait in pending.
    bool has_remote = false;
    // Guarded by mu, with every report made for the link.
    std::mutex mu;
    // Null until the channel has opened; Send takes that as "no open channel".
    GstWebRTCDataChannel* dc = nullptr;
    // Bytes accepted for sending since the last drained report.
    uint64_t accepted = 0;
    // Local candidates found before the description went out wait in held, so the player never
    // gets a candidate ahead of its offer or answer.
    bool desc_sent = false;
    std::vector<std::string> held;

    // GStreamer wants an element in the NULL state before its last reference goes, so a link whose
    // pipeline has played must pass through CloseConnection first.
    ~TransferLink() {
        if (dc) g_object_unref(dc);
        if (pipeline) gst_object_unref(pipeline);
    }
};

// The state shared by the public methods, the handlers and the helper tasks, held by shared_ptr so
// that a running task can keep it alive. Where both locks are needed, the link's mu is taken first
// and this mu second, as End does; the reverse order could deadlock.
struct TransferLinks::Impl : std::enable_shared_from_this<TransferLinks::Impl> {
    Impl(TransferFrameWriter& writer, WorkerPool::ThreadStarter starter)
        : out(writer), helpers({.thread_name = "qj-transfer", .workers = 4, .starter = std::move(starter)}) {}

    TransferFrameWriter& out;
    TransferConfig cfg;  // reading task only
    // Guards links, stopped and closing.
    std::mutex mu;
    std::condition_variable closes_done;
    std::map<std::string, std::shared_ptr<TransferLink>> links;
    // Once set, Open registers no more links and End no longer counts its closes.
    bool stopped = false;
    // Counted closes that have not ended yet; Shutdown waits for it to reach 0.
    int closing = 0;
    // Closing a peer connection and reading its route wait on webrtcbin, so
    // they run beside the links' traffic, a few at once however many links end.
    WorkerPool helpers;

    // Counts a close and runs it on a helper; one no helper takes (no thread
    // could start) is left to the process's end rather than run on a thread
    // of webrtcbin's, where the close would wait for itself.
    void CloseBeside(const std::shared_ptr<TransferLink>& link, bool counted) {
        // The task holds the Impl and the link, so both outlive the map entry that End or Shutdown
        // has already removed.
        auto self = shared_from_this();
        const bool queued = helpers.Queue([self, link, counted] {
            CloseConnection(*link);
            if (counted) self->CloseEnded();
        });
        if (queued) return;
        CompanionLog("transfer: no thread could start to close the link to " + link->peer);
        KeepToTheEnd(link);
        // This close will never run, so its count is given back at once; otherwise Shutdown would
        // wait its full time for it.
        if (counted) CloseEnded();
    }
    // Its pipeline still plays and its handlers still point at it, so the
    // link is never freed; the list is reachable, so no leak is reported.
    static void KeepToTheEnd(const std::shared_ptr<TransferLink>& link) {
        static std::mutex kept_mu;
        static auto* kept = new std::vector<std::shared_ptr<TransferLink>>;
        std::lock_guard<std::mutex> lock(kept_mu);
        kept->push_back(link);
    }
    void CloseEnded() {
        std::lock_guard<std::mutex> lock(mu);
        --closing;
        closes_done.notify_all();
    }

    // The write error is dropped in all four Emit functions: the writer keeps the first failure
    // and tells its callback.
    void EmitError(const std::string& message, const std::string& peer = "") {
        std::string error;
        out.WriteJson(kTransferError, TransferErrorJson(message, peer), error);
    }
    // Only the "open" report passes a route; the other states go out with "unknown".
    void EmitState(const std::string& peer, const std::string& state, const std::string& route = "unknown") {
        std::string error;
        out.WriteJson(kTransferState, TransferStateJson(peer, state, route), error);
    }
    void EmitSignal(const std::string& peer, const std::string& kind, const std::string& data) {
        std::string error;
        out.WriteJson(kTransferSignalOut, TransferSignalJson(peer, kind, data), error);
    }
    void EmitDrained(const std::string& peer, uint64_t buffered) {
        std::string error;
        out.WriteJson(kTransferDrained, TransferDrainedJson(peer, buffered), error);
    }

    // The returned pointer keeps the link alive after the lock is released, but the link may be
    // ended by then, so callers still check dead.
    std::shared_ptr<TransferLink> Find(const std::string& peer) {
        std::lock_guard<std::mutex> lock(mu);
        const auto it = links.find(peer);
        return it == links.end() ? nullptr : it->second;
    }

    // Ends a link once: unregisters it, reports `state` unless empty and
    // closes its connection on a thread of its own.
    void End(const std::shared_ptr<TransferLink>& link, const std::string& state) {
        // Held until the state is written, so a handler waiting for the lock finds the link dead
        // and adds nothing after the final report.
        std::unique_lock<std::mutex> link_lock(link->mu);
        // The first caller wins: when a failed connection, a closing channel and a Close request
        // meet, one state is reported and one close is queued.
        if (link->dead.exchange(true)) return;
        bool counted = false;
        {
            std::lock_guard<std::mutex> lock(mu);
            const auto it = links.find(link->peer);
            // The pointer is compared as well as the peer, so a newer link under the same id would
            // stay registered.
            if (it != links.end() && it->second == link) links.erase(it);
            // Counted in the same lock that Shutdown uses to set stopped, so a close is either
            // known to its wait or started after it and left out.
            if (!stopped) ++closing, counted = true;
        }
        if (!state.empty()) EmitState(link->peer, state);
        // CloseConnection takes this lock itself, so it is released before the close is handed
        // over.
        link_lock.unlock();
        CloseBeside(link, counted);
    }

    // Blocks, and must be called without the link's lock. The handlers are disconnected first,
    // matched by the link's address as their data, so that closing an open channel does not come
    // back as OnChannelClose.
    static void CloseConnection(TransferLink& link) {
        if (link.webrtc)
            g_signal_handlers_disconnect_matched(link.webrtc, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &link);
        GstWebRTCDataChannel* channel = nullptr;
        {
            std::lock_guard<std::mutex> lock(link.mu);
            if (link.dc) {
                g_signal_handlers_disconnect_matched(link.dc, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &link);
                // An own reference lets the channel be closed and polled outside the lock, which
                // its callbacks may be waiting for.
                channel = GST_WEBRTC_DATA_CHANNEL(g_object_ref(link.dc));
            }
        }
        if (channel) {
            // Closing the channel first tells the remote end at once; stopping
            // the connection alone leaves it to notice only when ICE gives up.
            gst_webrtc_data_channel_close(channel);
            // Waits at most 20 times 50 ms, so about one second, for the channel to finish
            // closing; after that the pipeline is stopped anyway.
            for (int i = 0; i < 20; ++i) {
                GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_OPEN;
                g_object_get(channel, "ready-state", &state, nullptr);
                if (state == GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            g_object_unref(channel);
        }
        if (link.pipeline) gst_element_set_state(link.pipeline, GST_STATE_NULL);
    }
};

namespace {

using json = nlohmann::json;
using LinkPtr = std::shared_ptr<TransferLink>;

// The callbacks get the link's address; the map or a close task keeps it alive
// while its handlers are connected.
std::shared_ptr<TransferLinks::Impl> ModeOf(TransferLink* link) { return link->mode.lock(); }

// Turns a handler's plain address into an owning pointer. It gives null when the link is not
// registered, or when another link holds its peer id, and the handler then leaves it alone.
LinkPtr SharedOf(TransferLinks::Impl& mode, TransferLink* link) {
    std::lock_guard<std::mutex> lock(mode.mu);
    const auto it = mode.links.find(link->peer);
    return it != mode.links.end() && it->second.get() == link ? it->second : nullptr;
}

// Waits for a webrtcbin promise; the reply belongs to the promise.
const GstStructure* Await(GstPromise* promise) {
    // Blocks the calling thread until webrtcbin answers. The structure lives only as long as the
    // promise, so callers read it before they unref the promise.
    if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) return nullptr;
    return gst_promise_get_reply(promise);
}

bool SetDescription(GstElement* webrtc, const char* action, GstWebRTCSessionDescription* desc) {
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc, action, desc, promise);
    const GstStructure* reply = Await(promise);
    // Only an error field counts as a refusal; a null reply counts as applied.
    const bool ok = !reply || !gst_structure_has_field(reply, "error");
    gst_promise_unref(promise);
    return ok;
}

// Returns a description the caller has to free, or null when the reply carries none.
GstWebRTCSessionDescription* CreateDescription(GstElement* webrtc, const char* action, const char* field) {
    GstPromise* promise = gst_promise_new();
    g_signal_emit_by_name(webrtc, action, nullptr, promise);
    const GstStructure* reply = Await(promise);
    GstWebRTCSessionDescription* desc = nullptr;
    // gst_structure_get copies the boxed description out, so it stays valid after the promise is
    // released.
    if (reply) gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc, nullptr);
    gst_promise_unref(promise);
    return desc;
}

GstWebRTCSessionDescription* ParseDescription(GstWebRTCSDPType type, const std::string& text) {
    GstSDPMessage* sdp = nullptr;
    if (gst_sdp_message_new_from_text(text.c_str(), &sdp) != GST_SDP_OK) return nullptr;
    // The new description takes over the parsed message, so only the description is freed later.
    return gst_webrtc_session_description_new(type, sdp);
}

std::string SdpText(GstWebRTCSessionDescription* desc) {
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Writes the description, then every candidate gathered before it.
void LocalDescription(TransferLinks::Impl& mode, TransferLink& link, const char* kind, const std::string& sdp) {
    // OnLocalCandidate tests desc_sent under the same lock. A candidate is therefore either in
    // held before this point and written below, or sent directly after the description; none is
    // lost or overtakes it.
    std::lock_guard<std::mutex> lock(link.mu);
    if (link.dead) return;
    mode.EmitSignal(link.peer, kind, sdp);
    link.desc_sent = true;
    for (const std::string& candidate : link.held) mode.EmitSignal(link.peer, "candidate", candidate);
    link.held.clear();
}

// A GObject property read only where the object has it.
template <typename T>
T* ObjectProperty(gpointer object, const char* name) {
    // A null object gives null, so RouteOf can chain lookups without testing each step. A result
    // that is not null carries a reference the caller must release.
    if (!object || !g_object_class_find_property(G_OBJECT_GET_CLASS(object), name)) return nullptr;
    T* value = nullptr;
    g_object_get(object, name, &value, nullptr);
    return value;
}

// The route of the selected candidate pair, reached through the data
// channel's SCTP, DTLS and ICE transports.
std::string RouteOf(GstElement* webrtc) {
    std::string route = "unknown";
    auto* sctp = ObjectProperty<GObject>(webrtc, "sctp-transport");
    auto* dtls = ObjectProperty<GObject>(sctp, "transport");
    auto* transport = ObjectProperty<GObject>(dtls, "transport");
    auto* stream = ObjectProperty<GstWebRTCICEStream>(transport, "stream");
    auto* ice = ObjectProperty<GstWebRTCICE>(webrtc, "ice-agent");
    GstWebRTCICECandidateStats* local = nullptr;
    GstWebRTCICECandidateStats* remote = nullptr;
    // Any missing link in the chain, or no selected pair yet, leaves the route at "unknown".
    if (ice && stream && gst_webrtc_ice_get_selected_pair(ice, stream, &local, &remote) && local && remote) {
        // One relayed end is enough: a local "host" with a remote "relay" candidate gives "relay".
        const bool relayed = (local->type && std::string(local->type) == "relay") ||
                             (remote->type && std::string(remote->type) == "relay");
        route = relayed ? "relay" : "direct";
    }
    if (local) gst_webrtc_ice_candidate_stats_free(local);
    if (remote) gst_webrtc_ice_candidate_stats_free(remote);
    for (gpointer object : {static_cast<gpointer>(sctp), static_cast<gpointer>(dtls), static_cast<gpointer>(transport),
                            static_cast<gpointer>(stream), static_cast<gpointer>(ice)})
        if (object) g_object_unref(object);
    return route;
}

// The statistics are answered on webrtcbin's own thread, which emits this
// signal, so the route is read and reported from a thread of its own.
void OnChannelOpen(GstWebRTCDataChannel* channel, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    auto mode = ModeOf(link);
    if (!mode || link->dead) return;
    LinkPtr shared = SharedOf(*mode, link);
    if (!shared) return;
    // This reference belongs to report_open, which releases it; report_open therefore has to run
    // exactly once, either on a helper or directly below.
    g_object_ref(channel);
    auto report_open = [mode, shared, channel](const std::string& route) {
        {
            std::lock_guard<std::mutex> lock(shared->mu);
            if (!shared->dead && !shared->dc) {  // the answering side may hear of the opening twice
                // The link's own reference, from here on used by Send and CloseConnection and
                // released with the link.
                shared->dc = GST_WEBRTC_DATA_CHANNEL(g_object_ref(channel));
                mode->EmitState(shared->peer, "open", route);
            }
        }
        g_object_unref(channel);
    };
    // Without a helper the route stays unread: reading it here would wait for this very thread.
    if (!mode->helpers.Queue([report_open, shared] { report_open(RouteOf(shared->webrtc)); })) report_open("unknown");
}

void OnChannelData(GstWebRTCDataChannel*, GBytes* bytes, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    auto mode = ModeOf(link);
    if (!mode) return;
    gsize size = 0;
    const auto* message = static_cast<const char*>(bytes ? g_bytes_get_data(bytes, &size) : nullptr);
    std::lock_guard<std::mutex> lock(link->mu);
    // Checked under the lock, so no data frame follows the report that the link has ended.
    if (link->dead) return;
    if (size > kTransferMaxPeerMessageBytes) {
        mode->EmitError("received: message dropped (text, or longer than 65536 bytes)", link->peer);
        return;
    }
    // Peer ids have at most 128 bytes, so the length fits one byte. With the largest message the
    // frame is 1 + 1 + 128 + 65536 = 65666 bytes long, well under the frame limit.
    const char id_length = static_cast<char>(link->peer.size());
    std::string error;
    mode->out.Write(kTransferPeerData,
                    {std::string_view(&id_length, 1), link->peer, std::string_view(message ? message : "", size)},
                    error);
}

void OnChannelText(GstWebRTCDataChannel*, gchar*, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    auto mode = ModeOf(link);
    std::lock_guard<std::mutex> lock(link->mu);
    if (mode && !link->dead)
        mode->EmitError("received: message dropped (text, or longer than 65536 bytes)", link->peer);
}

void OnChannelClose(GstWebRTCDataChannel*, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    auto mode = ModeOf(link);
    if (!mode) return;
    // If the link was already ended elsewhere it is no longer in the map, and this does nothing.
    if (LinkPtr shared = SharedOf(*mode, link)) mode->End(shared, "closed");
}

void OnBufferedAmountLow(GstWebRTCDataChannel* channel, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    auto mode = ModeOf(link);
    guint64 buffered = 0;
    g_object_get(channel, "buffered-amount", &buffered, nullptr);
    std::lock_guard<std::mutex> lock(link->mu);
    if (!mode || link->dead) return;
    // This report covers all that Send has accepted so far, so its own count starts again from
    // zero.
    link->accepted = 0;
    mode->EmitDrained(link->peer, buffered);
}

// Called once per link, before the channel can be used. The handlers get the link's plain address
// as their data, which is also what CloseConnection matches to remove them.
void WatchChannel(TransferLink& link, GstWebRTCDataChannel* channel) {
    g_object_set(channel, "buffered-amount-low-threshold", guint64{kDrainThreshold}, nullptr);
    g_signal_connect(channel, "on-open", G_CALLBACK(OnChannelOpen), &link);
    g_signal_connect(channel, "on-message-data", G_CALLBACK(OnChannelData), &link);
    g_signal_connect(channel, "on-message-string", G_CALLBACK(OnChannelText), &link);
    g_signal_connect(channel, "on-close", G_CALLBACK(OnChannelClose), &link);
    g_signal_connect(channel, "on-buffered-amount-low", G_CALLBACK(OnBufferedAmountLow), &link);
}

// Answering side: only the first "distrib" channel is kept.
void OnIncomingChannel(GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    gchar* label = nullptr;
    g_object_get(channel, "label", &label, nullptr);
    const bool wanted = label && std::string(label) == "distrib";
    g_free(label);
    // The order matters: watched is set only for a channel with the right label on a live link. A
    // "chat" channel is closed without using up the place, the first "distrib" is kept and a
    // second one is closed.
    if (!wanted || link->dead || link->watched.exchange(true)) {
        gst_webrtc_data_channel_close(channel);
        return;
    }
    WatchChannel(*link, channel);
    // The remote end's open has already been answered when the channel is announced.
    GstWebRTCDataChannelState state = GST_WEBRTC_DATA_CHANNEL_STATE_CONNECTING;
    g_object_get(channel, "ready-state", &state, nullptr);
    // The handler is called by hand because the signal may have passed before it was connected.
    // Should the signal come as well, the check of dc lets only one of them report.
    if (state == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN) OnChannelOpen(channel, link);
}

void OnLocalCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    // An empty candidate only marks the end of gathering and is not passed on.
    if (!candidate || !*candidate || link->dead) return;
    auto mode = ModeOf(link);
    if (!mode) return;
    // The related address would tell the peer our address behind a NAT.
    static const std::regex related(" raddr \\S+ rport \\S+");
    // "typ srflx raddr A rport P generation 0" becomes "typ srflx generation 0".
    const std::string line = std::regex_replace(std::string(candidate), related, "");
    const std::string text = JsonText(json{
        {"candidate", line}, {"sdpMid", std::to_string(mline)}, {"sdpMLineIndex", mline}, {"usernameFragment", ""}});
    std::lock_guard<std::mutex> lock(link->mu);
    // Checked again, since the link may have ended while the text was built.
    if (link->dead) return;
    if (link->desc_sent) mode->EmitSignal(link->peer, "candidate", text);
    else
        link->held.push_back(text);
}

void OnLinkConnectionState(GstElement* webrtc, GParamSpec*, gpointer data) {
    auto* link = static_cast<TransferLink*>(data);
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &state, nullptr);
    // Only a final failure ends the link here; a passing disconnect may still recover, and a
    // regular end arrives through the channel's close.
    if (state != GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) return;
    auto mode = ModeOf(link);
    if (!mode) return;
    if (LinkPtr shared = SharedOf(*mode, link)) mode->End(shared, "failed");
}

// "stun:host:port" as webrtcbin wants it: "stun://host:port", TURN with the
// escaped user and credential before the host.
std::string GstServerUri(const std::string& url, const TransferIceServer& server) {
    const size_t colon = url.find(':');
    // Without a scheme the result is empty, and ApplyConfig skips the entry.
    if (colon == std::string::npos) return {};
    const std::string scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 1);
    if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
    // Cuts off a query; when there is none, the whole text stays.
    rest = rest.substr(0, rest.find('?'));
    if (scheme == "stun" || scheme == "stuns") return scheme + "://" + rest;
    auto escape = [](const std::string& text) {
        gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
        std::string result = escaped;
        g_free(escaped);
        return result;
    };
    return scheme + "://" + escape(server.username) + ":" + escape(server.credential) + "@" + rest;
}

void ApplyConfig(GstElement* webrtc, const TransferConfig& cfg) {
    g_object_set(webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    if (cfg.force_relay) g_object_set(webrtc, "ice-transport-policy", GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY, nullptr);
    bool stun_set = false;
    for (const TransferIceServer& server : cfg.ice_servers)
        for (const std::string& url : server.urls) {
            const std::string uri = GstServerUri(url, server);
            // The prefix matches "stun" and "stuns" alike.
            if (uri.rfind("stun", 0) == 0) {
                // webrtcbin has a single STUN property, so the first such url wins; TURN servers
                // are added one by one.
                if (!stun_set) g_object_set(webrtc, "stun-server", uri.c_str(), nullptr);
                stun_set = true;
            } else if (!uri.empty()) {
                gboolean added = FALSE;
                g_signal_emit_by_name(webrtc, "add-turn-server", uri.c_str(), &added);
            }
        }
}

}  // namespace

TransferLinks::TransferLinks(TransferFrameWriter& out, WorkerPool::ThreadStarter helper_starter)
    : impl_(std::make_shared<Impl>(out, std::move(helper_starter))) {
    // Has to happen before Open creates the first element; repeated calls do no harm.
    gst_init(nullptr, nullptr);
}

// Closes no connection by itself; links still registered have to be ended by Shutdown before.
TransferLinks::~TransferLinks() = default;

// Applies to links opened afterwards; a running link keeps the settings it was created with.
void TransferLinks::Configure(const TransferConfig& config) { impl_->cfg = config; }

void TransferLinks::Open(const TransferOpenRequest& request) {
    Impl& mode = *impl_;
    // Opening a peer again replaces its link. The old one ends without a state report, so the
    // player does not take a "closed" for the end of the new link.
    if (LinkPtr old = mode.Find(request.peer)) mode.End(old, "");
    auto link = std::make_shared<TransferLink>();
    link->peer = request.peer;
    link->mode = impl_;
    link->pipeline = gst_pipeline_new(nullptr);
    link->webrtc = gst_element_factory_make("webrtcbin", nullptr);
    if (!link->pipeline || !link->webrtc || !gst_bin_add(GST_BIN(link->pipeline), link->webrtc)) {
        // Once added, webrtcbin belongs to the pipeline and goes with it; only one still without a
        // parent has to be released here.
        if (link->webrtc && !GST_OBJECT_PARENT(link->webrtc)) gst_object_unref(link->webrtc);
        link->webrtc = nullptr;
        mode.EmitError("open: cannot create the peer connection", request.peer);
        mode.EmitState(request.peer, "failed");
        return;
    }
    ApplyConfig(link->webrtc, mode.cfg);
    // The handlers are connected before the pipeline starts, so no early signal is missed.
    g_signal_connect(link->webrtc, "on-ice-candidate", G_CALLBACK(OnLocalCandidate), link.get());
    g_signal_connect(link->webrtc, "notify::connection-state", G_CALLBACK(OnLinkConnectionState), link.get());
    // The offering side makes the channel itself and does not listen for announced ones.
    if (!request.offer) g_signal_connect(link->webrtc, "on-data-channel", G_CALLBACK(OnIncomingChannel), link.get());
    if (gst_element_set_state(link->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The link is not registered yet, so nothing else can end it and it is closed right here
        // on the calling thread.
        Impl::CloseConnection(*link);
        mode.EmitError("open: cannot create the peer connection", request.peer);
        mode.EmitState(request.peer, "failed");
        return;
    }
    // The channel has to exist before the offer is created, because the offer describes only what
    // the connection holds by then.
    if (request.offer) {
        GstWebRTCDataChannel* channel = nullptr;
        GstStructure* options = gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, TRUE, nullptr);
        g_signal_emit_by_name(link->webrtc, "create-data-channel", "distrib", options, &channel);
        gst_structure_free(options);
        if (!channel) {
            Impl::CloseConnection(*link);
            mode.EmitError("open: cannot create the data channel", request.peer);
            mode.EmitState(request.peer, "failed");
            return;
        }
        // Marks the link's one channel as taken, as OnIncomingChannel does on the answering side.
        link->watched = true;
        WatchChannel(*link, channel);
        g_object_unref(channel);  // webrtcbin keeps its own; ours is taken on open
    }
    {
        // Shutdown takes the whole map at once; a link added after that would never be closed,
        // hence the check in the same lock.
        std::lock_guard<std::mutex> lock(mode.mu);
        if (!mode.stopped) mode.links[request.peer] = link;
    }
    // Not found means that Shutdown came first, or that the link has already ended; it is closed
    // without a state report from here.
    if (mode.Find(request.peer) != link) {
        link->dead = true;
        Impl::CloseConnection(*link);
        return;
    }
    {
        // A handler may have ended the link since it was registered; the lock and the check keep
        // "connecting" from following a final state.
        std::lock_guard<std::mutex> lock(link->mu);
        if (!link->dead) mode.EmitState(request.peer, "connecting");
    }
    if (!request.offer) return;
    GstWebRTCSessionDescription* offer = CreateDescription(link->webrtc, "create-offer", "offer");
    // Setting the local description starts the gathering of candidates, so some may turn up before
    // the offer is written below; they wait in held.
    if (!offer || !SetDescription(link->webrtc, "set-local-description", offer)) {
        if (offer) gst_webrtc_session_description_free(offer);
        mode.EmitError("open: cannot create the offer", request.peer);
        // Registered by now, so the failure goes through End, which also copes with a handler
        // ending the link at the same moment.
        mode.End(link, "failed");
        return;
    }
    LocalDescription(mode, *link, "offer", SdpText(offer));
    gst_webrtc_session_description_free(offer);
}

namespace {

void AddCandidate(TransferLinks::Impl& mode, TransferLink& link, const PendingCandidate& candidate) {
    // An empty line is refused with an error and does not end the link.
    if (candidate.candidate.empty()) {
        mode.EmitError("signal: candidate refused", link.peer);
        return;
    }
    g_signal_emit_by_name(link.webrtc, "add-ice-candidate", candidate.mline, candidate.candidate.c_str());
}

void FlushCandidates(TransferLinks::Impl& mode, TransferLink& link) {
    std::vector<PendingCandidate> pending;
    // The list is emptied before the candidates are handed over, and they keep the order in which
    // they arrived.
    pending.swap(link.pending);
    for (const PendingCandidate& candidate : pending) AddCandidate(mode, link, candidate);
}

bool ParseCandidate(const std::string& data, PendingCandidate& candidate) {
    const json value = json::parse(data, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return false;
    const auto line = value.find("candidate");
    const auto index = value.find("sdpMLineIndex");
    if (line == value.end() || !line->is_string()) return false;
    if (index != value.end() && !index->is_null() && !index->is_number_unsigned()) return false;
    candidate.candidate = line->get<std::string>();
    candidate.mline = index != value.end() && index->is_number_unsigned() ? index->get<guint>() : 0;
    return true;
}

}  // namespace

void TransferLinks::Signal(const TransferSignalRequest& request) {
    Impl& mode = *impl_;
    LinkPtr link = mode.Find(request.peer);
    if (!link) {
        // A bye for a link that is already gone has nothing left to do, so it passes silently.
        if (request.kind != "bye") mode.EmitError("signal: no link for this peer", request.peer);
        return;
    }
    if (request.kind == "bye") return mode.End(link, "closed");
    if (request.kind == "candidate") {
        PendingCandidate candidate;
        if (!ParseCandidate(request.data, candidate)) return mode.EmitError("signal: invalid candidate", request.peer);
        // Before the remote description webrtcbin cannot place a candidate, so early ones wait in
        // pending until it is applied.
        if (link->has_remote) return AddCandidate(mode, *link, candidate);
        if (link->pending.size() >= kMaxPendingCandidates)
            return mode.EmitError("signal: too many candidates before the remote description", request.peer);
        link->pending.push_back(std::move(candidate));
        return;
    }
    // Candidate and bye are handled above and DecodeTransferSignal lets only four kinds through,
    // so anything but an offer is an answer.
    const bool is_offer = request.kind == "offer";
    GstWebRTCSessionDescription* remote =
        ParseDescription(is_offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, request.data);
    const bool applied = remote && SetDescription(link->webrtc, "set-remote-description", remote);
    if (remote) gst_webrtc_session_description_free(remote);
    if (!applied) {
        mode.EmitError(is_offer ? "signal: cannot apply the offer" : "signal: cannot apply the answer", request.peer);
        return mode.End(link, "failed");
    }
    // Set before the flush: from here on new candidates go directly to webrtcbin, and the waiting
    // ones follow below.
    link->has_remote = true;
    FlushCandidates(mode, *link);
    if (!is_offer) return;
    GstWebRTCSessionDescription* answer = CreateDescription(link->webrtc, "create-answer", "answer");
    if (!answer || !SetDescription(link->webrtc, "set-local-description", answer)) {
        if (answer) gst_webrtc_session_description_free(answer);
        mode.EmitError("signal: cannot create the answer", request.peer);
        return mode.End(link, "failed");
    }
    // Goes out with the candidates held since the local description was set, as with the offer in
    // Open.
    LocalDescription(mode, *link, "answer", SdpText(answer));
    gst_webrtc_session_description_free(answer);
}

void TransferLinks::Close(const std::string& peer) {
    if (LinkPtr link = impl_->Find(peer)) return impl_->End(link, "closed");
    // A peer without a link still gets its "closed", so the player need not know whether the link
    // had ended before.
    impl_->EmitState(peer, "closed");
}

void TransferLinks::Send(std::string_view peer_view, std::string_view message) {
    Impl& mode = *impl_;
    const std::string peer(peer_view);
    LinkPtr link = mode.Find(peer);
    GstWebRTCDataChannel* channel = nullptr;
    if (link) {
        // The own reference keeps the channel valid if the link ends meanwhile. The sending itself
        // runs outside the lock, because the channel's callbacks take it too.
        std::lock_guard<std::mutex> lock(link->mu);
        if (link->dc) channel = GST_WEBRTC_DATA_CHANNEL(g_object_ref(link->dc));
    }
    if (!channel) return mode.EmitError("send: no open channel for this peer", peer);
    // webrtcbin 1.22 refuses an empty binary message outright.
    GBytes* bytes = g_bytes_new(message.data(), message.size());
    GError* error = nullptr;
    // An empty message is not handed to the channel and ends in the "message not sent" error.
    const bool sent = !message.empty() && gst_webrtc_data_channel_send_data_full(channel, bytes, &error);
    g_bytes_unref(bytes);
    if (error) g_error_free(error);
    guint64 buffered = 0;
    g_object_get(channel, "buffered-amount", &buffered, nullptr);
    g_object_unref(channel);
    if (!sent) return mode.EmitError("send: message not sent", peer);
    std::lock_guard<std::mutex> lock(link->mu);
    if (link->dead) return;
    link->accepted += message.size();
    // The low-water signal comes only when the buffer falls from above the mark, so a link that
    // sends as fast as it is fed would never report. After four messages of 65536 bytes the count
    // reaches 262144; with no more than that buffered, the drain is reported here, otherwise the
    // count stays and OnBufferedAmountLow reports later.
    if (link->accepted >= kDrainThreshold && buffered <= kDrainThreshold) {
        mode.EmitDrained(peer, buffered);
        link->accepted = 0;
    }
}

void TransferLinks::Shutdown() {
    std::map<std::string, LinkPtr> taken;
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        // Set together with taking the map, so each link is either in taken or refused by Open.
        impl_->stopped = true;
        taken.swap(impl_->links);
    }
    for (const auto& [peer, link] : taken) {
        {
            std::lock_guard<std::mutex> lock(link->mu);
            // A link that End has already marked is closed there and must not be closed twice. The
            // links ended here get no state report.
            if (link->dead.exchange(true)) continue;
        }
        {
            std::lock_guard<std::mutex> lock(impl_->mu);
            // Counted before the close is queued, since a fast helper could otherwise lower the
            // count before it was raised.
            ++impl_->closing;
        }
        impl_->CloseBeside(link, true);
    }
    // A close that hangs in webrtcbin is not waited for past the bound: the process ends without it.
    std::unique_lock<std::mutex> lock(impl_->mu);
    // Waiting releases the lock, which CloseEnded needs to lower the count. Closes that End had
    // counted before the stop are waited for as well.
    if (!impl_->closes_done.wait_for(lock, std::chrono::seconds(3), [this] { return impl_->closing == 0; }))
        CompanionLog("transfer: peer connections still closing after 3 s");
}
