/*
 * Decodes a picture file into interleaved RGBA pixels and fills a DecodeResult that describes
 * them. DecodeImage checks the file, then chooses by extension and bit depth between the reader
 * for the program's own pictures, the built-in 8-bit decoder and the image library, which also
 * takes over when the built-in decoder cannot read a file. The library road checks the declared
 * sizes, selects a layer, reads its channels into a pooled buffer, places them in the display
 * window and resamples that for a proxy. Memory exhaustion leaves DecodeImage as an exception,
 * while other standard exceptions become an error text in the result.
 */
#include "media/readers/picture_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "colour/pixel_buffer_bytes.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/declared_picture_size.h"
#include "media/readers/openexr/exr_tile_check.h"
#include "media/readers/file_stamp.h"
#include "media/readers/image_file_guards.h"
#include "media/readers/image_library.h"
#include "media/readers/picture_attributes.h"
#include "media/readers/picture_buffer_pool.h"
#include "media/readers/picture_layers.h"
#include "foundation/pixel_helpers.h"
#include "media/readers/builtin_eight_bit/picture_reader_builtin.h"
#include "media/readers/kvor/picture_reader_kvbx.h"
#include "media/readers/proxy_resample.h"
#include "media/readers/scanline_bands.h"
#include "platform/file_identity.h"

