#pragma once
// A libswscale conversion shared out over bands of output rows on the grade
// threads, one context per band, made without thread options and kept for
// the whole run; the bands write the bytes of one whole-frame call.
//
// Outputs with chroma rows for every picture row: each context takes the
// whole source and writes only its band's rows. Outputs with halved chroma
// rows (4:2:0, NV12) come out of such bands with other samples, so each band
// converts a piece of the picture of its own: its rows and 16 more above and
// below (more than the chroma filter reaches), starting on a multiple of 16
// rows, where the chroma's dither pattern starts again; the band's rows are
// then copied out. Anything else converts whole.
//
// Row bands (MakeRowBands): for conversions at the same size where neither
// side halves its chroma rows, every output row comes from the input row of
// the same place alone, so each band has a context of its own a band high,
// given only its band's rows of both pictures, starting on a multiple of 16
// rows (the dither patterns repeat every 8). A band then never reads rows
// that other bands are still writing, and a caller can make the band's input
// rows in the same band before converting them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

class BandedScaler {
public:
    // One context made and set up (colour details included) as the whole
    // conversion would be, for pictures `in_height` rows high made
    // `out_height` high; null when it cannot be made.
    using ContextMaker = std::function<SwsContext*(int in_height, int out_height)>;

    BandedScaler();
    ~BandedScaler();
    BandedScaler(const BandedScaler&) = delete;
    BandedScaler& operator=(const BandedScaler&) = delete;

    // Makes the contexts for sources `in_height` rows high converted to
    // pictures `out_height` high in `out_format` (an AVPixelFormat);
    // `packed_source` says the source is one packed plane (pieces need it).
    // False (and nothing kept) when a context cannot be made.
    bool Make(const ContextMaker& maker, int in_height, int out_height, int out_format, bool packed_source);
    // Row bands for pictures `height` rows high; false (and nothing kept)
    // when a context cannot be made or a format halves its chroma rows.
    bool MakeRowBands(const ContextMaker& maker, int height, int in_format, int out_format);
    bool Ready() const { return !contexts_.empty(); }
    void Clear();

    // Converts the whole source into `destination`, whose planes and line
    // sizes are set; both frames need buffer references (WrapPlane).
    bool Convert(const AVFrame* source, AVFrame* destination);

    // For callers that do more in the same round of bands: the rows a band
    // takes (all rows when the conversion is whole); Begin, on the caller's
    // thread, checks the pictures and readies what the bands share; then
    // ConvertBand converts the band's rows, once for every band, on any
    // thread. Bands are those of RunExportRowBands(out_height, BandRows()).
    std::size_t BandRows() const { return band_rows_; }
    bool Begin(const AVFrame* source, const AVFrame* destination);
    bool ConvertBand(std::size_t band, std::size_t first, std::size_t count, const AVFrame* source,
                     AVFrame* destination);

private:
    enum class Mode { Whole, Slices, Pieces, Rows };
    struct ContextFreer {
        void operator()(SwsContext* context) const;
    };
    struct FrameFreer {
        void operator()(AVFrame* frame) const;
    };
    // The picture rows a band's piece covers.
    struct Piece {
        int first = 0;
        int rows = 0;
    };
    bool ConvertPiece(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination);
    bool ConvertRows(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination);
    bool ConvertSlice(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination);

    Mode mode_ = Mode::Whole;
    std::vector<std::unique_ptr<SwsContext, ContextFreer>> contexts_;
    std::vector<Piece> pieces_;
    std::vector<std::unique_ptr<AVFrame, FrameFreer>> piece_frames_;  // made at the first conversion
    int out_height_ = 0;
    int in_format_ = -1;
    int out_format_ = -1;
    std::size_t band_rows_ = 0;
};

// Points `frame` at one packed plane that the caller owns (no copy, nothing
// freed when the frame lets go), with the buffer reference the scaler's frame
// calls ask for; false when the reference cannot be made.
bool WrapPlane(AVFrame* frame, uint8_t* data, int line_size, int width, int height, int pixel_format);
// The same for a picture of several planes (as many as `pixel_format` has).
bool WrapPlanes(AVFrame* frame, uint8_t* const data[4], const int line_sizes[4], int width, int height,
                int pixel_format);

// The matrix (an SWS_CS_ value) a decoded picture was encoded with; untagged
// pictures follow the usual rule of players (BT.709 from HD up, BT.601 below).
int PictureMatrixOf(const AVFrame* frame);
// The picture's samples use the full range (JPEG range, tagged or by format).
bool PictureIsFullRange(const AVFrame* frame);
