/*
 * Opens pictures through OpenImageIO and hands them out in the player's own types. Both open
 * functions make a library input, from a path or from bytes in memory, and wrap it in a reader; on
 * failure they return null with the library's message. The reader copies the current subimage's
 * spec into a plain header when it is built and again after a successful seek. Pixel reads go
 * straight to the input, with the sample kind translated on the way. Nothing here locks the
 * header, so a seek must not run while another thread reads it.
 */
#include "media/image_module/image_module_reader.h"

#include <OpenImageIO/filesystem.h>

#if defined(__SANITIZE_THREAD__)
// These come from ThreadSanitizer's runtime, so they are declared and called just in builds that
// link it.
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#endif

namespace {

// The library keeps a header's names and texts as interned strings, written
// once into its table under a spin lock of its own before any thread is handed
// one. The thread checker cannot see that lock (the library is built without
// it), so a name another thread's read put in the table first looks like a
// write to shared memory when this thread copies it: it looks away while a
// header is copied out.
class LibraryStringsCopy {
public:
#if defined(__SANITIZE_THREAD__)
    LibraryStringsCopy() { AnnotateIgnoreReadsBegin(__FILE__, __LINE__); }
    ~LibraryStringsCopy() { AnnotateIgnoreReadsEnd(__FILE__, __LINE__); }
#else
    // Has to be written out: declaring the copy constructor below takes away the implicit default
    // one.
    LibraryStringsCopy() {}
#endif
    // A copy would end the ignored stretch twice for one beginning.
    LibraryStringsCopy(const LibraryStringsCopy&) = delete;
    LibraryStringsCopy& operator=(const LibraryStringsCopy&) = delete;
};

// Copies one attribute out as plain data: strings go to texts, sized kinds to values as raw bytes.
// Other kinds keep their name, count and the library's printed text.
ImageAttribute AttributeOf(const OIIO::ParamValue& value) {
    ImageAttribute attribute;
    attribute.name = value.name().string();
    const OIIO::TypeDesc type = value.type();
    attribute.kind = KindOfBaseType(type);
    // Counts single numbers, not aggregates: one 4x4 float matrix is 1 * 16 = 16, which fills 64
    // bytes of values.
    attribute.count = static_cast<std::size_t>(value.nvalues()) * type.basevalues();
    attribute.library_text = value.get_string();
    const void* data = value.data();
    // The name, kind and text are already set, so an attribute without data still shows up in the
    // header.
    if (!data || attribute.count == 0) return attribute;
    if (attribute.kind == SampleKind::String) {
        // The data holds interned string handles, not characters; copied as raw bytes they would
        // be mere addresses.
        const auto* texts = static_cast<const OIIO::ustring*>(data);
        for (std::size_t i = 0; i < attribute.count; ++i) attribute.texts.push_back(texts[i].string());
    } else if (const uint32_t bytes = SampleKindBytes(attribute.kind)) {
        const auto* first = static_cast<const uint8_t*>(data);
        attribute.values.assign(first, first + attribute.count * bytes);
    }
    return attribute;
}

class OiioReader final : public ImageReader {
public:
    // The input must not be null, as its format name is read at once. Members are initialised in
    // the order they are declared, so format_ has to stay below input_.
    OiioReader(std::unique_ptr<OIIO::ImageInput> input, std::unique_ptr<OIIO::Filesystem::IOMemReader> memory)
        : memory_(std::move(memory)), input_(std::move(input)), format_(input_->format_name()) {
        header_ = HeaderOfSpec(input_->spec());
    }
    ~OiioReader() override { Close(); }

    const ImageHeader& Header() const override { return header_; }
    const std::string& FormatName() const override { return format_; }

    // A failed seek leaves the old header in place. After a successful one, references obtained
    // from Header() show the new subimage, because the same object is overwritten.
    bool SeekSubimage(int32_t subimage) override {
        if (!input_->seek_subimage(subimage, 0)) return false;
        header_ = HeaderOfSpec(input_->spec());
        return true;
    }

    // The end channel is exclusive. The subimage is passed explicitly and header_ is not
    // refreshed, so when it differs from the last seek, the header does not describe the pixels
    // read.
    bool ReadImage(int32_t subimage, int32_t firstChannel, int32_t endChannel, SampleKind type, void* data) override {
        return input_->read_image(subimage, 0, firstChannel, endChannel, TypeOfKind(type), data);
    }

    // Rows run from yBegin up to but not including yEnd. Sixteen rows of 1920 pixels with 3
    // half-float channels need 1920 * 16 * 3 * 2 = 184320 bytes at data.
    bool ReadScanlines(int32_t subimage, int32_t yBegin, int32_t yEnd, int32_t z, int32_t firstChannel,
                       int32_t endChannel, SampleKind type, void* data) override {
        return input_->read_scanlines(subimage, 0, yBegin, yEnd, z, firstChannel, endChannel, TypeOfKind(type), data);
    }

    // The library wants ranges that start on a tile edge and end on one or at the picture's edge:
    // with 64-pixel tiles, x 64 to 192 covers two tiles.
    bool ReadTiles(int32_t subimage, int32_t xBegin, int32_t xEnd, int32_t yBegin, int32_t yEnd, int32_t zBegin,
                   int32_t zEnd, int32_t firstChannel, int32_t endChannel, SampleKind type, void* data) override {
        return input_->read_tiles(subimage, 0, xBegin, xEnd, yBegin, yEnd, zBegin, zEnd, firstChannel, endChannel,
                                  TypeOfKind(type), data);
    }

