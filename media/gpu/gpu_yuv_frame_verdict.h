#pragma once
// The decision taken for every decoded movie frame: does it travel as a
// planes buffer made by this decoder, or as RGB pixels, and why. Runs on the
// decode threads and touches only the decoder's own fields and the frame.
#include <cstdint>
#include <string>

// Refusal codes of the planes path; 0 accepted, 1 the state before a frame.
inline constexpr int32_t kYuvRefusalNotArmed = 1;

// The text of a refusal code ("" for codes without one).
const char* GpuYuvRefusalText(int32_t code);

// A random 64-bit producer token, never 0: tells one decoder's buffers from another's.
uint64_t MakeFrameProducerId();

// One decoder's side of the decision.
struct GpuYuvChooser {
    bool yuv_wanted = false;                // armed: the decoder packs planes when it can
    uint64_t token = 0;                     // drawn when first armed; written into every buffer
    int32_t refusal = kYuvRefusalNotArmed;  // the decoder's reason for RGB
};

struct GpuYuvFrameVerdict {
    bool planes = false;  // the frame is a planes buffer of this decoder
    bool deep = false;    // more than 8 bits
    bool wake = false;    // the main loop must act now
    uint8_t record = 0;   // 0 nothing, 1 planes, 2 CPU RGB
    std::string reason;
};

// `want`: the feature wants planes now; `jpeg_rgb`: libjpeg-turbo decodes
// this film straight to RGB; `bytes`/`count`: the frame's storage; `packed`:
// the card's decoder delivered the frame already packed.
GpuYuvFrameVerdict EvaluateGpuYuvFrame(GpuYuvChooser& chooser, bool want, bool jpeg_rgb, const uint8_t* bytes,
                                       uint64_t count, int32_t width, int32_t height, bool packed);
