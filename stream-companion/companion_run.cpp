#include "stream-companion/companion_run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "stream-companion/child_processes.h"
#include "stream-companion/companion_log.h"
#include "stream-companion/encoder_select.h"
#include "stream-companion/frame_log.h"
#include "stream-companion/host_credentials.h"
#include "stream-companion/options.h"
#include "stream-companion/relay_client.h"
#include "stream-companion/shm_reader.h"
#include "stream-companion/transfer_mode.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_stop{false};

void OnStopSignal(int) { g_stop = true; }

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Reads standard input to its end (the player closes its end of the pipe).
void WatchStdinEof() {
    std::thread([] {
        char buffer[4096];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        CompanionLog("standard input closed: stopping");
        g_stop = true;
    }).detach();
}

std::string RectText(const float rect[4]) {
    std::ostringstream out;
    out << "[" << rect[0] << " " << rect[1] << " " << rect[2] << " " << rect[3] << "]";
    return out.str();
}

std::string GeometryLine(const ShmGeometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " stride " + std::to_string(g.stride) +
           ", generation " + std::to_string(g.generation);
}

// Attaches with retries until the deadline: the player may not have made its
// section yet, or may be re-creating it. Returns -1 when attached.
int AttachWithRetries(ShmReader& reader, const CompanionOptions& options, const std::atomic<bool>& stop,
                      ShmGeometry& geometry) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.attach_timeout_ms);
    ShmError last;
    while (!stop) {
        if (!reader.IsPlayerAlive()) {
            CompanionLog("player " + std::to_string(options.player_pid) + " is not running");
            return 0;
        }
        last = reader.Attach(geometry);
        if (!last) return -1;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (stop) return 0;
    CompanionLog("no stream from player " + std::to_string(options.player_pid) + " within the attach time-out (" +
                 last.text + ")");
    return 0;
}

}  // namespace

int RunCheck(ShmReader& reader, const CompanionOptions& options, const std::atomic<bool>& stop) {
    ShmGeometry geometry;
    if (AttachWithRetries(reader, options, stop, geometry) >= 0) return 1;
    reader.SetSubscribers(1);
    std::vector<unsigned char> buffer;
    const auto end = Clock::now() + std::chrono::seconds(5);
    int code = -1;
    while (code < 0 && Clock::now() < end) {
        reader.MarkAlive();
        ShmError error;
        if (!geometry.HasSlots()) {
            error = reader.WaitForGeometry(50);
        } else {
            if (static_cast<int64_t>(buffer.size()) != geometry.FrameSize())
                buffer.assign(static_cast<size_t>(geometry.FrameSize()), 0);
            ShmFrameInfo info;
            error = reader.WaitForFrame(50, buffer, info);
            if (!error) {
                CompanionLog("check: " + GeometryLine(geometry) + ", frame " + std::to_string(info.frame_index) +
                             " (sequence " + std::to_string(info.sequence) + ", paused " +
                             (info.is_paused ? "true" : "false") + ", picture_rect " + RectText(info.picture_rect) +
                             ")");
                code = 0;
                break;
            }
        }
        if (!error || error.kind == ShmErrorKind::no_new_frame || error.kind == ShmErrorKind::frame_overwritten)
            continue;
        if (error.kind != ShmErrorKind::geometry_changed) {
            CompanionLog("check: " + error.text);
            code = 1;
        } else if (ShmError failed = reader.Revalidate(geometry)) {
            CompanionLog("check: " + failed.text);
            code = 1;
        } else if (geometry.HasSlots()) {
            CompanionLog("check: slots allocated: " + std::to_string(geometry.width) + "x" +
                         std::to_string(geometry.height) + " stride " + std::to_string(geometry.stride) +
                         ", generation " + std::to_string(geometry.generation));
        }
    }
    if (code < 0) {
        if (!geometry.HasSlots())
            CompanionLog("check: attached (idle header, generation " + std::to_string(geometry.generation) +
                         "), the player allocated no slot within 5 s");
        else
            CompanionLog("check: " + std::to_string(geometry.width) + "x" + std::to_string(geometry.height) +
                         " attached, no frame published within 5 s");
        code = 0;
    }
    reader.Close();
    return code;
}

int RunCompanion(const std::vector<std::string>& args) {
    CompanionOptions options;
    std::string error;
    switch (ParseCompanionFlags(args, std::cerr, options, error)) {
    case ParseOutcome::help: return 2;
    case ParseOutcome::refused:
        std::cerr << "dovrane-stream: " << error << std::endl;
        return 2;
    case ParseOutcome::ok: break;
    }
    InstallStopSignals();
    if (options.transfer) {
        return RunTransfer(std::make_shared<FdSource>(STDIN_FILENO), std::make_shared<FdSink>(STDOUT_FILENO), g_stop);
    }
    if (options.exit_on_eof) WatchStdinEof();
    ShmReader reader(static_cast<uint32_t>(options.player_pid));
    if (options.check) return RunCheck(reader, options, g_stop);
    HostCredentials credentials;
    if (!LoadCredentials(options.creds_file, credentials, error)) {
        CompanionLog(error);
        return 1;
    }
    RelayClient relay;
    if (!RelayClient::Make(options.relay_url, options.session, credentials, relay, error)) {
        CompanionLog(error);
        return 1;
    }
    CompanionLog("player pid " + std::to_string(options.player_pid) + ", relay " + relay.Base() + ", session " +
                 options.session);
    std::atexit(KillAllChildren);
    const EncoderSelection encoder = SelectEncoder(options.ffmpeg_path, options.encoder, "linux");
    for (const std::string& reason : encoder.passed_over) CompanionLog("encoder passed over: " + reason);
    if (!encoder.error.empty()) {
        CompanionLog(encoder.error);
        return encoder.no_usable ? 3 : 1;
    }
    CompanionLog("encoder: " + FfmpegEncoderName(encoder.chosen) + " (--encoder " + options.encoder + ")");
    std::unique_ptr<FrameLog> frame_log;
    if (!options.frame_log.empty() && !(frame_log = FrameLog::Open(options.frame_log, error))) {
        CompanionLog("frame log: " + error);
        return 1;
    }
    CompanionLog("stream mode is not available in this build");
    return 1;
}
