#pragma once
// The writer's conversion of 16-bit RGBA samples to a planar YUV format, made
// through libswscale's planar 16-bit RGB input (whose routines are vector
// code) instead of its packed RGBA64 input (plain C that looks the format up
// for every sample), with the same bytes out: the luma comes from the whole
// picture, and halved chroma from the picture's pixel pairs averaged first,
// rounding half up, as the packed input does before its chroma filter. The
// luma goes to the grey format of the same depth and range (the same bytes as
// the luma of the 4:4:4 format, in half the time), the chroma to the 4:4:4
// format, each written straight into the destination's planes.
//
// The work runs in bands of rows on the grade threads, in one round of bands
// where each band splits its rows and converts them (row bands), and for
// halved chroma rows (4:2:0) a second round for the chroma, whose filter
// reaches into the neighbouring bands' rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "export/banded_scaler.h"
#include "export/sample_conversions.h"

struct AVFrame;
struct SwsContext;

class PlanarRgbRoute {
public:
    // A context from `in_format` at in_width × in_height to `out_format` at
    // out_width × out_height, flags and colour details as the packed
    // conversion's; null when it cannot be made.
    using ContextMaker = std::function<SwsContext*(int in_width, int in_height, int in_format, int out_width,
                                                   int out_height, int out_format)>;

    PlanarRgbRoute();
    ~PlanarRgbRoute();
    PlanarRgbRoute(const PlanarRgbRoute&) = delete;
    PlanarRgbRoute& operator=(const PlanarRgbRoute&) = delete;

    // False, keeping nothing, when the route does not serve `out_format` at
    // that size (alpha, packed or semi-planar formats, 4:1:x, odd sizes of
    // halved chroma) or a context cannot be made.
    bool Make(const ContextMaker& maker, int width, int height, int out_format);
    bool Ready() const { return luma_.Ready(); }
    void Clear();

    // `rgba` holds width × height × 4 samples; `destination` is a picture of
    // the format and size made for.
    bool Convert(const uint16_t* rgba, AVFrame* destination);
    // The same from planes of that size (alpha left out), with the bytes
    // of the samples those planes interleave to.
    bool Convert(const GbraPlanes& planes, AVFrame* destination);

    // The 4:4:4 format of `format`'s depth and range; -1 when there is none
    // that this route knows.
    static int FullChromaFormatOf(int format);
    // The grey format of the same depth and range as a 4:4:4 one; -1 for
    // others.
    static int LumaFormatOf(int full_chroma_format);

private:
    struct FrameFreer {
        void operator()(AVFrame* frame) const;
    };
    using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
    // Makes rows [first, first + count) of `planar_` and `pairs_`.
    using RowSplitter = std::function<void(int first, int count)>;
    void SplitRows(const uint16_t* rgba, int first, int count);
    void SplitPlaneRows(const GbraPlanes& planes, int first, int count);
    bool ConvertRowBand(const RowSplitter& split, std::size_t band, std::size_t first, std::size_t count);
    bool ConvertSplitting(const RowSplitter& split, AVFrame* destination);
    bool PointAt(AVFrame* destination);

    // luma_ (and chroma_ unless the chroma rows are halved) in row bands.
    BandedScaler luma_, chroma_;
    FramePtr planar_, pairs_, chroma_luma_;  // the chroma conversion's luma, not kept
    // Views of the destination's planes for the conversions.
    FramePtr luma_view_, chroma_view_;
    int width_ = 0, height_ = 0, out_format_ = -1, chroma_format_ = -1;
    bool halved_ = false;
    bool halved_rows_ = false;
};
