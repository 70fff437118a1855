#include "tracker/connector_calls.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/httplib_transport.h"
#include "tracker/request_helpers.h"

std::shared_ptr<ITransport> MakeSiteTransport(const TrackerSiteConfig& site, const std::string& base_url,
                                              std::string* error, bool raw_paths) {
    HttpTransportConfig config;
    config.raw_paths = raw_paths ? 1 : 0;
    config.base_url = base_url;
    config.proxy = site.proxy;
    config.ca_cert_file = site.ca_cert_file;
    return MakeHttplibTransport(config, error);
}

HttpResponse SendAndLog(ITransport* transport, const HttpRequest& request, const std::string& log_url,
                        const std::function<void(const std::string&)>& log, const std::vector<std::string>& secrets,
                        const std::atomic<bool>* cancel) {
    const auto start = std::chrono::steady_clock::now();
    HttpResponse response;
    HttpRequest watched = request;
    if (cancel != nullptr) watched.cancelled = [cancel] { return cancel->load(); };
    if (transport != nullptr && !request.on_chunk) {
        // The answer is gathered here, under its cap, rather than by the transport.
        std::string body;
        bool too_large = false;
        HttpRequest& capped = watched;
        capped.on_chunk = [&](const char* data, std::size_t size) {
            too_large = body.size() + size > kLargestTrackerAnswer;
            if (!too_large) body.append(data, size);
            return !too_large;
        };
        response = transport->Send(capped);
        if (too_large) {
            response = HttpResponse();
            response.error_kind = "bad_response";
            response.error_message = "the answer is larger than 64 MiB";
        } else if (response.body.empty()) {
            response.body = std::move(body);
        }
    } else if (transport != nullptr) {
        response = transport->Send(watched);
    } else {
        response.error_kind = "network";
        response.error_message = "no transport";
    }
    if (log) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        log(MaskSecretValues(
            FormatTrackerRequestLog(request, log_url, response.status, elapsed.count(), response.error_kind), secrets));
    }
    return response;
}

int RetryDelayMs(const TrackerError& error, int attempt) {
    if (attempt >= 3 || (error.kind != "rate_limited" && error.kind != "server_error")) return -1;
    int wait = attempt == 1 ? 1000 : 2000;
    const std::size_t after = error.message.find("retry after ");
    if (error.kind == "rate_limited" && after != std::string::npos) {
        const long seconds = std::strtol(error.message.c_str() + after + 12, nullptr, 10);
        if (seconds > 30) return -1;
        wait = std::max<int>(wait, static_cast<int>(seconds) * 1000);
    }
    return wait;
}

bool WaitUnlessCancelled(int milliseconds, const std::function<bool()>& cancelled) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (cancelled()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, milliseconds - waited)));
    }
    return !cancelled();
}

TrackerError WithMayExistHint(TrackerError error) {
    if (error.kind == "network" || error.kind == "timeout" || error.kind == "tls" || error.kind == "proxy")
        error.message += " (the note may exist: check the version before publishing again)";
    return error;
}

bool ReadWholeFileBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream read;
    read << in.rdbuf();
    bytes = read.str();
    return true;
}
