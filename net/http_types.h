#pragma once
// One HTTPS request and its answer, and the transport that carries them: the
// trackers, sign-in and downloads all speak through this narrow interface so
// a test can put a real local peer behind it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body; a value part has an empty file name
// and content type.
struct HttpFormPart {
    std::string name;
    std::string file_name;
    std::string content_type;
    std::string data;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // the request target: path and query on the transport's site
    HttpHeaders headers;
    std::string body;
    std::string content_type = "application/json";
    std::vector<HttpFormPart> parts;  // sent as multipart/form-data when not empty
    // Body bytes as they arrive (a download writes them to disk); false stops the transfer.
    std::function<bool(const char* data, std::size_t size)> on_chunk;
    // The answer's status and headers, before its body; false stops the transfer.
    std::function<bool(int32_t status, const HttpHeaders& headers)> on_response;
    // Bytes received so far and the total (0 when unknown); false stops the transfer.
    std::function<bool(uint64_t received, uint64_t total)> on_progress;
    // Asked every 50 ms while the request is out; true breaks its socket, so a
    // cancel never waits for a site that stopped answering.
    std::function<bool()> cancelled;
    // The whole exchange must end within this many seconds (0: the transport's).
    int32_t total_timeout_s = 0;
};

struct HttpResponse {
    int32_t status = 0;  // 0 when no answer came
    HttpHeaders headers;
    std::string body;
    std::string error_kind;  // "timeout", "proxy", "tls", "cancelled" or "network" when status is 0
    std::string error_message;
};

class ITransport {
public:
    virtual ~ITransport() = default;
    virtual HttpResponse Send(const HttpRequest& request) = 0;
    // Breaks a request in flight from another thread, so a closing player
    // never waits out a site that stopped answering.
    virtual void Abort() {}
};

struct HttpTransportConfig {
    std::string base_url;
    std::string proxy;  // empty: the environment's; "direct": none
    std::string ca_cert_file;
    int32_t connect_timeout_s = 10;
    int32_t read_timeout_s = 60;
    int32_t write_timeout_s = 60;
    // A site that drips bytes never holds a request longer than this in all.
    int32_t total_timeout_s = 180;
    int32_t raw_paths = 0;  // 1: request paths go out exactly as given
};
