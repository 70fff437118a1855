/*
 * Plays three camera-raw SDKs from text clips: the text is parsed once at open, the clip classes
 * answer from it, and decoding computes pixels from frame, column and row. R3D GPU jobs and BRAW
 * jobs finish on a CompletionThread, while R3D's DecodeBgr and ARRI decode on the calling thread.
 * A BRAW frame takes two steps: the finished read hands out a job, and that job posts the
 * processing whose result reaches the frame callback. BRAW codecs and ARRI clips refer back to
 * their SDK object, and BRAW clips to their codec, so those must outlive them.
 */
#include "tests/fakes/fake_camera_raw_sdk.h"

#include <fstream>
#include <sstream>

namespace fakesdk {
namespace {

// The parsed clip file. A line "frames=-1" leaves signedFrames at -1 for ARRI, which reports it as
// it is, and frames at 0 for R3D and BRAW, whose counts are unsigned.
struct ClipText {
    bool loaded = false;
    uint64_t width = 0, height = 0, frames = 0;
    float rate = 0.0f;
    int64_t signedFrames = 0;
    bool core = false, mono = false, refuse = false, noMetadata = false;
    std::string camera, curve;
    std::vector<std::pair<std::string, std::string>> metadata;
};

// Takes the lines in any order and skips unknown keys. A file that cannot be opened yields no
// lines and so an unloaded clip. Numbers must parse, as the std conversions throw otherwise.
ClipText ReadClipText(const std::string& path) {
    ClipText clip;
    std::ifstream in(path);
    std::string line;
    bool sawWidth = false;
    while (std::getline(in, line)) {
        // Only the first equals sign splits the line, so "meta.note=a=b" gives the key "note" and
        // the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        // The comma keeps both assignments inside the if branch. A width line alone decides
        // whether the clip counts as loaded.
        if (key == "width") clip.width = std::stoull(value), sawWidth = true;
        else if (key == "height")
            clip.height = std::stoull(value);
        else if (key == "frames")
            clip.signedFrames = std::stoll(value), clip.frames = clip.signedFrames < 0 ? 0 : clip.signedFrames;
        else if (key == "core")
            clip.core = value == "1";
        else if (key == "mono")
            clip.mono = value == "1";
        else if (key == "refuse")
            clip.refuse = value == "1";
        else if (key == "no_metadata")
            clip.noMetadata = value == "1";
        else if (key == "curve")
            clip.curve = value;
        else if (key == "rate")
            clip.rate = std::stof(value);
        else if (key == "camera")
            clip.camera = value;
        else if (key.rfind("meta.", 0) == 0)
            clip.metadata.emplace_back(key.substr(5), value);
    }
    clip.loaded = sawWidth;
    return clip;
}

// Gives the number of times each side is halved: 1920 at shift 2 becomes 480. An unlisted mode
// means full size. DecodeBgr and DebayerOnGpu both use it, so the two paths agree on the picture
// size.
int ShiftOfMode(uint32_t mode) {
    switch (mode) {
        case 0x44485247:
        case 0x44485250: return 1;
        case 0x44515247: return 2;
        case 0x44455247: return 3;
        case 0x44535247: return 4;
        default: return 0;
    }
}

// OpenClip returns this object even for an unreadable file; the failure shows as a LoadStatus of
// 1, not as a null clip.
class FakeR3dClip : public R3dSdkClip {
public:
    explicit FakeR3dClip(ClipText text) : text_(std::move(text)) {}
    int LoadStatus() const override { return text_.loaded ? 0 : 1; }
    uint64_t Width() const override { return text_.width; }
    uint64_t Height() const override { return text_.height; }
    uint64_t VideoFrameCount() const override { return text_.frames; }
    float VideoFrameRate() const override { return text_.rate; }
    std::size_t MetadataCount() const override { return text_.metadata.size(); }
    std::string MetadataKey(std::size_t i) const override { return text_.metadata[i].first; }
    std::string MetadataValue(std::size_t i) const override { return text_.metadata[i].second; }
    // Needs width x height x 3 bytes of the reduced size and otherwise returns 3 with nothing
    // written. A 64x48 clip at shift 1 is 32x24 and takes 2304 bytes.
    int DecodeBgr(uint64_t frame, uint32_t mode, uint8_t* out, std::size_t bytes) override {
        const int shift = ShiftOfMode(mode);
        const uint64_t w = text_.width >> shift, h = text_.height >> shift;
        if (bytes < w * h * 3) return 3;
        for (uint64_t y = 0; y < h; ++y)
            for (uint64_t x = 0; x < w; ++x) {
                // Rows are packed without padding, blue first. Column and row count in the reduced
                // picture, not in the full one.
                uint8_t* p = out + (y * w + x) * 3;
                p[0] = FrameBlue(y), p[1] = FrameGreen(x), p[2] = FrameRed(frame);
            }
        return 0;
    }

private:
    ClipText text_;
};

// The fake "compressed" frame: the frame number in the first 8 bytes.
void WriteCompressed(uint64_t frame, uint8_t* out, std::size_t bytes) {
    // Lowest byte first: frame 300 is stored as 0x2C, 0x01 and six zeros. Bytes after the eighth
    // are left as they were.
    for (std::size_t i = 0; i < 8 && i < bytes; ++i) out[i] = static_cast<uint8_t>(frame >> (8 * i));
}

// Undoes WriteCompressed. It reads eight bytes without a length, so the buffer must hold at least
// that many; GpuBufferSize asks for 64.
uint64_t ReadCompressed(const uint8_t* data) {
    uint64_t frame = 0;
    // The cast comes before the shift because a plain uint8_t would be promoted to int, too narrow
    // for shifts of 32 and more.
    for (std::size_t i = 0; i < 8; ++i) frame |= static_cast<uint64_t>(data[i]) << (8 * i);
    return frame;
}

// Answers queries from the text and passes reads to a function supplied by the codec that opened
// it.
class FakeBrawClip : public BrawSdkClip {
public:
    FakeBrawClip(ClipText text, std::function<void(uint64_t)> submit)
        : text_(std::move(text)), submit_(std::move(submit)) {}
    bool Width(uint32_t& width) const override { return width = static_cast<uint32_t>(text_.width), true; }
    bool Height(uint32_t& height) const override { return height = static_cast<uint32_t>(text_.height), true; }
    bool FrameCount(uint64_t& count) const override { return count = text_.frames, true; }
    // Without a rate line the query writes 0 and reports failure; CameraType does the same with an
    // empty name.
    bool FrameRate(float& rate) const override { return rate = text_.rate, text_.rate > 0.0f; }
    bool CameraType(std::string& type) const override { return type = text_.camera, !text_.camera.empty(); }
    std::vector<std::pair<std::string, std::string>> Metadata() const override { return text_.metadata; }
    bool SubmitRead(uint64_t frame) override { return submit_(frame), true; }

private:
    ClipText text_;
    std::function<void(uint64_t)> submit_;
};

int BrawShift(uint32_t scale) {
    switch (scale) {
        case 0x68616C66: return 1;
        case 0x71727472: return 2;
        case 0x65697468: return 3;
        default: return 0;
    }
}

// Runs both steps of a frame on one thread: SubmitRead posts FinishRead, which gives a ReadJob to
// the read callback, and SubmitProcess posts Complete, which calls the frame callback. The mutex
// guards the two callbacks, which may be set while work is running.
class FakeBrawCodec : public BrawSdkCodec {
public:
    explicit FakeBrawCodec(FakeBrawSdk& sdk) : sdk_(sdk) {}
    // Queued work uses this object through a plain pointer, so it is waited for while all members
    // are still alive.
    ~FakeBrawCodec() override { completions_.Drain(); }
    std::unique_ptr<BrawSdkClip> OpenClip(const std::string& path) override {
        ClipText text = ReadClipText(path);
        if (!text.loaded) return nullptr;
        // Copied out first, because the text is moved into the clip on the next statement.
        const uint64_t width = text.width, height = text.height;
        return std::make_unique<FakeBrawClip>(std::move(text), [this, width, height](uint64_t frame) {
            completions_.Post([this, width, height, frame] { FinishRead(width, height, frame); });
        });
    }
    bool SetReadCallback(std::function<void(bool, std::unique_ptr<BrawReadJob>)> callback) override {
        std::lock_guard lock(mutex_);
        read_callback_ = std::move(callback);
        return true;
    }
    bool SetCallback(std::function<void(const BrawFrameResult&)> callback) override {
        std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
        return true;
    }
    void FlushJobs() override { completions_.Drain(); }

private:
    // A read the fake holds until the back end processes or drops it.
    class ReadJob : public BrawReadJob {
    public:
        ReadJob(FakeBrawCodec& codec, uint64_t width, uint64_t height, uint64_t frame)
            : codec_(codec), width_(width), height_(height), frame_(frame) {}
        // Counts a job whether it was processed or just dropped, so a test can tell that no read
        // is being held.
        ~ReadJob() override { ++codec_.sdk_.releasedReads; }
        bool SubmitProcess(uint32_t scale) override {
            // Refused before the scale is noted, so processScales lists accepted jobs only.
            if (codec_.sdk_.refuseProcessing) return false;
            {
                std::lock_guard lock(codec_.sdk_.processedMutex);
                codec_.sdk_.processScales.push_back(scale);
            }
            // The job may be destroyed before the posted work runs, so the work takes copies and
            // the codec, never the job itself.
            FakeBrawCodec& codec = codec_;
            const uint64_t width = width_, height = height_, frame = frame_;
            codec.completions_.Post(
                [&codec, width, height, frame, scale] { codec.Complete(width, height, frame, scale); });
            return true;
        }

