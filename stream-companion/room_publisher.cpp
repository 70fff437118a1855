/*
 * Publishes H.264 access units, and optionally the host's Opus voice, into a LiveKit room through
 * GStreamer's webrtcbin, and plays the guests' microphones. Connect gets a token, joins over the
 * signalling link, builds the pipeline and waits for the answer; only then does the new Connection
 * replace the previous one. From there WriteAU and WriteVoice push media from their callers'
 * threads, while SignalLoop handles the room's messages on its own thread. mu_ guards the state
 * shared by all connections, each Connection's mu its answer and voices, and gen_ tells the newest
 * connection from stale ones. Retire ends a connection in a fixed order.
 */
#include "stream-companion/room_publisher.h"

#define GST_USE_UNSTABLE_API
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/url_helpers.h"
#include "platform/worker_pool.h"
#include "session/sync_client.h"
#include "stream-companion/guest_voice.h"
#include "stream-companion/companion_log.h"
#include "stream-companion/relay_client.h"
#include "foundation/json_text.h"

using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// std::to_chars ignores the locale, so the decimal sign is a point everywhere, and it writes the
// shortest digits that read back to the same float: 0.5 gives "0.5" and 1 gives "1". Fixed
// notation of the largest float takes 39 digits, well within the buffer.
std::string FloatText(float v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    std::string rest = scheme == std::string::npos ? url : url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.rfind(':') == std::string::npos ? rest.size() : rest.rfind(':'));
}

// Plain ws:// only to this computer, like the relay itself; wss:// is always verified.
bool CheckRoomAddress(const std::string& url, std::string& error) {
    // The scheme is compared as written, so it has to be in lower case; an address without one
    // gets an empty name and is refused.
    const size_t scheme = url.find("://");
    const std::string name = scheme == std::string::npos ? "" : url.substr(0, scheme);
    if (name == "wss") return true;
    if (name == "ws" && IsLoopbackHost(HostOf(url))) return true;
    error = "room address " + url + ": wss:// required (ws:// only to this computer)";
    return false;
}

}  // namespace

std::string PictureRectAttribute(const float rect[4]) {
    return "[" + FloatText(rect[0]) + "," + FloatText(rect[1]) + "," + FloatText(rect[2]) + "," + FloatText(rect[3]) +
           "]";
}

std::string StreamSizeAttribute(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Only a JSON object whose role is the string "publisher" is left out. Empty or unreadable
// metadata, or a role of another type, counts as a guest.
bool CountsAsGuest(const std::string& metadata) {
    const json parsed = json::parse(metadata, nullptr, false);
    if (!parsed.is_object()) return true;
    auto role = parsed.find("role");
    return !(role != parsed.end() && role->is_string() && role->get<std::string>() == "publisher");
}

// The RTP packets of one subscribed guest track, waiting for its voice.
struct VoiceQueue {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<std::string> packets;
    bool ended = false;

    void Push(std::string packet) {
        std::lock_guard lock(mu);
        // A voice that cannot keep up loses its oldest second, not the companion's memory.
        if (packets.size() >= 50) packets.pop_front();
        packets.push_back(std::move(packet));
        cv.notify_one();
    }
    void End() {
        std::lock_guard lock(mu);
        ended = true;
        cv.notify_all();
    }
    // Packets still queued are handed out even after End; false comes only once the queue has
    // ended and is empty.
    bool Pop(std::string& packet) {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return ended || !packets.empty(); });
        if (packets.empty()) return false;
        packet = std::move(packets.front());
        packets.pop_front();
        return true;
    }
};

// Guests heard at once; a voice past them waits until one ends, so a crowd
// cannot start a thread per track without bound.
constexpr size_t kGuestVoicesAtOnce = 32;

