#pragma once
// One camera-raw SDK (RED, Blackmagic RAW, ARRI) as the movie decoder drives
// it: open a clip at a proxy scale, tell its size, length, rate and clip
// information, and decode frames by index into packed 8-bit RGB rows.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CameraRawBackend {
public:
    virtual ~CameraRawBackend() = default;

    // False when the SDK cannot open the clip (or is not present).
    virtual bool Open(const std::string& path, float proxyScale, bool hardwareDecode) = 0;
    virtual int32_t OutputWidth() const = 0;
    virtual int32_t OutputHeight() const = 0;
    virtual int64_t FrameCount() const = 0;
    virtual double FrameRate() const = 0;
    virtual std::map<std::string, std::string> ClipInformation() const = 0;
    // Frame `index` (0-based) as rows of width x 3 bytes, top to bottom.
    virtual bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) = 0;
    // Frees the clip; the back end may be opened again.
    virtual void Release() = 0;
    // Whether the decodes that follow serve playback (a track's film thread
    // while playing); a back end that shares a device with other decoders
    // lets them go first. Kept across Release.
    virtual void SetPlaybackDecode(bool playback) { (void)playback; }
};

// The clip facts the back ends tell the same way, kept in the integer types
// their SDKs hand out (`Side` for the picture's width and height, `Count` for
// its frames); each back end fills them when it opens a clip.
template <typename Side, typename Count>
class CameraRawClipFacts : public CameraRawBackend {
public:
    int32_t OutputWidth() const override { return static_cast<int32_t>(width_); }
    int32_t OutputHeight() const override { return static_cast<int32_t>(height_); }
    int64_t FrameCount() const override { return static_cast<int64_t>(frameCount_); }
    double FrameRate() const override { return frameRate_; }
    std::map<std::string, std::string> ClipInformation() const override { return clipInfo_; }

protected:
    Side width_ = 0;
    Side height_ = 0;
    Count frameCount_ = 0;
    float frameRate_ = 24.0f;
    std::map<std::string, std::string> clipInfo_;
};
