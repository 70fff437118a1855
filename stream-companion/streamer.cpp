/*
 * Drives the companion's stream: it attaches to the player's shared memory, keeps an encoder
 * matched to the picture size, and feeds it frames until a stop, the player's exit or a lasting
 * failure. Attach runs first and fills the geometry that Loop then takes over. Inside Loop, frames
 * go from the reader into an encoder picture, while encoded units come back through OnAu and reach
 * the sink directly or by way of the pacer. Steps that may end the run return an AttachResult,
 * where -1 means carry on and 0 or 1 is the exit code. enc_ is shared under enc_mu_, and its users
 * copy the pointer before calling it.
 */
#include "stream-companion/streamer.h"

#include <cmath>
#include <deque>
#include <sstream>
#include <thread>

#include "stream-companion/companion_log.h"
#include "stream-companion/frame_log.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string GeometryText(const ShmGeometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " stride " + std::to_string(g.stride) +
           ", generation " + std::to_string(g.generation);
}

// Hours and minutes use integer division, and the rest keeps its fraction: 850 gives "850ms",
// 90500 gives "1m30.5s" and 3600000 gives "1h0m0s".
std::string DurationText(std::chrono::milliseconds d) {
    const int64_t ms = d.count();
    if (ms < 1000) return std::to_string(ms) + "ms";
    std::string out;
    if (ms >= 3600000) out += std::to_string(ms / 3600000) + "h";
    if (ms >= 60000) out += std::to_string(ms % 3600000 / 60000) + "m";
    const int64_t s = ms % 60000;
    if (s % 1000 == 0) return out + std::to_string(s / 1000) + "s";
    std::ostringstream seconds;
    seconds << static_cast<double>(s) / 1000.0;
    return out + seconds.str() + "s";
}