// One joined room: the signalling link, the webrtcbin pipeline and the
// thread that carries the room's messages. Callbacks of an older
// connection find their generation stale and do nothing.
struct RoomPublisher::Connection {
    RoomPublisher* owner = nullptr;
    uint64_t gen = 0;
    int64_t width = 0, height = 0;
    std::unique_ptr<SyncClient> link;
    GstElement* pipeline = nullptr;
    GstElement* webrtc = nullptr;
    GstElement* src = nullptr;
    GstElement* mic = nullptr;
    // The pipeline's running time at the first picture, paired with that picture's stamp in
    // first_stamp. WriteAU sets both on its first push and measures later pictures from them.
    GstClockTime base = GST_CLOCK_TIME_NONE;
    int64_t first_stamp = 0;
    std::string room, track_id;
    bool bound = false;
    std::atomic<bool> quit{false};
    std::unique_ptr<WorkerPool> signal;
    std::mutex mu;
    std::condition_variable cv;
    bool answered = false;
    std::string answer_error;
    // Guest voices of this connection (under mu); ended and joined when it retires.
    std::map<std::string, std::shared_ptr<VoiceQueue>> voices;
    WorkerPool voice_players{{.thread_name = "qj-guest-voice", .workers = kGuestVoicesAtOnce, .numbered = false}};

    // Needs link to be set, which Connect does before the first message goes out.
    void Send(const json& message) { link->Send(JsonText(message)); }
    bool Current() const { return owner->gen_.load() == gen; }

    ~Connection() { DropPipeline(); }

    // Setting the pipeline to NULL joins webrtcbin's own thread, so once the
    // handlers are disconnected too no callback of this connection runs any
    // more. The elements stay until DropPipeline: a sample may still be
    // pushed into the stopped source.
    void StopPipeline() {
        if (!pipeline) return;
        gst_element_set_state(pipeline, GST_STATE_NULL);
        if (webrtc) g_signal_handlers_disconnect_by_data(webrtc, this);
    }

    // Gives back the references taken by gst_bin_get_by_name and gst_parse_launch and clears the
    // pointers. That allows a second MakePipeline on the same connection and makes a repeated call
    // harmless.
    void DropPipeline() {
        if (!pipeline) return;
        StopPipeline();
        for (GstElement* element : {src, mic, webrtc, pipeline})
            if (element) gst_object_unref(element);
        pipeline = webrtc = src = mic = nullptr;
    }
};

namespace {

using Connection = RoomPublisher::Connection;

// Sends each local candidate to the room as webrtcbin finds it, without waiting for the whole set;
// the room's own candidates come back through Handle.
void OnIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
    auto* c = static_cast<Connection*>(data);
    c->Send({{"type", "ice"}, {"mline", mline}, {"candidate", candidate}});
}

// Runs when webrtcbin has finished the offer. The offer is installed as the local description and
// sent to the room as a publish message, whose answer Handle receives.
void OnOfferCreated(GstPromise* promise, gpointer data) {
    auto* c = static_cast<Connection*>(data);
    const GstStructure* reply = gst_promise_get_reply(promise);
    GstWebRTCSessionDescription* offer = nullptr;
    // The reply belongs to the promise, so the offer is copied out before the promise is released;
    // the copy is freed at the end.
    if (reply) gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    gst_promise_unref(promise);
    if (!offer) {
        std::lock_guard lock(c->mu);
        // A failure is recorded as an answer with an error text, so that Connect wakes at once and
        // does not sit out its 30 s.
        c->answered = true;
        c->answer_error = "no offer could be made";
        c->cv.notify_all();
        return;
    }
    g_signal_emit_by_name(c->webrtc, "set-local-description", offer, nullptr);
    gchar* sdp = gst_sdp_message_as_text(offer->sdp);
    c->Send({{"type", "publish"},
             {"name", "viewport"},
             {"source", "camera"},
             {"kind", "video"},
             {"width", c->width},
             {"height", c->height},
             {"sdp", sdp}});
    g_free(sdp);
    gst_webrtc_session_description_free(offer);
}

// MakePipeline calls this directly once the transceivers are set up, so the offer already carries
// their codecs and directions.
void OnNegotiationNeeded(GstElement* webrtc, gpointer data) {
    GstPromise* promise = gst_promise_new_with_change_func(OnOfferCreated, data, nullptr);
    g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
}

}  // namespace

RoomPublisher::RoomPublisher(TokenSource tokens, int64_t width, int64_t height, KeyframeFn on_keyframe)
    : tokens_(std::move(tokens)), width_(width), height_(height), on_keyframe_(std::move(on_keyframe)) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
}

RoomPublisher::~RoomPublisher() { Close(); }

