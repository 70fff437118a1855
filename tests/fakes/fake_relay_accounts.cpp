/*
 * Plays a relay's sign-in, session and note picture API over plain HTTP on a free local port. Each
 * handler is wrapped by Route(), which records the request, holds it for the set delay and may
 * answer with a forced failure before the handler runs. Tests steer the answers through the
 * setters and read back what arrived; mu_ guards that shared state between the test's thread and
 * the server's. The constructor registers the routes before it binds and starts serving, and the
 * destructor releases held answers before it stops.
 */
#include "tests/fakes/fake_relay_accounts.h"

#include <httplib.h>
#include <openssl/sha.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

namespace testsupport {

FakeRelayAccounts::FakeRelayAccounts() : server_(std::make_unique<httplib::Server>()) {
    server_->Post("/api/v1/auth/email/start", Route([](const httplib::Request& req, httplib::Response& res) {
                      // With exceptions off, a malformed body parses to a discarded value, which
                      // is no object, so the email becomes empty and the answer is still 200.
                      const auto body = nlohmann::json::parse(req.body, nullptr, false);
                      const std::string email = body.is_object() ? body.value("email", "") : "";
                      res.set_content(nlohmann::json{{"status", "ok"}, {"sent_to", email}, {"expires_in", 600}}.dump(),
                                      "application/json");
                  }));
    server_->Post("/api/v1/auth/email/verify", Route([this](const httplib::Request& req, httplib::Response& res) {
                      const auto body = nlohmann::json::parse(req.body, nullptr, false);
                      // Code() takes mu_ for its copy, so a code changed with SetCode() counts
                      // from the next check on.
                      if (!body.is_object() || body.value("code", "") != Code()) {
                          res.status = 400;
                          res.set_content(R"({"error":"invalid_code"})", "application/json");
                          return;
                      }
                      res.set_content(nlohmann::json{{"access_token", "relay-token-1"},
                                                     {"expires_in", 3600},
                                                     {"email", body.value("email", "")},
                                                     {"account_id", "acct-7"},
                                                     {"studio_name", "North Studio"}}
                                          .dump(),
                                      "application/json");
                  }));
    server_->Post(R"(/api/v1/sessions/([A-Za-z0-9_-]+)/stream-token)",
                  Route([this](const httplib::Request&, httplib::Response& res) {
                      std::lock_guard lock(mu_);
                      // Sent exactly as the test set it, so a malformed reply can be served as
                      // well.
                      res.set_content(stream_token_reply_, "application/json");
                  }));
    // Note pictures: a PNG kept under an id, its record answered as the relay does.
    server_->Post(R"(/api/v1/sessions/([A-Za-z0-9_-]+)/attachments)",
                  Route([this](const httplib::Request& req, httplib::Response& res) {
                      // KeepPicture answers null for a body that is not a PNG, which becomes the
                      // 415 here.
                      const nlohmann::json record = KeepPicture(req.body);
                      if (record.is_null()) {
                          res.status = 415;
                          res.set_content(R"({"error":"unsupported_type"})", "application/json");
                          return;
                      }
                      res.status = 201;
                      res.set_content(record.dump(), "application/json");
                  }));
    // A kept picture handed to a player that reads the session's notes.
    server_->Get(R"(/api/v1/sessions/([A-Za-z0-9_-]+)/attachments/(att-[0-9a-f]+))",
                 Route([this](const httplib::Request& req, httplib::Response& res) {
                     std::lock_guard lock(mu_);
                     const auto kept = kept_pictures_.find(req.matches[2].str());
                     if (kept == kept_pictures_.end()) {
                         res.status = 404;
                         res.set_content(R"({"error":"not_found"})", "application/json");
                         return;
                     }
                     res.set_content(kept->second, "image/png");
                 }));
    server_->Post("/api/v1/sessions", Route([this](const httplib::Request& req, httplib::Response& res) {
                      const auto body = nlohmann::json::parse(req.body, nullptr, false);
                      std::string ws_url;
                      {
                          // Copied out under the lock, so the answer is built without holding mu_.
                          std::lock_guard lock(mu_);
                          ws_url = session_address_;
                      }
                      // Without an address set by the test, the session points at this server's
                      // own port.
                      if (ws_url.empty()) ws_url = "ws://127.0.0.1:" + std::to_string(port_) + "/ws?t=jwt.host";
                      res.status = 201;
                      res.set_content(nlohmann::json{{"session_id", "SESS-abc123"},
                                                     {"name", body.is_object() ? body.value("name", "") : ""},
                                                     {"host_token", "host-secret"},
                                                     {"ws_url", ws_url}}
                                          .dump(),
                                      "application/json");
                  }));
    server_->Post(R"(/api/v1/sessions/([A-Za-z0-9-]+)/invites)",
                  Route([this](const httplib::Request& req, httplib::Response& res) {
                      res.set_content(nlohmann::json{{"web_url", "http://127.0.0.1:" + std::to_string(port_) +
                                                                     "/join/" + req.matches[1].str() + "#t=guest"}}
                                          .dump(),
                                      "application/json");
                  }));
    server_->Delete(R"(/api/v1/sessions/([A-Za-z0-9-]+))",
                    Route([](const httplib::Request&, httplib::Response& res) { res.status = 204; }));
    // port_ is set before the serving thread exists, so the handlers that build addresses from it
    // can read it without mu_.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The socket already listens after the bind: early requests wait in its queue.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

// Keeps the picture under an id made from its content and returns its record, or null when it is
// refused. The same bytes sent twice get the same id and leave one entry.
nlohmann::json FakeRelayAccounts::KeepPicture(const std::string& png) {
    // The 24 bytes cover the signature and the header up to the height, whose last byte is at 23;
    // the reads below rely on this.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return nullptr;
    // Reads a big-endian number: bytes 00 00 07 80 give 7 * 256 + 128 = 1920. The cast keeps bytes
    // from 0x80 up from being sign-extended.
    const auto be32 = [&png](size_t at) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(png[at + k]);
        return v;
    };
    unsigned char digest[32];
    SHA256(reinterpret_cast<const unsigned char*>(png.data()), png.size(), digest);
    std::string sha;
    char hex[3];
    for (unsigned char byte : digest) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        sha += hex;
    }
    // Half of the 64 hex digits are used for the id, in the lower-case form that the GET route's
    // pattern accepts; the record carries the full digest.
    const std::string id = "att-" + sha.substr(0, 32);
    {
        std::lock_guard lock(mu_);
        kept_pictures_[id] = png;
    }
    return {{"attachment_id", id}, {"content_type", "image/png"}, {"bytes", png.size()},
            {"sha256", sha},       {"width", be32(16)},           {"height", be32(20)}};
}

