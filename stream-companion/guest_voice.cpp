#include "stream-companion/guest_voice.h"

#include "platform/sigpipe_guard.h"

#include <fcntl.h>
#include <ogg/ogg.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "stream-companion/companion_log.h"
#include "stream-companion/encoder_select.h"

namespace {

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void PutLe16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void PutLe32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Writes all of `size` bytes to a non-blocking pipe, waiting at most 2 s for
// room: a child that stopped reading makes an error, never a hang.
bool WriteAll(int fd, const unsigned char* data, size_t size, std::string& error) {
    const SigpipeGuard guard;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            if (poll(&out, 1, 2000) > 0 && !(out.revents & (POLLERR | POLLNVAL))) continue;
            error = "write: the voice output does not read its input";
            return false;
        }
        error = std::string("write: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool WantGuestVoice(const std::string& kind, int source, const std::string& metadata) {
    if (kind != "audio" || source != 2) return false;
    const nlohmann::json parsed = nlohmann::json::parse(metadata, nullptr, false);
    if (!parsed.is_object()) return true;
    const auto role = parsed.find("role");
    return !(role != parsed.end() && role->is_string() && role->get<std::string>() == "publisher");
}

bool FindFfplay(const std::string& ffplay_path, const std::string& ffmpeg_path, std::string& program,
                std::string& error) {
    struct stat st {};
    if (!ffplay_path.empty()) {
        if (stat(ffplay_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            error = "ffplay not found at the path given: " + ffplay_path;
            return false;
        }
        program = std::filesystem::absolute(ffplay_path).string();
        return true;
    }
    std::string ffmpeg, ignored;
    if (FindFfmpeg(ffmpeg_path, ffmpeg, ignored)) {
        const std::string beside = (std::filesystem::path(ffmpeg).parent_path() / "ffplay").string();
        if (stat(beside.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            program = beside;
            return true;
        }
    }
    if (FindProgramInPath("ffplay", program)) return true;
    error = "ffplay not found next to ffmpeg nor in PATH (give --ffplay-path)";
    return false;
}

int64_t OpusPacketSamples(const std::string& packet) {
    if (packet.empty()) return 0;
    const auto toc = static_cast<unsigned char>(packet[0]);
    const int config = toc >> 3;
    // Frame lengths in 1/400 s (2.5 ms) steps: SILK, hybrid, CELT.
    static const int kSilk[] = {4, 8, 16, 24}, kHybrid[] = {4, 8}, kCelt[] = {1, 2, 4, 8};
    const int steps = config < 12 ? kSilk[config % 4] : config < 16 ? kHybrid[config % 2] : kCelt[config % 4];
    int frames = 1;
    switch (toc & 3) {
        case 0: frames = 1; break;
        case 1:
        case 2: frames = 2; break;
        default:
            if (packet.size() < 2) return 0;
            frames = static_cast<unsigned char>(packet[1]) & 0x3F;
    }
    return static_cast<int64_t>(frames) * steps * 120;  // 48000 / 400 samples per step
}

bool RtpPayload(const std::string& rtp, std::string& payload) {
    const auto byte = [&rtp](size_t i) { return static_cast<unsigned char>(rtp[i]); };
    if (rtp.size() < 12 || (byte(0) >> 6) != 2) return false;
    size_t start = 12 + 4 * static_cast<size_t>(byte(0) & 0x0F);
    if (byte(0) & 0x10) {  // header extension: 4 bytes, then its length in 32-bit words
        if (rtp.size() < start + 4) return false;
        start += 4 + 4 * ((static_cast<size_t>(byte(start + 2)) << 8) | byte(start + 3));
    }
    size_t end = rtp.size();
    if (byte(0) & 0x20) {  // padding: its length is the last byte
        const size_t padding = byte(rtp.size() - 1);
        if (padding == 0 || padding > end) return false;
        end -= padding;
    }
    if (start > end) return false;
    payload = rtp.substr(start, end - start);
    return true;
}

// ---- Ogg Opus writer ----

struct OggOpusWriter::State {
    ogg_stream_state stream{};
    int64_t packet_number = 0;
    int64_t granule = 0;
};

OggOpusWriter::OggOpusWriter(int fd, int channels) : state_(std::make_unique<State>()), fd_(fd), channels_(channels) {
    ogg_stream_init(&state_->stream, static_cast<int>(std::random_device{}() & 0x7FFFFFFF));
}

OggOpusWriter::~OggOpusWriter() { ogg_stream_clear(&state_->stream); }

bool OggOpusWriter::FlushPages(std::string& error) {
    ogg_page page;
    while (ogg_stream_flush(&state_->stream, &page) != 0) {
        if (!WriteAll(fd_, page.header, static_cast<size_t>(page.header_len), error) ||
            !WriteAll(fd_, page.body, static_cast<size_t>(page.body_len), error))
            return false;
    }
    return true;
}

bool OggOpusWriter::WriteHeaders(std::string& error) {
    std::string head = "OpusHead";
    head += static_cast<char>(1);          // version
    head += static_cast<char>(channels_);  // output channels
    PutLe16(head, 312);                    // pre-skip: the encoder's usual look-ahead
    PutLe32(head, 48000);                  // input sample rate
    PutLe16(head, 0);                      // output gain
    head += static_cast<char>(0);          // mapping family: mono or stereo
    std::string tags = "OpusTags";
    const std::string vendor = "dovrane-stream";
    PutLe32(tags, static_cast<uint32_t>(vendor.size()));
    tags += vendor;
    PutLe32(tags, 0);  // no comments
    for (std::string* header : {&head, &tags}) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(header->data());
        packet.bytes = static_cast<long>(header->size());
        packet.b_o_s = state_->packet_number == 0;
        packet.granulepos = 0;
        packet.packetno = state_->packet_number++;
        ogg_stream_packetin(&state_->stream, &packet);
        // Each header on a page of its own, as the format requires.
        if (!FlushPages(error)) return false;
    }
    return true;
}

bool OggOpusWriter::WritePacket(const std::string& opus, std::string& error) {
    state_->granule += OpusPacketSamples(opus);
    std::string bytes = opus;
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
    packet.bytes = static_cast<long>(bytes.size());
    packet.granulepos = state_->granule;
    packet.packetno = state_->packet_number++;
    ogg_stream_packetin(&state_->stream, &packet);
    return FlushPages(error);  // one page per packet: the player hears it at once
}

// ---- Pipe sink ----

std::unique_ptr<PipeSink> PipeSink::Start(const std::vector<std::string>& argv, std::string& error) {
    Child child;
    std::string why;
    if (!StartChild(argv, ChildEnvironment(), {true, false, false}, child, why)) {
        error = "start " + BaseName(argv.empty() ? std::string() : argv[0]) + ": " + why;
        return nullptr;
    }
    std::unique_ptr<PipeSink> sink(new PipeSink());
    sink->pid_ = child.pid;
    sink->stdin_fd_ = child.stdin_fd;
    fcntl(sink->stdin_fd_, F_SETFL, fcntl(sink->stdin_fd_, F_GETFL) | O_NONBLOCK);
    sink->waiter_ = WorkerPool::StartLoops({.thread_name = "qj-voice-wait"},
                                           [sink = sink.get(), pid = child.pid](const std::atomic<bool>&, size_t) {
                                               Child reaped;
                                               reaped.pid = pid;
                                               WaitChild(reaped);
                                               std::lock_guard lock(sink->mu_);
                                               sink->done_ = true;
                                               sink->cv_.notify_all();
                                           });
    if (!sink->waiter_) {
        kill(-child.pid, SIGKILL);
        WaitChild(child);
        error = "start " + BaseName(argv[0]) + ": no thread could start to wait for it";
        return nullptr;
    }
    sink->ogg_ = std::make_unique<OggOpusWriter>(sink->stdin_fd_, 2);
    if (!sink->ogg_->WriteHeaders(why)) {
        sink->Kill();
        error = "ogg header: " + why;
        return nullptr;
    }
    return sink;
}

PipeSink::~PipeSink() {
    std::string ignored;
    Close(ignored);
    JoinAndRelease(waiter_);
}

bool PipeSink::WriteOpus(const std::string& packet, std::string& error) {
    std::lock_guard lock(write_mu_);
    if (closed_) {
        error = "write: the voice output is closed";
        return false;
    }
    return ogg_->WritePacket(packet, error);
}

bool PipeSink::Close(std::string& error) {
    {
        std::lock_guard lock(write_mu_);
        if (closed_) return true;
        closed_ = true;
        close(stdin_fd_);  // the child sees the end of its input and ends
        stdin_fd_ = -1;
    }
    if (WaitDone(close_limit)) return true;
    Kill();
    error = "voice output did not stop within " + std::to_string(close_limit.count() / 1000) + " s: killed";
    return false;
}

void PipeSink::Kill() {
    {
        std::lock_guard lock(write_mu_);
        closed_ = true;
        if (stdin_fd_ >= 0) close(stdin_fd_);
        stdin_fd_ = -1;
    }
    {
        // Reaped children are never signalled: their number may be reused.
        std::lock_guard lock(mu_);
        if (!done_) kill(-pid_, SIGKILL);
    }
    WaitDone(std::chrono::hours(1));
}

bool PipeSink::WaitDone(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, limit, [this] { return done_; });
}

// ---- Sink factories ----

std::string VoiceFileName(int number, const std::string& track) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "voice-%02d-", number);
    std::string name = prefix;
    for (const char c : track) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_';
    return name + ".wav";
}