void RoomPublisher::SetLibraryLogging(bool verbose) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    gst_debug_set_default_threshold(verbose ? GST_LEVEL_INFO : GST_LEVEL_WARNING);
}

// A report from a connection that has been replaced or closed must not mark the current one as
// lost, hence the comparison of generations.
void RoomPublisher::PostDisconnected(uint64_t gen) {
    if (gen_.load() == gen) disconnected_ = true;
}

void RoomPublisher::AskKeyframe(uint64_t gen, const std::string& reason) {
    if (gen_.load() == gen && on_keyframe_) on_keyframe_(reason);
}

namespace {

// Turns a receiver's wish for a fresh picture into a call of the keyframe callback. Other upstream
// events pass through untouched.
GstPadProbeReturn OnUpstreamEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_UPSTREAM) return GST_PAD_PROBE_OK;
    const GstStructure* s = gst_event_get_structure(event);
    if (!s || !gst_structure_has_name(s, "GstForceKeyUnit")) return GST_PAD_PROBE_OK;
    // The RTP session turns a picture-loss indication into a request without
    // headers and a full intra request into one with them.
    gboolean all_headers = FALSE;
    gst_structure_get_boolean(s, "all-headers", &all_headers);
    auto* c = static_cast<Connection*>(data);
    c->owner->AskKeyframeFor(*c, all_headers ? "FIR" : "PLI");
    // The pictures enter the pipeline already encoded, so no element upstream could serve the
    // request; it ends here.
    return GST_PAD_PROBE_DROP;
}

void OnConnectionState(GObject* webrtc, GParamSpec*, gpointer data) {
    auto* c = static_cast<Connection*>(data);
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    // The notification carries no value, so the state is read from the element.
    g_object_get(webrtc, "connection-state", &state, nullptr);
    c->owner->PeerStateFor(*c, static_cast<int>(state));
}

}  // namespace

void RoomPublisher::AskKeyframeFor(Connection& c, const std::string& reason) { AskKeyframe(c.gen, reason); }

// Only CONNECTED and FAILED are acted on. The first CONNECTED reports "track bound" and later ones
// "reconnected", and each asks for a keyframe because a decoder cannot start from a picture that
// refers to earlier ones.
void RoomPublisher::PeerStateFor(Connection& c, int state) {
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED) {
        // The track now reaches a receiver: it needs a picture it can start from.
        if (!c.bound) AskKeyframe(c.gen, "track bound");
        else
            AskKeyframe(c.gen, "reconnected");
        c.bound = true;
    } else if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) {
        PostDisconnected(c.gen);
    }
}

