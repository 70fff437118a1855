#pragma once
// Small movies made by the tests with the ffmpeg program, once per test
// program and only the ones a test asks for, plus helpers that read every
// frame of a clip and fingerprint pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

class FFmpegDecoder;

namespace moviefixtures {

enum class Clip {
    H264ClosedGop,     // 60 frames 160x120, key frame every 12, two B-frames, mp4
    H264OpenGop,       // 60 frames, open GOPs of 12 with three B-frames, mp4
    H264Matroska,      // 48 frames in Matroska (no frame count in the stream)
    H264Transport,     // 60 frames in MPEG-TS (no index: seeks search by timestamp)
    H264Raw,           // 40 frames of a raw H.264 stream: no timestamps, frames counted
    ProRes422,         // 30 frames, 10-bit 4:2:2, mov
    ProRes4444Alpha,   // 4 frames 64x48 of 0x3366CC at half alpha, 12-bit 4:4:4:4
    MotionJpeg420,     // 30 frames, 4:2:0 (FFmpeg decodes it)
    MotionJpeg444,     // 30 frames, 4:4:4 (libjpeg decodes it)
    DnxHr,             // 30 frames 320x240 DNxHR LB
    SolidColour8Bit,   // 6 frames 64x48 of 0x3366CC, H.264 4:2:0
    SolidColour10Bit,  // 6 frames 64x48 of 0x3366CC, ProRes 10-bit
    WithSound,         // 24 frames with a 48 kHz stereo sine
    H264LongGop,       // 96 frames, key frame every 48, three B-frames (some referenced, some not), mp4
    H264NoBFrames,     // 96 frames, key frame every 48, no B-frames: every picture referenced, mp4
    Hevc,              // 96 frames, key frame every 48, three B-frames, one temporal layer, mp4
    HevcTwoLayers,     // Hevc with the unreferenced B-frames on a second temporal layer
    H264OneGop,        // 400 frames 64x48, one key frame, two B-frames: seeks past 300 frames
};

// The clip's path (made on first use; the test fails when ffmpeg fails).
const std::string& PathOf(Clip clip);

using testsupport::RunProgram;

// A folder private to this test program, removed at exit.
const std::string& ScratchFolder();

// FNV-1a over the picture bytes (the spare bytes after them are left out).
uint64_t PictureHash(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t channels);

// Every frame's hash, read one after the other from the start; index = frame number.
// Fails the test when the numbers are not 0, 1, 2, ...
std::vector<uint64_t> SequentialHashes(FFmpegDecoder& decoder);

// Bytes per pixel of the decoder's RGB output.
int32_t OutputChannels(const FFmpegDecoder& decoder);

}  // namespace moviefixtures