std::vector<std::string> WavRecorderArgs(const std::string& wav_path) {
    return {"-hide_banner", "-loglevel", "error", "-f",        "ogg", "-i",    "pipe:0", "-ac", "1",
            "-ar",          "48000",     "-c:a",  "pcm_s16le", "-y",  wav_path};
}

std::vector<std::string> VoicePlayerArgs() {
    return {"-hide_banner", "-loglevel", "error",      "-nodisp", "-autoexit",        "-fflags", "nobuffer",
            "-flags",       "low_delay", "-probesize", "32",      "-analyzeduration", "0",       "-f",
            "ogg",          "-i",        "pipe:0"};
}

bool MakeVoiceSinkFactory(const VoiceOut& out, const std::string& ffmpeg_path, const std::string& ffplay_path,
                          VoiceSinkFactory& factory, std::string& error) {
    factory = nullptr;
    if (out.mode == "off") return true;
    if (out.mode == "wav") {
        std::string ffmpeg;
        if (!FindFfmpeg(ffmpeg_path, ffmpeg, error)) return false;
        std::error_code failed;
        std::filesystem::create_directories(out.dir, failed);
        if (failed || chmod(out.dir.c_str(), 0700) != 0) {
            error = "mkdir " + out.dir + ": " + (failed ? failed.message() : std::strerror(errno));
            return false;
        }
        auto counter = std::make_shared<std::atomic<int>>(0);
        factory = [ffmpeg, dir = out.dir, counter](const std::string& track,
                                                   std::string& why) -> std::unique_ptr<VoiceSink> {
            std::vector<std::string> argv{ffmpeg};
            const std::string path = (std::filesystem::path(dir) / VoiceFileName(++*counter, track)).string();
            for (std::string& arg : WavRecorderArgs(path)) argv.push_back(std::move(arg));
            return PipeSink::Start(argv, why);
        };
        return true;
    }
    std::string ffplay;
    if (!FindFfplay(ffplay_path, ffmpeg_path, ffplay, error)) return false;
    factory = [ffplay](const std::string&, std::string& why) -> std::unique_ptr<VoiceSink> {
        std::vector<std::string> argv{ffplay};
        for (std::string& arg : VoicePlayerArgs()) argv.push_back(std::move(arg));
        return PipeSink::Start(argv, why);
    };
    return true;
}

