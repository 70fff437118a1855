// The library's pixel operations: flattening deep pictures, sample
// conversion, resampling, resizing, text and writing.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include "media/image_module/image_module_reader.h"

namespace {

// Owns the flattened pixels, so it stays usable after the deep buffer it came from is gone.
class OiioFlatImage final : public FlatImage {
public:
    explicit OiioFlatImage(OIIO::ImageBuf flat) : flat_(std::move(flat)) {}
    int32_t Channels() const override { return flat_.nchannels(); }
    bool GetPixels(int32_t xBegin, int32_t xEnd, int32_t yBegin, int32_t yEnd, int32_t z, SampleKind type, void* data,
                   std::string& error) const override {
        // The end bounds are exclusive, and the whole channel range is copied. The caller's memory
        // must fit it: x 10 to 20, y 0 to 5 and 4 channels of half floats take 10 * 5 * 4 * 2 =
        // 400 bytes.
        const OIIO::ROI window(xBegin, xEnd, yBegin, yEnd, z, z + 1, 0, flat_.nchannels());
        if (flat_.get_pixels(window, TypeOfKind(type), data)) return true;
        error = flat_.geterror(true);
        return false;
    }

private:
    OIIO::ImageBuf flat_;
};

// The sample format set here is the one stored in the file; it may differ from the type of the
// data given to EncodeImage, in which case the writer converts. An attribute named twice keeps its
// later value.
OIIO::ImageSpec SpecToWrite(const ImageWriteSpec& wanted) {
    OIIO::ImageSpec spec(wanted.width, wanted.height, wanted.channels, TypeOfKind(wanted.format));
    for (const ImageWriteSpec::Attribute& attribute : wanted.attributes) {
        if (attribute.is_number) spec.attribute(attribute.name, attribute.number);
        else
            spec.attribute(attribute.name, attribute.text);
    }
    return spec;
}

}  // namespace

std::unique_ptr<FlatImage> FlattenDeepImage(const std::string& path, int32_t subimage) {
    // The buffer puts off reading the file until it is needed, so a bad path shows up in the
    // result of flatten, not here. The messages are then fetched just to clear them.
    OIIO::ImageBuf deep(path, subimage, 0);
    OIIO::ImageBuf flat = OIIO::ImageBufAlgo::flatten(deep);
    if (flat.has_error() || !flat.initialized()) {
        (void)flat.geterror(true);
        (void)deep.geterror(true);
        return nullptr;
    }
    return std::make_unique<OiioFlatImage>(std::move(flat));
}

// Integer samples are scaled to their range, not merely cast: the 8-bit value 51 becomes 0.2 as a
// float.
bool ConvertImageSamples(SampleKind from, const void* source, SampleKind to, void* destination, std::size_t count) {
    return OIIO::convert_pixel_values(TypeOfKind(from), source, TypeOfKind(to), destination, static_cast<int>(count));
}

bool ResampleImageRgba(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind type, int32_t width,
                       int32_t height, void* destination, int32_t firstRow, int32_t endRow, bool oneThread) {
    const OIIO::TypeDesc sample = TypeOfKind(type);
    // Both buffers wrap the caller's memory without copying it. Casting const away is needed to
    // wrap the source, which is then only read.
    const OIIO::ImageBuf from(OIIO::ImageSpec(sourceWidth, sourceHeight, 4, sample), const_cast<void*>(source));
    OIIO::ImageBuf to(OIIO::ImageSpec(width, height, 4, sample), destination);
    // Rows are counted in the whole output, so destination must point to its row 0, not to
    // firstRow: with rows 540 to 810, writing starts 540 rows into the memory.
    const OIIO::ROI rows(0, width, firstRow, endRow, 0, 1, 0, 4);
    // The true asks for bilinear interpolation instead of the nearest sample; a thread count of 0
    // leaves the number to the library's "threads" setting.
    return OIIO::ImageBufAlgo::resample(to, from, true, rows, oneThread ? 1 : 0);
}

bool ResizeImageRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                          float* destination) {
    const OIIO::ImageBuf from(OIIO::ImageSpec(sourceWidth, sourceHeight, 4, OIIO::TypeDesc::FLOAT),
                              const_cast<float*>(source));
    // The result is made in a buffer of its own and copied out at the end, so a failed resize
    // leaves destination untouched. The empty filter name and zero width let the library choose
    // the filter.
    OIIO::ImageBuf resized(OIIO::ImageSpec(width, height, 4, OIIO::TypeDesc::FLOAT));
    if (!OIIO::ImageBufAlgo::resize(resized, from, "", 0.0f, OIIO::ROI(), 0)) return false;
    return resized.get_pixels(OIIO::ROI::All(), OIIO::TypeDesc::FLOAT, destination);
}

bool RenderImageText(float* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const std::string& text,
                     int32_t size, const float (&colour)[4]) {
    // Wraps the caller's pixels, so the text is drawn in place over the picture already there.
    OIIO::ImageBuf buffer(OIIO::ImageSpec(width, height, 4, OIIO::TypeDesc::FLOAT), pixels);
    return OIIO::ImageBufAlgo::render_text(buffer, x, y, text, size, "", {colour[0], colour[1], colour[2], colour[3]});
}

// Encodes a whole picture into bytes. Failures are told apart by stage: no writer for the name, a
// writer that cannot be opened on memory, or a write that did not finish. In each of these three
// cases the error text comes from the library.
ImageWriteOutcome EncodeImage(const std::string& name, const ImageWriteSpec& wanted, SampleKind dataType,
                              const void* data, std::vector<unsigned char>& bytes) {
    ImageWriteOutcome outcome;
    // Bytes left from an earlier call would defeat the empty test at the end, which catches a
    // writer that produced nothing.
    bytes.clear();
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(name);
    if (!output) {
        outcome.stage = ImageWriteOutcome::Stage::NoWriter;
        outcome.error = OIIO::geterror();
        return outcome;
    }
    // Into memory: the JPEG writer's default error handler ends the process
    // on a failed file write, and the PNG writer reports none.
    OIIO::Filesystem::IOVecOutput memory(bytes);
    // The order matters: the proxy must be in place before open, which would otherwise create a
    // file called name. A format that cannot write through a proxy is reported as NotOpened.
    if (!output->supports("ioproxy") || !output->set_ioproxy(&memory) || !output->open(name, SpecToWrite(wanted))) {
        outcome.stage = ImageWriteOutcome::Stage::NotOpened;
        outcome.error = output->geterror();
        // The writer may have left no message of its own, so the library's global one is tried
        // next.
        if (outcome.error.empty()) outcome.error = OIIO::geterror();
        return outcome;
    }
    // Both results are taken before either is tested, so the writer is closed even after a failed
    // write. Some formats finish the file in close, so its failure counts as well.
    const bool written = output->write_image(TypeOfKind(dataType), data);
    const bool closed = output->close();
    if (!written || !closed || bytes.empty()) {
        outcome.stage = ImageWriteOutcome::Stage::NotWritten;
        outcome.error = output->geterror();
        bytes.clear();
    }
    return outcome;
}
