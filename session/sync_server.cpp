/*
 * Runs a WebSocket server over TLS for a hosted session and relays the texts that the room passes
 * to the other authenticated connections. ListenLoop makes a new room and certificate, binds the
 * addresses and starts one thread that runs the asio service shared by all endpoints; the handlers
 * run on that thread. One mutex guards the room, the connection tables and the stopping flag,
 * since other threads read counts and start shutdowns. A session ends with ShutdownEndpoint, then
 * DetachServiceThread, and Finished turns true once the thread has been joined.
 */
#include "session/sync_server.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <websocketpp/config/asio.hpp>
#include <websocketpp/server.hpp>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "platform/threads.h"
#include "session/session_certificate.h"
#include "session/session_tls.h"
#include "session/sync_room.h"
#include "session/websocket_byte_order.h"

namespace {

using Endpoint = websocketpp::server<websocketpp::config::asio_tls>;
using Handle = websocketpp::connection_hdl;
namespace close_status = websocketpp::close::status;

// Only differences between these values have meaning. The steady clock keeps a change of the
// system time from expiring a sign-in early or prolonging it.
double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Thins out repeated log lines: 100 becomes 10, then 1, and is logged; 20 becomes 2 and is not.
// Zero gives false.
bool IsPowerOfTen(int64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

}  // namespace

struct SyncServer::Impl {
    std::shared_ptr<asio::io_service> service = std::make_shared<asio::io_service>();
    // Handlers capture a reference to their endpoint, so each one is held by pointer: the vector
    // may grow without moving it.
    std::vector<std::unique_ptr<Endpoint>> endpoints;
    std::vector<std::string> bound;
    // A handle is a weak pointer with no order of its own. Ordering by owner keeps a handle
    // findable even after its connection has been destroyed.
    std::set<Handle, std::owner_less<Handle>> connections;
    // The room knows connections by these numbers alone. They start at 1 in each session, which
    // leaves -1 free to mean nobody.
    std::map<Handle, int32_t, std::owner_less<Handle>> connection_ids;
    std::unique_ptr<SessionRoom> room;
    std::shared_ptr<asio::ssl::context> tls;  // this session's certificate and key
    std::string fingerprint;
    int32_t next_connection_id = 1;
    mutable std::mutex mutex;
    std::thread thread;
    // Shared with the thread that joins the service thread, and replaced for each session. It
    // begins as true, so a server that was never started counts as finished.
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(true);
    std::atomic<bool> running{false};
    // Guarded by the mutex. Once set, OnOpen turns newcomers away and OnClose stops the service
    // after the last connection has gone.
    bool stopping = false;
    bool started = false;
    std::atomic<int64_t> dropped{0};
    std::atomic<int64_t> refused_handshakes{0};
    std::atomic<int64_t> silent_closed{0};
    std::atomic<int64_t> listen_generation{0};

