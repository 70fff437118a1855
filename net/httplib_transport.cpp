/*
 * Sends HTTP requests to one site over a kept httplib connection, directly or through a proxy.
 * MakeHttplibTransport settles the site and the proxy up front; Send then runs one exchange at a
 * time under a mutex. An https site behind a proxy is first tried with a throwaway CONNECT, and
 * the real exchange runs with a watch thread beside it that can break the socket. Abort may come
 * from another thread: it sets a flag that Send, the tunnel check, the progress callback and the
 * watch all read, and that is never cleared, so an aborted transport stays unusable. Transport
 * failures come back as status 0 with an error kind, not as exceptions of this code's own.
 */
#include "net/httplib_transport.h"

#include <httplib.h>
#include <netdb.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "foundation/base64.h"
#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "platform/sigpipe_guard.h"

namespace {

// Returns the first variable that is set and not empty, so an empty HTTPS_PROXY falls through to
// the next name. The pointer belongs to the environment; copy the text before anything changes the
// variables.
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
    // "<=" lets an empty last entry, as after a trailing comma, take one harmless turn; start then
    // passes the size and ends the loop.
    while (start <= entries.size()) {
        std::size_t end = entries.find(',', start);
        if (end == std::string::npos) end = entries.size();
        std::string entry = entries.substr(start, end - start);
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (entry == "*") return true;
        if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
        // A suffix must begin at a dot. With entry "example.com" (11 characters),
        // "api.example.com" (15) has '.' at index 3 and matches, while "badexample.com" (14) has
        // 'd' at index 2 and does not.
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
    // The parts are not searched for the boundary; 24 random hex digits (96 bits) make a clash
    // with their data negligible.
    for (int i = 0; i < 24; ++i) boundary += kDigits[device() % 16];
    return boundary;
}

// Sorts a library error into the kinds HttpResponse names. A read that fails about when the read
// timeout would have run out counts as a timeout: with 60 s, a failure after 59.6 s is "timeout"
// and one after 3 s is "network". The half second allows for timers that fire a little early.
std::string ErrorKindOf(httplib::Error error, bool through_proxy, double seconds, int32_t read_timeout) {
    if (error == httplib::Error::SSLConnection || error == httplib::Error::SSLLoadingCerts ||
        error == httplib::Error::SSLServerVerification)
        return "tls";
    if (error == httplib::Error::ConnectionTimeout) return "timeout";
    if ((error == httplib::Error::Read || error == httplib::Error::Write) && seconds + 0.5 >= read_timeout)
        return "timeout";
    // Behind a proxy the library dials the proxy, not the site, so a failed connect is the
    // proxy's.
    if (through_proxy && error == httplib::Error::Connection) return "proxy";
    return "network";
}

std::string ErrorMessageOf(httplib::Error error, long verify_result) {
    // A chain that checked out ("ok") failed on the host name.
    if (error == httplib::Error::SSLServerVerification)
        return std::string("the site's certificate was not trusted (") +
               (verify_result == X509_V_OK ? "it is made for another host name"
                                           : X509_verify_cert_error_string(verify_result)) +
               ")";
    // Reached when one of the request's own callbacks returned false; a stop by the watch is
    // worded in Send before this is asked.
    if (error == httplib::Error::Canceled) return "the request was stopped";
    return httplib::to_string(error);
}

// Watches one request from beside it: past its deadline, on its caller's
// cancel or on the transport's abort it shuts the client's socket, so a site
// that drips bytes or stopped answering never holds the caller. It keeps
// stopping until the request ends, since a connect under way opens its
// socket only after a first stop.
class RequestWatch {
public:
    // The client and the abort flag are held by reference and must outlive the watch. The cancel
    // callback is copied, but it runs on the watch's thread, so whatever it reads must bear that.
    RequestWatch(httplib::Client& client, std::chrono::steady_clock::time_point deadline,
                 std::function<bool()> cancelled, const std::atomic<bool>& aborted)
        : client_(client), deadline_(deadline), cancelled_(std::move(cancelled)), aborted_(aborted), thread_([this] {
              Run();
          }) {}
    ~RequestWatch() {
        {
            // Setting done_ under the mutex keeps the wake-up from slipping in between Run's test
            // of it and its wait.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        // Once the join returns, no further stop can reach the client, so the next request on the
        // same connection is not cut by this watch.
        thread_.join();
    }
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    // Why the request was stopped: "timeout", "cancelled", "aborted", or empty.
    std::string Reason() const {
        std::lock_guard lock(mutex_);
        return reason_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        // Wakes every 50 ms to look for a reason to stop, and leaves as soon as the destructor
        // sets done_. The first look comes only after the first 50 ms.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
            // The first reason found is kept: a request cancelled at 2 s still reads "cancelled"
            // if its deadline passes while it is being torn down.
            if (reason_.empty()) reason_ = StopReason();
            if (reason_.empty()) continue;
            // The stop runs without the mutex, so Reason and the destructor's flag are not held up
            // while the client shuts its socket.
            lock.unlock();
            // Closing a TLS connection can write to a socket the other end has already shut, and
            // that SIGPIPE would arise on this thread, hence a guard apart from the one in Send.
            const SigpipeGuard quiet_pipe;
            client_.stop();
            lock.lock();
        }
    }

