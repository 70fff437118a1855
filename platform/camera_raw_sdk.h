#pragma once
// Our own narrow view of the three closed camera-raw SDKs (RED R3D, Blackmagic
// RAW, ARRI): only the operations the player calls. An adapter library built
// against a vendor SDK implements these; tests use fakes. No vendor type
// crosses this line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// ---- RED R3D ----------------------------------------------------------------

// One OpenCL GPU device as the set-up sees it. The handles are the loader's
// cl_platform_id and cl_device_id, for the adapter to make its context on.
struct OpenClGpuDevice {
    std::string platformName;
    std::string deviceName;
    std::string vendor;
    uint32_t vendorId = 0;
    bool integrated = false;
    uint32_t computeUnits = 0;
    uint64_t globalMemoryBytes = 0;
    uintptr_t platformHandle = 0;
    uintptr_t deviceHandle = 0;
};

class R3dSdkClip {
public:
    virtual ~R3dSdkClip() = default;
    virtual int LoadStatus() const = 0;  // 0: loaded
    virtual uint64_t Width() const = 0;
    virtual uint64_t Height() const = 0;
    virtual uint64_t VideoFrameCount() const = 0;
    virtual float VideoFrameRate() const = 0;
    virtual std::size_t MetadataCount() const = 0;
    virtual std::string MetadataKey(std::size_t index) const = 0;
    virtual std::string MetadataValue(std::size_t index) const = 0;
    // Synchronous decode of `frame` into 8-bit BGR rows at `mode`; 0 is success.
    virtual int DecodeBgr(uint64_t frame, uint32_t mode, uint8_t* out, std::size_t bytes) = 0;
};

// The completion routine of an asynchronous decompression; the SDK calls it
// on its own thread with the job's status (0 is success).
using R3dCompletion = std::function<void(int status)>;

class R3dSdk {
public:
    virtual ~R3dSdk() = default;
    // Starts the SDK with its library folder and options; 0 is success.
    virtual int InitializeSdk(const std::string& folder, int options) = 0;
    virtual std::unique_ptr<R3dSdkClip> OpenClip(const std::string& path) = 0;
    // Makes a context, a queue and the debayer object on `device` (one the
    // player listed through the OpenCL loader); false with `error` when any of
    // them is refused. `kernelFolder` is where compiled kernels may be kept.
    virtual bool AcceptGpuDevice(const OpenClGpuDevice& device, const std::string& kernelFolder,
                                 std::string& error) = 0;
    // Bytes a GPU decompression of `frame` needs; 0 when the mode cannot be.
    virtual std::size_t GpuBufferSize(R3dSdkClip& clip, uint64_t frame, uint32_t mode) = 0;
    // Submits the decompression into `out`; 0 when submitted. `done` runs once.
    virtual int SubmitGpuDecompress(R3dSdkClip& clip, uint64_t frame, uint32_t mode, uint8_t* out, std::size_t bytes,
                                    R3dCompletion done) = 0;
    // Debayers decompressed data on the accepted device into 16-bit RGB
    // samples. False names the failed step and its code.
    virtual bool DebayerOnGpu(R3dSdkClip& clip, uint32_t mode, const uint8_t* data, std::size_t bytes,
                              std::vector<uint16_t>& rgb, std::string& step, int& code) = 0;
};

// ---- Blackmagic RAW -------------------------------------------------------------

// What the SDK tells the callback on its threads.
struct BrawFrameResult {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* rgba = nullptr;  // width x height x 4 bytes, valid during the call
};

// A read the SDK finished: the frame's data is in memory, not yet decoded.
// Dropping the object releases the read.
class BrawReadJob {
public:
    virtual ~BrawReadJob() = default;
    // Gives the frame the resolution scale and the 8-bit RGBA form, then
    // creates and submits its decode-and-process job (no clip or frame
    // processing attributes); the picture arrives through the codec's
    // callback. False when the job could not be made or submitted.
    virtual bool SubmitProcess(uint32_t scale) = 0;
};

