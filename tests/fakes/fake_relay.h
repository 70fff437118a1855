#pragma once
// A local relay over HTTPS (cpp-httplib on 127.0.0.1) with a certificate from
// a CA made for the test: it serves note pictures of one session by attachment
// id to a bearer token, and records what it was asked.
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace testsupport {

struct FakeRelayPicture {
    std::string bytes;
    std::string content_type;
    size_t extra_bytes = 0;  // sent after the picture, as a relay gone wrong would
};

class FakeRelay {
public:
    // Makes the CA and the server's certificate in `folder`, then listens.
    FakeRelay(const std::filesystem::path& folder, std::string session_id, std::string token);
    ~FakeRelay();
    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    bool Running() const { return port_ > 0; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (folder_ / "ca.pem").string(); }
    void Serve(const std::string& id, FakeRelayPicture picture);
    // Bytes of picture data written out for each request, and the requests' paths.
    std::vector<std::string> Paths() const;

private:
    std::filesystem::path folder_;
    std::string session_id_;
    std::string token_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, FakeRelayPicture> pictures_;
    std::vector<std::string> paths_;
};

}  // namespace testsupport