namespace {

// The video track as announced: H.264 in packetization mode 1, with picture
// loss indications from the receivers.
constexpr const char* kVideoCaps =
    "application/x-rtp,media=video,encoding-name=H264,payload=102,clock-rate=90000,"
    "packetization-mode=(string)1,profile-level-id=(string)42e01f,level-asymmetry-allowed=(string)1,"
    "rtcp-fb-nack-pli=(boolean)true";

// The host's voice as announced: Opus, 20 ms packets with in-band FEC.
constexpr const char* kVoiceCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,"
    "encoding-params=(string)2,minptime=(string)10,useinbandfec=(string)1";

// Sets a transceiver's codec and makes it send only.
bool PreferSendOnly(GstElement* webrtc, int index, const char* caps_text) {
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(webrtc, "get-transceiver", index, &transceiver);
    if (!transceiver) return false;
    GstCaps* caps = gst_caps_from_string(caps_text);
    g_object_set(transceiver, "codec-preferences", caps, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY,
                 nullptr);
    gst_caps_unref(caps);
    gst_object_unref(transceiver);
    return true;
}

// appsrc → h264parse → rtph264pay → webrtcbin, and with the host's voice
// appsrc → rtpopuspay → webrtcbin; false with the reason.
bool MakePipeline(Connection& c, bool host_mic, std::string& error) {
    GError* parse_error = nullptr;
    const std::string description =
        std::string(
            "webrtcbin name=wb bundle-policy=max-bundle "
            "appsrc name=src is-live=true format=time do-timestamp=false "
            "caps=video/x-h264,stream-format=byte-stream,alignment=au "
            "! h264parse config-interval=-1 ! video/x-h264,stream-format=byte-stream,alignment=au "
            "! rtph264pay name=pay config-interval=-1 "
            "aggregate-mode=zero-latency ! ") +
        kVideoCaps + " ! wb." +
        (host_mic ? std::string(" appsrc name=mic is-live=true format=time do-timestamp=true "
                                "caps=audio/x-opus,channel-mapping-family=0,channels=1,rate=48000 "
                                "! rtpopuspay pt=111 ! ") +
                        kVoiceCaps + " ! wb."
                  : std::string());
    c.pipeline = gst_parse_launch(description.c_str(), &parse_error);
    if (!c.pipeline) {
        error = parse_error ? parse_error->message : "no pipeline";
        if (parse_error) g_error_free(parse_error);
        return false;
    }
    // gst_parse_launch may return a pipeline and still report a recoverable error; such an error
    // is only released.
    if (parse_error) g_error_free(parse_error);
    c.webrtc = gst_bin_get_by_name(GST_BIN(c.pipeline), "wb");
    c.src = gst_bin_get_by_name(GST_BIN(c.pipeline), "src");
    if (host_mic) c.mic = gst_bin_get_by_name(GST_BIN(c.pipeline), "mic");
    GstElement* pay = gst_bin_get_by_name(GST_BIN(c.pipeline), "pay");
    if (!c.webrtc || !c.src || !pay) {
        if (pay) gst_object_unref(pay);
        error = "the WebRTC elements are missing (gstreamer1.0-plugins-bad, -good, gstreamer1.0-nice)";
        return false;
    }
    // Keyframe requests travel upstream from webrtcbin through the payloader, so a probe on its
    // sink pad sees them.
    GstPad* pad = gst_element_get_static_pad(pay, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, OnUpstreamEvent, &c, nullptr);
    gst_object_unref(pad);
    gst_object_unref(pay);
    // The property is 64 bits wide and g_object_set takes variable arguments, so the value has to
    // be passed as a guint64.
    g_object_set(c.src, "max-bytes", guint64(8u << 20), nullptr);
    g_signal_connect(c.webrtc, "on-ice-candidate", G_CALLBACK(OnIceCandidate), &c);
    g_signal_connect(c.webrtc, "notify::connection-state", G_CALLBACK(OnConnectionState), &c);
    // Live pictures go out as they come: a fixed latency of zero, so the RTP
    // session knows the running time of each packet.
    gst_pipeline_set_latency(GST_PIPELINE(c.pipeline), 0);
    if (gst_element_set_state(c.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = "the pipeline did not start";
        return false;
    }
    // No picture has flowed yet, so the offer takes the track's codec from
    // the transceiver's preferences rather than from the pad's caps.
    if (!PreferSendOnly(c.webrtc, 0, kVideoCaps)) {
        error = "no video transceiver";
        return false;
    }
    if (c.mic && !PreferSendOnly(c.webrtc, 1, kVoiceCaps)) {
        error = "no audio transceiver";
        return false;
    }
    OnNegotiationNeeded(c.webrtc, &c);
    return true;
}

// Waits for the link to open or fail; false on time-out, failure or stop.
bool WaitLinkOpen(SyncClient& link, const std::atomic<bool>& stop) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (link.IsConnected()) return true;
        if (stop || link.Finished()) return false;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

}  // namespace

// Blocks through the whole join and returns true only after the room has accepted the track. The
// previous connection stays in conn_ until then, so WriteAU keeps sending to it while the new one
// is set up.
bool RoomPublisher::Connect(const std::atomic<bool>& stop, std::string& error) {
    StreamToken token;
    if (!tokens_(stop, token, error)) return false;
    // From here the previous connection is stale: its keyframe requests and its disconnect are
    // ignored. When no token can be had, the generation is left as it was.
    const uint64_t gen = ++gen_;
    auto c = std::make_shared<Connection>();
    c->owner = this;
    c->gen = gen;
    c->width = width_;
    c->height = height_;
    const std::string at = token.server_url;
    // Every failure after the token goes through here: it says goodbye when there is a link, then
    // retires the half-built connection. c has been moved from afterwards, so the caller must
    // return at once.
    auto fail = [&](const std::string& prefix, const std::string& why) {
        error = prefix + why;
        if (c->link) c->Send({{"type", "leave"}, {"reason", "client_initiated"}});
        Retire(std::move(c));
        return false;
    };
    std::string why;
    if (!CheckRoomAddress(at, why)) return fail("join LiveKit room at " + at + ": ", why);
    c->link = std::make_unique<SyncClient>(gen);
    if (!c->link->Connect(at, HostOf(at))) return fail("join LiveKit room at " + at + ": ", c->link->CloseReason());
    if (!WaitLinkOpen(*c->link, stop))
        return fail("join LiveKit room at " + at + ": ",
                    c->link->CloseReason().empty() ? "no answer" : c->link->CloseReason());
    c->Send({{"type", "join"}, {"token", token.livekit_token}, {"auto_subscribe", false}});
    // The room answers the join with its name and the participants already in it.
    json joined;
    for (auto until = std::chrono::steady_clock::now() + 10s; joined.is_null();) {
        for (const std::string& text : c->link->TakeAllReceived()) {
            json message = json::parse(text, nullptr, false);
            if (!message.is_object()) continue;
            if (message.value("type", "") == "error")
                return fail("join LiveKit room at " + at + ": ", message.value("message", "refused"));
            if (message.value("type", "") == "joined") joined = message;
        }
        if (!joined.is_null()) break;
        if (stop || std::chrono::steady_clock::now() > until || !c->link->IsConnected())
            return fail("join LiveKit room at " + at + ": ", "the room did not answer the join");
        std::this_thread::sleep_for(10ms);
    }
    c->room = joined.value("room", "");
    {
        // The list is rebuilt from the room's reply before the signal thread starts, so joins and
        // departures handled there apply to a complete list.
        std::unique_lock lock(mu_);
        guests_.clear();
        if (joined.contains("participants") && joined["participants"].is_array())
            for (const json& p : joined["participants"])
                if (p.is_object()) guests_[p.value("identity", "")] = p.value("metadata", "");
    }
    // Started before the offer is made, because the answer reaches this function only through
    // Handle on that thread. This function stops reading the link here, so the messages have one
    // reader at a time.
    c->signal = WorkerPool::StartLoops({.thread_name = "qj-room-signal"},
                                       [this, c](const std::atomic<bool>&, size_t) { SignalLoop(c); });
    if (!c->signal) return fail("join LiveKit room at " + at + ": ", "no thread could start for its messages");
    if (!MakePipeline(*c, host_mic_, why)) {
        if (!host_mic_) return fail("create track: ", why);
        // The host's voice is optional: the picture goes out without it.
        CompanionLog("host voice not published: " + why);
        // The failed attempt's elements have to go first, as MakePipeline overwrites the pointers
        // to them.
        c->DropPipeline();
        if (!MakePipeline(*c, false, why)) return fail("create track: ", why);
    }
    {
        std::unique_lock wait(c->mu);
        // The offer leaves once the encoder's first caps reach the payloader,
        // which on a busy machine can take several seconds of its own.
        c->cv.wait_for(wait, 30s, [&] { return c->answered || stop.load(); });
        if (!c->answered || !c->answer_error.empty()) {
            const std::string reason = c->answered ? c->answer_error : "the room did not answer the offer";
            // Retire locks the same mutex, which is not recursive, so it must be free before fail
            // is called.
            wait.unlock();
            return fail("publish track: ", reason);
        }
    }
    std::shared_ptr<Connection> previous;
    {
        // A new connection starts with no last stamp and no picture attributes sent, so its stamps
        // begin afresh and SignalLoop announces the picture rectangle again.
        std::unique_lock lock(mu_);
        previous = std::move(conn_);
        conn_ = c;
        have_last_ = false;
        last_ = 0;
        pic_sent_ = PictureRect{};
    }
    // Called with mu_ released: Retire joins the old signal thread, which takes mu_ itself and
    // could otherwise never finish.
    Retire(std::move(previous));
    CompanionLog("joined LiveKit room " + c->room + " at " + at + " as " + token.identity + " (token valid " +
                 std::to_string(token.expires_in) + " s), track " + c->track_id);
    PostChanged();
    return true;
}

// Applies one message from the room, on the signal thread. Text that is no JSON object and
// messages of an unknown type are ignored.
void RoomPublisher::Handle(Connection& c, const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    const std::string type = message.value("type", "");
    if (type == "answer") {
        std::string error;
        GstSDPMessage* sdp = nullptr;
        if (gst_sdp_message_new_from_text(message.value("sdp", "").c_str(), &sdp) != GST_SDP_OK) {
            error = "the room's answer is no SDP";
        } else {
            // The new description takes over sdp, so freeing the description frees both.
            GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
            g_signal_emit_by_name(c.webrtc, "set-remote-description", answer, nullptr);
            gst_webrtc_session_description_free(answer);
        }
        // Set for a bad answer as well: Connect waits on answered and then reads answer_error,
        // where empty means success.
        std::lock_guard lock(c.mu);
        c.track_id = message.value("track_id", "");
        c.answered = true;
        c.answer_error = error;
        c.cv.notify_all();
    } else if (type == "publish_refused") {
        std::lock_guard lock(c.mu);
        c.answered = true;
        c.answer_error = message.value("message", "refused");
        c.cv.notify_all();
    } else if (type == "ice") {
        if (c.webrtc && message.contains("candidate") && message["candidate"].is_string())
            g_signal_emit_by_name(c.webrtc, "add-ice-candidate", message.value("mline", 0u),
                                  message["candidate"].get<std::string>().c_str());
    } else if (type == "participant_joined") {
        {
            std::unique_lock lock(mu_);
            guests_[message.value("identity", "")] = message.value("metadata", "");
        }
        // The newcomer has no earlier picture to decode from, so a keyframe is asked for, unless a
        // newer connection has taken over.
        if (!c.Current()) return;
        PostChanged();
        AskKeyframe(c.gen, "participant joined");
    } else if (type == "participant_left") {
        {
            std::unique_lock lock(mu_);
            guests_.erase(message.value("identity", ""));
        }
        if (c.Current()) PostChanged();
    } else if (type == "reconnected") {
        AskKeyframe(c.gen, "reconnected");
    } else if (type == "track_published") {
        // A guest's microphone is subscribed to and played; other
        // publishers' tracks are never theirs to play.
        const std::string identity = message.value("identity", "");
        // Stays empty for an identity that is not in guests_, and WantGuestVoice then decides on
        // empty metadata.
        std::string metadata;
        {
            std::shared_lock lock(mu_);
            auto guest = guests_.find(identity);
            if (guest != guests_.end()) metadata = guest->second;
        }
        // WantGuestVoice takes the source as a number: 2 for a microphone, 1 for anything else.
        const int source = message.value("source", "") == "microphone" ? 2 : 1;
        if (c.Current() && voice_ && WantGuestVoice(message.value("kind", ""), source, metadata))
            SubscribeGuestVoice(c, message.value("track_id", ""), identity);
    } else if (type == "rtp") {
        // The lock covers only the lookup. The shared pointer keeps the queue alive while the
        // payload is decoded and pushed without it; packets of a track without a queue are
        // dropped.
        std::shared_ptr<VoiceQueue> queue;
        {
            std::lock_guard lock(c.mu);
            auto found = c.voices.find(message.value("track_id", ""));
            if (found != c.voices.end()) queue = found->second;
        }
        std::string payload;
        if (queue && RtpPayload(Base64Decode(message.value("payload", "")), payload)) queue->Push(std::move(payload));
    } else if (type == "track_unpublished") {
        std::lock_guard lock(c.mu);
        auto found = c.voices.find(message.value("track_id", ""));
        // The player may still take what is queued, then Pop returns false and its voice ends.
        if (found != c.voices.end()) found->second->End();
    }
}

// Sets up playback of one guest track, then asks the room for it. The queue is entered before the
// subscribe message leaves, so the first packet already finds it.
void RoomPublisher::SubscribeGuestVoice(Connection& c, const std::string& track, const std::string& who) {
    if (track.empty()) return;
    auto queue = std::make_shared<VoiceQueue>();
    {
        std::lock_guard lock(c.mu);
        if (!c.voices.emplace(track, queue).second) return;  // subscribed already
        GuestVoice* voice = voice_;
        // The job holds its own share of the queue and a plain pointer to the player, so the
        // player has to outlive the pool; Retire joins the pool for that connection. Play draws
        // packets through Pop until it returns false.
        c.voice_players.Queue([voice, queue, track, who] {
            voice->Play(track, who, [&queue](std::string& packet) { return queue->Pop(packet); });
            queue->End();  // a refused or ended voice takes no more packets
        });
    }
    c.Send({{"type", "subscribe"}, {"track_id", track}});
}

// One pass every 10 ms: handle what has arrived, report a lost link once, and send the picture
// attributes when they are due. The loop ends only when Retire sets quit; a lost link does not
// stop it.
void RoomPublisher::SignalLoop(std::shared_ptr<Connection> c) {
    auto last_attrs = std::chrono::steady_clock::now();
    bool was_connected = true;
    while (!c->quit) {
        for (const std::string& text : c->link->TakeAllReceived()) Handle(*c, text);
        if (was_connected && !c->link->IsConnected()) {
            // Remembered so that the loss is reported a single time and not on every pass.
            was_connected = false;
            PostDisconnected(c->gen);
        }
        // The attribute task: at most every 100 ms, only on change, and again
        // after every connection (pic_sent_ is cleared then).
        const auto now = std::chrono::steady_clock::now();
        if (now - last_attrs >= 100ms && c->Current()) {
            last_attrs = now;
            PictureRect wanted, sent;
            bool mine = false;
            {
                std::shared_lock lock(mu_);
                wanted = pic_wanted_;
                sent = pic_sent_;
                // During Connect this thread already runs while conn_ is still the old connection,
                // so nothing is sent before the switch.
                mine = conn_ == c;
            }
            // A width of 0 means that no rectangle was set yet. For a rectangle of 0, 0, 0.5, 1 in
            // a 1920 by 1080 stream, the room gets "[0,0,0.5,1]" and "1920x1080".
            if (mine && wanted.width != 0 && !(wanted == sent)) {
                c->Send({{"type", "attributes"},
                         {"attributes",
                          {{"picture_rect", PictureRectAttribute(wanted.rect)},
                           {"stream_size", StreamSizeAttribute(wanted.width, wanted.height)}}}});
                std::unique_lock lock(mu_);
                // Checked again under the lock: a newer connection clears pic_sent_, and writing
                // the old value over that would keep it from announcing the rectangle.
                if (c->Current()) pic_sent_ = wanted;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
}

// Counts guests and not tracks or receivers, and gives 0 while no connection is in place.
uint32_t RoomPublisher::Subscribers() {
    std::shared_lock lock(mu_);
    if (!conn_) return 0;
    uint32_t count = 0;
    for (const auto& [identity, metadata] : guests_)
        if (CountsAsGuest(metadata)) ++count;
    return count;
}

// Only stores the wish. SignalLoop compares it with what was last sent, so frequent calls cost at
// most one message per 100 ms.
void RoomPublisher::SetPictureRect(const float rect[4], int64_t width, int64_t height) {
    std::unique_lock lock(mu_);
    std::copy(rect, rect + 4, pic_wanted_.rect);
    pic_wanted_.width = width;
    pic_wanted_.height = height;
}

// Keeps stamps strictly rising: after 500, a capture time of 500 or 480 becomes 501, while 540
// stays 540.
int64_t NextSampleStamp(std::optional<int64_t> last, int64_t capture) {
    return last && capture <= *last ? *last + 1 : capture;
}

// Sends one encoded picture. Without a connection, or for a unit without data, it reports success
// and drops the picture, so a missing room is not an error to the caller. The timing fields of the
// Connection are set without a lock, so calls must not overlap.
bool RoomPublisher::WriteAU(const EncodedAU& au, std::string& error) {
    std::shared_ptr<Connection> c;
    int64_t stamp = 0;
    {
        std::unique_lock lock(mu_);
        stamp = NextSampleStamp(have_last_ ? std::optional<int64_t>(last_) : std::nullopt, au.capture);
        have_last_ = true;
        last_ = stamp;
        // This share keeps the elements alive through the push, even when Retire stops the
        // pipeline meanwhile; they are released with the last share.
        c = conn_;
    }
    if (!c || !c->src || !au.unit) return true;
    if (c->base == GST_CLOCK_TIME_NONE) {
        GstClock* clock = gst_element_get_clock(c->pipeline);
        const GstClockTime now = clock ? gst_clock_get_time(clock) : 0;
        if (clock) gst_object_unref(clock);
        // Clock time minus base time is the running time, on which buffer stamps are measured. If
        // the first picture is stamped 5000 ms and arrives at a running time of 1.2 s, one stamped
        // 5040 gets 1.24 s.
        c->base = now - gst_element_get_base_time(c->pipeline);
        c->first_stamp = stamp;
    }
    // The buffer wraps the access unit's own bytes; the holder keeps them alive.
    auto* holder = new std::shared_ptr<const AccessUnit>(au.unit);
    GstBuffer* buffer = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<unsigned char*>((*holder)->data.data()), (*holder)->data.size(), 0,
        (*holder)->data.size(), holder, [](gpointer p) { delete static_cast<std::shared_ptr<const AccessUnit>*>(p); });
    GST_BUFFER_PTS(buffer) = c->base + static_cast<GstClockTime>(stamp - c->first_stamp) * GST_MSECOND;
    GST_BUFFER_DURATION(buffer) = GST_MSECOND;
    // The push takes the buffer over whatever it returns, so the error path has nothing to free.
    const GstFlowReturn flow = gst_app_src_push_buffer(GST_APP_SRC(c->src), buffer);
    if (flow != GST_FLOW_OK) {
        error = std::string("write sample: ") + gst_flow_get_name(flow);
        return false;
    }
    return true;
}

// Leaves the room and waits for the connection's threads. A second call, such as the destructor's,
// finds no connection and returns early.
void RoomPublisher::Close() {
    // Raised first, so that callbacks still running during the shutdown neither ask for keyframes
    // nor report a disconnect.
    ++gen_;
    std::shared_ptr<Connection> c;
    {
        std::unique_lock lock(mu_);
        c = std::move(conn_);
        guests_.clear();
    }
    if (!c) return;
    c->Send({{"type", "leave"}, {"reason", "client_initiated"}});
    Retire(std::move(c));
    if (voice_) voice_->CloseAll();
}

// Sends one Opus packet of the host's voice. Nothing happens without a connection, with an empty
// packet, or when the pipeline was built without the voice branch.
void RoomPublisher::WriteVoice(const std::string& opus, std::chrono::milliseconds duration) {
    std::shared_ptr<Connection> c;
    {
        std::shared_lock lock(mu_);
        c = conn_;
    }
    if (!c || !c->mic || opus.empty()) return;
    // The bytes are copied because the buffer may outlive the caller's string. No time stamp is
    // set, since the voice source stamps on arrival.
    GstBuffer* buffer = gst_buffer_new_memdup(opus.data(), opus.size());
    GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(duration.count()) * GST_MSECOND;
    (void)gst_app_src_push_buffer(GST_APP_SRC(c->mic), buffer);  // a lost voice packet is not worth an error
}

// Ends a connection for good: first the signal thread, then the guest voices, then the pipeline,
// and the link last, because the earlier ones still use it. It joins threads that take mu_ and
// c->mu, so neither may be held by the caller, and it must not run on the signal thread.
void RoomPublisher::Retire(std::shared_ptr<Connection> c) {
    if (!c) return;
    c->quit = true;
    JoinAndRelease(c->signal);
    // The signal thread has ended, so no voice starts any more.
    {
        std::lock_guard lock(c->mu);
        // Wakes the players blocked in Pop; without it the Join below would wait for packets that
        // no longer come.
        for (auto& [track, queue] : c->voices) queue->End();
    }
    c->voice_players.Stop(std::chrono::milliseconds(0));  // a voice not yet started has nothing left to play
    c->voice_players.Join();
    // The link may be left behind below, and webrtcbin's callbacks send on it.
    c->StopPipeline();
    // A connection refused for its address never got a link.
    if (!c->link) return;
    c->link->DisconnectAsync();
    // The link's thread may still call into it while it closes: it is freed
    // once that thread ended, and left to the process's end otherwise.
    for (int k = 0; k < 100 && !c->link->Finished(); ++k) std::this_thread::sleep_for(10ms);
    // After 100 looks of 10 ms, about one second, a link that is still closing is given up on
    // purpose: destroying it would pull it from under its own thread.
    if (!c->link->Finished()) (void)c->link.release();
}
