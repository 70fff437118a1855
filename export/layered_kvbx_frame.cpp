/*
 * Writes one exported frame as a layered picture file and carries the prediction state on to the
 * next frame. The finished frame goes in first as the main layer; the source's other layers are
 * then decoded in parallel batches and added in layer order from the calling thread. The writer
 * lives for one call, while the caller's state holds the last frame's layers, depth and camera as
 * the reference. That state moves on only after the file is written, so frames must be passed in
 * sequence with the same state.
 */
#include "export/layered_kvbx_frame.h"

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "codec/kvor_passes.h"
#include "export/export_job.h"
#include "export/frame_operations.h"
#include "export/kvbx_writer.h"
#include "export/source_reader.h"
#include "foundation/concurrency.h"
#include "platform/threads.h"

namespace {

constexpr int16_t kDepthKind = 2;
// Bounds memory as well as threads: at most this many extra decoded layers are held at a time.
constexpr std::size_t kMostLayersAtOnce = 4;

// False for a state that has not yet been through a written frame, so the first frame of a run is
// coded without a reference.
bool ReferenceUsable(const kvor::KvorExportReference& reference) {
    return reference.width > 0 && reference.height > 0 && !reference.layers.empty();
}

std::string MainLayerName(const ExportJob& job, const ExportSourceReader& reader) {
    // The job's own choice wins, then the layer the reader has selected; the fixed name serves
    // when the index is negative or past the list.
    if (!job.layer.empty()) return job.layer;
    const auto index = static_cast<std::size_t>(reader.layer_index);
    if (reader.layer_index >= 0 && index < reader.layer_names.size()) return reader.layer_names[index];
    return "beauty";
}

// The depth of the source frame guides the prediction when the frame keeps
// the source's size.
void GiveDepthGuide(const ExportFrame& frame, const ExportSourceReader& reader, int32_t source_frame,
                    kvor::KvorFrameWriter& writer) {
    if (reader.width != frame.width || reader.height != frame.height) return;
    for (std::size_t i = 0; i < reader.layer_names.size(); ++i) {
        // Only the first layer classed as depth is tried. If it fails to decode or differs in size
        // the frame goes out without a guide, and this is not reported as an error.
        if (kvor::ClassifyPass(reader.layer_names[i]) != kDepthKind) continue;
        ExportFrame depth;
        if (reader.DecodeLayer(source_frame, static_cast<int32_t>(i), depth) && depth.width == frame.width &&
            depth.height == frame.height) {
            std::vector<float> plane = kvor::DepthPlaneFromRgba(depth.pixels.data(), depth.width, depth.height);
            writer.TakePlane(plane);
        }
        return;
    }
}

struct LayerSlot {
    int32_t layer = 0;
    ExportFrame frame;
    std::string error;
};

// Decodes the slots at once on the process's parallel threads, which stay
// from frame to frame; the caller decodes too.
void DecodeSlots(std::vector<LayerSlot>& slots, const ExportSourceReader& reader, int32_t source_frame) {
    // Each call writes only to its own slot, so the slots need no lock. The reader is shared, so
    // its DecodeLayer must bear being called from several threads at once.
    RunParallelFor(slots.size(), [&](uint64_t index) {
        LayerSlot& slot = slots[static_cast<std::size_t>(index)];
        if (!reader.DecodeLayer(source_frame, slot.layer, slot.frame))
            slot.error = "cannot decode layer '" + reader.layer_names[static_cast<std::size_t>(slot.layer)] +
                         "' of frame " + std::to_string(source_frame);
    });
}

// Every layer but the main one, a batch at a time, in layer order.
bool AddOtherLayers(const ExportSourceReader& reader, int32_t source_frame, kvor::KvorFrameWriter& writer,
                    std::string& error) {
    std::vector<int32_t> others;
    for (std::size_t i = 0; i < reader.layer_names.size(); ++i) {
        if (static_cast<int32_t>(i) != reader.layer_index) others.push_back(static_cast<int32_t>(i));
    }
    // The lower bound of 1 keeps the loop below advancing whatever the thread count is. With 10
    // other layers and 8 threads the batch is 4, giving rounds of 4, 4 and 2.
    const std::size_t batch = std::max<std::size_t>(
        1, std::min({others.size(), static_cast<std::size_t>(UsableHardwareThreads()), kMostLayersAtOnce}));
    for (std::size_t start = 0; start < others.size(); start += batch) {
        std::vector<LayerSlot> slots(std::min(batch, others.size() - start));
        for (std::size_t k = 0; k < slots.size(); ++k) slots[k].layer = others[start + k];
        DecodeSlots(slots, reader, source_frame);
        // Adding starts once the whole batch is decoded and follows slot order, so the order in
        // the file does not depend on which thread finished first.
        for (LayerSlot& slot : slots) {
            if (!slot.error.empty()) {
                error = slot.error;
                return false;
            }
            const std::string& name = reader.layer_names[static_cast<std::size_t>(slot.layer)];
            std::string added;
            if (!writer.AddLayer({name, slot.frame.pixels.data(), slot.frame.width, slot.frame.height}, added)) {
                error = "layer '" + name + "': " + added;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool WriteLayeredKvbxFrame(const ExportFrame& frame, const ExportSourceReader& reader, const ExportJob& job,
                           const KvorOutputColour& colour, const std::string& path, int32_t frame_number,
                           int32_t source_frame, double frame_rate, LayeredKvbxState& state, ExportResult& result,
                           std::string& error, KvorTranscodeJob* record) {
    KvorWriteSettings settings = KvbxSettingsFromJob(job, colour);
    settings.bc6h_companion = job.bc6h;
    kvor::KvorFrameWriter writer;
    if (!writer.Begin(frame.width, frame.height, settings, error)) return false;
    writer.SetFrameMetadata(reader.picture_metadata, frame_number, frame_rate, source_frame);
    const bool grouped = job.temporal_gop >= 2;
    // With a group of 4, the key frame has position 0 and the next three are predicted at 1, 2 and
    // 3; then 3 + 1 < 4 fails and a new key frame starts. A change of frame size also forces a key
    // frame.
    const bool predicted = grouped && ReferenceUsable(state.reference) && state.group_position + 1 < job.temporal_gop &&
                           state.reference.width == frame.width && state.reference.height == frame.height;
    if (grouped) GiveDepthGuide(frame, reader, source_frame, writer);
    // The writer only borrows the reference, so it must be set before the first layer is added and
    // the state must not be replaced until the file is finished.
    if (predicted) writer.reference = &state.reference;
    if (!writer.AddLayer({MainLayerName(job, reader), frame.pixels.data(), frame.width, frame.height}, error))
        return false;
    if (job.all_layers && reader.layer_names.size() >= 2) {
        if (reader.width != frame.width || reader.height != frame.height) {
            static const std::string kResized = "resized export: only the main layer is written to the .kvbx frames";
            // The flag lives in the run's state, so a long sequence gets this warning once and not
            // for each frame.
            if (!state.resized_warning_given) result.warnings.push_back(kResized);
            state.resized_warning_given = true;
        } else if (!AddOtherLayers(reader, source_frame, writer, error)) {
            return false;
        }
    }
    if (!FinishKvbxFrame(writer, path, error)) return false;
    if (record) {
        *record = TakeKvorFrameRecord(writer);
        record->source_path = path;
    }
    // Reached only on success: a failed frame leaves the previous reference and group position as
    // they were.
    if (job.temporal_gop > 1) {
        state.group_position = predicted ? state.group_position + 1 : 0;
        kvor::KvorExportReference next;
        next.name = std::filesystem::path(path).filename().string();
        next.width = frame.width;
        next.height = frame.height;
        // FinishKvbxFrame has filled these layers. They can be moved out because the writer ends
        // with this call.
        next.layers = std::move(writer.reference_layers);
        next.depth = std::move(writer.depth);
        next.camera = writer.camera;
        next.has_camera = writer.has_camera;
        next.group_position = state.group_position;
        state.reference = std::move(next);
        if (writer.predicted_layers > 0) ++result.predicted_frames;
    }
    return true;
}
