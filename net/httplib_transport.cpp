#include "net/httplib_transport.h"

#include <httplib.h>
#include <openssl/x509.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "platform/sigpipe_guard.h"

namespace {

const char* FirstEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return nullptr;
}

// NO_PROXY: comma-separated host names or suffixes (".example.com"), "*" for all.
bool NoProxyNames(const std::string& host) {
    const char* list = FirstEnvironment({"NO_PROXY", "no_proxy"});
    if (list == nullptr) return false;
    std::string entries(list);
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find(',', start);
        if (end == std::string::npos) end = entries.size();
        std::string entry = entries.substr(start, end - start);
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (entry == "*") return true;
        if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
        if (!entry.empty() && (host == entry || (host.size() > entry.size() &&
                                                 host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
                                                 host[host.size() - entry.size() - 1] == '.')))
            return true;
        start = end + 1;
    }
    return false;
}

std::string RandomBoundary() {
    std::random_device device;
    std::string boundary = "----dovrane";
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) boundary += kDigits[device() % 16];
    return boundary;
}

std::string ErrorKindOf(httplib::Error error, bool through_proxy, double seconds, int32_t read_timeout) {
    if (error == httplib::Error::SSLConnection || error == httplib::Error::SSLLoadingCerts ||
        error == httplib::Error::SSLServerVerification)
        return "tls";
    if (error == httplib::Error::ConnectionTimeout) return "timeout";
    if ((error == httplib::Error::Read || error == httplib::Error::Write) && seconds + 0.5 >= read_timeout)
        return "timeout";
    if (through_proxy && error == httplib::Error::Connection) return "proxy";
    return "network";
}

std::string ErrorMessageOf(httplib::Error error, long verify_result) {
    if (error == httplib::Error::SSLServerVerification)
        return std::string("the site's certificate was not trusted (") + X509_verify_cert_error_string(verify_result) + ")";
    if (error == httplib::Error::Canceled) return "the request was stopped";
    return httplib::to_string(error);
}

class HttplibTransport final : public ITransport {
public:
    HttplibTransport(const HttpTransportConfig& config, const HttpUrl& url, const ProxyAddress& proxy)
        : client_(url.Origin()), base_path_(url.path), read_timeout_(config.read_timeout_s), proxied_(proxy.ok) {
        while (!base_path_.empty() && base_path_.back() == '/') base_path_.pop_back();
        client_.set_connection_timeout(config.connect_timeout_s);
        client_.set_read_timeout(config.read_timeout_s);
        client_.set_write_timeout(config.write_timeout_s);
        client_.set_keep_alive(true);
        client_.set_url_encode(config.raw_paths == 0);
        client_.set_follow_location(false);
        if (proxy.ok) client_.set_proxy(proxy.host, proxy.port);
        if (proxy.ok && !proxy.user.empty()) client_.set_proxy_basic_auth(proxy.user, proxy.password);
        if (url.scheme == "https") {
            client_.enable_server_certificate_verification(true);
            // The site's CA file comes on top of the system's roots, never in their place.
            X509_STORE* store = X509_STORE_new();
            X509_STORE_set_default_paths(store);
            if (!config.ca_cert_file.empty()) X509_STORE_load_locations(store, config.ca_cert_file.c_str(), nullptr);
            client_.set_ca_cert_store(store);
        }
    }

    HttpResponse Send(const HttpRequest& request) override {
        const SigpipeGuard quiet_pipe;
        // One exchange at a time on the site's one connection.
        std::lock_guard lock(send_mutex_);
        HttpResponse answer;
        if (request.method != "GET" && request.method != "POST" && request.method != "PUT" &&
            request.method != "PATCH" && request.method != "DELETE") {
            answer.error_kind = "network";
            answer.error_message = "unsupported method " + request.method;
            return answer;
        }
        if (aborted_.load()) {
            answer.error_kind = "network";
            answer.error_message = "the request was stopped";
            return answer;
        }
        httplib::Request out;
        out.method = request.method;
        out.path = base_path_ + request.url;
        for (const auto& [name, value] : request.headers) out.headers.emplace(name, value);
        if (!request.parts.empty()) {
            const std::string boundary = RandomBoundary();
            out.body = MultipartBody(request.parts, boundary);
            out.headers.emplace("Content-Type", "multipart/form-data; boundary=" + boundary);
        } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
            out.body = request.body;
            if (!request.content_type.empty()) out.headers.emplace("Content-Type", request.content_type);
        }
        if (request.on_body) {
            out.content_receiver = [&request](const char* data, std::size_t size, uint64_t, uint64_t) {
                return request.on_body(data, size);
            };
        }
        out.progress = [this, &request](uint64_t received, uint64_t total) {
            if (aborted_.load()) return false;
            return !request.on_progress || request.on_progress(received, total);
        };
        httplib::Response in;
        httplib::Error error = httplib::Error::Success;
        const auto start = std::chrono::steady_clock::now();
        const bool sent = client_.send(out, in, error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!sent || error != httplib::Error::Success) {
            answer.error_kind = aborted_.load() ? "network" : ErrorKindOf(error, proxied_, seconds, read_timeout_);
            answer.error_message = aborted_.load() ? "the request was stopped"
                                                   : ErrorMessageOf(error, client_.get_openssl_verify_result());
            return answer;
        }
        answer.status = in.status;
        for (const auto& [name, value] : in.headers) answer.headers.emplace_back(name, value);
        answer.body = std::move(in.body);
        return answer;
    }

    void Abort() override {
        const SigpipeGuard quiet_pipe;
        aborted_.store(true);
        client_.stop();
    }

    // Closing the connection says goodbye to the site, which may be gone.
    ~HttplibTransport() override {
        const SigpipeGuard quiet_pipe;
        client_.stop();
    }

private:
    httplib::Client client_;
    std::string base_path_;
    int32_t read_timeout_;
    bool proxied_;
    std::atomic<bool> aborted_{false};
    std::mutex send_mutex_;
};

}  // namespace

std::string EnvironmentProxyFor(const std::string& scheme, const std::string& host) {
    if (IsLoopbackHost(host) || NoProxyNames(host)) return {};
    const char* value = scheme == "https" ? FirstEnvironment({"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"})
                                          : FirstEnvironment({"HTTP_PROXY", "http_proxy"});
    return value != nullptr ? value : "";
}

std::string MultipartBody(const std::vector<HttpFormPart>& parts, const std::string& boundary) {
    std::string body;
    for (const HttpFormPart& part : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.file_name.empty()) body += "; filename=\"" + part.file_name + "\"";
        body += "\r\n";
        if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
        body += "\r\n" + part.data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

std::unique_ptr<ITransport> MakeHttplibTransport(const HttpTransportConfig& config, std::string* error) {
    const HttpUrl url = ParseHttpUrl(config.base_url);
    if (!url.ok) {
        if (error) *error = "the site URL is not an http:// or https:// URL";
        return nullptr;
    }
    ProxyAddress proxy;
    // A loopback site is this machine: a proxy could only leak its requests.
    const std::string proxy_text = IsLoopbackHost(url.host) || config.proxy == "direct" ? std::string()
                                   : !config.proxy.empty()                             ? config.proxy
                                                                                       : EnvironmentProxyFor(url.scheme, url.host);
    if (!proxy_text.empty()) {
        proxy = ParseProxyAddress(proxy_text);
        if (!proxy.ok) {
            if (error) *error = "the proxy is not an http://host:port URL";
            return nullptr;
        }
    }
    return std::make_unique<HttplibTransport>(config, url, proxy);
}