namespace {

constexpr int32_t kMinConversionBandRows = 64;

// The output sample type a bit depth asks for.
struct OutputSample {
    SampleKind type = SampleKind::UInt8;
    uint64_t bytes = 1;
    int32_t gl_type = kGlUnsignedByte;
};

// Any depth other than 32 or 16 means 8-bit output.
OutputSample OutputSampleFor(int32_t bitDepth) {
    if (bitDepth == 32) return {SampleKind::Float, 4, kGlFloat};
    if (bitDepth == 16) return {SampleKind::Half, 2, kGlHalfFloat};
    return {SampleKind::UInt8, 1, kGlUnsignedByte};
}

// Recovers the sample type from a finished result, which records only the GL type;
// ReduceDecodedPicture depends on it. Unlisted GL types count as 8-bit.
SampleKind SampleTypeOfGlType(int32_t glType) {
    if (glType == kGlFloat) return SampleKind::Float;
    if (glType == kGlHalfFloat) return SampleKind::Half;
    return SampleKind::UInt8;
}

// Zero, negative values, NaN and anything from 1 up all mean full size.
bool IsReducing(float scale) { return scale > 0.0f && scale < 1.0f; }

int32_t ReducedSide(int32_t side, float scale) {
    // Rounds down but never to nothing: 1919 at 0.5 gives 959, and 3 at 0.25 gives 1 instead of 0.
    return std::max<int32_t>(1, static_cast<int32_t>(std::floor(static_cast<double>(side) * scale)));
}

void SetError(DecodeResult& result, const std::string& text) {
    // The text may quote a path or a file's own bytes: keep it valid UTF-8.
    result.attributes.insert_or_assign(kDecodeErrorKey, SanitizeUtf8(text));
}

bool IsPreciseSampleType(SampleKind type) {
    return type == SampleKind::Half || type == SampleKind::Float || type == SampleKind::UInt16 ||
           type == SampleKind::Int16;
}

// Only regular files are read: a folder, device or pipe is never opened (a
// pipe would block the reading thread forever), and an address is not a file.
bool CheckRegularFile(const std::string& path, DecodeResult& result) {
    const FileIdentity identity = ReadFileIdentity(path);
    if (identity.type == FileEntryType::RegularFile) return true;
    // Quotes the whole path when no file name can be taken from it, so that the message never
    // names an empty string.
    const std::string name = FileNameOf(path).empty() ? path : FileNameOf(path);
    if (identity.type == FileEntryType::Missing) {
        SetError(result, "Cannot open the picture \"" + name + "\": the file does not exist or cannot be read.");
    } else {
        SetError(result, "Cannot open the picture \"" + name +
                             "\": only regular files are read, not folders, devices or pipes. Pick a picture file.");
    }
    return false;
}

const char* const kImplausibleDimensions = "Invalid or implausible image dimensions";

uint64_t FileBytesOf(const std::string& path) {
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    // A file that cannot be stamped counts as 0 bytes.
    return stamp ? stamp->size : 0;
}

// ---- The built-in decoder ---------------------------------------------------------

enum class BuiltinOutcome { Handled, NotReadable };

// NotReadable sends DecodeImage on to the image library; Handled ends the decode there, and
// result.ok tells whether pixels were produced.
BuiltinOutcome DecodeThroughBuiltin(const std::string& path, std::vector<uint8_t>& pixels, float proxyScale,
                                    bool withAlpha, DecodeResult& result) {
    int32_t width = 0, height = 0, channels = 0;
    if (!ReadBuiltinPictureInfo(path, width, height, channels)) return BuiltinOutcome::NotReadable;
    // A picture too large to hold, or larger than its file could describe, is
    // refused before its pixels are unpacked.
    const uint64_t declared = PixelBufferBytes(width, height, std::max(channels, 1), 1);
    // PixelBufferBytes returning 0 is taken as a refused size here and in the rest of the decode.
    // The first test covers the RGBA output, the second the channels the file itself declares.
    if (PixelBufferBytes(width, height, 4, 1) == 0 || !DeclaredPictureFitsFile(declared, FileBytesOf(path))) {
        SetError(result, kImplausibleDimensions);
        return BuiltinOutcome::Handled;
    }
    BuiltinPicture picture;
    // Nothing has been written to result yet, so after NotReadable the image library starts with a
    // fresh one.
    if (!DecodeBuiltinRgba8(path, picture)) return BuiltinOutcome::NotReadable;

    result.channels = 4;
    result.gl_type = kGlUnsignedByte;
    // Describes the source file; the output buffer has four channels either way.
    result.has_alpha = picture.file_channels == 4;
    result.precise_source = false;
    const int32_t source_width = picture.width;
    const int32_t source_height = picture.height;
    const uint8_t* source = picture.rgba.get();
    if (!IsReducing(proxyScale)) {
        const uint64_t bytes = PixelBufferBytes(source_width, source_height, 4, 1);
        if (bytes == 0) return BuiltinOutcome::Handled;
        pixels.assign(source, source + bytes);
        result.width = source_width;
        result.height = source_height;
        result.byte_size = static_cast<int64_t>(bytes);
    } else {
        const int32_t width_out = ReducedSide(source_width, proxyScale);
        const int32_t height_out = ReducedSide(source_height, proxyScale);
        const uint64_t bytes = PixelBufferBytes(width_out, height_out, 4, 1);
        if (bytes == 0) return BuiltinOutcome::Handled;
        pixels.resize(bytes);
        for (int64_t y = 0; y < height_out; ++y) {
            // Takes the nearest source row at or above the exact position: reducing 5 rows to 2
            // picks rows 0 and 2. The 64-bit counters keep the product from overflowing.
            const int64_t source_y = y * source_height / height_out;
            for (int64_t x = 0; x < width_out; ++x) {
                const int64_t source_x = x * source_width / width_out;
                std::memcpy(&pixels[static_cast<size_t>((y * width_out + x) * 4)],
                            source + (source_y * source_width + source_x) * 4, 4);
            }
        }
        result.width = width_out;
        result.height = height_out;
        result.byte_size = static_cast<int64_t>(bytes);
    }
    if (!withAlpha) {
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }
    result.ok = true;
    return BuiltinOutcome::Handled;
}

// ---- The image library's road -------------------------------------------------------

// Where the data window starts relative to the display window. A header may
// put the two windows billions of pixels apart; beyond twice the largest side
// they cannot overlap anyway, so the offset is held there.
int32_t PlacementOffset(int32_t dataStart, int32_t displayStart) {
    const int64_t limit = 2 * kMaxPictureSide;
    // The subtraction is done in 64 bits because the difference of two int32 values can overflow:
    // 2,000,000,000 minus -2,000,000,000 is 4,000,000,000. The clamp then makes the cast back to
    // 32 bits fit.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{dataStart} - displayStart, -limit, limit));
}

// The channels read from the file: [first, end).
struct ChannelRange {
    int32_t first = 0;
    int32_t end = 0;
};

// Finds the smallest contiguous run that holds the chosen channels: {4, 2, 3, -1} of 8 channels
// gives [2, 5). If no index is valid, the run stays all channels.
ChannelRange ChannelRangeOf(const std::array<int32_t, 4>& channels, int32_t channelCount, bool everyChannel) {
    ChannelRange range{0, channelCount};
    // Needed for a flattened picture, whose GetPixels call takes no channel range and so delivers
    // them all.
    if (everyChannel) return range;
    int32_t lowest = channelCount, highest = -1;
    for (int32_t index : channels) {
        if (index < 0 || index >= channelCount) continue;
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    if (highest >= 0) range = ChannelRange{lowest, highest + 1};
    return range;
}

// Flattens a deep picture into an ordinary one; nothing when that fails (the
// picture is then read as a flat one).
std::unique_ptr<FlatImage> FlattenDeepPicture(const std::string& path, int32_t subimage) {
    const ImageLibrary* library = LoadedImageLibrary();
    return library ? library->FlattenDeep(path, subimage) : nullptr;
}

// A flat tiled OpenEXR part whose tiles are not all stored is damaged: the
// library would hand back the missing ones as black.
bool CheckExrTiles(const std::string& path, const ImageReader& reader, const ImageHeader& spec, int32_t subimage,
                   DecodeResult& result) {
    if (reader.FormatName() != "openexr" || spec.tile_width < 1 || spec.deep) return true;
    std::string problem;
    if (ExrTilesIntact(path, subimage, problem)) return true;
    SetError(result, DamagedPictureText(path, problem));
    return false;
}

void ConvertAllRows(const RgbaConversionJob& job, ParallelFor parallelFor) {
    const int32_t rows = job.placement.data_height;
    const BandPlan bands =
        parallelFor ? SplitRowsIntoBands(rows, 1, PictureReadThreads(), kMinConversionBandRows) : BandPlan{};
    // Without a parallelFor, or with too few rows to split, the work runs on the calling thread.
    if (bands.size() < 2) {
        ConvertRowsToRgba(job, 0, rows);
        return;
    }
    // The lambda refers to local variables, so parallelFor must finish every band before it
    // returns. Bands cover different data rows, and one shared dy maps those to different display
    // rows.
    parallelFor(bands.size(),
                [&job, &bands](uint64_t band) { ConvertRowsToRgba(job, bands[band].first, bands[band].end); });
}

// A finite float sample the half range does not hold.
template <typename Wide>
bool AnyBeyondHalfRange(const uint8_t* samples, uint64_t count) {
    const Wide* values = reinterpret_cast<const Wide*>(samples);
    // Infinities and NaNs do not count, since placement turns them into 0 at either precision.
    return std::any_of(values, values + count, [](Wide v) { return std::isfinite(v) && std::abs(v) > kLargestHalf; });
}

bool SamplesBeyondHalfRange(SampleKind type, const uint8_t* samples, uint64_t count) {
    if (type == SampleKind::Float) return AnyBeyondHalfRange<float>(samples, count);
    if (type == SampleKind::Double) return AnyBeyondHalfRange<double>(samples, count);
    return false;
}

// The samples a header says its file stores, against the file's size.
bool StoredPixelsFitFile(const ImageHeader& spec, const std::optional<FileStamp>& stamp) {
    // The minimum of 1 here and for the channels below keeps an unknown format or a zero channel
    // count from being what makes the product 0.
    const uint64_t sample_bytes = std::max<uint64_t>(SampleKindBytes(spec.format), 1);
    const uint64_t stored = PixelBufferBytes(spec.width, spec.height, std::max(spec.nchannels, 1), sample_bytes);
    return stored != 0 && DeclaredPictureFitsFile(stored, stamp ? stamp->size : 0);
}

void DecodeThroughImageLibrary(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                               float proxyScale, int32_t bitDepth, bool withAlpha, ParallelFor parallelFor,
                               DecodeResult& result) {
    // Stamped before the open, so a band read can tell whether every band saw
    // the version this reader opened.
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    std::string error;
    std::unique_ptr<ImageReader> reader = OpenImageFile(path, error);
    if (!reader) {
        SetError(result, error);
        return;
    }

    // Copied by value, because the layer scan below moves the reader to other subimages and
    // Header() then describes those.
    const ImageHeader first_spec = reader->Header();
    OutputSample output = OutputSampleFor(bitDepth);
    result.width = first_spec.width;
    result.height = first_spec.height;
    result.channels = 4;
    // Taken from the first subimage, whichever layer is chosen later.
    result.has_alpha = first_spec.nchannels > 3;
    result.precise_source = IsPreciseSampleType(first_spec.format);
    result.gl_type = output.gl_type;
    result.byte_size = static_cast<int64_t>(PixelBufferBytes(first_spec.width, first_spec.height, 4, output.bytes));
    // An early refusal on the first subimage, before its attributes are converted and the layers
    // scanned. The chosen subimage gets its own check further down, and its size replaces this
    // one.
    if (result.byte_size == 0 || !StoredPixelsFitFile(first_spec, stamp)) {
        SetError(result, kImplausibleDimensions);
        return;
    }
    SpecAttributesToText(first_spec, result.attributes);

    const std::vector<PictureLayer> layers = ScanPictureLayers(*reader);
    result.layers = SelectableLayerNames(layers);
    const LayerChoice choice = ChoosePictureLayer(layers, layerIndex, first_spec.nchannels, withAlpha);
    // Needed even when the choice is subimage 0: the scan left the reader on the last subimage it
    // could reach.
    if (!reader->SeekSubimage(choice.subimage)) {
        SetError(result, reader->TakeError());
        return;
    }
    const ImageHeader spec = reader->Header();

    // A header without a usable display size falls back on the size of its data window.
    const int32_t display_width = spec.full_width >= 1 ? spec.full_width : spec.width;
    const int32_t display_height = spec.full_height >= 1 ? spec.full_height : spec.height;
    uint64_t display_bytes = PixelBufferBytes(display_width, display_height, 4, output.bytes);
    const uint64_t stored_output_bytes = PixelBufferBytes(spec.width, spec.height, 4, output.bytes);
    // The display window needs a test of its own: it sets the size of the output, yet a small data
    // window can declare a huge one.
    if (display_bytes == 0 || !StoredPixelsFitFile(spec, stamp) ||
        !DisplayWindowInProportion(display_bytes, stored_output_bytes, stamp ? stamp->size : 0)) {
        SetError(result, kImplausibleDimensions);
        return;
    }
    result.width = display_width;
    result.height = display_height;
    result.byte_size = static_cast<int64_t>(display_bytes);

    // Volumes would need a slice choice nobody offers; reading them whole
    // would also overrun a buffer sized for one slice.
    if (spec.depth > 1) {
        SetError(result, "Invalid or implausible data-window dimensions");
        return;
    }

    if (!CheckExrTiles(path, *reader, spec, choice.subimage, result)) return;

    std::unique_ptr<FlatImage> flattened = spec.deep ? FlattenDeepPicture(path, choice.subimage) : nullptr;
    const int32_t channel_count = flattened ? flattened->Channels() : spec.nchannels;
    // Reading only the span of the chosen channels keeps the buffer small when a part carries many
    // passes.
    const ChannelRange range = ChannelRangeOf(choice.channels, channel_count, flattened != nullptr);
    // A flattened picture is delivered in the output type straight away; a flat one is read in the
    // file's own type and converted while it is placed.
    const SampleKind read_type = flattened ? output.type : spec.format;
    const int32_t channels_in_range = range.end - range.first;
    // For three half channels at 1920 x 1080 this is 1920 * 1080 * 3 * 2 = 12,441,600 bytes.
    const uint64_t read_bytes =
        PixelBufferBytes(spec.width, spec.height, channels_in_range, SampleKindBytes(read_type));
    if (read_bytes == 0) {
        SetError(result, "Invalid or implausible data-window dimensions");
        return;
    }
    ScratchBufferPool& pool = PictureScratchPool();
    PooledBuffer read_buffer(pool, read_bytes);

    if (flattened) {
        std::string failure;
        result.ok = flattened->GetPixels(spec.x, spec.x + spec.width, spec.y, spec.y + spec.height, spec.z, read_type,
                                         read_buffer.Data(), failure);
        if (!result.ok) SetError(result, failure);
    } else {
        result.ok = ReadScanlineBands(path, reader.get(), choice.subimage, spec, range.first, range.end, read_type,
                                      read_buffer.Data(), parallelFor, PictureReadThreads(), stamp);
        if (!result.ok) {
            // Second try after the band read failed: the whole image through the reader already
            // open. Only a failure of this one is reported.
            result.ok = reader->ReadImage(choice.subimage, range.first, range.end, read_type, read_buffer.Data());
            if (!result.ok) SetError(result, reader->TakeError());
        }
    }
    // The pooled buffer may still hold bytes of an earlier picture, so nothing is converted from
    // it unless a read succeeded.
    if (!result.ok) return;

    // Half floats cannot hold a sample beyond their range: such a picture is
    // read at full float, so that an exposure brings its highlights back as
    // the library reads them rather than from the largest half.
    if (output.type == SampleKind::Half &&
        SamplesBeyondHalfRange(read_type, read_buffer.Data(), read_bytes / SampleKindBytes(read_type))) {
        output = OutputSampleFor(32);
        // Both sizes follow the wider sample: 1920 x 1080 goes from 16,588,800 bytes as half to
        // 33,177,600 as float. Callers must therefore take the sample type from result.gl_type,
        // not from the depth they asked for.
        display_bytes = PixelBufferBytes(display_width, display_height, 4, output.bytes);
        result.gl_type = output.gl_type;
        result.byte_size = static_cast<int64_t>(display_bytes);
    }
    const int32_t dx = PlacementOffset(spec.x, spec.full_x);
    const int32_t dy = PlacementOffset(spec.y, spec.full_y);
    // True when the data window reaches every edge of the display window: a data width of 2000
    // with dx = -40 ends at 1960, past a display width of 1920. Every display pixel is then
    // written, and the clearing below can be skipped.
    const bool covered =
        dx <= 0 && dy <= 0 && int64_t{spec.width} + dx >= display_width && int64_t{spec.height} + dy >= display_height;
    const bool reducing = IsReducing(proxyScale);
    PooledBuffer full_size;
    uint8_t* destination = nullptr;
    if (reducing) {
        // For a proxy the full-size picture lives only in a pooled buffer, and the caller's vector
        // receives just the reduced pixels.
        full_size = PooledBuffer(pool, display_bytes);
        // Pixels outside the data window must read as transparent black, but a reused buffer keeps
        // its old bytes; the caller's vector below is cleared for the same reason.
        if (!covered) std::fill(full_size.Bytes().begin(), full_size.Bytes().end(), uint8_t{0});
        destination = full_size.Data();
    } else {
        pixels.resize(display_bytes);
        if (!covered) std::fill(pixels.begin(), pixels.end(), uint8_t{0});
        destination = pixels.data();
    }

    RgbaConversionJob job;
    job.read_type = read_type;
    job.output_type = output.type;
    // Follows the output type, because a request for 16 bits may have been widened to float above.
    // Left at 16, it would place float samples as halves.
    job.bit_depth = output.type == SampleKind::Float ? 32 : bitDepth;
    job.placement = RgbaPlacement{spec.width,
                                  spec.height,
                                  channels_in_range,
                                  display_width,
                                  display_height,
                                  dx,
                                  dy,
                                  ChannelOffsets(choice.channels, channel_count, range.first)};
    job.read_buffer = read_buffer.Data();
    job.destination = destination;
    ConvertAllRows(job, parallelFor);

    if (reducing) {
        // Scales the display window, not the data window, so a proxy keeps the framing of the full
        // picture. 1920 x 1080 at 0.5 becomes 960 x 540, which is 4,147,200 bytes as half.
        const int32_t width_out = ReducedSide(display_width, proxyScale);
        const int32_t height_out = ReducedSide(display_height, proxyScale);
        result.width = width_out;
        result.height = height_out;
        result.byte_size = static_cast<int64_t>(uint64_t{4} * output.bytes * static_cast<uint64_t>(width_out) *
                                                static_cast<uint64_t>(height_out));
        pixels.resize(static_cast<size_t>(result.byte_size));
        ProxyResampleRGBA(full_size.Data(), display_width, display_height, output.type, width_out, height_out,
                          pixels.data(), parallelFor);
    }
}

}  // namespace

// Gives the lower-case text after the last dot, so "shot.0001.EXR" yields "exr"; a path without a
// dot yields an empty string.
std::string PictureReaderExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::string();
    return ToLowerAscii(std::string_view(path).substr(dot + 1));
}

