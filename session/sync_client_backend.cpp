// The WebSocket side of the session client, over websocketpp and asio: one
// template serves plain ws:// and verified wss:// links (a relay's checked
// against the system's trust, a hosted session's against its invitation's pin).
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "platform/threads.h"
#include "session/session_certificate.h"
#include "session/session_tls.h"
#include "session/sync_client.h"
#include "session/websocket_byte_order.h"

namespace {

constexpr websocketpp::close::status::value kGoingAway = websocketpp::close::status::going_away;
constexpr websocketpp::close::status::value kPolicy = websocketpp::close::status::policy_violation;

// A direct link to a player's session is checked against the certificate its
// invitation names; without that pin the host's own certificate cannot pass.
const char* kUnpinnedHandshakeText =
    "the TLS handshake failed: the host's certificate could not be checked. A link to a player's session "
    "carries the invitation's certificate fingerprint (its \"fp=\" part): ask the host for a new invitation";

const char* kBacklogText = "the session sent more than this player could take in (64 MiB waiting): the link was closed";

template <typename Config>
class ClientBackend final : public SyncClientBackend {
public:
    using Endpoint = websocketpp::client<Config>;

    explicit ClientBackend(SyncClient& owner) : owner_(owner) {
        LearnWebSocketByteOrder();
        endpoint_.clear_access_channels(websocketpp::log::alevel::all);
        endpoint_.clear_error_channels(websocketpp::log::elevel::all);
        endpoint_.init_asio();
        endpoint_.set_max_message_size(kMaxReceivedSessionMessage);
        endpoint_.set_open_handler([this](websocketpp::connection_hdl) {
            connected_ = true;
            owner_.SetConnected(true);
        });
        endpoint_.set_message_handler([this](websocketpp::connection_hdl hdl, typename Endpoint::message_ptr message) {
            if (owner_.QueueReceived(message->get_payload())) return;
            // The main loop is not taking the texts: cut the link off rather
            // than let it fill the memory.
            SetLocalError(kBacklogText);
            websocketpp::lib::error_code ignored;
            endpoint_.close(hdl, kPolicy, "backlog", ignored);
        });
        endpoint_.set_close_handler([this](websocketpp::connection_hdl hdl) { Ended(hdl, false); });
        endpoint_.set_fail_handler([this](websocketpp::connection_hdl hdl) { Ended(hdl, true); });
    }

    ~ClientBackend() override { Stop(); }

    bool Connect(const std::string& url, const std::string& host, std::string& error) override {
        Stop();
        if (!PrepareTls(url, host, error)) {
            WriteErrorLog("SyncClient connect error: " + error);
            return false;
        }
        websocketpp::lib::error_code ec;
        auto connection = endpoint_.get_connection(url, ec);
        if (ec) {
            error = ec.message();
            WriteErrorLog("SyncClient connect error: " + error);
            return false;
        }
        connection_ = connection->get_handle();
        endpoint_.connect(connection);
        finished_ = std::make_shared<std::atomic<bool>>(false);
        // Not a pool job: the link's event loop blocks on its socket for the connection's life.
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    // The close is made on the link's thread after the sends asked before it,
    // as each send is: made from here it could leave before them, and the
    // link then dropped them (a seat's last message, a companion's "leave").
    void DisconnectAsync() override {
        closing_ = true;
        const bool was_connected = connected_.exchange(false);
        asio::post(endpoint_.get_io_service(), [this, connection = connection_, was_connected] {
            websocketpp::lib::error_code ec;
            if (was_connected) endpoint_.close(connection, kGoingAway, "", ec);
            // A peer that never answers the close is cut off after half a second.
            endpoint_.set_timer(was_connected && !ec ? 500 : 0,
                                [this, connection](websocketpp::lib::error_code const&) {
                                    websocketpp::lib::error_code ignored;
                                    if (auto open = endpoint_.get_con_from_hdl(connection, ignored))
                                        open->get_raw_socket().lowest_layer().close(ignored);
                                    endpoint_.stop();
                                });
        });
        if (!thread_.joinable()) return;
        std::shared_ptr<std::atomic<bool>> finished = finished_;
        auto worker = std::make_shared<std::thread>(std::move(thread_));
        StartOwnedThread("qj-sync-c-join", [worker, finished] {
            worker->join();
            finished->store(true);
        });
    }

    // websocketpp moves a connection to closing on the link's own thread
    // without the lock its send reads that state under, so a send from the
    // caller's thread races a close the peer starts: every send is made on
    // the link's thread, in the order asked.
    void Send(const std::string& text) override {
        if (!connected_) return;
        asio::post(endpoint_.get_io_service(), [this, connection = connection_, text] {
            websocketpp::lib::error_code ignored;
            endpoint_.send(connection, text, websocketpp::frame::opcode::text, ignored);
        });
    }

    bool Finished() const override { return !thread_.joinable() && (!finished_ || finished_->load()); }

private:
    bool PrepareTls(const std::string& url, const std::string& host, std::string& error);
    bool PreparePinnedTls(const std::string& fingerprint, std::string& error);

    void Run() {
        SetCurrentThreadName("qj-sync-client");
        try {
            endpoint_.run();
        } catch (const std::exception& exception) {
            WriteErrorLog(std::string("SyncClient exception: ") + exception.what());
        }
        connected_ = false;
    }

    // While the link's thread runs, the close is made there, as every send
    // is: made from here it races the thread's reading of the connection's
    // state. A close queued for a loop that had already ended is void in the
    // next link.
    void Stop() {
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
            asio::post(endpoint_.get_io_service(), [this, connection = connection_, link = stops_.load()] {
                if (link == stops_.load()) CloseAndStop(connection);
            });
            thread_.join();
            ++stops_;
        } else {
            CloseAndStop(connection_);
        }
        connected_ = false;
        endpoint_.reset();
    }

