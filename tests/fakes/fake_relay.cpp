/*
 * Serves one session's pictures over HTTPS from a thread of its own. The constructor makes the
 * certificates, registers the route, binds and only then starts the thread; a failure on the way
 * leaves port_ unset or not positive, so Running() is false. Serve() and Paths() may be called
 * while requests are being answered, as they share mutex_ with the handler.
 */
#include "tests/fakes/fake_relay.h"

#include <httplib.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

namespace {

// A CA and a server certificate for 127.0.0.1 signed by it, made by openssl.
bool MakeCertificates(const std::filesystem::path& folder) {
    const auto path = [&](const char* name) { return (folder / name).string(); };
    WriteWholeFile(folder / "san.cnf", "subjectAltName=IP:127.0.0.1\n");
    // The order matters: the CA comes first, then the server's key and request, then the signature
    // that needs both. The address is added at signing, since clients check an IP host against the
    // subjectAltName.
    const std::vector<std::vector<std::string>> steps = {
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Fake relay test CA"},
        {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"},
        {"openssl", "x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
         "-CAcreateserial", "-out", path("server.pem"), "-days", "2", "-extfile", path("san.cnf")}};
    for (const auto& step : steps)
        if (RunProgram(step) != 0) return false;
    return true;
}

}  // namespace

FakeRelay::FakeRelay(const std::filesystem::path& folder, std::string session_id, std::string token)
    : folder_(folder), session_id_(std::move(session_id)), token_(std::move(token)) {
    std::filesystem::create_directories(folder_);
    if (!MakeCertificates(folder_)) return;
    server_ = std::make_unique<httplib::SSLServer>((folder_ / "server.pem").c_str(), (folder_ / "server.key").c_str());
    server_->Get(R"(/api/v1/sessions/([^/]+)/attachments/([^/]+))", [this](const httplib::Request& request,
                                                                           httplib::Response& response) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the checks, so refused and unknown requests show up in Paths() too.
        paths_.push_back(request.path);
        if (request.get_header_value("Authorization") != "Bearer " + token_ || request.matches[1] != session_id_) {
            response.status = 401;
            response.set_content(R"({"error":"unauthorized"})", "application/json");
            return;
        }
        const auto found = pictures_.find(request.matches[2]);
        if (found == pictures_.end()) {
            response.status = 404;
            return;
        }
        // With 4 picture bytes and extra_bytes 10, the body is 14 bytes long, ending in ten 'x'.
        response.set_content(found->second.bytes + std::string(found->second.extra_bytes, 'x'),
                             found->second.content_type);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

FakeRelay::~FakeRelay() {
    // After an early return from the constructor there may be no server or no thread, hence both
    // checks.
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

void FakeRelay::Serve(const std::string& id, FakeRelayPicture picture) {
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[id] = std::move(picture);
}

std::vector<std::string> FakeRelay::Paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

}  // namespace testsupport
