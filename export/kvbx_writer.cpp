/*
 * Writes layers into one KVBX file and keeps what a record of that frame needs. WriteKvbxLayers
 * runs the whole sequence on a local KvorFrameWriter: Begin, AddLayer for each layer, then
 * FinishKvbxFrame, which puts the file on disk. Failures come back as false with the reason in
 * error. KvbxSettingsFromJob prepares the settings from an export job.
 */
#include "export/kvbx_writer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "codec/kvor_result_text.h"
#include "export/export_job.h"
#include "platform/made_file_modes.h"

namespace {

// Copies names and values, because the attributes belong to a writer that is released soon after.
// Attributes for which getString gives nothing are left out.
std::map<std::string, std::string> TextAttributesOf(const kvor::KvorAttributes& attributes) {
    std::map<std::string, std::string> texts;
    for (const std::string_view name : attributes.names()) {
        const std::optional<std::string_view> text = attributes.getString(name);
        if (text) texts.emplace(std::string(name), std::string(*text));
    }
    return texts;
}

}  // namespace

// Releases the inner writer on every path, so a second call without a new one fails with "nothing
// to write".
bool FinishKvbxFrame(kvor::KvorFrameWriter& writer, const std::string& path, std::string& error) {
    if (!writer.writer || writer.layers_added == 0) {
        writer.writer.reset();
        error = "nothing to write";
        return false;
    }
    writer.writer->attributes.setInt("kvor.layer_count", static_cast<int32_t>(writer.layers_added));
    std::vector<std::string> made;
    std::string reason;
    // A bare file name has an empty parent, and then no folder is made.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty() && !MakeExportFolders(parent, made, reason)) {
        writer.writer.reset();
        error = "cannot make the folder " + parent + ": " + reason;
        return false;
    }
    const KvorResult result = writer.writer->writeToFile(path, &reason);
    if (result == KvorResult::Ok) {
        writer.written_labels = TextAttributesOf(writer.writer->attributes);
        // Drops layers kept from an earlier frame; the loop reads the samples from the inner
        // writer, so it must run before the reset below.
        writer.reference_layers.clear();
        for (const kvor::KvorWrittenLayer& layer : writer.written_layers) {
            const std::vector<uint8_t>& samples = writer.writer->reconstructedPixels(layer.index);
            if (!samples.empty()) writer.reference_layers[layer.name] = {samples, layer.channels, layer.data_type};
        }
    }
    writer.writer.reset();
    if (result == KvorResult::Ok) return true;
    // The codec's own words, then, as every other writer says it, the file
    // and the system's reason.
    error = kvor::kvorErrorMessage(result);
    if (!reason.empty()) error += " (" + reason + ")";
    return false;
}

// The first layer sets the frame size. A failed Begin or AddLayer returns before anything is
// written to path.
bool WriteKvbxLayers(const std::string& path, const std::vector<kvor::KvorLayerImage>& layers,
                     const KvorWriteSettings& settings, std::string& error, KvorTranscodeJob* record) {
    if (layers.empty() || layers.front().width < 1 || layers.front().height < 1 || layers.front().pixels == nullptr) {
        error = "nothing to write";
        return false;
    }
    kvor::KvorFrameWriter writer;
    if (!writer.Begin(layers.front().width, layers.front().height, settings, error)) return false;
    for (const kvor::KvorLayerImage& layer : layers) {
        if (!writer.AddLayer(layer, error)) return false;
    }
    if (!FinishKvbxFrame(writer, path, error)) return false;
    // Taken after the finish, which fills the labels and reference layers; a failed write leaves
    // record untouched.
    if (record) {
        *record = TakeKvorFrameRecord(writer);
        record->source_path = path;
    }
    return true;
}

KvorWriteSettings KvbxSettingsFromJob(const ExportJob& job, const KvorOutputColour& colour) {
    KvorWriteSettings settings;
    settings.profile = job.compression.empty() ? std::string("wavelet") : job.compression;
    settings.quality = std::clamp(job.quality, 1, 100);
    // Depths other than 32 become 16, so a job asking for 8 or 10 gets 16.
    settings.bits = job.bit_depth == 32 ? 32 : 16;
    CopyColourIntoSettings(colour, settings);
    settings.source = job.source;
    settings.noise_floor = job.noise_floor;
    settings.noise_floor_fade_lo = job.noise_floor_fade_lo;
    settings.noise_floor_fade_hi = job.noise_floor_fade_hi;
    return settings;
}
