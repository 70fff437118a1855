/*
 * Turns the command line into one of three runs: a transfer between standard input and output, a
 * one-frame check of the player's shared memory, or the full stream. The full run goes through
 * credentials, relay client, encoder choice, attach, room connection and optional microphone in
 * that order, and a required step that fails returns its exit code early. Streamer::Loop then does
 * the work with the publisher as its sink. g_stop is raised by signals and by the end of standard
 * input, and is passed to the long calls. The locals of RunCompanion depend on being destroyed in
 * reverse order of declaration.
 */
#include "stream-companion/companion_run.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

#include <gst/gst.h>
#include <httplib.h>
#include <openssl/crypto.h>

#include "foundation/build_version.h"
#include "foundation/command_line_help.h"

#include "platform/companion_children.h"
#include "platform/worker_pool.h"
#include "stream-companion/companion_log.h"
#include "stream-companion/encoder_select.h"
#include "stream-companion/frame_log.h"
#include "stream-companion/guest_voice.h"
#include "stream-companion/host_credentials.h"
#include "stream-companion/options.h"
#include "stream-companion/relay_client.h"
#include "stream-companion/room_publisher.h"
#include "stream-companion/shm_reader.h"
#include "stream-companion/streamer.h"
#include "stream-companion/transfer_mode.h"
#include "stream-companion/unwaited_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_stop{false};

std::string CompanionVersionText() {
    return std::string("dovrane-stream ") + kBuildVersion + "\n" + gst_version_string() + "\n" +
           OpenSSL_version(OPENSSL_VERSION) + "\ncpp-httplib " + CPPHTTPLIB_VERSION + "\n";
}

void OnStopSignal(int) { g_stop = true; }

void InstallStopSignals() {
    struct sigaction action {};
    // sa_flags stays zero, so without SA_RESTART a blocking read can come back with EINTR instead
    // of going on after the signal.
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Reads standard input to its end (the player closes its end of the pipe).
void WatchStdinEof(UnwaitedLoop& watch) {
    // read blocks until the player writes or closes, hence a thread of its own. The bytes are
    // thrown away; a result of zero or below ends the loop and raises g_stop.
    const bool started = watch.Start("qj-stdin-watch", [] {
        char buffer[4096];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
        CompanionLog("standard input closed: stopping");
        g_stop = true;
    });
    // A failed start is only logged: the run goes on and can still be stopped by SIGINT or
    // SIGTERM.
    if (!started) CompanionLog("no thread could start to watch standard input: the player's exit is not seen");
}

std::string GeometryLine(const ShmGeometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " stride " + std::to_string(g.stride) +
           ", generation " + std::to_string(g.generation);
}

}  // namespace