    void CloseAndStop(websocketpp::connection_hdl connection) {
        websocketpp::lib::error_code ignored;
        if (connected_) endpoint_.close(connection, kGoingAway, "", ignored);
        endpoint_.stop();
    }

    void SetLocalError(const std::string& text) {
        std::lock_guard lock(error_mutex_);
        local_error_ = text;
    }

    void Ended(websocketpp::connection_hdl hdl, bool failed) {
        std::string reason;
        try {
            auto connection = endpoint_.get_con_from_hdl(hdl);
            reason = failed ? connection->get_ec().message() : connection->get_remote_close_reason();
            if (failed && unpinned_tls_ && reason == "TLS handshake failed") reason = kUnpinnedHandshakeText;
        } catch (...) {
            // The connection is gone already: no reason to give.
        }
        {
            std::lock_guard lock(error_mutex_);
            if (!local_error_.empty()) reason = local_error_;
        }
        connected_ = false;
        if (closing_) endpoint_.stop();
        owner_.SetConnected(false, reason);
    }

    SyncClient& owner_;
    Endpoint endpoint_;
    websocketpp::connection_hdl connection_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> finished_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> closing_{false};
    std::atomic<uint64_t> stops_{0};  // Stop calls that joined a running link
    bool unpinned_tls_ = false;       // a TLS link without the invitation's pin
    std::mutex error_mutex_;
    std::string local_error_;
};

template <>
bool ClientBackend<websocketpp::config::asio_client>::PrepareTls(const std::string&, const std::string&, std::string&) {
    return true;
}

template <>
bool ClientBackend<websocketpp::config::asio_tls_client>::PreparePinnedTls(const std::string& fingerprint,
                                                                           std::string& error) {
    if (!IsCertificateFingerprint(fingerprint)) {
        error = "the invitation's certificate fingerprint is damaged: ask the host for a new invitation";
        return false;
    }
    SetLocalError({});
    endpoint_.set_tls_init_handler([this, fingerprint](websocketpp::connection_hdl) {
        return SyncTls::CreatePinnedClientContext(fingerprint, [this](const std::string& why) { SetLocalError(why); });
    });
    return true;
}

template <>
bool ClientBackend<websocketpp::config::asio_tls_client>::PrepareTls(const std::string& url, const std::string& host,
                                                                     std::string& error) {
    if (const std::string pin = SyncTls::LinkFingerprint(url); !pin.empty()) return PreparePinnedTls(pin, error);
    error = SyncTls::CheckVerifiableHost(host);
    if (!error.empty()) return false;
    unpinned_tls_ = true;
    endpoint_.set_tls_init_handler(
        [host](websocketpp::connection_hdl) { return SyncTls::CreateTlsClientContext(host, nullptr); });
    endpoint_.set_socket_init_handler(
        [host](websocketpp::connection_hdl, asio::ssl::stream<asio::ip::tcp::socket>& stream) {
            // An address literal is verified against the certificate's IP entries; no server name goes out.
            if (!host.empty() && !SyncTls::IsIpLiteral(host))
                SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
        });
    return true;
}

}  // namespace

std::unique_ptr<SyncClientBackend> MakeSyncClientBackend(bool tls, SyncClient& owner) {
    if (tls) return std::make_unique<ClientBackend<websocketpp::config::asio_tls_client>>(owner);
    return std::make_unique<ClientBackend<websocketpp::config::asio_client>>(owner);
}
