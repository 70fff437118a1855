// A log report of a 19 MiB log (near the report's 20 MiB budget) through the
// player's upload against curl posting the same file as one multipart form,
// both to one support service on the loopback. The goal is at most 2x curl.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "maintenance/send_log_report.h"
#include "maintenance/send_log_sender.h"
#include "net/httplib_transport.h"

namespace {

constexpr std::size_t kLogBytes = 19u << 20;

// The support route, taking every form whole before it answers.
class SupportService {
public:
    SupportService() {
        server_.set_payload_max_length(64u << 20);
        server_.Post("/api/v1/support/logs", [](const httplib::Request& request, httplib::Response& response) {
            response.status = request.files.count("log") == 1 ? 201 : 400;
            response.set_content(R"({"id":"BENCH"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~SupportService() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/support/logs"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A profile folder holding the log, made once per run.
const std::filesystem::path& Profile() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "dovrane-bench-log-report";
        std::filesystem::create_directories(made);
        std::ofstream log(made / "player_debug.log", std::ios::binary | std::ios::trunc);
        const std::string line = "[Playback] frame 000123 shown after 41.7 ms, cache 812 of 2048 MiB\n";
        for (std::size_t written = 0; written + line.size() <= kLogBytes; written += line.size()) log << line;
        return made;
    }();
    return folder;
}

void BM_PlayerUpload(benchmark::State& state) {
    SupportService service;
    LogReport request;
    request.address = service.Url();
    request.metadata = {"1.0.0", "bench", "linux", "Linux", "en-US", "", SendLogReason::Manual};
    request.files = CollectSendLogFiles(Profile().string());
    const TransportMaker transport = [](const HttpTransportConfig& config, std::string* error) {
        return MakeHttplibTransport(config, error);
    };
    for (auto _ : state) {
        const LogUploadResult result = UploadLogReport(request, transport);
        if (result.state != SendLogState::Sent) state.SkipWithError(("not sent: " + result.error).c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLogBytes));
}

void BM_CurlUpload(benchmark::State& state) {
    SupportService service;
    const std::string command = "curl -s -o /dev/null --fail -F 'log=@" + (Profile() / "player_debug.log").string() +
                                "' '" + service.Url() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLogBytes));
}

BENCHMARK(BM_PlayerUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