// ---- Guest voices ----

void GuestVoice::Play(const std::string& track, const std::string& who, const ReadPacket& read) {
    std::shared_ptr<VoiceSink> sink;
    {
        std::unique_lock lock(mu_);
        if (active_.count(track) != 0) return;  // a second subscription of the same track
        if (active_.size() >= kMostGuestVoices) {
            // One line per crowd: a room full of guests must not flood the log.
            const bool first = !refusal_logged_;
            refusal_logged_ = true;
            lock.unlock();
            if (first)
                CompanionLog("guest voice " + who + " not played: " + std::to_string(kMostGuestVoices) +
                             " voices play already (further refusals are not logged)");
            return;
        }
        std::string error;
        std::unique_ptr<VoiceSink> made = factory_ ? factory_(track, error) : nullptr;
        if (!made) {
            lock.unlock();
            CompanionLog("guest voice " + who + " not played: " + (error.empty() ? "no voice output" : error));
            return;
        }
        sink = std::move(made);
        active_[track] = sink;
    }
    ++tracks;
    CompanionLog("playing the voice of " + who + " locally (track " + track + ")");
    std::string packet, error;
    int failures = 0;
    while (read(packet)) {
        if (sink->WriteOpus(packet, error)) {
            ++packets;
            failures = 0;
        } else if (++failures == 51) {
            CompanionLog("guest voice " + who + ": output refuses packets: " + error);
            break;
        }
    }
    {
        std::lock_guard lock(mu_);
        const auto it = active_.find(track);
        if (it != active_.end() && it->second == sink) active_.erase(it);
        if (active_.size() < kMostGuestVoices) refusal_logged_ = false;
    }
    if (!sink->Close(error)) CompanionLog("guest voice " + who + ": " + error);
    CompanionLog("voice of " + who + " ended (track " + track + ")");
}

size_t GuestVoice::Active() const {
    std::lock_guard lock(mu_);
    return active_.size();
}

