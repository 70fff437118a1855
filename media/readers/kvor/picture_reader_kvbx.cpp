/*
 * Decodes one layer of a picture file into RGBA pixels, or hands back its BC6H blocks untouched,
 * and describes it in a DecodeResult. DecodeThroughKvbxReader wraps DecodeKvbx, which has
 * ChooseKvbxLevel split the requested proxy scale into a stored level, extra halvings and a
 * remaining scale. It then reads or reconstructs the samples, fills the metadata, converts and
 * resamples. Failures go through Fail, which stores the text under the "Error" attribute where
 * DecodeFailureReason looks for it. Callers must test `ok` before using the pixels, since a late
 * failure can leave the buffer partly prepared.
 */
#include "media/readers/kvor/picture_reader_kvbx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string_view>

#include "codec/kvor_frame_metadata.h"
#include "codec/kvor_passes.h"
#include "codec/kvor_reader.h"
#include "codec/kvor_reconstruction.h"
#include "codec/kvor_tiles.h"
#include "codec/kvor_result_text.h"
#include "colour/builtin_colour_spaces.h"
#include "colour/pixel_buffer_bytes.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_file_guards.h"
#include "media/readers/image_library.h"
#include "media/cache/memory_budget.h"
#include "foundation/name_checks.h"
#include "foundation/text.h"
#include "media/readers/kvor/kvbx_probe.h"
#include "media/readers/kvor/kvbx_samples.h"
#include "media/readers/proxy_resample.h"
#include "settings/preference_store.h"