DecodeResult DecodeImage(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex, float proxyScale,
                         int32_t bitDepth, bool withAlpha, bool allowCompressed, ParallelFor parallelFor) {
    DecodeResult result;
    try {
        // Comes before the choice of a reader, so it holds for all three roads.
        if (!CheckRegularFile(path, result)) return result;
        const std::string extension = PictureReaderExtension(path);
        if (ExtensionHasRole(extension, kOwnPicture)) {
            DecodeThroughKvbxReader(path, pixels, layerIndex, proxyScale, bitDepth, withAlpha, allowCompressed, result);
            return result;
        }
        // The built-in decoder produces 8-bit samples only, so deeper requests go straight to the
        // image library.
        if (bitDepth == 8 && ExtensionHasRole(extension, kBuiltinEightBit)) {
            if (DecodeThroughBuiltin(path, pixels, proxyScale, withAlpha, result) == BuiltinOutcome::Handled) {
                return result;
            }
        }
        DecodeThroughImageLibrary(path, pixels, layerIndex, proxyScale, bitDepth, withAlpha, parallelFor, result);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must stay first; otherwise the
        // next one would turn it into an ordinary error text.
        throw;  // the callers' memory-refusal handling takes it
    } catch (const std::exception& failure) {
        // The flag may already be true, as the library road sets it after the read and before the
        // conversion.
        result.ok = false;
        SetError(result, std::string("The picture could not be read: ") + failure.what());
    }
    return result;
}