class BrawSdkClip {
public:
    virtual ~BrawSdkClip() = default;
    virtual bool Width(uint32_t& width) const = 0;
    virtual bool Height(uint32_t& height) const = 0;
    virtual bool FrameCount(uint64_t& count) const = 0;
    virtual bool FrameRate(float& rate) const = 0;
    virtual bool CameraType(std::string& type) const = 0;
    // Metadata rows with the value already as text; a type the player does not
    // keep gives an empty text.
    virtual std::vector<std::pair<std::string, std::string>> Metadata() const = 0;
    // Starts reading `frame`; the codec's read callback gets the finished
    // read. False when the job was refused.
    virtual bool SubmitRead(uint64_t frame) = 0;
};

class BrawSdkCodec {
public:
    virtual ~BrawSdkCodec() = default;
    virtual std::unique_ptr<BrawSdkClip> OpenClip(const std::string& path) = 0;
    // The routine that takes processed frames (empty to remove it).
    virtual bool SetCallback(std::function<void(const BrawFrameResult&)> callback) = 0;
    // The routine that takes finished reads, with whether the read succeeded
    // and the job (null when no frame was delivered); empty to remove it.
    virtual bool SetReadCallback(std::function<void(bool ok, std::unique_ptr<BrawReadJob> job)> callback) = 0;
    // Returns once every submitted job has completed and its callback run.
    virtual void FlushJobs() = 0;
};

class BrawSdk {
public:
    virtual ~BrawSdk() = default;
    virtual std::unique_ptr<BrawSdkCodec> CreateCodec() = 0;
};

// ---- ARRI -------------------------------------------------------------------------

enum class ArriPlatform { Cpu, OpenCl };

// The MXF library's start-up configuration, six 32-bit fields in order.
struct ArriMxfConfig {
    uint32_t fields[6] = {0x4000000, 0x10000, 0x400000, 0, 64, 1000000};
};

// One clip through the clip-reader kit and the SDK's transforms.
class ArriSdkClip {
public:
    virtual ~ArriSdkClip() = default;
    virtual bool HasPictureTrack() const = 0;  // at least one track, track 0 a picture
    virtual bool HasTrackMetadata() const = 0;
    virtual int64_t FrameCount() const = 0;  // below 0: the reader does not know it
    virtual int64_t FirstFrameNumber() const = 0;
    virtual bool IsArriCore() const = 0;
    // The decoder factory's check of the track metadata.
    virtual bool DecoderAcceptsMetadata() = 0;
    // The decoder's unscaled output size; false when it cannot be described.
    virtual bool FullSize(uint64_t& width, uint64_t& height) = 0;
    virtual bool ScaleTo(uint64_t width, uint64_t height) = 0;
    // Makes the decoder and the 16-bit converter on the platforms given:
    // false when any step is refused, else the converter's output.
    virtual bool MakeTransforms(ArriPlatform decodePlatform, bool& monochrome, uint64_t& width, uint64_t& height,
                                std::string& transferCurve) = 0;
    // Reads and decodes frame number `frame` into 16-bit little-endian samples
    // (1 or 3 a pixel); empty when a step failed. The duration of the frame
    // comes back as a fraction of seconds (0/0 when unknown).
    virtual std::vector<uint8_t> DecodeFrame(int64_t frame, int64_t& durationNumerator,
                                             int64_t& durationDenominator) = 0;
};

class ArriSdk {
public:
    virtual ~ArriSdk() = default;
    virtual bool Initialize(const std::string& pluginFolder, std::string& message) = 0;
    virtual int InitMxf(const ArriMxfConfig& config) = 0;  // 0 is success
    // A compute device of the platform with a memory allocator of `bytes`.
    virtual bool MakeDevice(ArriPlatform platform, uint64_t bytes) = 0;
    virtual bool MakeCommandQueue(ArriPlatform platform) = 0;
    // The reader of the ARRI frame or MXF file; null when neither reader
    // accepts it. `containerKind` becomes "ari" or "mxf".
    virtual std::unique_ptr<ArriSdkClip> OpenClip(const std::string& path, std::string& containerKind) = 0;
};