    private:
        FakeBrawCodec& codec_;
        uint64_t width_, height_, frame_;
    };

    // The callback is copied under the lock and called after its release, so it can submit work or
    // set callbacks without blocking on this mutex.
    void FinishRead(uint64_t width, uint64_t height, uint64_t frame) {
        std::function<void(bool, std::unique_ptr<BrawReadJob>)> callback;
        {
            std::lock_guard lock(mutex_);
            callback = read_callback_;
        }
        if (sdk_.beforeReadCompletes) sdk_.beforeReadCompletes();
        // A failed read hands over a job as well, with false beside it. With no callback set, the
        // job is released when this function ends.
        auto job = std::make_unique<ReadJob>(*this, width, height, frame);
        if (callback) callback(!sdk_.failReads, std::move(job));
    }

    void Complete(uint64_t width, uint64_t height, uint64_t frame, uint32_t scale) {
        sdk_.lastCallbackThread = std::this_thread::get_id();
        const int shift = BrawShift(scale);
        const uint64_t w = width >> shift, h = height >> shift;
        std::vector<uint8_t> rgba(w * h * 4);
        for (uint64_t y = 0; y < h; ++y)
            for (uint64_t x = 0; x < w; ++x) {
                uint8_t* p = rgba.data() + (y * w + x) * 4;
                p[0] = FrameRed(frame), p[1] = FrameGreen(x), p[2] = FrameBlue(y), p[3] = 255;
            }
        BrawFrameResult result;
        result.ok = true;
        result.width = static_cast<uint32_t>(w);
        result.height = static_cast<uint32_t>(h);
        // Points into the local vector: the pixels are gone once the callback returns, so it must
        // copy what it keeps.
        result.rgba = rgba.data();
        // Held while the callback runs. SetCallback therefore waits for a running call, and the
        // old callback is not called after it returns; the callback itself must not call
        // SetCallback, which would wait for its own lock.
        std::lock_guard lock(mutex_);
        if (callback_) callback_(result);
    }