namespace {

constexpr int32_t kBc6hUnsignedFloat = 0x8E8F;

std::string Fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

std::string General(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

float ScaleLeft(uint32_t halvings, float scale) {
    const float left = std::min(static_cast<float>(std::ldexp(1.0, static_cast<int>(halvings))) * scale, 1.0f);
    return left > 0.999f ? 1.0f : left;
}

// "src.Artist" becomes "Artist" and "gain" becomes "kvor:gain". A source key that itself starts
// with "kvor:" keeps its "src." so that it cannot pass for one of this reader's own keys.
std::string MetadataKeyOfAttribute(const std::string& name) {
    if (name.rfind("src.", 0) == 0 && name.rfind("src.kvor:", 0) != 0) return name.substr(4);
    if (name.rfind("src.kvor:", 0) == 0) return name;
    return "kvor:" + name;
}

void PassAttributesThrough(const kvor::KvorAttributes& attributes, DecodeResult& result) {
    for (const kvor::KvorAttribute& attribute : attributes.entries()) {
        const std::string& name = attribute.name;
        // Colour entries are left to PutColourKeys, which decides how they are named.
        if (name.rfind("ocio.", 0) == 0 || name == "dovrane.input_space") continue;
        auto& out = result.attributes;
        // The getters are tried in turn and the first that yields a value decides the form; an
        // entry that none can read is dropped.
        if (const auto text = attributes.getString(name)) {
            out[MetadataKeyOfAttribute(name)] = SanitizeUtf8(std::string(*text));
        } else if (const auto number = attributes.getInt(name)) {
            out["kvor:" + name] = std::to_string(*number);
        } else if (const auto real = attributes.getNumber(name)) {
            out["kvor:" + name] = Fixed(*real);
        } else if (const auto matrix = attributes.getMatrix(name)) {
            std::string joined;
            for (size_t i = 0; i < matrix->size(); ++i) joined += (i == 0 ? "" : ", ") + General((*matrix)[i]);
            out["kvor:" + name] = joined;
        } else if (const auto pair = attributes.getVec2(name)) {
            out["kvor:" + name] = Fixed((*pair)[0]) + ", " + Fixed((*pair)[1]);
        }
    }
}

void PutCameraKeys(const kvor::KvorReader& reader, DecodeResult& result) {
    bool hasMatrix = false;
    if (const auto info = kvor::KvorFrameInfoFromAttributes(reader.attributes, hasMatrix)) {
        char text[96];
        // Position needs a matrix; a focal length or aperture of 0 counts as not given and gets no
        // key.
        if (hasMatrix) {
            const auto p = kvor::KvorCameraPosition(*info);
            std::snprintf(text, sizeof(text), "%.4g, %.4g, %.4g", p[0], p[1], p[2]);
            result.attributes["kvor:cam.position"] = text;
        }
        if (info->focal > 0) result.attributes["kvor:cam.focal"] = Fixed(info->focal);
        if (info->aperture[0] > 0)
            result.attributes["kvor:cam.aperture"] =
                Fixed(info->aperture[0]) + (info->aperture[1] > 0 ? " x " + Fixed(info->aperture[1]) : "");
    }
    if (!reader.camera_block) return;
    // The block holds little-endian floats at fixed byte offsets; the reads below need it to be at
    // least 240 bytes long.
    const uint8_t* block = reader.camera_block->data();
    auto& out = result.attributes;
    out["kvor:camera.focal_length"] = Fixed(kvor::LoadFloatLe(block + 204));
    out["kvor:camera.sensor"] = Fixed(kvor::LoadFloatLe(block + 208)) + " x " + Fixed(kvor::LoadFloatLe(block + 212));
    out["kvor:camera.f_stop"] = Fixed(kvor::LoadFloatLe(block + 236));
    out["kvor:camera.focus_distance"] = Fixed(kvor::LoadFloatLe(block + 232));
}

// The picture's colour space for the viewer: a built-in label written with
// the picture, else its OpenColorIO space. A source's own "colorspace" key
// moves aside under "src.".
void SetInputSpaceMetadata(DecodeResult& result, const std::string& label, const std::string& ocio) {
    auto& out = result.attributes;
    std::vector<std::string> spelled;
    // Keys are collected first because erasing inside the loop would invalidate its iterator.
    for (const auto& [key, value] : out)
        if (key.size() == 10 && ToLowerAscii(key) == "colorspace") spelled.push_back(key);
    for (const std::string& key : spelled) {
        std::string value = std::move(out[key]);
        out.erase(key);
        out.try_emplace("src." + key, std::move(value));
    }
    // A value passed through from the file would otherwise survive when the OpenColorIO name is
    // not valid.
    out.erase("kvor:input_space_name");
    const std::string& candidate = label.empty() ? ocio : label;
    if (IsValidNameText(candidate)) out["colorspace"] = candidate;
    if (IsValidNameText(ocio)) out["kvor:input_space_name"] = ocio;
}

void PutColourKeys(const kvor::KvorAttributes& attributes, DecodeResult& result) {
    const auto tags = ReadOcioPictureTags(attributes);
    if (tags) {
        result.attributes["kvor:colorspace"] = tags->colour_space;
        if (!tags->display.empty()) result.attributes["kvor:display"] = tags->display;
        if (!tags->view.empty()) result.attributes["kvor:view"] = tags->view;
        if (!tags->config.empty()) result.attributes["kvor:config"] = tags->config;
    }
    const auto input_space = attributes.getString("dovrane.input_space");
    // Without the input space tag the source's own "colorspace" key stays in place, and a
    // passed-through name is removed.
    if (!input_space) {
        result.attributes.erase("kvor:input_space_name");
        return;
    }
    std::string label;
    // Just an exact built-in name counts; with other text the label stays empty and the
    // OpenColorIO space is used.
    for (const std::string& name : BuiltinInputSpaceNames())
        if (name == *input_space) label = name;
    SetInputSpaceMetadata(result, label, tags ? tags->colour_space : std::string());
}

void Fail(DecodeResult& result, const std::string& error) {
    result.ok = false;
    result.attributes.insert_or_assign("Error", SanitizeUtf8(error));
}

// These depth rules must match KvbxAovToRgbaInto: anything but 32 and 16 means 8-bit. A mismatch
// would size the buffer wrongly.
uint32_t OutputSampleBytes(int32_t bitDepth) { return bitDepth == 32 ? 4 : (bitDepth == 16 ? 2 : 1); }

SampleKind OutputSampleType(int32_t bitDepth) {
    return bitDepth == 32 ? SampleKind::Float : (bitDepth == 16 ? SampleKind::Half : SampleKind::UInt8);
}

// The BC6H companion of a pass at a stored level, handed back as blocks so
// the picture stays compressed on the card. False when the pass has none.
bool ReadCompanionBlocks(kvor::KvorReader& reader, const kvor::KvbxLayerRecord& pass, uint32_t level,
                         std::vector<uint8_t>& pixels, DecodeResult& result) {
    // Pass "beauty" has its blocks in layer "beauty.bc6h". The type check keeps an ordinary layer
    // of that name from being taken.
    const std::string companionName = std::string(pass.NameView()) + ".bc6h";
    const kvor::KvbxLayerRecord* companion = nullptr;
    for (const kvor::KvbxLayerRecord& layer : reader.layers)
        if (layer.NameView() == companionName && reader.aovIsBc6h(layer.id)) {
            companion = &layer;
            break;
        }
    if (companion == nullptr) return false;
    const uint32_t w = kvor::LevelSide(reader.header.width, level);
    const uint32_t h = kvor::LevelSide(reader.header.height, level);
    result.ok = false;
    pixels.resize(reader.bc6hByteSize(level));
    if (const KvorResult read = reader.readBc6hData(companion->id, level, pixels); read != KvorResult::Ok) {
        Fail(result, kvor::kvorErrorMessage(read));
        // True here means handled, not succeeded: the caller stops with the error in `result` and
        // does not fall back to plain samples.
        return true;
    }
    result.ok = true;
    result.compressed_format = kBc6hUnsignedFloat;
    result.width = static_cast<int32_t>(w);
    result.height = static_cast<int32_t>(h);
    result.gl_type = kGlHalfFloat;
    result.has_alpha = false;
    result.byte_size = static_cast<int64_t>(pixels.size());
    result.attributes["kvor:vram"] = "BC6H companion (1 byte/px)";
    result.attributes["kvor:aov"] = std::string(pass.NameView());
    result.attributes["kvor:mip_levels"] = std::to_string(reader.header.mip_count);
    return true;
}

void DecodeKvbx(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex, float proxyScale,
                int32_t bitDepth, bool withAlpha, bool allowCompressed, DecodeResult& result) {
    kvor::KvorReader reader;
    if (const KvorResult opened = reader.openFile(path); opened != KvorResult::Ok)
        return Fail(result, kvor::kvorErrorMessage(opened));
    if (reader.layers.empty()) return Fail(result, "no AOV in the file");

    // layerIndex counts visible layers, not records in the file, and an index out of range selects
    // the first visible one.
    const std::vector<int32_t> visible = kvor::VisibleLayerIndices(reader.layers);
    result.layers.clear();
    if (visible.size() >= 2)
        for (const int32_t i : visible) result.layers.emplace_back(reader.layers[i].NameView());
    const bool inRange = layerIndex >= 0 && static_cast<size_t>(layerIndex) < visible.size();
    const kvor::KvbxLayerRecord& pass = reader.layers[visible[inRange ? layerIndex : 0]];
    const std::string passName(pass.NameView());

    KvbxPassFacts facts;
    facts.mipCount = reader.header.mip_count;
    facts.temporal = reader.aovHasFlaggedChunks(pass.id);
    facts.reducible = reader.canSkipLevels(pass.id);
    facts.colourPass = (pass.kind == 0 || pass.kind == 5) && (pass.data_type == 1 || pass.data_type == 2);
    facts.reducibleLevels = reader.maxReduction(pass.id);
    // Blocks are taken as stored, so they serve just when a stored level fits with no halving or
    // resampling left over.
    const KvbxLevelChoice choice = ChooseKvbxLevel(proxyScale, facts);
    // The caller allows blocks only where the card takes BC6H textures.
    if (allowCompressed && Preferences().kvbx_bc6h_vram && choice.remainingScale == 1.0f && choice.reducedBy == 0 &&
        ReadCompanionBlocks(reader, pass, choice.level, pixels, result))
        return;
    if (choice.fromFullResolution) result.attributes["kvor:reduction"] = "linear, from the full resolution (as an EXR)";
    // `level` names the size that comes out, counting the halvings still to be done after the
    // stored level.
    const uint32_t level = choice.level + choice.reducedBy;

    const uint32_t w = kvor::LevelSide(reader.header.width, level);
    const uint32_t h = kvor::LevelSide(reader.header.height, level);
    // Both the pass and its RGBA copy must fit the picture budget, before any allocation.
    const uint64_t passBytes = PixelBufferBytes(w, h, pass.channels, pass.SampleBytes());
    const uint64_t outputBytes = PixelBufferBytes(w, h, 4, OutputSampleBytes(bitDepth));
    const uint64_t ceiling = HardCeiling();
    if (passBytes == 0 || outputBytes == 0 || (ceiling != 0 && passBytes + outputBytes > ceiling))
        return Fail(result, "implausible size");

    std::vector<uint8_t> passBuffer(passBytes, 0);
    KvorResult read = KvorResult::Ok;
    // A temporal pass is rebuilt from the path and then halved in memory down to `level`, so its
    // samples do not come through the open reader.
    if (facts.temporal) {
        std::string error;
        const auto recon = kvor::KvbxReconstruction(path, passName, error);
        if (!recon) return Fail(result, error);
        uint32_t width = recon->width;
        uint32_t height = recon->height;
        std::vector<uint8_t> samples =
            kvor::HalveImageTimes(recon->samples, width, height, recon->data_type, recon->channels, pass.kind, level);
        // The conversion reads w * h pixels from this buffer, so a different size must stop here.
        if (samples.size() != passBuffer.size()) return Fail(result, "reconstruction size mismatch");
        passBuffer = std::move(samples);
        result.attributes["kvor:temporal"] =
            reader.attributes.getInt("temporal.mode") == 1 ? "P-frame (reprojected)" : "P-frame (copy)";
    } else if (choice.reducedBy > 0) {
        result.attributes["kvor:reduction"] = std::to_string(choice.reducedBy) +
                                              (choice.reducedBy > 1 ? " levels " : " level ") +
                                              "by decoding and filtering";
        read = reader.readAovReduced(pass.id, level, passBuffer);
    } else {
        read = reader.readAov(pass.id, level, passBuffer);
    }
    if (read != KvorResult::Ok) return Fail(result, kvor::kvorErrorMessage(read));

    result.attributes["kvor:aov"] = passName;
    result.attributes["kvor:mip_levels"] = std::to_string(reader.header.mip_count);
    result.attributes["kvor:aovs"] = std::to_string(reader.layers.size());
    PutCameraKeys(reader, result);
    PassAttributesThrough(reader.attributes, result);
    // This has to follow PassAttributesThrough, which can bring in a "colorspace" key from the
    // source that SetInputSpaceMetadata must move aside.
    PutColourKeys(reader.attributes, result);

    int32_t glType = 0;
    bool hasAlpha = false;
    std::string error;
    const uint64_t pixelCount = uint64_t{w} * h;
    std::vector<uint8_t> rgba(outputBytes);
    if (!KvbxAovToRgbaInto(passBuffer.data(), pixelCount, pass.channels, pass.data_type, bitDepth, withAlpha,
                           rgba.data(), glType, hasAlpha, error, 0))
        return Fail(result, error);
    passBuffer = {};

    int32_t outWidth = static_cast<int32_t>(w);
    int32_t outHeight = static_cast<int32_t>(h);
    if (choice.remainingScale > 0.0f && choice.remainingScale < 1.0f) {
        // Sides round down but never below 1: 1001 at 0.8 becomes 800, and 1 at 0.5 stays 1.
        outWidth = std::max(1, static_cast<int32_t>(std::floor(w * choice.remainingScale)));
        outHeight = std::max(1, static_cast<int32_t>(std::floor(h * choice.remainingScale)));
        pixels.resize(uint64_t{4} * OutputSampleBytes(bitDepth) * outWidth * outHeight);
        if (!ProxyResampleRGBA(rgba.data(), w, h, OutputSampleType(bitDepth), outWidth, outHeight, pixels.data(),
                               nullptr))
            return Fail(result, "the proxy tier could not be reduced");
    } else {
        pixels = std::move(rgba);
    }

    result.ok = true;
    result.width = outWidth;
    result.height = outHeight;
    result.channels = 4;
    result.gl_type = glType;
    result.has_alpha = hasAlpha;
    result.precise_source = true;
    result.byte_size = static_cast<int64_t>(pixels.size());
}

}  // namespace

// Plans how to reach proxyScale from what the file stores. A scale that is not between 0 and 1
// asks for full size. The outcomes are a stored level, level 0 with extra codec halvings, or level
// 0 resampled at the full proxy scale.
KvbxLevelChoice ChooseKvbxLevel(float proxyScale, const KvbxPassFacts& pass) {
    const bool reducing = proxyScale > 0.0f && proxyScale < 1.0f;
    uint32_t wanted = 0;
    // The most halvings that stay at or above the requested size: 0.25 gives 2, 0.3 gives 1. The
    // 0.0001 lets a scale such as 0.50005 still count as one half.
    if (reducing)
        for (uint32_t k = 1; k <= 16 && 1.0f / static_cast<float>(1u << k) >= proxyScale - 0.0001f; ++k) wanted = k;
    KvbxLevelChoice choice;
    // A mip count of 0 is treated as 1, which keeps the subtraction from wrapping around.
    choice.level = std::min(std::max<uint32_t>(pass.mipCount, 1) - 1, wanted);
    uint32_t missing = wanted - choice.level;
    choice.remainingScale = reducing ? ScaleLeft(wanted, proxyScale) : 1.0f;
    if (choice.level == 0 && missing == 0) return choice;

    // Mode 0 uses the stored level, 1 lets the codec halve further, 2 starts from full resolution.
    // Reducible passes take 2, as do colour passes that are temporal or have no smaller level; a
    // stored smaller level of a plain colour pass is used as it is. Other passes take 1 just when
    // level 0 is all there is and the pass is not temporal.
    int mode = 0;
    if (pass.reducible) mode = 2;
    else if (pass.colourPass)
        mode = (pass.temporal || choice.level == 0) ? 2 : 0;
    else
        mode = (!pass.temporal && choice.level == 0 && missing > 0) ? 1 : 0;

    if (mode == 2) {
        choice.level = 0;
        choice.remainingScale = reducing ? proxyScale : 1.0f;
        choice.fromFullResolution = true;
        return choice;
    }
    if (mode == 1) {
        // With one stored level, scale 0.25 and reducibleLevels 1, two halvings are wanted, one is
        // reached, and 2 * 0.25 = 0.5 is left to resample.
        const uint32_t reached = std::max(choice.level, std::min(pass.reducibleLevels, wanted));
        choice.reducedBy = reached - choice.level;
        choice.remainingScale = ScaleLeft(reached, proxyScale);
        return choice;
    }
    // The stored levels ran out early: with two of them and scale 0.25, level 1 is used and 0.5
    // remains.
    if (missing >= 1) choice.remainingScale = ScaleLeft(choice.level, proxyScale);
    return choice;
}

void DecodeThroughKvbxReader(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                             float proxyScale, int32_t bitDepth, bool withAlpha, bool allowCompressed,
                             DecodeResult& result) {
    // Cleared first so that a result reused by the caller cannot keep an old success when the
    // decode throws.
    result.ok = false;
    try {
        DecodeKvbx(path, pixels, layerIndex, proxyScale, bitDepth, withAlpha, allowCompressed, result);
    } catch (const std::bad_alloc&) {
        // A size the budget let through can still be more than this machine has.
        Fail(result, "implausible size");
    }
}

// The path is not used; without an "Error" entry the reason is empty.
std::string DecodeFailureReason(const std::string&, const DecodeResult& result) {
    const auto error = result.attributes.find("Error");
    if (error == result.attributes.end()) return {};
    // The library's text can run over several lines: its first says what broke.
    return FirstLineClipped(SanitizeUtf8(error->second));
}

bool KvbxPictureDimensions(const std::string& path, int32_t& width, int32_t& height) {
    KvbxProbeInfo info;
    if (!ProbeKvbxFile(path, info)) return false;
    // A picture that cannot be held even as 8-bit RGBA is never measured as a
    // clip: its decode then says why it cannot be shown.
    if (PixelBufferBytes(info.width, info.height, 4, 1) == 0) return false;
    // Written after the last check, so a false return leaves the caller's values alone.
    width = info.width;
    height = info.height;
    return true;
}