    std::string StopReason() const {
        // The order decides the report when several hold at once: abort, then cancel, then
        // deadline.
        if (aborted_.load()) return "aborted";
        if (cancelled_ && cancelled_()) return "cancelled";
        if (std::chrono::steady_clock::now() >= deadline_) return "timeout";
        return {};
    }

    httplib::Client& client_;
    const std::chrono::steady_clock::time_point deadline_;
    const std::function<bool()> cancelled_;
    const std::atomic<bool>& aborted_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string reason_;
    // Not a pool job: queued behind another watch, the request could outrun its deadline.
    std::thread thread_;
};

// Asks the proxy for a tunnel to the site on a connection of our own before
// the HTTP library opens its own. The library (0.11) locks itself up for good
// when the proxy's answer to CONNECT closes the connection, as a refusal
// (407, 403, 502) does: such an answer is read here instead and becomes a
// "proxy" failure. Empty when the tunnel would be given.
class TunnelCheck {
public:
    // Keeps references to the proxy, the site and the stop callback, so all three must outlive the
    // check; Send uses it as a temporary within one statement.
    TunnelCheck(const ProxyAddress& proxy, const HttpUrl& site, std::chrono::steady_clock::time_point deadline,
                const std::function<bool()>& stop)
        : proxy_(proxy), site_(site), deadline_(deadline), stop_(stop) {}
    ~TunnelCheck() {
        // The trial connection is closed even when the tunnel was granted, so the proxy sees a
        // second CONNECT from the library for the real request.
        if (socket_ >= 0) ::close(socket_);
    }
    TunnelCheck(const TunnelCheck&) = delete;
    TunnelCheck& operator=(const TunnelCheck&) = delete;

    // Call it once per object, since Connect stores a new descriptor in socket_ and the destructor
    // closes just that one. A stop or a passed deadline also ends in one of these texts; Send asks
    // the flags again to tell them apart.
    std::string Refusal() {
        if (!Connect()) return "the proxy " + proxy_.host + ":" + std::to_string(proxy_.port) + " cannot be reached";
        const std::string authority =
            (site_.host.find(':') != std::string::npos ? "[" + site_.host + "]" : site_.host) + ":" +
            std::to_string(site_.port);
        std::string ask = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
        if (!proxy_.user.empty())
            ask += "Proxy-Authorization: Basic " + Base64Encode(proxy_.user + ":" + proxy_.password) + "\r\n";
        ask += "\r\n";
        if (!Write(ask)) return "the proxy closed the connection";
        std::string head;
        if (!ReadHead(head)) return "the proxy did not answer";
        const std::string line = head.substr(0, head.find("\r\n"));
        const std::size_t blank = line.find(' ');
        // "HTTP/1.1 407 Proxy Authentication Required" has its first blank at index 8, and atoi
        // reads 407 from there up to the next blank. A line without a blank gives 0 and is
        // reported as a refused tunnel.
        const int status = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        if (status == 407) return "the proxy refused the request: it wants a user and password (HTTP 407)";
        if (status != 200) return "the proxy refused the tunnel to the site (" + line + ")";
        std::string lowered = head;
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Even a 200 is refused if the connection would close after it. The leading line break
        // keeps "Proxy-Connection: close" from matching. HTTP/1.0 closes by default, so "HTTP/1.0
        // 200 OK" counts as closing, while "HTTP/1.0 200 Connection established" is taken as a
        // tunnel.
        const bool closes =
            lowered.find("\r\nconnection: close") != std::string::npos ||
            (line.rfind("HTTP/1.0", 0) == 0 && line.find(" Connection established") == std::string::npos);
        return closes ? "the proxy's tunnel answer closes the connection (" + line + ")" : std::string();
    }

private:
    bool Waiting() const { return !(stop_ && stop_()) && std::chrono::steady_clock::now() < deadline_; }

