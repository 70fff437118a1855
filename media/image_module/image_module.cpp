// The module's one entry: the library object the player calls through.
#include <OpenImageIO/imageio.h>

#include "media/image_module/image_module_reader.h"

// These functions are defined in image_module_operations.cpp and share no header with it, so a
// signature changed there must be changed here too, or the two no longer name the same function.
std::unique_ptr<FlatImage> FlattenDeepImage(const std::string& path, int32_t subimage);
bool ConvertImageSamples(SampleKind from, const void* source, SampleKind to, void* destination, std::size_t count);
bool ResampleImageRgba(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind type, int32_t width,
                       int32_t height, void* destination, int32_t firstRow, int32_t endRow, bool oneThread);
bool ResizeImageRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                          float* destination);
bool RenderImageText(float* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const std::string& text,
                     int32_t size, const float (&colour)[4]);
ImageWriteOutcome EncodeImage(const std::string& name, const ImageWriteSpec& wanted, SampleKind dataType,
                              const void* data, std::vector<unsigned char>& bytes);

namespace {

// A thin adapter from the player's interface to the module's free functions. It holds no data, and
// its methods are const; its one side effect is the process-wide library settings made in the
// constructor.
class OiioLibrary final : public ImageLibrary {
public:
    OiioLibrary() {
        // The player spreads picture reads over its own threads; the
        // library's pools on top would only contend with them.
        OIIO::attribute("threads", 1);
        // OpenEXR has a thread pool of its own, which needs its own setting.
        OIIO::attribute("exr:threads", 1);
    }

    std::unique_ptr<ImageReader> Open(const std::string& path, std::string& error) const override {
        return OpenImageReader(path, error);
    }
    // The bytes are wrapped, not copied, so the caller must keep them alive and unchanged for as
    // long as the reader is used.
    std::unique_ptr<ImageReader> OpenBytes(const std::string& name, const void* bytes, std::size_t size,
                                           std::string& error) const override {
        return OpenImageReaderOnBytes(name, bytes, size, error);
    }
    // Returns null on failure; there is no error text to go with it.
    std::unique_ptr<FlatImage> FlattenDeep(const std::string& path, int32_t subimage) const override {
        return FlattenDeepImage(path, subimage);
    }
    // The count is of samples, not pixels: 100 RGBA pixels are 400.
    bool ConvertSamples(SampleKind from, const void* source, SampleKind to, void* destination,
                        std::size_t count) const override {
        return ConvertImageSamples(from, source, to, destination, count);
    }
    // Writes rows firstRow up to but not including endRow, so callers can split one destination
    // between threads by giving them separate ranges.
    bool ResampleRgba(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind type, int32_t width,
                      int32_t height, void* destination, int32_t firstRow, int32_t endRow,
                      bool oneThread) const override {
        return ResampleImageRgba(source, sourceWidth, sourceHeight, type, width, height, destination, firstRow, endRow,
                                 oneThread);
    }
    bool ResizeRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                         float* destination) const override {
        return ResizeImageRgbaFloat(source, sourceWidth, sourceHeight, width, height, destination);
    }
    bool RenderText(float* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const std::string& text,
                    int32_t size, const float (&colour)[4]) const override {
        return RenderImageText(pixels, width, height, x, y, text, size, colour);
    }
    // The name picks the writer; the encoded file goes into bytes and nothing is written to disk
    // here.
    ImageWriteOutcome Encode(const std::string& name, const ImageWriteSpec& spec, SampleKind dataType, const void* data,
                             std::vector<unsigned char>& bytes) const override {
        return EncodeImage(name, spec, dataType, data, bytes);
    }
    // Comes from the library at run time, as one number: major times 10000, plus minor times 100,
    // plus patch.
    int32_t Version() const override { return OIIO::openimageio_version(); }
};

}  // namespace

// C linkage keeps the symbol's name unmangled so it can be looked up as written, and default
// visibility exports it even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const ImageLibrary* DovraneImageLibrary() {
    // Built once, on the first call, even if threads race to make it, so the thread settings are
    // in place before the caller gets the pointer. The module keeps ownership: the caller must not
    // delete it.
    static const OiioLibrary library;
    return &library;
}