    Endpoint& EndpointFor(std::size_t index);
    bool MakeSessionIdentity();
    bool ValidateHandshake(Endpoint& endpoint, Handle handle);
    void OnOpen(Endpoint& endpoint, Handle handle);
    void OnClose(Endpoint& endpoint, Handle handle);
    void OnMessage(Endpoint& endpoint, Handle handle, const std::string& text);
    void BroadcastToOtherConnections(Endpoint& endpoint, const std::string& text, Handle sender);
    void CheckAuthTimeout(Endpoint& endpoint, Handle handle);
    void CloseSilentConnection(Endpoint& endpoint, Handle handle);
    void ForceCloseRemaining(Endpoint& endpoint);
    void Shutdown();
    void ShutdownOnServiceThread();
    static std::string RemoteAddressOf(Endpoint& endpoint, Handle handle);
};

// Builds endpoints on demand up to the index and keeps them for later sessions, so the handlers
// are installed once per endpoint and must read session state when they run.
Endpoint& SyncServer::Impl::EndpointFor(std::size_t index) {
    while (endpoints.size() <= index) {
        LearnWebSocketByteOrder();
        auto endpoint = std::make_unique<Endpoint>();
        Endpoint& e = *endpoint;
        e.clear_access_channels(websocketpp::log::alevel::all);
        e.clear_error_channels(websocketpp::log::elevel::all);
        // All endpoints run on the one service, so a single thread serves every listen address and
        // a single stop ends them all.
        e.init_asio(service.get());
        e.set_reuse_addr(true);  // lets the next session bind while old connections linger; never a second listener
        e.set_tcp_pre_bind_handler([](std::shared_ptr<asio::ip::tcp::acceptor> acceptor) {
            // "::" serves both families; an IPv4 socket refuses the option, which is fine.
            asio::error_code ignored;
            acceptor->set_option(asio::ip::v6_only(false), ignored);
            return asio::error_code();
        });
        // Reads the member at each TLS handshake. An endpoint reused by a later session thus
        // presents that session's certificate, not the one from when it was built.
        e.set_tls_init_handler([this](Handle) { return tls; });
        e.set_validate_handler([this, &e](Handle h) { return ValidateHandshake(e, h); });
        e.set_open_handler([this, &e](Handle h) { OnOpen(e, h); });
        e.set_close_handler([this, &e](Handle h) { OnClose(e, h); });
        // A connection that failed before opening is in neither table, so the erasures in OnClose
        // do nothing for it.
        e.set_fail_handler([this, &e](Handle h) { OnClose(e, h); });
        e.set_message_handler(
            [this, &e](Handle h, Endpoint::message_ptr message) { OnMessage(e, h, message->get_payload()); });
        endpoints.push_back(std::move(endpoint));
    }
    return *endpoints[index];
}

// Every hosted session gets a key pair of its own: its guests learn the
// certificate's fingerprint from the invitation and accept no other.
bool SyncServer::Impl::MakeSessionIdentity() {
    std::string error;
    SessionCertificate certificate = MakeSessionCertificate(&error);
    if (certificate.Made())
        tls = SyncTls::CreateSessionServerContext(certificate.certificate_pem, certificate.private_key_pem, &error);
    // The context is built from the key's text, so the key can be forgotten only after that step.
    certificate.ForgetPrivateKey();
    fingerprint = tls ? certificate.fingerprint : std::string();
    if (!tls) WriteErrorLog("[Session] not started: " + error);
    return tls != nullptr;
}

// Runs before OnOpen, so a refused handshake never takes a seat in the room. Browsers name the
// page's origin in the handshake; an early protocol draft used the longer header name, so either
// one is enough to refuse.
bool SyncServer::Impl::ValidateHandshake(Endpoint& endpoint, Handle handle) {
    websocketpp::lib::error_code ec;
    auto connection = endpoint.get_con_from_hdl(handle, ec);
    if (ec) return false;
    if (connection->get_request_header("Sec-WebSocket-Origin").empty() &&
        connection->get_request_header("Origin").empty())
        return true;
    connection->set_status(websocketpp::http::status_code::forbidden);
    const int64_t n = ++refused_handshakes;
    if (IsPowerOfTen(n))
        WriteWarningLog(
            "[Session] WebSocket handshake refused: it carried an Origin (a web page, not a player); "
            "refused handshakes so far: " +
            std::to_string(n));
    return false;
}

// Gives the text by which the room counts connections per address, or an empty string when the
// connection or its socket is already gone.
std::string SyncServer::Impl::RemoteAddressOf(Endpoint& endpoint, Handle handle) {
    websocketpp::lib::error_code ec;
    auto connection = endpoint.get_con_from_hdl(handle, ec);
    if (ec) return {};
    asio::error_code socket_error;
    asio::ip::address address = connection->get_raw_socket().remote_endpoint(socket_error).address();
    if (socket_error) return {};
    // An IPv4 guest reaching a "::" listener appears as an IPv6 address with the IPv4 one inside.
    // Unwrapping it gives one machine the same text whichever listener took it.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

void SyncServer::Impl::OnOpen(Endpoint& endpoint, Handle handle) {
    const std::string address = RemoteAddressOf(endpoint, handle);
    std::string reason;
    bool was_stopping = false;
    int32_t gives_way = -1;
    Handle silent;
    {
        std::lock_guard lock(mutex);
        // Entered in the tables even if it is refused below, so that its end passes through
        // OnClose and a shutdown waits for it like the others.
        connections.insert(handle);
        connection_ids[handle] = next_connection_id++;
        was_stopping = stopping;
        if (room && !stopping)
            reason = room->AdmitConnection(connection_ids[handle], MonotonicSeconds(), address, &gives_way);
        // The room names the connection to close by number, but the table is keyed by handle,
        // hence the search. When no one gives way the number is -1, which matches no entry.
        for (const auto& [other, id] : connection_ids)
            if (id == gives_way) silent = other;
    }
    websocketpp::lib::error_code ignored;
    if (was_stopping) return endpoint.close(handle, close_status::going_away, "session ended", ignored);
    if (!reason.empty()) return endpoint.close(handle, close_status::try_again_later, reason, ignored);
    if (gives_way != -1) CloseSilentConnection(endpoint, silent);
    // Two checks: the first message's short wait, then the whole sign-in's.
    for (const double seconds : {room->Limits().first_message_timeout_s, room->Limits().auth_timeout_s}) {
        // The extra 50 ms puts the check just after the limit, so the room sees it as passed: with
        // a slowdown of 1, the waits are 3050 and 10050 ms.
        const auto wait_ms = static_cast<long>(seconds * 1000.0) + 50;
        // The timers are not cancelled when a guest signs in or leaves. The handle does not keep
        // the connection alive, and CheckAuthTimeout decides afresh from the state it finds.
        endpoint.set_timer(wait_ms, [this, &endpoint, handle](websocketpp::lib::error_code const& ec) {
            if (!ec) CheckAuthTimeout(endpoint, handle);
        });
    }
}

// The room has already given this seat away. The handle and its number stay in the tables here
// until OnClose removes them.
void SyncServer::Impl::CloseSilentConnection(Endpoint& endpoint, Handle handle) {
    const int64_t n = ++silent_closed;
    if (IsPowerOfTen(n))
        WriteInfoLog(
            "[Session] a connection that sent nothing gave its seat to a newcomer; silent connections "
            "closed so far: " +
            std::to_string(n));
    websocketpp::lib::error_code ec;
    auto connection = endpoint.get_con_from_hdl(handle, ec);
    if (ec || !connection) return;
    connection->close(close_status::policy_violation, "auth_timeout", ec);
    // A silent peer may not answer the close either: its socket goes now.
    asio::error_code ignored;
    connection->get_raw_socket().close(ignored);
}

void SyncServer::Impl::CheckAuthTimeout(Endpoint& endpoint, Handle handle) {
    bool expired = false;
    {
        std::lock_guard lock(mutex);
        const auto id = connection_ids.find(handle);
        // A handle that has left the table, or a missing room, counts as not expired, so a late
        // timer does nothing.
        expired = room && id != connection_ids.end() && room->AuthExpired(id->second, MonotonicSeconds());
    }
    websocketpp::lib::error_code ignored;
    if (expired) endpoint.close(handle, close_status::policy_violation, "auth_timeout", ignored);
}

void SyncServer::Impl::OnClose(Endpoint& endpoint, Handle handle) {
    // Under TLS the link's end leaves the TCP socket open until the connection
    // is destroyed, and a stopped service destroys none: a guest told "session
    // ended" would wait for the socket to drop. Its end of the stream comes now.
    websocketpp::lib::error_code missing;
    if (auto connection = endpoint.get_con_from_hdl(handle, missing)) {
        asio::error_code ignored;
        connection->get_raw_socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    }
    bool stop_now = false;
    std::string departure;
    {
        std::lock_guard lock(mutex);
        connections.erase(handle);
        if (const auto id = connection_ids.find(handle); id != connection_ids.end()) {
            if (room) departure = room->RemoveConnection(id->second);
            connection_ids.erase(id);
        }
        // Tested after the erasure, so the last connection to leave during a shutdown finds the
        // set empty and ends the service.
        stop_now = stopping && connections.empty();
        // When the whole session is ending, nobody needs to be told of single departures.
        if (stopping) departure.clear();
    }
    // The broadcast takes the same mutex, which is not recursive, so it must come after the locked
    // block.
    if (!departure.empty()) BroadcastToOtherConnections(endpoint, departure, handle);
    if (stop_now) service->stop();
}

void SyncServer::Impl::OnMessage(Endpoint& endpoint, Handle handle, const std::string& text) {
    // This verdict stands when there is no room or the handle is not in the table: such a
    // connection is closed with "no_session".
    GateVerdict verdict{GateAction::Close, {}, "no_session"};
    {
        std::lock_guard lock(mutex);
        const auto id = connection_ids.find(handle);
        if (room && id != connection_ids.end()) {
            verdict = room->CheckMessage(id->second, text, MonotonicSeconds());
            // Refusals are counted by reason for both Drop and Close, while the dropped total
            // counts Drop alone. A dropped message leaves the connection open and its sender gets
            // no notice.
            if (verdict.action != GateAction::Relay) room->CountRefusal(verdict.reason);
            if (verdict.action == GateAction::Drop) ++dropped;
        }
    }
    websocketpp::lib::error_code ignored;
    if (verdict.action == GateAction::Close)
        endpoint.close(handle, close_status::policy_violation, verdict.reason, ignored);
    // Forwards the verdict's text, not the received one, because the room may have removed or
    // corrected parts of it.
    if (verdict.action == GateAction::Relay) BroadcastToOtherConnections(endpoint, verdict.text, handle);
}

// Sends to every authenticated connection but the sender. Texts are queued under the lock;
// connections too far behind are collected and closed after it is released.
void SyncServer::Impl::BroadcastToOtherConnections(Endpoint& endpoint, const std::string& text, Handle sender) {
    std::vector<Endpoint::connection_ptr> backlogged;
    {
        std::lock_guard lock(mutex);
        for (const Handle& handle : connections) {
            // Two weak handles name the same connection when neither orders before the other. This
            // skips the sender.
            if (!handle.owner_before(sender) && !sender.owner_before(handle)) continue;
            const auto id = connection_ids.find(handle);
            // A connection still signing in gets nothing, so it cannot listen to the session
            // before it has authenticated.
            if (id == connection_ids.end() || !room || !room->Authenticated(id->second)) continue;
            websocketpp::lib::error_code ec;
            auto connection = endpoint.get_con_from_hdl(handle, ec);
            if (ec) continue;
            // A seat that does not read would make the host keep every text for it.
            if (connection->get_buffered_amount() + text.size() > kMaxBufferedBytes) {
                // The new text counts toward the limit: a total exactly at the limit is still
                // sent, one byte more is not.
                room->CountRefusal("backlog");
                backlogged.push_back(connection);
                continue;
            }
            connection->send(text, websocketpp::frame::opcode::text);
        }
    }
    for (auto& connection : backlogged) {
        websocketpp::lib::error_code ignored;
        connection->close(close_status::policy_violation, "backlog", ignored);
        // Its close handshake waits behind the backlog: cut the socket now.
        asio::error_code socket_ignored;
        connection->get_raw_socket().close(socket_ignored);
    }
}

void SyncServer::Impl::ForceCloseRemaining(Endpoint& endpoint) {
    std::vector<Handle> remaining;
    {
        std::lock_guard lock(mutex);
        // Works on a copy so that the sockets are closed without holding the lock.
        remaining.assign(connections.begin(), connections.end());
    }
    for (const Handle& handle : remaining) {
        websocketpp::lib::error_code ec;
        if (auto connection = endpoint.get_con_from_hdl(handle, ec)) {
            asio::error_code ignored;
            connection->get_raw_socket().close(ignored);
        }
    }
    // Stops the service without waiting for close handlers, so an unresponsive guest cannot hold
    // up the end of the session.
    service->stop();
}

// The acceptors and connections belong to the service thread: closing an
// acceptor from another thread while its accept loop starts the next accept
// corrupts asio's descriptor state. The caller waits for the acceptors to
// close, since the next session may bind the same port at once.
void SyncServer::Impl::Shutdown() {
    // With no running service thread a posted task would not be taken, and on that thread itself
    // waiting for the task would block forever. In these cases the work is done directly.
    if (!running || !thread.joinable() || std::this_thread::get_id() == thread.get_id())
        return ShutdownOnServiceThread();
    // Shared with the posted task, because the wait below can give up while the task is still in
    // the queue.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> closed = done->get_future();
    // Restarting a service keeps its queued tasks. One posted in generation 3 that runs after
    // ListenLoop has moved to 4 therefore skips the shutdown and only fulfils its promise.
    asio::post(*service, [this, done, generation = listen_generation.load()] {
        if (generation == listen_generation.load()) ShutdownOnServiceThread();
        done->set_value();
    });
    while (closed.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        // The service ended before taking the post: nothing runs on its thread any more.
        if (!running) return ShutdownOnServiceThread();
    }
}

void SyncServer::Impl::ShutdownOnServiceThread() {
    for (auto& endpoint : endpoints) {
        websocketpp::lib::error_code ignored;
        // Listening ends before the connections are closed. The test lets this run again on
        // endpoints that have already stopped, as when the destructor follows ShutdownEndpoint.
        if (endpoint->is_listening()) endpoint->stop_listening(ignored);
    }
    std::size_t open = 0;
    {
        std::lock_guard lock(mutex);
        // Set under the same lock as the walk over the connections: one that opened earlier is
        // closed here, one that opens later is closed by OnOpen.
        stopping = true;
        for (const Handle& handle : connections) {
            websocketpp::lib::error_code ignored;
            // Every endpoint shares the service; the handle's own endpoint is not needed to close it.
            for (auto& endpoint : endpoints) {
                auto connection = endpoint->get_con_from_hdl(handle, ignored);
                if (!ignored && connection) {
                    connection->close(close_status::going_away, "session ended", ignored);
                    break;
                }
            }
        }
        open = connections.size();
    }
    // With no connection left, no OnClose would come to stop the service, so it is stopped here.
    if (open == 0 || endpoints.empty()) return service->stop();
    // Guests get half a second to finish the close handshake, then the remaining sockets are cut.
    // If all leave sooner, OnClose stops the service without waiting for this.
    endpoints.front()->set_timer(
        500, [this](websocketpp::lib::error_code const&) { ForceCloseRemaining(*endpoints.front()); });
}

SyncServer::SyncServer() : impl_(std::make_unique<Impl>()) {}

SyncServer::~SyncServer() {
    // The flag stays set even when the service has ended by itself, because its thread must still
    // be joined: destroying a joinable std::thread ends the program.
    if (impl_->started) {
        impl_->Shutdown();
        if (impl_->thread.joinable()) impl_->thread.join();
    }
}

// Returns as soon as the service thread has started; it does not block for the session. A call
// while running changes nothing and returns true. After a session, DetachServiceThread must come
// first, since assigning over a joinable std::thread ends the program.
bool SyncServer::ListenLoop(uint16_t port) {
    Impl& s = *impl_;
    if (s.running) return true;
    {
        std::lock_guard lock(s.mutex);
        // Replaced under the lock because the count getters may read the room from other threads.
        // The old session's counts stay readable until this point.
        s.room = std::make_unique<SessionRoom>(password, host_token, session_id);
        s.connection_ids.clear();
        s.next_connection_id = 1;
        s.dropped = 0;
        s.stopping = false;
    }
    if (!s.MakeSessionIdentity()) return false;
    ++s.listen_generation;  // a shutdown still queued from the last session must not end this one
    const std::vector<std::string> addresses =
        listen_addresses.empty() ? std::vector<std::string>{"::"} : listen_addresses;
    s.bound.clear();
    // A stopped asio service would return from run at once; restarting it makes it usable again.
    s.service->restart();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        Endpoint& endpoint = s.EndpointFor(i);
        // The library refuses a longer message itself, before OnMessage sees it.
        endpoint.set_max_message_size(s.room->Limits().max_message_bytes);
        asio::error_code ec;
        const asio::ip::address address = asio::ip::make_address(addresses[i], ec);
        // Carries a parse error forward, so an unreadable address skips both listening and
        // accepting and ends in the failure path below.
        websocketpp::lib::error_code listen_error = ec;
        if (!ec) endpoint.listen(asio::ip::tcp::endpoint(address, port), listen_error);
        if (!listen_error) endpoint.start_accept(listen_error);
        if (!listen_error) {
            s.bound.push_back(addresses[i]);
            continue;
        }
        const bool absent =
            listen_error == std::errc::address_not_available || listen_error == std::errc::address_family_not_supported;
        // The first address is required. A later one may be missing on this computer and is then
        // passed over, but any other error, such as a port in use, fails the whole start.
        if (i > 0 && absent) {
            websocketpp::lib::error_code ignored;
            if (endpoint.is_listening()) endpoint.stop_listening(ignored);
            WriteWarningLog("[Session] " + addresses[i] +
                            " is not an address of this computer: the session listens without it");
            continue;
        }
        std::printf("SyncServer listen/accept error on %s: %s\n", addresses[i].c_str(), listen_error.message().c_str());
        std::fflush(stdout);
        // A start is all or nothing: listeners opened for earlier addresses are closed again, so a
        // failed start does not keep their ports.
        for (auto& other : s.endpoints) {
            websocketpp::lib::error_code ignored;
            if (other->is_listening()) other->stop_listening(ignored);
        }
        s.bound.clear();
        return false;
    }
    // Set before the thread exists, so a shutdown right after this call returns sees a running
    // service and posts to it.
    s.running = true;
    s.started = true;
    s.finished = std::make_shared<std::atomic<bool>>(false);
    // Not a pool job: the server's event loop blocks on its sockets while the session runs.
    s.thread = std::thread([&s] {
        SetCurrentThreadName("qj-sync-server");
        // An exception leaving a thread's function would end the program. Here it ends the session
        // alone, and running still turns false below.
        try {
            s.service->run();
        } catch (const std::exception& exception) {
            std::printf("SyncServer Exception: %s\n", exception.what());
            std::fflush(stdout);
        }
        // Shutdown polls this to learn that a task it posted may no longer be taken.
        s.running = false;
    });
    return true;
}

void SyncServer::ShutdownEndpoint() { impl_->Shutdown(); }

// Hands the service thread to a helper that joins it, so the caller does not wait for the last
// handlers. The join returns only when the service stops, so the shutdown comes first.
void SyncServer::DetachServiceThread() {
    Impl& s = *impl_;
    if (s.thread.joinable()) {
        // A std::thread cannot be copied; behind a shared pointer the lambda holding it can be.
        auto worker = std::make_shared<std::thread>(std::move(s.thread));
        StartOwnedThread("qj-sync-s-join", [worker, finished = s.finished] {
            worker->join();
            finished->store(true);
        });
    } else {
        s.finished->store(true);
    }
    s.running = false;
    s.started = false;
    s.bound.clear();
}

// Both parts are needed: the thread must have been handed over, and its helper must have joined
// it. After a start this stays false until DetachServiceThread has been called.
bool SyncServer::Finished() const { return !impl_->thread.joinable() && impl_->finished->load(); }
bool SyncServer::Running() const { return impl_->running; }
std::vector<std::string> SyncServer::BoundAddresses() const { return impl_->bound; }
std::string SyncServer::CertificateFingerprint() const { return impl_->fingerprint; }
// This count returns to zero at each start, while the refused handshakes add up over the life of
// the object.
int64_t SyncServer::DroppedByServer() const { return impl_->dropped; }
int64_t SyncServer::RefusedHandshakes() const { return impl_->refused_handshakes; }

std::map<std::string, uint64_t> SyncServer::RefusalCounts() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy made under the lock, because the service thread changes the room's map while
    // messages arrive. Before the first start there is no room and the result is empty.
    return impl_->room ? impl_->room->Refusals() : std::map<std::string, uint64_t>{};
}

std::map<std::string, uint64_t> SyncServer::RewrittenCounts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->room ? impl_->room->Rewritten() : std::map<std::string, uint64_t>{};
}
