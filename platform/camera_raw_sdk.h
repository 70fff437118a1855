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

// One OpenCL GPU device as the set-up sees it.
struct OpenClGpuDevice {
    std::string platformName;
    std::string deviceName;
    std::string vendor;
    uint32_t vendorId = 0;
    bool integrated = false;
    uint32_t computeUnits = 0;
    uint64_t globalMemoryBytes = 0;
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
    // OpenCL: the number of platforms (an OpenCL error code, below 0, on failure)
    // and the GPU devices of all of them in the loader's order.
    virtual int OpenClPlatformCount() = 0;
    virtual std::vector<OpenClGpuDevice> OpenClGpuDevices() = 0;
    // Makes a context, a queue and the debayer object on device `index`;
    // false with `error` when any of them is refused. `kernelFolder` is where
    // compiled kernels may be kept.
    virtual bool AcceptGpuDevice(std::size_t index, const std::string& kernelFolder, std::string& error) = 0;
    // Bytes a GPU decompression of `frame` needs; 0 when the mode cannot be.
    virtual std::size_t GpuBufferSize(R3dSdkClip& clip, uint64_t frame, uint32_t mode) = 0;
    // Submits the decompression into `out`; 0 when submitted. `done` runs once.
    virtual int SubmitGpuDecompress(R3dSdkClip& clip, uint64_t frame, uint32_t mode, uint8_t* out,
                                    std::size_t bytes, R3dCompletion done) = 0;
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
    // Starts reading `frame` at `scale` as 8-bit RGBA; the result arrives
    // through the codec's callback. False when the job was refused.
    virtual bool SubmitRead(uint64_t frame, uint32_t scale) = 0;
};

class BrawSdkCodec {
public:
    virtual ~BrawSdkCodec() = default;
    virtual std::unique_ptr<BrawSdkClip> OpenClip(const std::string& path) = 0;
    // The routine that takes processed frames (empty to remove it).
    virtual bool SetCallback(std::function<void(const BrawFrameResult&)> callback) = 0;
    // Returns once every submitted job has completed and its callback run.
    virtual void FlushJobs() = 0;
};

class BrawSdk {
public:
    virtual ~BrawSdk() = default;
    virtual std::unique_ptr<BrawSdkCodec> CreateCodec() = 0;
};

// ---- ARRI -------------------------------------------------------------------------

// The decoder's description of a clip after the metadata check.
struct ArriClipLayout {
    bool arriCore = false;
    bool monochrome = false;
    uint64_t fullWidth = 0;
    uint64_t fullHeight = 0;
    int64_t frameCount = -1;  // below 0: the reader does not know it
    int64_t firstFrameNumber = 0;
    std::string transferCurve;
};

class ArriSdkClip {
public:
    virtual ~ArriSdkClip() = default;
    virtual const ArriClipLayout& Layout() const = 0;
    // Sets the decoded size (a reduced picture); false when refused.
    virtual bool ScaleTo(uint64_t width, uint64_t height) = 0;
    virtual uint64_t OutputWidth() const = 0;
    virtual uint64_t OutputHeight() const = 0;
    // Reads and decodes frame number `frame` to 16-bit samples (1 or 3 a
    // pixel, little-endian); an empty block when any step failed. The
    // duration of the frame in seconds comes back (0 when unknown).
    virtual std::vector<uint8_t> DecodeFrame(int64_t frame, double& durationSeconds) = 0;
};

class ArriSdk {
public:
    virtual ~ArriSdk() = default;
    // Start-up with the plug-in folder; "" on success, else the line to log.
    virtual std::string Start(const std::string& pluginFolder) = 0;
    // "opencl" or "cpu" after a successful start.
    virtual std::string DeviceName() const = 0;
    // Null with `error` ("" when the file is simply not ARRI's).
    virtual std::unique_ptr<ArriSdkClip> OpenClip(const std::string& path, std::string& error) = 0;
};
