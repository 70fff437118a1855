#pragma once
// A libswscale conversion shared out over bands of output rows on the grade
// threads: one context per band, all made alike, each given the whole source
// and asked for its own rows only, which writes the bytes of one whole-frame
// call (outputs of vertically halved chroma excepted: those stay whole). The
// contexts are made without thread options and kept for the whole run.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

class BandedScaler {
public:
    // One context made and set up (colour details included) as the whole
    // conversion would be; null when it cannot be made.
    using ContextMaker = std::function<SwsContext*()>;

    BandedScaler();
    ~BandedScaler();
    BandedScaler(const BandedScaler&) = delete;
    BandedScaler& operator=(const BandedScaler&) = delete;

    // Makes the contexts for output pictures `out_height` rows high in
    // `out_format` (an AVPixelFormat); false (and nothing kept) when one
    // cannot be made.
    bool Make(const ContextMaker& maker, int out_height, int out_format);
    bool Ready() const { return !contexts_.empty(); }
    void Clear();

    // Converts the whole source into `destination`, whose planes and line
    // sizes are set; both frames need buffer references (WrapPlane).
    bool Convert(const AVFrame* source, AVFrame* destination);

private:
    struct ContextFreer {
        void operator()(SwsContext* context) const;
    };
    std::vector<std::unique_ptr<SwsContext, ContextFreer>> contexts_;
    int out_height_ = 0;
    int align_ = 1;
};

// Points `frame` at one packed plane that the caller owns (no copy, nothing
// freed when the frame lets go), with the buffer reference the scaler's frame
// calls ask for; false when the reference cannot be made.
bool WrapPlane(AVFrame* frame, uint8_t* data, int line_size, int width, int height, int pixel_format);
