/*
 * Copies what a frame writer holds after a write into a record that can be kept and compared, then
 * empties the writer's label and layer lists.
 */
#include "export/kvor_frame_record.h"

#include "codec/kvor_frame_writer.h"

namespace {

KvorOutputColour ColourOfWriteSettings(const KvorWriteSettings& settings) {
    KvorOutputColour colour;
    colour.colour_space = settings.colour_space;
    colour.display = settings.display;
    colour.view = settings.view;
    colour.config = settings.config;
    colour.has_input_space = settings.has_input_space;
    colour.input_space = settings.input_space;
    return colour;
}

}  // namespace

KvorTranscodeJob TakeKvorFrameRecord(kvor::KvorFrameWriter& writer) {
    KvorTranscodeJob record;
    record.width = writer.width;
    record.height = writer.height;
    record.labels = writer.written_labels;
    record.layers = writer.written_layers;
    record.colour = ColourOfWriteSettings(writer.settings);
    record.predicted_layers = writer.predicted_layers;
    // Must follow the copies above. The predicted layer count is left in place, because
    // WriteLayeredKvbxFrame still reads it after this call.
    writer.written_labels.clear();
    writer.written_layers.clear();
    return record;
}