// A NaN never equals anything, so a rectangle holding one is always logged.
bool SameRect(const float a[4], const float b[4]) {
    for (int i = 0; i < 4; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// A code of -1 means attached and carry on; 0 and 1 both end the run, even when the error text is
// empty.
bool ErrorEnds(const AttachResult& r) { return r.code >= 0; }

}  // namespace

Streamer::Streamer(ShmReader& reader, const CompanionOptions& options)
    : o_(options), reader_(reader), wm_(options.session_name) {
    player_alive_ = [this] { return reader_.IsPlayerAlive(); };
    start_encoder_ = [this](int64_t width, int64_t height, std::function<void(const EncodedAU&)> on_au,
                            std::string& error) {
        EncoderConfig config;
        config.ffmpeg_path = o_.ffmpeg_path;
        config.width = width;
        config.height = height;
        config.fps = 30;
        config.bitrate_kbps = o_.bitrate_kbps;
        config.gop_s = 2;
        config.encoder = o_.encoder;
        return Encoder::Start(std::move(on_au), config, error);
    };
}

// The loop shuts down on every way out; attaching alone leaves the reader to its owner.
Streamer::~Streamer() = default;

// Zero switches idle repeats off, which also avoids a division by zero. An idle_fps of 5 gives 200
// ms.
std::chrono::nanoseconds Streamer::IdleEvery() const {
    if (o_.idle_fps <= 0) return 0ns;
    return std::chrono::nanoseconds(1000000000LL / o_.idle_fps);
}

// Retries with a doubling pause until the reader attaches, the player is gone, a stop arrives or
// the timeout is reached. Only a header still refused at the deadline gives code 1; a player that
// never offers a stream is a normal exit with 0. On success the geometry may have no slots, which
// StartEncoderFor accepts.
AttachResult Streamer::Attach(const std::atomic<bool>& stop, ShmGeometry& geometry) {
    const auto timeout = std::chrono::milliseconds(o_.attach_timeout_ms);
    const auto deadline = Clock::now() + timeout;
    auto pause = attach_first_;
    std::string previous;
    for (int attempt = 1;; ++attempt) {
        if (!player_alive_()) {
            CompanionLog("player pid " + std::to_string(o_.player_pid) + " is not running: exiting");
            return {0, ""};
        }
        const ShmError error = reader_.Attach(geometry);
        if (!error) {
            if (!geometry.HasSlots())
                CompanionLog("attached to the player: idle header, no frame memory until a guest watches, generation " +
                             std::to_string(geometry.generation) + " (attempt " + std::to_string(attempt) + ")");
            else
                CompanionLog("attached to the player: " + GeometryText(geometry) + " (attempt " +
                             std::to_string(attempt) + ")");
            return {-1, ""};
        }
        // An attempt that fails with the same text as the one before is not logged, so a long wait
        // does not fill the log.
        if (error.text != previous) CompanionLog("attach attempt " + std::to_string(attempt) + ": " + error.text);
        previous = error.text;
        // Gives up before a pause that would run past the deadline. With 300 ms left and a pause
        // of 400 ms, it ends now instead of sleeping first.
        if (Clock::now() + pause > deadline) {
            if (error.kind == ShmErrorKind::invalid_header || error.kind == ShmErrorKind::unsupported_pixel_format)
                return {1, "shared memory refused after " + DurationText(timeout) + ": " + error.text};
            CompanionLog("no stream from the player within " + DurationText(timeout) + " (" + error.text +
                         "): exiting");
            return {0, ""};
        }
        // The pause is slept in slices of at most 10 ms so that a stop is noticed quickly even
        // when the pause has grown long.
        for (auto until = Clock::now() + pause; Clock::now() < until;) {
            if (stop) return {0, ""};
            std::this_thread::sleep_for(std::min<Clock::duration>(10ms, until - Clock::now()));
        }
        pause = std::min(pause * 2, attach_max_);
    }
}

// Lets one request through per 250 ms, whatever the reason. The time is recorded before the
// encoder is looked up, so a request made while none is running still uses up the interval.
void Streamer::RequestKeyframe(const std::string& reason) {
    {
        std::lock_guard lock(key_mu_);
        const auto now = now_();
        if (any_key_ && now - last_key_ < 250ms) return;
        any_key_ = true;
        last_key_ = now;
    }
    // The copied pointer keeps the encoder alive if CloseEncoder swaps it out meanwhile, and lets
    // the call run without holding enc_mu_.
    std::shared_ptr<Encoder> enc;
    {
        std::lock_guard lock(enc_mu_);
        enc = enc_;
    }
    if (!enc) return;
    enc->RequestKeyframe();
    ++stats_.keyframes;
    CompanionLog("key frame requested (" + reason + ")");
}

// Takes the encoder out of enc_ under the lock and closes it outside, so other threads see no
// encoder at once and don't wait on the mutex for the length of the close. A null prefix drops the
// close error.
void Streamer::CloseEncoder(std::chrono::milliseconds limit, const char* prefix) {
    std::shared_ptr<Encoder> enc;
    {
        std::lock_guard lock(enc_mu_);
        enc.swap(enc_);
    }
    if (!enc) return;
    const std::string error = enc->Close(limit);
    if (prefix && !error.empty()) CompanionLog(std::string(prefix) + error);
}

// Makes the running encoder fit the geometry and returns an empty string on success. No width
// means an idle header: the encoder is closed, and leaving enc_ empty is the success case that
// sends Loop to wait for a geometry. After a failed start enc_ is empty too, as the previous
// encoder is already closed.
std::string Streamer::StartEncoderFor(const ShmGeometry& g) {
    std::shared_ptr<Encoder> current;
    {
        std::lock_guard lock(enc_mu_);
        current = enc_;
    }
    if (g.width < 1) {
        CloseEncoder(2s, "previous encoder: ");
        return "";
    }
    if (current) {
        // Only the size matters here: a change of stride or generation alone keeps the encoder
        // running. An encoder that has ended must be closed before this call, or a matching size
        // would keep it.
        const bool same = enc_width_ == g.width && enc_height_ == g.height;
        if (same) return "";
        CloseEncoder(2s, "previous encoder: ");
        ++stats_.restarts;
    }
    std::string error;
    std::unique_ptr<Encoder> started = start_encoder_(
        g.width, g.height, [this](const EncodedAU& au) { OnAu(au); }, error);
    if (!started) {
        return "encoder for " + std::to_string(g.width) + "x" + std::to_string(g.height) + ": " + error;
    }
    started->RequestKeyframe();
    enc_width_ = g.width;
    enc_height_ = g.height;
    std::lock_guard lock(enc_mu_);
    enc_ = std::move(started);
    return "";
}

// Tries to pick up the new geometry within the section already open. The pauses run 10, 20, 40,
// 80, 160 and 320 ms and then stay at 500 ms, so 20 failed tries take at least 7.6 seconds before
// it falls back to a full reattach.
AttachResult Streamer::GeometryChanged(const std::atomic<bool>& stop, ShmGeometry& g) {
    auto pause = 10ms;
    for (int tries = 0; tries < 20; ++tries) {
        // Loop's own call is not reached while this retries, so the sign of life is renewed on
        // each try.
        reader_.MarkAlive();
        const ShmError error = reader_.Revalidate(g);
        if (!error) {
            if (!g.HasSlots())
                CompanionLog("geometry changed in place: idle header again, generation " +
                             std::to_string(g.generation));
            else
                CompanionLog("geometry changed in place: " + GeometryText(g));
            const std::string failed = StartEncoderFor(g);
            return failed.empty() ? AttachResult{-1, ""} : AttachResult{1, failed};
        }
        // A closed stream cannot become valid by waiting, so the remaining tries are skipped and
        // the section is opened afresh.
        if (error.kind == ShmErrorKind::stream_closed) break;
        for (auto until = Clock::now() + pause; Clock::now() < until;) {
            if (stop) return {0, ""};
            std::this_thread::sleep_for(std::min<Clock::duration>(5ms, until - Clock::now()));
        }
        pause = std::min<std::chrono::milliseconds>(pause * 2, 500ms);
    }
    return Reattach(stop, g);
}

// Drops the section and runs Attach again with its full timeout. The encoder stays open during the
// wait and is kept if the player returns with the same size.
AttachResult Streamer::Reattach(const std::atomic<bool>& stop, ShmGeometry& g) {
    reader_.Detach();
    AttachResult result = Attach(stop, g);
    if (ErrorEnds(result)) return result;
    const std::string failed = StartEncoderFor(g);
    return failed.empty() ? AttachResult{-1, ""} : AttachResult{1, failed};
}

// Encoder output arrives here. With a pacer the unit is queued and reaches SendAu later through
// the pacer's callback; without one it is sent at once on the calling thread.
void Streamer::OnAu(const EncodedAU& au) {
    if (!sink_) return;
    if (pace_) {
        pace_->Push(au, PaceClock::now());
        return;
    }
    SendAu(au, PaceClock::now());
}

// A failed write is logged and the unit is not retried. The out argument is the release time,
// logged beside the time after the write, so the log shows both pacing and sending delay.
void Streamer::SendAu(const EncodedAU& au, PaceTime out) {
    if (!sink_) return;
    std::string error;
    if (!sink_->WriteAU(au, error)) CompanionLog("sample not sent: " + error);
    if (flog_ && au.unit)
        flog_->Au(*au.unit, PaceTime(std::chrono::milliseconds(au.capture)), au.matched, out, PaceClock::now());
}

// Without a sink the player is told that nobody is watching.
void Streamer::StoreSubscribers() { reader_.SetSubscribers(sink_ ? sink_->Subscribers() : 0); }

std::string Streamer::PaceStats() const {
    if (!pace_) return "";
    return ", paced " + std::to_string(pace_->held.load()) + " (overdue " + std::to_string(pace_->overdue.load()) +
           "), pacing delay " + std::to_string(pace_->delay_ms.load()) + " ms";
}

// The order matters: the reader goes first, so the header shows no subscribers before the encoder
// close, which may take up to 2 seconds. The encoder closes before the pacer and the sink because
// its callback uses both.
void Streamer::Shutdown() {
    reader_.Close();
    CloseEncoder(2s, "encoder close: ");
    if (pace_) pace_->Close();
    if (sink_) sink_->Close();
}

namespace {

// Encoder failures within the last minute; more than three end the companion.
class FailureWindow {
public:
    // The count includes the failure just added. Failures at 0, 20, 40 and 60 seconds give 4,
    // since an entry exactly 60 seconds old still counts; with the last at 61 seconds the first
    // drops out and the result is 3.
    size_t Add(Clock::time_point now) {
        while (!times_.empty() && now - times_.front() > 60s) times_.pop_front();
        times_.push_back(now);
        return times_.size();
    }

private:
    std::deque<Clock::time_point> times_;
};

}  // namespace

int Streamer::Loop(const std::atomic<bool>& stop, ShmGeometry g) {
    // With the capture clock there is no pacer, and units go straight from the encoder callback to
    // the sink.
    if (o_.pace && o_.rtp_clock != "capture" && !pace_)
        pace_ = std::make_unique<Pacer>([this](const EncodedAU& au, PaceTime out) { SendAu(au, out); });
    // Declared before the first encoder start, so a failed start also clears the header and closes
    // the sink.
    struct ShutdownOnExit {
        Streamer* s;
        ~ShutdownOnExit() { s->Shutdown(); }
    } shutdown_on_exit{this};

    if (std::string failed = StartEncoderFor(g); !failed.empty()) {
        CompanionLog(failed);
        return 1;
    }
    current_width_ = g.width;
    current_height_ = g.height;
    StoreSubscribers();
    auto last_tick = Clock::now(), last_alive = Clock::now(), last_stats = Clock::now();
    int64_t last_frame = -1;
    Clock::time_point last_jump{}, last_read{}, busy_since{};
    bool any_jump = false, any_read = false, busy = false;
    float logged_rect[4] = {0, 0, 0, 0};
    FailureWindow failures;
    int invalid_headers = 0;
    const auto idle_every = IdleEvery();

    // A code of 0 or more from an attach-like step ends the loop.
    auto ended = [](const AttachResult& r) {
        if (r.code < 0) return false;
        if (!r.error.empty()) CompanionLog(r.error);
        return true;
    };

    while (true) {
        reader_.MarkAlive();
        // One copy serves the whole pass. Branches that replace the encoder therefore end in
        // continue, so that the next pass picks up the new one.
        std::shared_ptr<Encoder> enc;
        {
            std::lock_guard lock(enc_mu_);
            enc = enc_;
        }
        const auto now = Clock::now();
        if (stop) {
            CompanionLog("stop requested");
            return 0;
        }
        if (now - last_tick >= 1s) {
            last_tick = now;
            StoreSubscribers();
        }
        if (sink_ && sink_->TakeChanged()) {
            StoreSubscribers();
            CompanionLog("subscribers: " + std::to_string(sink_->Subscribers()));
        }
        if (sink_ && sink_->TakeDisconnected()) {
            // Clears the count before the rejoin, which may take a while, so the player does not
            // go on serving guests that can't be reached.
            reader_.SetSubscribers(0);
            CompanionLog("lost the connection to the media room: joining again with a new token");
            sink_->Close();
            std::string error;
            if (!sink_->Connect(stop, error)) {
                CompanionLog(error + ": exiting");
                return 1;
            }
            RequestKeyframe("rejoined");
            StoreSubscribers();
            continue;
        }
        if (enc && enc->Done()) {
            CompanionLog("ffmpeg pid " + std::to_string(enc->Pid()) + " ended unexpectedly: " + enc->Err());
            const size_t recent = failures.Add(now);
            if (recent > 3) {
                CompanionLog("ffmpeg failed " + std::to_string(recent) + " times in a minute: exiting");
                return 1;
            }
            // StartEncoderFor reads only the size, so that is all this geometry carries. The ended
            // encoder has to be closed first, and since no current encoder is then found, the
            // restart is counted here.
            ShmGeometry same;
            same.width = enc_width_;
            same.height = enc_height_;
            CloseEncoder(1s, nullptr);
            if (std::string failed = StartEncoderFor(same); !failed.empty()) {
                CompanionLog(failed + ": exiting");
                return 1;
            }
            ++stats_.restarts;
            continue;
        }
        if (now - last_alive >= 500ms) {
            last_alive = now;
            if (!player_alive_()) {
                CompanionLog("player pid " + std::to_string(o_.player_pid) + " exited: stopping");
                return 0;
            }
        }
        if (now - last_stats >= 5s) {
            last_stats = now;
            CompanionLog("stats: read " + std::to_string(stats_.read.load()) + " (repeated " +
                         std::to_string(stats_.repeated.load()) + "), torn " + std::to_string(stats_.torn.load()) +
                         ", dropped " + std::to_string(stats_.dropped.load()) + ", key frames asked " +
                         std::to_string(stats_.keyframes.load()) + ", encoder restarts " +
                         std::to_string(stats_.restarts.load()) + ", subscribers " +
                         std::to_string(sink_ ? sink_->Subscribers() : 0) + ", clock resyncs " +
                         std::to_string(clock_.resyncs) + PaceStats() + ", encoder " + FfmpegEncoderName(o_.encoder));
        }

        if (!enc) {
            // The wait is kept to 50 ms so that the stop, connection and player checks above still
            // run while the header is idle.
            const ShmError error = reader_.WaitForGeometry(50);
            if (!error || error.kind == ShmErrorKind::no_new_frame) continue;
            if (error.kind == ShmErrorKind::geometry_changed) {
                AttachResult r = GeometryChanged(stop, g);
                if (ended(r)) return r.code;
                current_width_ = g.width;
                current_height_ = g.height;
                continue;
            }
            if (error.kind == ShmErrorKind::stream_closed) {
                CompanionLog("player closed its shared memory: re-attaching");
                AttachResult r = Reattach(stop, g);
                if (ended(r)) return r.code;
                current_width_ = g.width;
                current_height_ = g.height;
                continue;
            }
            CompanionLog("waiting for the geometry: " + error.text);
            return 1;
        }

        std::unique_ptr<Encoder::Picture> buffer = enc->Buffer();
        if (!buffer) {
            // Counts passes that found no free picture, not player frames: one stall adds a count
            // for each retry, about 2 ms apart. busy_since keeps the start of the stall, so the
            // frame log gets it as a single span.
            ++stats_.dropped;
            if (!busy) busy_since = Clock::now();
            busy = true;
            std::this_thread::sleep_for(2ms);
            continue;
        }
        if (busy) {
            if (flog_) flog_->Busy(busy_since, Clock::now());
            busy = false;
        }
        // An idle interval of up to 50 ms shortens the wait so that repeats come on time: 30 per
        // second gives 33 ms. With longer intervals, or none, the wait stays at 50 ms and the
        // elapsed time is checked after each timeout.
        const int wait_ms = (idle_every >= 1ns && idle_every <= 50ms)
                                ? static_cast<int>(std::max<int64_t>(
                                      1, std::chrono::duration_cast<std::chrono::milliseconds>(idle_every).count()))
                                : 50;
        ShmFrameInfo info;
        ShmError error = reader_.WaitForFrame(wait_ms, *buffer, info);
        bool repeat = false;
        if (error.kind == ShmErrorKind::no_new_frame) {
            // A paused player sends nothing new, so a pending key frame would have no picture to
            // be made from; the last frame is read again to supply one. Otherwise a repeat needs a
            // subscriber, an earlier read and a full idle interval since that read.
            if (enc->KeyframePending()) {
                error = reader_.ReadFrame(*buffer, true, info);
            } else if (idle_every > 0ns && sink_ && sink_->Subscribers() > 0 && any_read &&
                       Clock::now() - last_read >= idle_every) {
                error = reader_.ReadFrame(*buffer, true, info);
                if (!error) {
                    ++stats_.repeated;
                    repeat = true;
                }
            }
        }
        if (error) {
            // The picture goes back before the switch because every branch leaves this pass, and
            // some of them close the encoder it came from.
            enc->Release(std::move(buffer));
            switch (error.kind) {
                case ShmErrorKind::no_new_frame: continue;
                case ShmErrorKind::frame_overwritten: ++stats_.torn; continue;
                case ShmErrorKind::invalid_header:
                    // The count is reset only by a successful read, so timeouts in between do not
                    // clear it. The 51st failure ends the loop, after at least a second of 20 ms
                    // pauses.
                    if (++invalid_headers > 50) {
                        CompanionLog("shared memory keeps failing validation: " + error.text);
                        return 1;
                    }
                    std::this_thread::sleep_for(20ms);
                    continue;
                case ShmErrorKind::geometry_changed: {
                    AttachResult r = GeometryChanged(stop, g);
                    if (ended(r)) return r.code;
                    current_width_ = g.width;
                    current_height_ = g.height;
                    continue;
                }
                case ShmErrorKind::stream_closed: {
                    CompanionLog("player closed its shared memory: re-attaching");
                    AttachResult r = Reattach(stop, g);
                    if (ended(r)) return r.code;
                    current_width_ = g.width;
                    current_height_ = g.height;
                    continue;
                }
                default: CompanionLog("frame read: " + error.text); return 1;
            }
        }
        invalid_headers = 0;
        const auto read_time = Clock::now();
        last_read = read_time;
        any_read = true;
        ++stats_.read;
        const auto jump_time = now_();
        // The same index or the next one is normal playback or a repeat. Going from 10 to 13 or
        // back to 4 counts as a jump, for which a new key frame is asked at most once a second, so
        // that scrubbing does not cause a stream of them.
        if (last_frame >= 0 && info.frame_index != last_frame && info.frame_index != last_frame + 1 &&
            (!any_jump || jump_time - last_jump >= 1s)) {
            RequestKeyframe("frame jump");
            last_jump = jump_time;
            any_jump = true;
        }
        last_frame = info.frame_index;
        if (!SameRect(info.picture_rect, logged_rect)) {
            CompanionLog("picture_rect " + RectText(info.picture_rect) + " in " + std::to_string(current_width_) + "x" +
                         std::to_string(current_height_) + " (frame " + std::to_string(info.frame_index) + ")");
            std::copy(info.picture_rect, info.picture_rect + 4, logged_rect);
        }
        if (sink_) sink_->SetPictureRect(info.picture_rect, current_width_, current_height_);
        wm_.Apply(buffer->data(), buffer->size(), current_width_, current_height_);
        PaceTime stamp = read_time;
        bool paced = false;
        // In capture mode the stamp is simply the read time; otherwise clock_ chooses it and
        // reports through paced whether the pacer should be told so.
        if (o_.rtp_clock != "capture") stamp = clock_.Stamp(read_time, repeat, info, paced);
        // The mark and the log entry come before Submit, because the encoded unit may reach OnAu
        // on another thread as soon as the picture is handed over. Submit also takes the buffer,
        // so nothing may use it afterwards.
        if (pace_) pace_->Mark(stamp, paced);
        if (flog_) flog_->Submitted(stamp, read_time, repeat, info);
        enc->Submit(std::move(buffer), PaceMs(stamp));
    }
}
