/*
 * Plays a .wav file into the dictation service as if it were live audio. StartWavInjection starts
 * a thread that reads the file, parses it, mixes it to mono at 16 kHz and pushes it as one chunk.
 * Errors found on that thread land in a shared slot behind a mutex, to be read later through
 * InjectionError. An atomic counter limits how many injections run at once.
 */
#include "dictation/wav_injection.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "foundation/owned_threads.h"
#include "platform/threads.h"

namespace {

// The top byte is widened to unsigned before the shift, since a value of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::mutex& InjectionMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or written only with InjectionMutex held, as the two accessors below do.
std::string& InjectionErrorSlot() {
    static std::string error;
    return error;
}

std::atomic<int>& RunningInjections() {
    static std::atomic<int> running{0};
    return running;
}

// Network and user-space filesystems may block a read for ever.
bool IsRemoteFilesystem(long type) {
    constexpr long kSmb2 = 0xFE534D42, kCifs = 0xFF534D42, kSmb = 0x517B, kFuse = 0x65735546, kNineP = 0x01021997,
                   kAfs = 0x5346414F, kCeph = 0x00C36400;
    return type == NFS_SUPER_MAGIC || type == kSmb || type == kSmb2 || type == kCifs || type == kFuse ||
           type == kNineP || type == kAfs || type == kCeph;
}

}  // namespace

// Interpolates linearly between neighbouring samples. At 44100 Hz the step is 2.75625, so output 1
// mixes about 24% of sample 2 with 76% of sample 3. A rate outside 8000 to 192000 gives an empty
// result.
std::vector<float> ResampleTo16k(const std::vector<float>& samples, int32_t rate) {
    if (rate == 16000) return samples;
    if (rate < 8000 || rate > 192000 || samples.empty()) return {};
    const double step = rate / 16000.0;
    const size_t n = samples.size();
    const auto count = static_cast<size_t>(std::floor(static_cast<double>(n) / step));
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto k = static_cast<size_t>(position);
        const double f = position - static_cast<double>(k);
        // The last output can fall beyond the last sample: 4 samples at 8000 Hz give 8 outputs,
        // and the last sits at 3.5, where k + 1 would be 4. The min repeats sample 3 instead.
        out[i] = static_cast<float>(samples[k] * (1.0 - f) + samples[std::min(k + 1, n - 1)] * f);
    }
    return out;
}