// Attaches, then polls for up to five seconds for one frame. A frame gives 0, and so does a player
// that allocates no slot or publishes nothing in that time, because the attach itself worked. A
// failed attach or another shared-memory error gives 1.
int RunCheck(ShmReader& reader, const CompanionOptions& options, const std::atomic<bool>& stop) {
    ShmGeometry geometry;
    {
        // This streamer serves only for Attach and is gone at the end of the block; the reader is
        // used directly afterwards. A code below zero means go on, zero or more means the attach
        // ended the run.
        Streamer attacher(reader, options);
        const AttachResult attached = attacher.Attach(stop, geometry);
        if (attached.code >= 0) {
            if (!attached.error.empty()) CompanionLog(attached.error);
            return 1;
        }
    }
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
            // A new geometry can change the frame size, so the buffer is fitted before the wait;
            // at an unchanged size it is reused.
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
        // No new frame yet, or one overwritten while being read, is normal with a live player, so
        // the loop simply tries again until the time is up.
        if (!error || error.kind == ShmErrorKind::no_new_frame || error.kind == ShmErrorKind::frame_overwritten)
            continue;
        // A changed geometry is no failure either: Revalidate gets geometry to bring it up to
        // date, and the next pass chooses its wait by HasSlots. An error from Revalidate itself
        // ends the check with 1.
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
    // code is still below zero only if the time ran out with neither a frame nor a fatal error.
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
    switch (ParseCompanionFlags(args, std::cout, options, error)) {
        case ParseOutcome::help: return 0;
        case ParseOutcome::version: std::cout << CompanionVersionText(); return 0;
        case ParseOutcome::refused: std::cerr << RefusalLine("dovrane-stream", error) << std::endl; return 2;
        case ParseOutcome::ok: break;
    }
    InstallStopSignals();
    // Transfer mode takes its data from standard input, so it has to branch off before
    // WatchStdinEof, which would swallow that input.
    if (options.transfer) {
        return RunTransfer(std::make_shared<FdSource>(STDIN_FILENO), std::make_shared<FdSink>(STDOUT_FILENO), g_stop);
    }
    UnwaitedLoop stdin_watch;
    if (options.exit_on_eof) WatchStdinEof(stdin_watch);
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
    // Both calls go before SelectEncoder, which already starts ffmpeg processes. A subreaper
    // inherits orphaned descendants, and the exit handler covers each normal exit from here on,
    // including the early returns below.
    BecomeChildSubreaper();
    std::atexit(KillAllChildren);
    const EncoderSelection encoder = SelectEncoder(options.ffmpeg_path, options.encoder, "linux");
    for (const std::string& reason : encoder.passed_over) CompanionLog("encoder passed over: " + reason);
    if (!encoder.error.empty()) {
        CompanionLog(encoder.error);
        // 3 is kept for the case where the candidates were tried and none worked; a missing ffmpeg
        // or a failed listing gives 1.
        return encoder.no_usable ? 3 : 1;
    }
    CompanionLog("encoder: " + FfmpegEncoderName(encoder.chosen) + " (--encoder " + options.encoder + ")");
    std::unique_ptr<FrameLog> frame_log;
    // Open is called only when a path was given, so without one frame_log stays null and that is
    // no error.
    if (!options.frame_log.empty() && !(frame_log = FrameLog::Open(options.frame_log, error))) {
        CompanionLog("frame log: " + error);
        return 1;
    }
    // Until here the option holds what the user asked for, such as auto, which the log line above
    // prints. From here on it holds the chosen short name, such as vaapi, and Streamer is built
    // with that.
    options.encoder = encoder.chosen;
    Streamer streamer(reader, options);
    streamer.SetFrameLog(frame_log.get());
    ShmGeometry geometry;
    const AttachResult attached = streamer.Attach(g_stop, geometry);
    // The same convention as in RunCheck, but here the code is the exit code itself; an empty
    // error leaves nothing to log.
    if (attached.code >= 0) {
        if (!attached.error.empty()) CompanionLog(attached.error);
        return attached.code;
    }
    // Closes the section on each return from here on. Locals are destroyed in reverse order, so
    // this runs after the microphone and publisher are gone and before streamer and reader are.
    struct CloseOnReturn {
        ShmReader& reader;
        ~CloseOnReturn() { reader.Close(); }
    } close_section{reader};
    RoomPublisher::SetLibraryLogging(options.verbose);
    std::unique_ptr<GuestVoice> guest_voice;  // outlives the publisher that plays into it
    // The callbacks hold references to relay and streamer, so both must be declared before
    // publisher and outlive it. An idle player has no size yet, and then 1920x1080 is passed; the
    // width alone decides this for both numbers.
    RoomPublisher publisher(
        [&relay](const std::atomic<bool>& stop, StreamToken& token, std::string& why) {
            RelayCallError failure;
            if (relay.PublisherTokenRetry(5, 500, stop, token, failure)) return true;
            why = failure.text;
            return false;
        },
        geometry.width > 0 ? geometry.width : 1920, geometry.width > 0 ? geometry.height : 1080,
        [&streamer](const std::string& reason) { streamer.RequestKeyframe(reason); });
    // Guests' voices and the host's microphone are optional: without them the picture still goes out.
    VoiceSinkFactory voice_factory;
    // False is an error that is logged and passed over; true with an empty factory leaves
    // guest_voice null without a message. In both cases SetGuestVoice gets null.
    if (!MakeVoiceSinkFactory(options.guest_voice, options.ffmpeg_path, options.ffplay_path, voice_factory, error))
        CompanionLog("guests' voice not played: " + error);
    else if (voice_factory)
        guest_voice = std::make_unique<GuestVoice>(std::move(voice_factory));
    publisher.SetGuestVoice(guest_voice.get());
    // Follows the option, not a running capture: the microphone starts only after Connect, so its
    // packets go to a connected publisher.
    publisher.SetHostMic(!options.host_mic_format.empty());
    if (!publisher.Connect(g_stop, error)) {
        CompanionLog(error);
        return 1;
    }
    std::unique_ptr<HostMic> host_mic;
    std::unique_ptr<WorkerPool> mic_watch;
    if (!options.host_mic_format.empty()) {
        host_mic = HostMic::Start(
            options.ffmpeg_path, options.host_mic_format, options.host_mic_input,
            [&publisher](const std::string& opus, std::chrono::milliseconds duration) {
                publisher.WriteVoice(opus, duration);
            },
            error);
        if (!host_mic) CompanionLog("host voice not published: " + error);
        else
            mic_watch = WorkerPool::StartLoops({.thread_name = "qj-mic-watch"}, [mic = host_mic.get()](
                                                                                    const std::atomic<bool>&, size_t) {
                // The loop ignores its stop flag and leaves only when WaitDone returns true. That
                // is why CloseMicOnReturn closes the microphone before it joins this thread.
                while (!mic->WaitDone(std::chrono::seconds(1))) {}
                if (!mic->Err().empty()) CompanionLog(mic->Err());
                CompanionLog("host microphone capture ended after " + std::to_string(mic->packets.load()) + " packets");
            });
    }
    // The capture callback writes into publisher, so capture has to end before publisher is
    // destroyed; declared later, this guard runs first. mic is null when no microphone was asked
    // for or its start failed.
    struct CloseMicOnReturn {
        std::unique_ptr<HostMic>& mic;
        std::unique_ptr<WorkerPool>& watch;
        ~CloseMicOnReturn() {
            if (mic) mic->Close();
            JoinAndRelease(watch);
        }
    } close_mic{host_mic, mic_watch};
    streamer.SetSink(&publisher);
    const int code = streamer.Loop(g_stop, geometry);
    streamer.SetSink(nullptr);  // the loop closed it; it goes before the streamer
    if (frame_log) frame_log->Close();
    return code;
}