    bool Await(short events) const {
        // Waits in slices of 50 ms so a cancel, an abort or the deadline is noticed between them.
        // A ready socket may also be one in error; the caller's next socket call brings that out.
        while (Waiting()) {
            pollfd watch{socket_, events, 0};
            const int ready = ::poll(&watch, 1, 50);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
        return false;
    }

    bool Connect() {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(proxy_.host.c_str(), std::to_string(proxy_.port).c_str(), &hints, &found) != 0) return false;
        socket_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The outcome is stored before the address list is freed, because connect still needs the
        // list and errno must be read before another call can change it.
        const bool started =
            socket_ >= 0 && (::connect(socket_, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
        ::freeaddrinfo(found);
        if (!started || !Await(POLLOUT)) return false;
        // A non-blocking connect turns writable on failure too; SO_ERROR tells which it was, for
        // example ECONNREFUSED when nobody listens.
        int failure = 0;
        socklen_t size = sizeof failure;
        return ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
    }

    bool Write(const std::string& text) {
        for (std::size_t sent = 0; sent < text.size();) {
            if (!Await(POLLOUT)) return false;
            // The kernel may take only part of the text, so sent moves on by what was taken.
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            const ssize_t wrote = ::send(socket_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0 && errno != EAGAIN) return false;
            if (wrote > 0) sent += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    bool ReadHead(std::string& head) {
        char buffer[1024];
        // Reads up to the blank line that ends the headers. The bound stops an endless head: past
        // 16384 bytes the method returns true with what it has, which is enough for the status
        // line.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
            if (!Await(POLLIN)) return false;
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            // A proxy that answers and closes at once is the case this class is for, so the bytes
            // already read count as an answer; a close with none does not.
            if (got == 0) return !head.empty();
            if (got < 0 && errno != EAGAIN) return false;
            if (got > 0) head.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    const ProxyAddress& proxy_;
    const HttpUrl& site_;
    const std::chrono::steady_clock::time_point deadline_;
    const std::function<bool()>& stop_;
    int socket_ = -1;
};

class HttplibTransport final : public ITransport {
public:
    HttplibTransport(const HttpTransportConfig& config, const HttpUrl& url, const ProxyAddress& proxy)
        : client_(url.Origin()),
          site_(url),
          proxy_(proxy),
          base_path_(url.path),
          read_timeout_(config.read_timeout_s),
          connect_timeout_(config.connect_timeout_s),
          total_timeout_(config.total_timeout_s),
          proxied_(proxy.ok) {
        while (!base_path_.empty() && base_path_.back() == '/') base_path_.pop_back();
        client_.set_connection_timeout(config.connect_timeout_s);
        client_.set_read_timeout(config.read_timeout_s);
        client_.set_write_timeout(config.write_timeout_s);
        client_.set_keep_alive(true);
        // The library percent-encodes paths by default; raw_paths turns that off for callers whose
        // path is already in its final form.
        client_.set_url_encode(config.raw_paths == 0);
        // A redirect comes back to the caller as its 3xx answer with the Location header, so
        // credentials in the headers are not carried on to another address here.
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
        // Refused before anything is sent; HEAD, for one, ends here as a "network" failure.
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
        // The library's headers are a multimap, so a name given twice is sent twice.
        for (const auto& [name, value] : request.headers) out.headers.emplace(name, value);
        // Parts win over body and content_type, which are then ignored. The same boundary has to
        // appear in the body and in the header, or the site cannot split the parts.
        if (!request.parts.empty()) {
            const std::string boundary = RandomBoundary();
            out.body = MultipartBody(request.parts, boundary);
            out.headers.emplace("Content-Type", "multipart/form-data; boundary=" + boundary);
        } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
            // POST and PUT get a Content-Type even with an empty body; GET, PATCH and DELETE only
            // when there is a body.
            out.body = request.body;
            if (!request.content_type.empty()) out.headers.emplace("Content-Type", request.content_type);
        }
        // With a receiver set the library hands the body over piece by piece and leaves in.body
        // empty, so answer.body is empty too. Capturing the request by reference holds because
        // send returns before the request can go away.
        if (request.on_chunk) {
            out.content_receiver = [&request](const char* data, std::size_t size, uint64_t, uint64_t) {
                return request.on_chunk(data, size);
            };
        }
        if (request.on_response) {
            out.response_handler = [&request](const httplib::Response& head) {
                HttpHeaders headers;
                for (const auto& [name, value] : head.headers) headers.emplace_back(name, value);
                return request.on_response(head.status, headers);
            };
        }
        // Set for every request, with or without the caller's own callback, so an abort also ends
        // a transfer as its bytes arrive.
        out.progress = [this, &request](uint64_t received, uint64_t total) {
            if (aborted_.load()) return false;
            return !request.on_progress || request.on_progress(received, total);
        };
        httplib::Response in;
        httplib::Error error = httplib::Error::Success;
        const auto start = std::chrono::steady_clock::now();
        // The request's own limit wins over the transport's; 0 in both means no limit. The clock
        // started above, so time spent on the tunnel check counts against it.
        const int32_t allowed = request.total_timeout_s > 0 ? request.total_timeout_s : total_timeout_;
        bool sent = false;
        std::string stopped;
        // Every time: a kept connection found dead is opened again inside the library.
        if (proxied_ && site_.scheme == "https") {
            const std::function<bool()> stop = [&] {
                return aborted_.load() || (request.cancelled && request.cancelled());
            };
            // The check gets the shorter of the whole limit and connect plus read timeout: with
            // the defaults, min(180, 10 + 60) = 70 s; with a request limit of 30 s, 30 s.
            const auto connect_by = std::min(start + std::chrono::seconds(allowed > 0 ? allowed : 3600),
                                             start + std::chrono::seconds(connect_timeout_ + read_timeout_));
            if (const std::string refusal = TunnelCheck(proxy_, site_, connect_by, stop).Refusal(); !refusal.empty()) {
                // Abort is asked before cancel, in the same order as the watch, and anything else
                // is put down to the proxy.
                answer.error_kind = aborted_.load()                            ? "network"
                                    : request.cancelled && request.cancelled() ? "cancelled"
                                                                               : "proxy";
                answer.error_message = refusal;
                return answer;
            }
        }
        {
            // The steady clock needs some deadline even without a limit, so a year stands for
            // none. The braces end the watch, and join its thread, before the result is judged.
            const RequestWatch watch(
                client_, allowed > 0 ? start + std::chrono::seconds(allowed) : start + std::chrono::hours(24 * 365),
                request.cancelled, aborted_);
            sent = client_.send(out, in, error);
            // Read while the watch still exists, since the reason lives inside it.
            stopped = watch.Reason();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A stop counts only if the exchange failed: an answer that arrived whole just as the
        // deadline struck is still returned.
        if (!stopped.empty() && (!sent || error != httplib::Error::Success)) {
            answer.error_kind = stopped == "aborted" ? "network" : stopped;
            answer.error_message = stopped == "timeout"     ? "no whole answer within " + std::to_string(allowed) + " s"
                                   : stopped == "cancelled" ? "the request was cancelled"
                                                            : "the request was stopped";
            return answer;
        }
        if (!sent || error != httplib::Error::Success) {
            answer.error_kind = ErrorKindOf(error, proxied_, seconds, read_timeout_);
            answer.error_message = ErrorMessageOf(error, client_.get_openssl_verify_result());
            return answer;
        }
        // A plain http request goes to the proxy without a tunnel, so its 407 arrives here looking
        // like an ordinary answer.
        if (proxied_ && in.status == 407) {
            // The proxy's refusal, not the site's answer.
            answer.error_kind = "proxy";
            answer.error_message = "the proxy refused the request: it wants a user and password (HTTP 407)";
            return answer;
        }
        answer.status = in.status;
        for (const auto& [name, value] : in.headers) answer.headers.emplace_back(name, value);
        answer.body = std::move(in.body);
        return answer;
    }

    void Abort() override {
        const SigpipeGuard quiet_pipe;
        // The flag goes first: a Send that has not yet tested it then refuses, and one already
        // past the test is stopped by its watch even if it opens its socket after the stop below.
        // The send mutex is not taken, as that would wait for the very request to be broken.
        aborted_.store(true);
        client_.stop();
    }

    // Closing the connection says goodbye to the site, which may be gone.
    ~HttplibTransport() override {
        const SigpipeGuard quiet_pipe;
        // This does not wait for a Send in flight; the owner must see that Send has returned
        // before destroying the transport.
        client_.stop();
    }

private:
    httplib::Client client_;
    HttpUrl site_;
    ProxyAddress proxy_;
    std::string base_path_;
    int32_t read_timeout_;
    int32_t connect_timeout_;
    int32_t total_timeout_;
    bool proxied_;
    std::atomic<bool> aborted_{false};
    std::mutex send_mutex_;
};

}  // namespace

std::string EnvironmentProxyFor(const std::string& scheme, const std::string& host) {
    if (IsLoopbackHost(host) || NoProxyNames(host)) return {};
    // An https site falls back to the plain HTTP_PROXY setting, but an http site never uses
    // HTTPS_PROXY.
    const char* value = scheme == "https" ? FirstEnvironment({"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"})
                                          : FirstEnvironment({"HTTP_PROXY", "http_proxy"});
    return value != nullptr ? value : "";
}

std::string MultipartBody(const std::vector<HttpFormPart>& parts, const std::string& boundary) {
    std::string body;
    for (const HttpFormPart& part : parts) {
        // Each part opens with "--" and the boundary, and the last line adds "--" after it as
        // well: boundary "X" gives "--X" before each part and "--X--" at the end. An empty list
        // yields just the closing line.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.file_name.empty()) body += "; filename=\"" + part.file_name + "\"";
        body += "\r\n";
        if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
        body += "\r\n" + part.data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

// Returns null, with the reason in *error when error is given, for a bad site or proxy address.
// Nothing is sent here, so an unreachable site shows only at the first Send.
std::unique_ptr<ITransport> MakeHttplibTransport(const HttpTransportConfig& config, std::string* error) {
    const HttpUrl url = ParseHttpUrl(config.base_url);
    if (!url.ok) {
        if (error) *error = "the site URL is not an http:// or https:// URL";
        return nullptr;
    }
    // Left with ok false when no proxy applies, which is how the transport knows to connect
    // directly.
    ProxyAddress proxy;
    // A loopback site is this machine: a proxy could only leak its requests.
    const std::string proxy_text = IsLoopbackHost(url.host) || config.proxy == "direct" ? std::string()
                                   : !config.proxy.empty()                              ? config.proxy
                                                           : EnvironmentProxyFor(url.scheme, url.host);
    if (!proxy_text.empty()) {
        proxy = ParseProxyAddress(proxy_text);
        // A proxy setting that cannot be read fails the whole call rather than quietly going to
        // the site directly.
        if (!proxy.ok) {
            if (error) *error = "the proxy is not an http://host:port URL";
            return nullptr;
        }
    }
    return std::make_unique<HttplibTransport>(config, url, proxy);
}