void GuestVoice::CloseAll() {
    std::map<std::string, std::shared_ptr<VoiceSink>> sinks;
    {
        std::lock_guard lock(mu_);
        sinks.swap(active_);
        refusal_logged_ = false;
    }
    for (auto& [track, sink] : sinks) {
        std::string error;
        if (!sink->Close(error)) CompanionLog("guest voice " + track + ": " + error);
    }
}

// ---- Host microphone ----

std::chrono::milliseconds MicPacketClock::Next(int64_t granule) {
    std::chrono::milliseconds duration{20};
    if (!first_ && granule > previous_) {
        const int64_t ms = (granule - previous_) * 1000 / 48000;
        if (ms > 0 && ms <= 120) duration = std::chrono::milliseconds(ms);
    }
    first_ = false;
    previous_ = granule;
    return duration;
}

std::vector<std::string> HostMicArgs(const std::string& format, const std::string& input) {
    std::vector<std::string> args{"-hide_banner", "-nostdin", "-loglevel", "error"};
    if (format == "lavfi") args.push_back("-re");  // a synthetic source, read at its own pace
    for (const char* arg :
         {"-f",    format.c_str(),   "-i",      input.c_str(),    "-vn", "-ac",          "1",    "-ar",
          "48000", "-c:a",           "libopus", "-b:a",           "32k", "-application", "voip", "-frame_duration",
          "20",    "-page_duration", "20000",   "-flush_packets", "1",   "-f",           "ogg",  "pipe:1"})
        args.emplace_back(arg);
    return args;
}

std::unique_ptr<HostMic> HostMic::Start(const std::string& ffmpeg_path, const std::string& format,
                                        const std::string& input, WriteVoice write, std::string& error) {
    std::string ffmpeg;
    if (!FindFfmpeg(ffmpeg_path, ffmpeg, error)) return nullptr;
    std::vector<std::string> argv{ffmpeg};
    for (std::string& arg : HostMicArgs(format, input)) argv.push_back(std::move(arg));
    std::unique_ptr<HostMic> mic(new HostMic());
    std::string why;
    if (!StartChild(argv, ChildEnvironment(), {false, true, false}, mic->child_, why)) {
        error = "start ffmpeg (host microphone): " + why;
        return nullptr;
    }
    mic->reader_ = WorkerPool::StartLoops(
        {.thread_name = "qj-host-mic"},
        [mic = mic.get(), write = std::move(write)](const std::atomic<bool>&, size_t) { mic->Read(write); });
    if (!mic->reader_) {
        kill(-mic->child_.pid, SIGKILL);
        WaitChild(mic->child_);
        error = "start ffmpeg (host microphone): no thread could start to read it";
        return nullptr;
    }
    CompanionLog("host microphone: ffmpeg pid " + std::to_string(mic->child_.pid) + ", Opus 20 ms mono");
    return mic;
}

HostMic::~HostMic() {
    Close();
    JoinAndRelease(reader_);
}

void HostMic::Read(WriteVoice write) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    MicPacketClock clock;
    std::string error;
    bool any_page = false;
    for (bool reading = true; reading;) {
        char* buffer = ogg_sync_buffer(&sync, 4096);
        const ssize_t n = read(child_.stdout_fd, buffer, 4096);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) {
            if (!any_page) error = "ogg: the stream ended before its first page";
            break;  // the end of the stream, also within a page, is a normal end
        }
        ogg_sync_wrote(&sync, n);
        ogg_page page;
        for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;) {
            if (got < 0) {
                error = "ogg: bad page checksum or lost capture pattern";
                reading = false;
                break;
            }
            any_page = true;
            const std::string body(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
            if (body.empty() || StartsWith(body, "OpusHead") || StartsWith(body, "OpusTags")) continue;
            const std::chrono::milliseconds duration = clock.Next(ogg_page_granulepos(&page));
            ++packets;
            if (write) write(body, duration);
        }
    }
    ogg_sync_clear(&sync);
    {
        std::lock_guard lock(mu_);
        if (!error.empty()) err_ = "host microphone: " + error;
        reaping_ = true;
    }
    // Not reaped yet, so the group is still ours to end.
    kill(-child_.pid, SIGKILL);
    WaitChild(child_);
    std::lock_guard lock(mu_);
    done_ = true;
    cv_.notify_all();
}

bool HostMic::WaitDone(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, limit, [this] { return done_; });
}

std::string HostMic::Err() {
    std::lock_guard lock(mu_);
    return err_;
}

void HostMic::Close() {
    if (!reader_) return;  // never started
    {
        std::lock_guard lock(mu_);
        if (!reaping_) kill(-child_.pid, SIGKILL);
    }
    WaitDone(std::chrono::hours(1));
}