// Records the request (its body read by then) before the answer goes out, and
// answers with a forced failure instead of the route when one is set.
std::function<void(const httplib::Request&, httplib::Response&)> FakeRelayAccounts::Route(
    std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    // The handler is copied into the closure because it outlives this call. It runs last, with mu_
    // released, as several handlers take that lock themselves.
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            std::unique_lock lock(mu_);
            requests_.push_back({req.method, req.path, req.body, req.get_header_value("Authorization"),
                                 req.get_header_value("X-Host-Token")});
            // Counts requests from their arrival to the end of their delay, not through the
            // handler. A test that wants to see overlap reliably should therefore set a delay.
            most_at_once_ = std::max(most_at_once_, ++in_flight_);
            // Measured against the delay in force now, so shortening it
            // releases the answers held back already.
            const auto arrived = std::chrono::steady_clock::now();
            // The wait gives up mu_, so other requests can arrive and be counted meanwhile. The
            // loop works out the end again after each wake-up: with a delay of 5000 cut to 0 after
            // one second, the condition fails at once and the answer goes out.
            while (std::chrono::steady_clock::now() < arrived + std::chrono::milliseconds(delay_ms_))
                delay_changed_.wait_until(lock, arrived + std::chrono::milliseconds(delay_ms_));
        }
        {
            std::lock_guard lock(mu_);
            --in_flight_;
            // Checked first: when both kinds of failure are set, this one is used up and the one
            // tied to a path stays for a later request. Setting the status back to 0 makes it
            // happen once.
            if (fail_status_ != 0) {
                res.status = fail_status_;
                res.set_content(fail_body_, "application/json");
                fail_status_ = 0;
                return;
            }
            // The part is sought anywhere in the method and path together: "/invites" hits just
            // that call, while "POST /api/v1/sessions" also hits the longer session paths.
            if (fail_part_status_ != 0 && (req.method + " " + req.path).find(fail_part_) != std::string::npos) {
                res.status = fail_part_status_;
                res.set_content(fail_part_body_, "application/json");
                fail_part_status_ = 0;
                return;
            }
        }
        handler(req, res);
    };
}

std::string FakeRelayAccounts::Code() const {
    std::lock_guard lock(mu_);
    return code_;
}

FakeRelayAccounts::~FakeRelayAccounts() {
    // Requests still held back would keep the server's workers busy and the join waiting, so the
    // delay is dropped first.
    SetAnswerDelayMs(0);
    server_->stop();
    thread_.join();
}

void FakeRelayAccounts::SetCode(const std::string& code) {
    std::lock_guard lock(mu_);
    code_ = code;
}

// Applies to the next request that leaves its delay, which may be one already held back. A second
// call before then replaces the first, and status 0 cancels it.
void FakeRelayAccounts::FailNext(int status, const std::string& body) {
    std::lock_guard lock(mu_);
    fail_status_ = status;
    fail_body_ = body;
}

void FakeRelayAccounts::FailNextTo(const std::string& part, int status, const std::string& body) {
    std::lock_guard lock(mu_);
    fail_part_ = part;
    fail_part_status_ = status;
    fail_part_body_ = body;
}

void FakeRelayAccounts::SetAnswerDelayMs(int delay_ms) {
    {
        std::lock_guard lock(mu_);
        delay_ms_ = delay_ms;
    }
    // Wakes all held requests so that each measures its own arrival against the new delay.
    delay_changed_.notify_all();
}

// The peak since construction; nothing sets it back between a test's steps.
int FakeRelayAccounts::MostAtOnce() const {
    std::lock_guard lock(mu_);
    return most_at_once_;
}

void FakeRelayAccounts::SetStreamTokenReply(const std::string& body) {
    std::lock_guard lock(mu_);
    stream_token_reply_ = body;
}

// Affects sessions created from now on; an empty string brings back the server's own address.
void FakeRelayAccounts::SetSessionAddress(const std::string& ws_url) {
    std::lock_guard lock(mu_);
    session_address_ = ws_url;
}

// Returns a copy in order of arrival, including requests still held back or answered with a forced
// failure. A request that matches no route is not in it.
std::vector<RelayRequestSeen> FakeRelayAccounts::Requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

}  // namespace testsupport
