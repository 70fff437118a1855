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