    FakeBrawSdk& sdk_;
    std::mutex mutex_;
    std::function<void(const BrawFrameResult&)> callback_;
    std::function<void(bool, std::unique_ptr<BrawReadJob>)> read_callback_;
    // Declared last and so destroyed first: its thread is joined before the mutex and callbacks go
    // away.
    CompletionThread completions_;
};

// Decodes at the size last passed to ScaleTo; width_ and height_ stay 0 until then, which stands
// for the full size.
class FakeArriClip : public ArriSdkClip {
public:
    FakeArriClip(ClipText text, FakeArriSdk& sdk) : text_(std::move(text)), sdk_(sdk) {}
    bool HasPictureTrack() const override { return true; }
    bool HasTrackMetadata() const override { return !text_.noMetadata; }
    int64_t FrameCount() const override { return text_.signedFrames; }
    int64_t FirstFrameNumber() const override { return 100; }
    bool IsArriCore() const override { return text_.core; }
    bool DecoderAcceptsMetadata() override { return !text_.refuse; }
    bool FullSize(uint64_t& width, uint64_t& height) override {
        width = text_.width, height = text_.height;
        return true;
    }
    bool ScaleTo(uint64_t width, uint64_t height) override {
        sdk_.scaledTo = {width, height};
        width_ = width, height_ = height;
        return true;
    }
    bool MakeTransforms(ArriPlatform, bool& monochrome, uint64_t& width, uint64_t& height,
                        std::string& curve) override {
        monochrome = text_.mono;
        width = width_ ? width_ : text_.width;
        height = height_ ? height_ : text_.height;
        curve = text_.curve;
        return true;
    }
    std::vector<uint8_t> DecodeFrame(int64_t frame, int64_t& numerator, int64_t& denominator) override {
        sdk_.decodedFrameNumbers.push_back(frame);
        numerator = 1, denominator = 25;
        const uint64_t w = width_ ? width_ : text_.width, h = height_ ? height_ : text_.height;
        const int channels = text_.mono ? 1 : 3;
        std::vector<uint8_t> samples(w * h * channels * 2);
        // Frame numbers start at 100 here: frame 102 is index 2, whose red is 80.
        const uint64_t index = static_cast<uint64_t>(frame - 100);
        for (uint64_t y = 0; y < h; ++y)
            for (uint64_t x = 0; x < w; ++x) {
                // Each sample is two bytes, low byte first: 80 is stored as 0x7F, 0x50, which
                // reads as 0x507F, and swapped bytes would show. A mono clip keeps only the red
                // value, so its whole picture is one level.
                uint8_t* p = samples.data() + (y * w + x) * channels * 2;
                const uint8_t values[3] = {FrameRed(index), FrameGreen(x), FrameBlue(y)};
                for (int c = 0; c < channels; ++c) p[c * 2] = 0x7F, p[c * 2 + 1] = values[c];
            }
        return samples;
    }

private:
    ClipText text_;
    FakeArriSdk& sdk_;
    uint64_t width_ = 0, height_ = 0;
};

}  // namespace

// Success means an empty message; the folder is recorded either way.
bool FakeArriSdk::Initialize(const std::string& folder, std::string& message) {
    pluginFolder = folder;
    message = initializeMessage;
    return initializeMessage.empty();
}

bool FakeArriSdk::MakeDevice(ArriPlatform platform, uint64_t) { return platform == ArriPlatform::Cpu || openCl; }

std::unique_ptr<ArriSdkClip> FakeArriSdk::OpenClip(const std::string& path, std::string& containerKind) {
    // The text after the last dot must be exactly "ari" or "mxf", in lower case. A path like
    // "shots.v2/clip" yields "v2/clip" and is refused. containerKind is set only when a clip is
    // returned.
    const std::size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (extension != "ari" && extension != "mxf") return nullptr;
    ClipText text = ReadClipText(path);
    if (!text.loaded) return nullptr;
    containerKind = extension;
    return std::make_unique<FakeArriClip>(std::move(text), *this);
}

// Wraps at 256: frame 7 gives 280 - 256 = 24. The values repeat every 32 frames, so frames that
// far apart look alike.
uint8_t FrameRed(uint64_t frame) { return static_cast<uint8_t>((frame * 40) & 255); }

void WriteFakeClip(const std::string& path, uint64_t width, uint64_t height, uint64_t frames, float rate,
                   const std::map<std::string, std::string>& metadata) {
    std::ofstream out(path);
    out << "width=" << width << "\nheight=" << height << "\nframes=" << frames << "\nrate=" << rate << "\n";
    // Every key but camera becomes metadata. Passing "core" here writes "meta.core" and does not
    // switch the core flag on.
    for (const auto& [key, value] : metadata) out << (key == "camera" ? "" : "meta.") << key << "=" << value << "\n";
}

CompletionThread::CompletionThread()
    : thread_([this] {
          std::unique_lock lock(mutex_);
          for (;;) {
              // An empty queue gets past this wait only when stop_ is set, so work posted before
              // destruction still runs.
              changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
              if (queue_.empty()) return;
              std::function<void()> work = std::move(queue_.front());
              queue_.pop_front();
              // Raised before the lock is released, so Drain cannot see an empty queue and miss
              // the work just taken from it.
              ++running_;
              // Work runs unlocked because it may post more work, as a BRAW read callback does
              // through SubmitProcess.
              lock.unlock();
              work();
              lock.lock();
              --running_;
              changed_.notify_all();
          }
      }) {}

CompletionThread::~CompletionThread() {
    {
        // Set under the lock: otherwise the thread could test the flag, miss the notification and
        // then sleep for good.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CompletionThread::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    // Wakes all waiters, since Drain waits on the same condition and a single wake-up could go to
    // it instead of the worker.
    changed_.notify_all();
}

// Also covers work posted by running work, as that is queued while running_ is still 1. It must
// not be called from posted work, which would wait for itself.
void CompletionThread::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

int FakeR3dSdk::InitializeSdk(const std::string& folder, int) {
    initFolder = folder;
    return initStatus;
}

std::unique_ptr<R3dSdkClip> FakeR3dSdk::OpenClip(const std::string& path) {
    return std::make_unique<FakeR3dClip>(ReadClipText(path));
}

// Refuses by device name, with the text stored for it; the folder is recorded even then.
bool FakeR3dSdk::AcceptGpuDevice(const OpenClGpuDevice& device, const std::string& folder, std::string& error) {
    kernelFolder = folder;
    const auto refused = refusedDevices.find(device.deviceName);
    if (refused == refusedDevices.end()) return true;
    error = refused->second;
    return false;
}

std::size_t FakeR3dSdk::GpuBufferSize(R3dSdkClip&, uint64_t, uint32_t mode) {
    return mode == 0x44535247 ? 0 : 64;  // sixteenth cannot go to the GPU here
}

// Returns before the data exists: `out` must stay valid until `done` is called, which happens
// after the write. With loseCompletions on, neither takes place.
int FakeR3dSdk::SubmitGpuDecompress(R3dSdkClip&, uint64_t frame, uint32_t, uint8_t* out, std::size_t bytes,
                                    R3dCompletion done) {
    ++submitted;
    submittedFrames.push_back(frame);
    if (loseCompletions) {
        lost_.push_back(std::move(done));  // held like an SDK that never calls back
        return 0;
    }
    completions_.Post([frame, out, bytes, done = std::move(done)] {
        WriteCompressed(frame, out, bytes);
        done(0);
    });
    return 0;
}

bool FakeR3dSdk::DebayerOnGpu(R3dSdkClip& clip, uint32_t mode, const uint8_t* data, std::size_t,
                              std::vector<uint16_t>& rgb, std::string& step, int& code) {
    if (!failingDebayerStep.empty()) {
        step = failingDebayerStep;
        code = -4;
        return false;
    }
    const int shift = ShiftOfMode(mode);
    // The frame number comes from the data, not from an argument, so a right red value shows that
    // the submitted bytes reached this step.
    const uint64_t w = clip.Width() >> shift, h = clip.Height() >> shift, frame = ReadCompressed(data);
    rgb.assign(w * h * 3, 0);
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x) {
            uint16_t* p = rgb.data() + (y * w + x) * 3;
            // Red comes first here, unlike in DecodeBgr. Frame 2 gives 80 * 256 + 127 = 20607;
            // dropping the low byte or rounding to the nearest 256 both lead back to 80.
            p[0] = static_cast<uint16_t>(FrameRed(frame) << 8 | 0x7F);
            p[1] = static_cast<uint16_t>(FrameGreen(x) << 8 | 0x7F);
            p[2] = static_cast<uint16_t>(FrameBlue(y) << 8 | 0x7F);
        }
    return true;
}

std::unique_ptr<BrawSdkCodec> FakeBrawSdk::CreateCodec() {
    if (refuseCodec) return nullptr;
    return std::make_unique<FakeBrawCodec>(*this);
}

}  // namespace fakesdk
