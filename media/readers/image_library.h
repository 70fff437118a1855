#pragma once
// The image library (OpenImageIO) behind one narrow interface. The library and
// the hundred-odd libraries it pulls in take about half a second to load, so
// they live in a module of their own ("dovrane-images.so") that the program
// loads the first time a still, a sequence frame or a written picture needs
// it: a start on a movie, or a movie export, never pays for it.
//
// Only plain types cross the interface; the module's side is in
// media/image_module/.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A sample's type, as the library's base types.
enum class SampleKind : int32_t { Unknown, UInt8, Int8, UInt16, Int16, UInt32, Int32, Half, Float, Double, String };

// Bytes a sample of `kind` takes; 0 for Unknown and String.
constexpr uint32_t SampleKindBytes(SampleKind kind) {
    switch (kind) {
        case SampleKind::UInt8:
        case SampleKind::Int8: return 1;
        case SampleKind::UInt16:
        case SampleKind::Int16:
        case SampleKind::Half: return 2;
        case SampleKind::UInt32:
        case SampleKind::Int32:
        case SampleKind::Float: return 4;
        case SampleKind::Double: return 8;
        default: return 0;
    }
}

// One header attribute with its values as the file holds them.
struct ImageAttribute {
    std::string name;
    SampleKind kind = SampleKind::Unknown;  // Unknown: a type the readers do not spell out
    std::size_t count = 0;                  // values (an aggregate counts each member)
    std::vector<uint8_t> values;            // count numbers of `kind`
    std::vector<std::string> texts;         // the values of a String attribute
    std::string library_text;               // the library's own rendering of the value
};

// The header of one subimage (an OpenEXR part).
struct ImageHeader {
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 1;
    int32_t full_x = 0, full_y = 0, full_width = 0, full_height = 0;
    int32_t tile_width = 0, tile_height = 0;
    int32_t nchannels = 0;
    SampleKind format = SampleKind::Unknown;
    bool deep = false;
    std::vector<std::string> channel_names;
    std::vector<ImageAttribute> attributes;
    // What readers ask of the attributes by name, as the library answers.
    float pixel_aspect = 1.0f;  // "PixelAspectRatio"
    float x_resolution = 0.0f;  // "XResolution"
    float y_resolution = 0.0f;  // "YResolution"
    int32_t orientation = 1;    // "Orientation"
    std::string compression;    // "compression"
    std::string part_name;      // "name"
};

// An open picture file. Not shared between threads.
class ImageReader {
public:
    virtual ~ImageReader() = default;
    // The current subimage's header.
    virtual const ImageHeader& Header() const = 0;
    // The library's name of the file's format ("openexr", "dpx", "tiff" ...).
    virtual const std::string& FormatName() const = 0;
    virtual bool SeekSubimage(int32_t subimage) = 0;
    // Channels [firstChannel, endChannel) of the whole data window.
    virtual bool ReadImage(int32_t subimage, int32_t firstChannel, int32_t endChannel, SampleKind type, void* data) = 0;
    // Rows [yBegin, yEnd) at depth z, in file coordinates.
    virtual bool ReadScanlines(int32_t subimage, int32_t yBegin, int32_t yEnd, int32_t z, int32_t firstChannel,
                               int32_t endChannel, SampleKind type, void* data) = 0;
    // The tiles covering [xBegin, xEnd) x [yBegin, yEnd) x [zBegin, zEnd).
    virtual bool ReadTiles(int32_t subimage, int32_t xBegin, int32_t xEnd, int32_t yBegin, int32_t yEnd, int32_t zBegin,
                           int32_t zEnd, int32_t firstChannel, int32_t endChannel, SampleKind type, void* data) = 0;
    // The reader's pending error text, cleared.
    virtual std::string TakeError() = 0;
    virtual void Close() = 0;
};