DecodeResult DecodeImageSimple(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                               float proxyScale, bool wantFloat32) {
    // Asks for half floats unless float is wanted, keeps alpha, and passes no parallelFor, so rows
    // are converted on the calling thread. A half request can still come back as float when
    // samples exceed the half range.
    return DecodeImage(path, pixels, layerIndex, proxyScale, wantFloat32 ? 32 : 16, true, false, nullptr);
}

// Shrinks an already decoded picture in place; when a check fails, both the result and the pixels
// stay as they were.
void ReduceDecodedPicture(DecodeResult& result, std::vector<uint8_t>& pixels, float scale) {
    // A nonzero compressed_format means the bytes are not plain RGBA samples, which the resampler
    // below works on.
    if (!IsReducing(scale) || result.width <= 0 || result.height <= 0 || result.compressed_format != 0) return;
    const SampleKind type = SampleTypeOfGlType(result.gl_type);
    const uint64_t needed = PixelBufferBytes(result.width, result.height, 4, SampleKindBytes(type));
    // Guards the resampler against reading past the end when the vector holds less than the result
    // describes. Extra bytes are tolerated.
    if (needed == 0 || pixels.size() < needed) return;
    const int32_t width_out = ReducedSide(result.width, scale);
    const int32_t height_out = ReducedSide(result.height, scale);
    const uint64_t bytes_out =
        uint64_t{4} * SampleKindBytes(type) * static_cast<uint64_t>(width_out) * static_cast<uint64_t>(height_out);
    // The reduced picture is built apart from its source and then copied back. It is never larger
    // than the source, so the assignment fits the storage the vector already has.
    PooledBuffer reduced(PictureScratchPool(), bytes_out);
    ProxyResampleRGBA(pixels.data(), result.width, result.height, type, width_out, height_out, reduced.Data(), nullptr);
    pixels.assign(reduced.Bytes().begin(), reduced.Bytes().end());
    result.width = width_out;
    result.height = height_out;
    result.byte_size = static_cast<int64_t>(bytes_out);
}
