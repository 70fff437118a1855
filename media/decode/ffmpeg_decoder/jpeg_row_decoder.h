#pragma once
// Baseline JPEG pictures decoded straight into packed 8-bit RGB rows with
// libjpeg, at full size or through its scaled decoding at 1/2 or 1/4. It serves
// the Motion-JPEG fast path of the movie decoder: a picture it refuses goes
// back to FFmpeg's general decoder, so no error ever reaches the user.
#include <cstddef>
#include <cstdint>
#include <memory>

class JpegRowDecoder {
public:
    JpegRowDecoder();
    ~JpegRowDecoder();
    JpegRowDecoder(const JpegRowDecoder&) = delete;
    JpegRowDecoder& operator=(const JpegRowDecoder&) = delete;

    // Creates the decompressor once; false when the library refuses.
    bool Init();

    // Decodes a width x height YCbCr picture at scaleNum/8 (2, 4 or 8) into
    // `dst`, rows of outWidth x 3 bytes without gaps. Refuses (false, `dst`
    // untouched unless decoding had started) anything else: progressive,
    // arithmetic-coded, grey, 12-bit, a size other than stated, or a `dst`
    // shorter than outWidth x outHeight x 3.
    bool DecodeInto(const uint8_t* data, std::size_t size, int32_t width, int32_t height, int32_t scaleNum,
                    int32_t outWidth, int32_t outHeight, uint8_t* dst, std::size_t dstLen);

    // The decoding step of DecodeInto, into the rows it set up.
    bool DecodeRows(const uint8_t* data, std::size_t size, int32_t width, int32_t height, int32_t scaleNum,
                    int32_t outWidth, int32_t outHeight);

    // Counts a picture turned away before decoding (its header did not suit).
    void CountRefusedPicture();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Pictures decoded by every JpegRowDecoder of the process, and turned away by
// them: what "status" tells of the Motion-JPEG fast path. Any thread.
uint64_t JpegFastPathPicturesDecoded();
uint64_t JpegFastPathPicturesRefused();