    // Fetching the message also clears it, so the next call reports just what failed since.
    std::string TakeError() override { return input_->geterror(true); }

    // The flag lets the destructor call this again after an explicit Close without closing the
    // input twice.
    void Close() override {
        if (open_) input_->close();
        open_ = false;
    }

private:
    std::unique_ptr<OIIO::Filesystem::IOMemReader> memory_;  // outlives the input reading it
    std::unique_ptr<OIIO::ImageInput> input_;
    std::string format_;
    ImageHeader header_;
    bool open_ = true;
};

}  // namespace

// The inverse of KindOfBaseType; a new kind needs a case in both.
OIIO::TypeDesc TypeOfKind(SampleKind kind) {
    switch (kind) {
        case SampleKind::UInt8: return OIIO::TypeDesc::UINT8;
        case SampleKind::Int8: return OIIO::TypeDesc::INT8;
        case SampleKind::UInt16: return OIIO::TypeDesc::UINT16;
        case SampleKind::Int16: return OIIO::TypeDesc::INT16;
        case SampleKind::UInt32: return OIIO::TypeDesc::UINT32;
        case SampleKind::Int32: return OIIO::TypeDesc::INT32;
        case SampleKind::Half: return OIIO::TypeDesc::HALF;
        case SampleKind::Float: return OIIO::TypeDesc::FLOAT;
        case SampleKind::Double: return OIIO::TypeDesc::DOUBLE;
        case SampleKind::String: return OIIO::TypeDesc::STRING;
        // The library's read calls take UNKNOWN as a request for the file's own sample type, not
        // as an error.
        default: return OIIO::TypeDesc::UNKNOWN;
    }
}

// Looks at the base type alone, so a vector of three floats is Float; AttributeOf makes up for
// that by multiplying the count.
SampleKind KindOfBaseType(OIIO::TypeDesc type) {
    switch (type.basetype) {
        case OIIO::TypeDesc::UINT8: return SampleKind::UInt8;
        case OIIO::TypeDesc::INT8: return SampleKind::Int8;
        case OIIO::TypeDesc::UINT16: return SampleKind::UInt16;
        case OIIO::TypeDesc::INT16: return SampleKind::Int16;
        case OIIO::TypeDesc::UINT32: return SampleKind::UInt32;
        case OIIO::TypeDesc::INT32: return SampleKind::Int32;
        case OIIO::TypeDesc::HALF: return SampleKind::Half;
        case OIIO::TypeDesc::FLOAT: return SampleKind::Float;
        case OIIO::TypeDesc::DOUBLE: return SampleKind::Double;
        case OIIO::TypeDesc::STRING: return SampleKind::String;
        default: return SampleKind::Unknown;
    }
}

ImageHeader HeaderOfSpec(const OIIO::ImageSpec& spec) {
    // Must live until the return, since names and texts are copied from the spec right down to the
    // last lines.
    const LibraryStringsCopy copy;
    ImageHeader header;
    header.x = spec.x;
    header.y = spec.y;
    header.z = spec.z;
    header.width = spec.width;
    header.height = spec.height;
    header.depth = spec.depth;
    header.full_x = spec.full_x;
    header.full_y = spec.full_y;
    header.full_width = spec.full_width;
    header.full_height = spec.full_height;
    header.tile_width = spec.tile_width;
    header.tile_height = spec.tile_height;
    header.nchannels = spec.nchannels;
    // One type stands for the whole picture; separate types per channel in the spec are not
    // carried over.
    header.format = KindOfBaseType(spec.format);
    header.deep = spec.deep;
    header.channel_names = spec.channelnames;
    header.attributes.reserve(spec.extra_attribs.size());
    for (const OIIO::ParamValue& value : spec.extra_attribs) header.attributes.push_back(AttributeOf(value));
    // The second argument is the answer when the file has no such attribute: square pixels, a
    // resolution of 0 and orientation 1, which is upright. The texts below come back empty.
    header.pixel_aspect = spec.get_float_attribute("PixelAspectRatio", 1.0f);
    header.x_resolution = spec.get_float_attribute("XResolution", 0.0f);
    header.y_resolution = spec.get_float_attribute("YResolution", 0.0f);
    header.orientation = spec.get_int_attribute("Orientation", 1);
    header.compression = spec.get_string_attribute("compression");
    header.part_name = spec.get_string_attribute("name");
    return header;
}

std::unique_ptr<ImageReader> OpenImageReader(const std::string& path, std::string& error) {
    std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(path);
    if (!input) {
        // There is no input object to ask after a failed open, so the message comes from the
        // library's global error, which is cleared.
        error = OIIO::geterror(true);
        return nullptr;
    }
    return std::make_unique<OiioReader>(std::move(input), nullptr);
}

std::unique_ptr<ImageReader> OpenImageReaderOnBytes(const std::string& name, const void* bytes, std::size_t size,
                                                    std::string& error) {
    // The memory reader points at the caller's bytes and does not copy them, so they must outlive
    // the returned reader.
    auto memory = std::make_unique<OIIO::Filesystem::IOMemReader>(bytes, size);
    std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(name, nullptr, memory.get());
    if (!input) {
        error = OIIO::geterror(true);
        return nullptr;
    }
    // Moving the pointer hands over ownership without moving the memory reader itself, so the
    // address given to open stays valid.
    return std::make_unique<OiioReader>(std::move(input), std::move(memory));
}