// Walks the chunks up to the sample data, then checks the format and converts. On failure `error`
// is set and `ok` is not.
ParsedWav ParseWav(const uint8_t* bytes, size_t length) {
    ParsedWav wav;
    if (length >= kWavSizeLimit + 1) return wav.error = "the .wav is larger than 64 MiB", wav;
    if (length <= 11 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return wav.error = "not a RIFF/WAVE file", wav;
    if (length < 20) return wav.error = "the .wav has no format chunk", wav;
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t data_length = 0;
    size_t at = 12;
    while (at + 8 <= length) {
        const uint8_t* header = bytes + at;
        // Held in 64 bits so that adding the header and padding to a size near 4 GiB does not wrap
        // around in 32 bits.
        const uint64_t size = Le32(header + 4);
        const size_t left = length - at - 8;
        const bool cut = size > left;
        const uint8_t* body = header + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16 || cut) return wav.error = "the .wav's format chunk is cut", wav;
            tag = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
            // In the extensible format the real tag is in the first two bytes of the subformat
            // field, at offset 24, which needs a chunk of at least 40 bytes.
            if (tag == 0xFFFE) {
                if (size < 40) return wav.error = "the .wav's extensible format is cut", wav;
                tag = Le16(body + 24);
            }
        } else if (std::memcmp(header, "data", 4) == 0) {
            data = body;
            // A data chunk that claims more than the file holds is read as far as it goes, whereas
            // a cut format chunk is an error.
            data_length = cut ? left : size;
            // The walk ends at the data, so a format chunk placed after it is not seen and the
            // file is refused for lacking one.
            break;
        } else if (cut) {
            break;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (tag == 0) return wav.error = "the .wav has no format chunk", wav;
    if (data == nullptr) return wav.error = "the .wav has no data chunk", wav;
    if (!((tag == 1 && bits == 16) || (tag == 3 && bits == 32)))
        return wav.error = "only 16-bit integer or 32-bit float .wav files are read", wav;
    if (channels != 1 && channels != 2) return wav.error = "only mono or stereo .wav files are read", wav;
    if (rate < 8000 || rate > 192000) return wav.error = "the .wav's rate is out of 8 to 192 kHz", wav;
    const size_t bytes_per_sample = bits / 8;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
    const size_t frames = data_length / (bytes_per_sample * channels);
    // Exactly five minutes still passes; at 48000 Hz that is 14400000 frames.
    if (frames > static_cast<size_t>(rate) * 300) return wav.error = "the .wav is longer than 5 minutes", wav;
    std::vector<float> mono(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        double sum = 0;
        for (size_t channel = 0; channel < channels; ++channel) {
            const uint8_t* p = data + (frame * channels + channel) * bytes_per_sample;
            if (tag == 1) {
                sum += static_cast<int16_t>(Le16(p)) * (1.0 / 32768.0);
            } else {
                float value = 0;
                const uint32_t raw = Le32(p);
                std::memcpy(&value, &raw, 4);
                // NaN and infinity become silence. The finite test is needed because clamp does
                // not turn a NaN into a number.
                sum += std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
        }
        mono[frame] = static_cast<float>(sum / channels);
    }
    wav.rate = static_cast<int32_t>(rate);
    wav.channels = channels;
    wav.samples = ResampleTo16k(mono, wav.rate);
    wav.ok = true;
    return wav;
}

// Looks only at the text of the path and returns an empty string when it is acceptable. The
// double-slash test precedes the absolute-path test so that "//host/share" gets the network
// message.
std::string CheckInjectPath(const std::string& path) {
    if (path.empty() || path.size() > 4096) return "\"wav\" must be a path";
    const auto slash = [](char c) { return c == '/' || c == '\\'; };
    if (path.size() >= 2 && slash(path[0]) && slash(path[1]))
        return "\"wav\" must be a file on this computer: a network path is refused";
    if (path[0] != '/') return "\"wav\" must be an absolute path";
    return "";
}

std::string ReadInjectFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Non-blocking so that a FIFO or a device never holds the thread; links refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "the .wav cannot be read";
    struct stat info {};
    struct statfs filesystem {};
    std::string error;
    // The checks use the open descriptor rather than the path, so they concern the very file that
    // is read, even if the name is pointed elsewhere meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) error = "the .wav is not a regular file";
    else if (fstatfs(fd, &filesystem) != 0 || IsRemoteFilesystem(static_cast<long>(filesystem.f_type)))
        error = "\"wav\" must be a file on this computer: a network path is refused";
    else if (static_cast<uint64_t>(info.st_size) > kWavSizeLimit)
        error = "the .wav is larger than 64 MiB";
    if (error.empty()) {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // A read may return less than asked, hence the loop. If the file shrinks after fstat, read
        // returns 0 early and the length test reports failure; bytes appended later are ignored.
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        if (done != bytes.size()) error = "the .wav cannot be read";
    }
    close(fd);
    return error;
}

std::string InjectionError() {
    std::lock_guard lock(InjectionMutex());
    return InjectionErrorSlot();
}

void SetInjectionError(std::string error) {
    std::lock_guard lock(InjectionMutex());
    InjectionErrorSlot() = std::move(error);
}

// An empty return means only that the thread was started; what became of the file is told later by
// InjectionError. Simultaneous injections share that slot, so the last to finish decides its
// content.
std::string StartWavInjection(std::shared_ptr<DictationThread::Service> service, uint64_t source, std::string path) {
    // Counts first and tests afterwards, so two callers cannot both take the last place. fetch_add
    // gives the earlier value, and a refused caller takes its count back.
    if (RunningInjections().fetch_add(1) >= kInjectionLimit) {
        --RunningInjections();
        return "4 injections already run: wait until one ends";
    }
    // Raised before the thread starts, so the count already includes it when this function
    // returns.
    ++DictationThread::DictationThreadCount();
    // The captured shared_ptr keeps the service alive until the thread is done with it.
    StartOwnedThread("qj-dictate-inject", [service = std::move(service), source, path = std::move(path)] {
        std::vector<uint8_t> bytes;
        std::string outcome = ReadInjectFile(path, bytes);
        if (outcome.empty()) {
            ParsedWav wav = ParseWav(bytes.data(), bytes.size());
            outcome = wav.error;
            if (wav.ok) {
                DictationThread::AudioChunk chunk;
                chunk.source = source;
                chunk.first_sample_ns = DictationThread::SteadyNowNs();
                chunk.paced = true;
                chunk.flush = true;
                chunk.samples = std::move(wav.samples);
                service->PushAudio(std::move(chunk));
            }
        }
        // Stored on success as well, which replaces the text of an earlier failure. It precedes
        // the decrements, so the outcome is in place once the counts drop.
        SetInjectionError(outcome);
        --RunningInjections();
        --DictationThread::DictationThreadCount();
    });
    return "";
}