// A deep picture flattened into an ordinary one.
class FlatImage {
public:
    virtual ~FlatImage() = default;
    virtual int32_t Channels() const = 0;
    // The pixels of [xBegin, xEnd) x [yBegin, yEnd) at depth z, channels [0, Channels()).
    virtual bool GetPixels(int32_t xBegin, int32_t xEnd, int32_t yBegin, int32_t yEnd, int32_t z, SampleKind type,
                           void* data, std::string& error) const = 0;
};

// A picture file to write: its size, channels, sample type and attributes.
struct ImageWriteSpec {
    struct Attribute {
        std::string name;
        std::string text;    // a text attribute, or
        int32_t number = 0;  // an integer one when `is_number`
        bool is_number = false;
    };
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    SampleKind format = SampleKind::UInt8;
    std::vector<Attribute> attributes;
};

// How a write ended; `error` holds the library's text.
struct ImageWriteOutcome {
    enum class Stage { Written, NoWriter, NotOpened, NotWritten };  // Written: encoded whole
    Stage stage = Stage::Written;
    std::string error;
};

class ImageLibrary {
public:
    virtual ~ImageLibrary() = default;
    // Null with the library's text in `error` when the file cannot be opened.
    virtual std::unique_ptr<ImageReader> Open(const std::string& path, std::string& error) const = 0;
    // Reads `size` bytes held in memory; `name` chooses the reader by its
    // extension. The bytes must outlive the reader.
    virtual std::unique_ptr<ImageReader> OpenBytes(const std::string& name, const void* bytes, std::size_t size,
                                                   std::string& error) const = 0;
    // Null when the deep subimage cannot be read or flattened.
    virtual std::unique_ptr<FlatImage> FlattenDeep(const std::string& path, int32_t subimage) const = 0;
    // Converts `count` samples as the library does for its reads.
    virtual bool ConvertSamples(SampleKind from, const void* source, SampleKind to, void* destination,
                                std::size_t count) const = 0;
    // The library's resampler on output rows [firstRow, endRow) of an RGBA picture.
    virtual bool ResampleRgba(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind type,
                              int32_t width, int32_t height, void* destination, int32_t firstRow, int32_t endRow,
                              bool oneThread) const = 0;
    // The library's filtered resize of a float RGBA picture.
    virtual bool ResizeRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                                 int32_t height, float* destination) const = 0;
    // Draws `text` with the library's default font onto a float RGBA picture.
    virtual bool RenderText(float* pixels, int32_t width, int32_t height, int32_t x, int32_t y, const std::string& text,
                            int32_t size, const float (&colour)[4]) const = 0;
    // Encodes `data` (spec's size and channels, samples of `dataType`) into
    // `bytes` by the writer that `name` names. Nothing touches a disk here:
    // the caller writes the bytes and checks that they reach it, because the
    // library's writers ignore failed writes or end the process on one.
    virtual ImageWriteOutcome Encode(const std::string& name, const ImageWriteSpec& spec, SampleKind dataType,
                                     const void* data, std::vector<unsigned char>& bytes) const = 0;
    // The running library's version as major * 10000 + minor * 100 + patch.
    virtual int32_t Version() const = 0;
};

// The module's file name.
inline constexpr const char* kImageModuleFile = "dovrane-images.so";

// The library, loaded on the first call from the first module file found
// (the companion folders: app/companion in the build, lib/dovrane-review
// installed). Null when no module loads, with the reason in `error`; later
// calls answer the same without trying again. Thread-safe.
const ImageLibrary* LoadedImageLibrary(std::string* error = nullptr);

// Opens `path` through the library, loading it first; null with the reason
// (the module's, the library's, or the rule a damaged file broke, which
// is checked before the library sees it: image_file_guards.h) in `error`.
std::unique_ptr<ImageReader> OpenImageFile(const std::string& path, std::string& error);

// The library's version the module was built against ("2.4.7.1"), known
// without loading it.
const char* ImageLibraryBuiltVersion();

// The module file tried before the companion folders: the test programs,
// which live elsewhere in the build, name the build's module. Call before the
// first use.
namespace detail {
void UseImageModuleFileForTest(const std::string& path);
}  // namespace detail
