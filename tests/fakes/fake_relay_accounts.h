#pragma once
// A relay service on 127.0.0.1 for tests: the e-mail code sign-in routes,
// note pictures kept and handed out again, every request recorded, and a
// status forced on demand (401, 503 …).
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace testsupport {

struct RelayRequestSeen {
    std::string method, path, body, authorization, host_token;
};

class FakeRelayAccounts {
public:
    FakeRelayAccounts();
    ~FakeRelayAccounts();
    FakeRelayAccounts(const FakeRelayAccounts&) = delete;
    FakeRelayAccounts& operator=(const FakeRelayAccounts&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The code the relay "mails"; verify accepts only this one.
    void SetCode(const std::string& code);
    // The next request is answered with `status` and `body` instead.
    void FailNext(int status, const std::string& body);
    // The next request whose "METHOD path" contains `part` is answered with
    // `status` and `body` (e.g. "POST /api/v1/sessions/SESS-abc123/invites").
    void FailNextTo(const std::string& part, int status, const std::string& body);
    // Every answer waits this long first (to keep a client's worker busy);
    // a shorter delay also lets go of the answers waiting already.
    void SetAnswerDelayMs(int delay_ms);
    // The most requests ever answered at the same time.
    int MostAtOnce() const;
    // The "ws_url" of created sessions (the relay's room); its own address by default.
    void SetSessionAddress(const std::string& ws_url);
    // What the stream-token route answers with status 200.
    void SetStreamTokenReply(const std::string& body);
    std::vector<RelayRequestSeen> Requests() const;
    // Keeps a PNG as a note-taker's upload would: its record as the relay
    // answers it ("attachment_id", "sha256", "bytes", ...), null for no PNG.
    nlohmann::json KeepPicture(const std::string& png);

private:
    std::function<void(const httplib::Request&, httplib::Response&)> Route(
        std::function<void(const httplib::Request&, httplib::Response&)> handler);
    std::string Code() const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mu_;
    std::condition_variable delay_changed_;
    std::string code_ = "123456";
    std::map<std::string, std::string> kept_pictures_;  // attachment id -> PNG
    int fail_status_ = 0;
    std::string fail_body_;
    std::string fail_part_;
    int fail_part_status_ = 0;
    std::string fail_part_body_;
    int delay_ms_ = 0;
    int in_flight_ = 0;
    int most_at_once_ = 0;
    std::vector<RelayRequestSeen> requests_;
    std::string session_address_;
    std::string stream_token_reply_ =
        R"({"status":"ok","room":"r1","server_url":"ws://127.0.0.1:7880","livekit_token":"lk","identity":"host-stream",)"
        R"("role":"publisher","expires_in":600})";
};

}  // namespace testsupport
