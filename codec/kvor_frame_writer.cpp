#include "codec/kvor_frame_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codec/kvor_frame_metadata.h"
#include "codec/kvor_half.h"
#include "codec/kvor_passes.h"
#include "model/kvor_attributes.h"
#include "model/kvor_coder_plan.h"

namespace kvor {

namespace {

constexpr float kMinimumKnee = 0.002f;

KvorProfile ProfileOf(::KvorCoder coder) {
    switch (coder) {
        case ::KvorCoder::Htj2k: return KvorProfile::Htj2k;
        case ::KvorCoder::Lossless: return KvorProfile::PerLayer;
        case ::KvorCoder::Raw: return KvorProfile::Raw;
        case ::KvorCoder::Wavelet: break;
    }
    return KvorProfile::Wavelet;
}

bool SurvivesHalf(float value) { return !std::isnan(value) && kvorHalfToFloat(kvorFloatToHalf(value)) == value; }

struct PixelFindings {
    bool alpha = false;
    bool grey = true;
    bool half_exact = true;
};

PixelFindings Examine(const float* rgba, size_t pixels) {
    PixelFindings found;
    for (size_t p = 0; p < pixels; ++p) {
        const float* px = rgba + p * 4;
        if (!(px[3] == 1.0f)) found.alpha = true;
        if (!(px[0] == px[1] && px[1] == px[2])) found.grey = false;
        if (found.half_exact)
            found.half_exact = SurvivesHalf(px[0]) && SurvivesHalf(px[1]) && SurvivesHalf(px[2]) && SurvivesHalf(px[3]);
        if (found.alpha && !found.grey && !found.half_exact) break;
    }
    return found;
}

float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

std::vector<uint8_t> PackSamples(const float* rgba, size_t pixels, uint16_t channels, uint16_t data_type) {
    const size_t sample_bytes = bytesPerSample(data_type);
    std::vector<uint8_t> out(pixels * channels * sample_bytes);
    for (size_t p = 0; p < pixels; ++p)
        for (uint16_t c = 0; c < channels; ++c) {
            const float value = FiniteOrZero(rgba[p * 4 + c]);
            uint8_t* at = &out[(p * channels + c) * sample_bytes];
            if (data_type == 1) StoreLe(at, kvorFloatToHalf(value));
            else
                StoreFloatLe(at, value);
        }
    return out;
}

// Three halves a pixel from R, G and B, nothing negative or non-finite.
std::vector<uint8_t> CompanionSamples(const float* rgba, size_t pixels) {
    std::vector<uint8_t> out(pixels * 6);
    for (size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 3; ++c) {
            const float value = rgba[p * 4 + c];
            StoreLe(&out[(p * 3 + c) * 2], kvorFloatToHalf(std::isfinite(value) && value > 0.0f ? value : 0.0f));
        }
    return out;
}

}  // namespace

bool KvorFrameWriter::Begin(int32_t frame_width, int32_t frame_height, const KvorWriteSettings& frame_settings,
                            std::string& error) {
    KvorCodingPlan plan;
    if (!PlanKvorCoding(frame_settings, frame_width, frame_height, plan, error)) return false;
    width = frame_width;
    height = frame_height;
    settings = frame_settings;
    profile = ProfileOf(plan.coder);
    writer = std::make_unique<KvorWriter>(width, height, static_cast<uint16_t>(plan.block_size), 0);
    writer->profile = static_cast<uint8_t>(profile);
    writer->quality = static_cast<uint8_t>(plan.quality);
    if (profile == KvorProfile::Htj2k && settings.noise_floor_fade_lo < settings.noise_floor_fade_hi) {
        writer->fade_low = settings.noise_floor_fade_lo;
        writer->fade_high = settings.noise_floor_fade_hi;
    }
    writer->alignment = profile == KvorProfile::Raw ? 4096 : 64;
    writer->mip_count = static_cast<uint16_t>(plan.levels);

    KvorAttributes& attributes = writer->attributes;
    attributes.setString(::KvorAttribute::kColourSpace, ResolveKvorColourSpace(settings));
    attributes.setString(::KvorAttribute::kDisplay, settings.display);
    attributes.setString(::KvorAttribute::kView, settings.view);
    attributes.setString(::KvorAttribute::kConfig, settings.config);
    if (settings.has_input_space) attributes.setString(::KvorAttribute::kInputSpace, settings.input_space);
    attributes.setString(::KvorAttribute::kWriter, ::KvorAttribute::kWriterName);
    if (!settings.source.empty()) attributes.setString(::KvorAttribute::kSource, settings.source);
    layers_added = 0;
    grain_measured = false;
    return true;
}

void KvorFrameWriter::SetKnee(const KvorLayerImage& image) {
    const float sigma =
        settings.noise_floor < 0.0f ? EstimateNoiseSigma(image.pixels, width, height) : settings.noise_floor;
    const float knee = std::clamp(sigma > 0.0f ? 42.0f * sigma : kMinimumKnee, kMinimumKnee, 0.5f);
    writer->knee = knee;
    KvorAttributes& attributes = writer->attributes;
    attributes.setFloat(::KvorAttribute::kNoiseFloor, sigma > 0.0f ? sigma : 0.0f);
    attributes.setFloat("kvor.wavelet_knee", knee);
    if (profile == KvorProfile::Htj2k && knee > kMinimumKnee &&
        settings.noise_floor_fade_lo < settings.noise_floor_fade_hi) {
        attributes.setFloat(::KvorAttribute::kNoiseFloorFadeLo, settings.noise_floor_fade_lo);
        attributes.setFloat(::KvorAttribute::kNoiseFloorFadeHi, settings.noise_floor_fade_hi);
    }
    grain_measured = true;
}

void KvorFrameWriter::PredictFromReference(uint32_t index, const std::string& name, uint16_t channels,
                                           uint16_t data_type) {
    if (reference == nullptr || reference->width == 0 || reference->height == 0 || reference->width != width ||
        reference->height != height || reference->layers.empty() || profile != KvorProfile::Htj2k)
        return;
    const auto found = reference->layers.find(name);
    const size_t bytes = size_t(width) * height * channels * bytesPerSample(data_type);
    if (found == reference->layers.end() || found->second.channels != channels ||
        found->second.data_type != data_type || found->second.samples.size() != bytes)
        return;
    KvorTemporalRef ref;
    ref.width = static_cast<uint32_t>(width);
    ref.height = static_cast<uint32_t>(height);
    ref.channels = channels;
    ref.data_type = data_type;
    ref.pixels = found->second.samples.data();
    ref.depth_tolerance = 0.02f;
    const size_t plane = size_t(width) * height;
    if (has_camera && reference->has_camera && depth.size() == plane && reference->depth.size() == plane) {
        ref.reference_depth = reference->depth.data();
        ref.current_depth = depth.data();
        ref.reference_camera = &reference->camera;
        ref.current_camera = &camera;
    }
    if (writer->setTemporalReference(index, ref, nullptr) != KvorResult::Ok) return;
    writer->attributes.setString("temporal.reference", reference->name);
    writer->attributes.setInt("temporal.gop_index", reference->group_position + 1);
    ++predicted_layers;
}

bool KvorFrameWriter::AddLayer(const KvorLayerImage& image, std::string& error) {
    if (!writer) {
        error = "Begin() first";
        return false;
    }
    if (image.width != width || image.height != height || image.pixels == nullptr) {
        error = "layer '" + image.name + "' does not match the frame size";
        return false;
    }
    const size_t pixels = size_t(width) * height;
    const PixelFindings found = Examine(image.pixels, pixels);
    const uint16_t channels = found.alpha ? 4 : (found.grey ? 1 : 3);
    const bool data_pass = IsDataPass(image.name);
    const uint16_t data_type = (settings.bits == 32 || (data_pass && !found.half_exact)) ? 2 : 1;
    const int16_t kind = ClassifyPass(image.name);
    const bool graded = profile == KvorProfile::Wavelet || profile == KvorProfile::Htj2k;
    if (!grain_measured && !data_pass && graded) SetKnee(image);

    const std::string name = image.name.empty() ? "beauty" : image.name;
    const uint32_t index = writer->addLayer(name, channels, data_type, kind,
                                            data_pass ? static_cast<uint8_t>(KvorCoder::LosslessPlanar) : 0);
    if (writer->setLayerPixels(index, PackSamples(image.pixels, pixels, channels, data_type)) != KvorResult::Ok) {
        error = "layer '" + name + "': size mismatch";
        return false;
    }
    if (!data_pass) PredictFromReference(index, name, channels, data_type);
    if (profile == KvorProfile::Htj2k && !data_pass) written_layers.push_back({data_type, channels, name, index});
    if (settings.bc6h_companion && !data_pass && !companion_written) {
        const uint32_t companion = writer->addLayer(name + ".bc6h", 3, 1, 0, static_cast<uint8_t>(KvorCoder::Bc6h));
        if (writer->setLayerPixels(companion, CompanionSamples(image.pixels, pixels)) != KvorResult::Ok) {
            error = "BC6H companion: size mismatch";
            return false;
        }
        companion_written = true;
    }
    ++layers_added;
    return true;
}

void KvorFrameWriter::SetFrameMetadata(const std::map<std::string, std::string>& metadata, int32_t frameNumber,
                                       double frameRate, int32_t source_index) {
    if (!writer) return;
    KvorCamera found;
    KvorAttributes& attributes = writer->attributes;
    if (CameraFromMetadata(metadata, found)) {
        found.time = frameRate > 0 ? source_index / frameRate : 0.0;
        KvorFrameInfo info = KvorFrameInfoOfCamera(found);
        info.frame_number = frameNumber;
        info.frame_rate = static_cast<float>(frameRate);
        info.frame_time = found.time;
        const bool has_matrix = found.valid != 0;
        WriteKvorFrameInfo(info, has_matrix, attributes);
        writer->camera_block = KvorCameraBlockOf(info, has_matrix);
        writer->camera_block_present = true;
        camera = found;
        has_camera = true;
    } else {
        attributes.setInt(::KvorAttribute::kFrameNumber, frameNumber);
        if (frameRate > 0) attributes.setFloat(::KvorAttribute::kFrameRate, static_cast<float>(frameRate));
    }
    attributes.setInt("frame.source_index", source_index);
    if (!settings.keep_source_metadata) return;
    for (const auto& [key, value] : metadata) {
        if (key == "Error" || value.empty() || value == "<complex_type>") continue;
        if (!ShouldCopyKvorSourceAttribute(key, false, value.size())) continue;
        attributes.setString(std::string(::KvorAttribute::kSourceMetadataPrefix) + key, value);
    }
}

float EstimateNoiseSigma(const float* rgba, int32_t width, int32_t height) {
    if (rgba == nullptr || width < 8 || height < 8) return 0.0f;
    const auto luminance = [&](int32_t x, int32_t y) {
        const float* px = rgba + (size_t(y) * width + x) * 4;
        return 0.25f * px[0] + 0.5f * px[1] + 0.25f * px[2];
    };
    std::vector<float> kept;
    for (int32_t y = 1; y <= height - 2; y += 2)
        for (int32_t x = 1; x <= width - 2; x += 2) {
            const float centre = luminance(x, y);
            const float mean =
                (luminance(x - 1, y) + luminance(x + 1, y) + luminance(x, y - 1) + luminance(x, y + 1)) / 4.0f;
            if (std::isfinite(centre) && std::isfinite(mean)) kept.push_back(std::fabs(centre - mean));
        }
    if (kept.size() < 64) return 0.0f;
    const auto middle = kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2);
    std::nth_element(kept.begin(), middle, kept.end());
    return *middle * 1.4826f / 1.118f;
}

bool IsDataPass(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* part :
         {"depth", "position", "normal", "motion", "velocity", "crypto", "mask", "matte", "coverage"})
        if (lower.find(part) != std::string::npos) return true;
    for (const char* word : {"z", "id", "uv", "vector", "sample"})
        if (ContainsWord(lower, word)) return true;
    return false;
}

void KvorFrameWriter::TakePlane(std::vector<float>& plane) {
    depth = std::move(plane);
    plane.clear();
}

std::vector<float> DepthPlaneFromRgba(const float* rgba, int32_t width, int32_t height) {
    std::vector<float> plane(size_t(std::max(width, 0)) * std::max(height, 0));
    for (size_t p = 0; p < plane.size(); ++p) plane[p] = FiniteOrZero(rgba[p * 4]);
    return plane;
}

}  // namespace kvor
