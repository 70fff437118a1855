/*
 * Marks one exported frame at a time: it works out the frame's values, draws the burn-ins into the
 * pixels, then lays the watermark over them. The watermark is rendered to a layer that is kept
 * between frames and made again only when its text or size may have changed. A lack of fonts
 * merely sets a warning for burn-ins but fails the frame for the watermark. The job and the font
 * store are held by reference and must outlive the object.
 */
#include "export/burnin/frame_marks.h"

#include <limits>

#include "export/burnin/burn_in_canvas.h"
#include "export/frame_operations.h"
#include "foundation/text.h"
#include "model/watermark_tokens.h"

namespace {

constexpr const char* kNoBurnInFont = "burn-in skipped: no font on this machine";
constexpr const char* kNoWatermarkFont = "no font on this machine to draw the watermark: nothing was written";

// Sums are formed in 64 bits and limited here, so extreme offsets stop at the 32-bit ends instead
// of overflowing.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

ExportFrameMarks::ExportFrameMarks(const ExportJob& job, FrameMarkSource source, BurnInFontStore& fonts)
    : job_(job), source_(std::move(source)), fonts_(fonts) {
    // Lower case makes the token search ignore case. Text with one of these tokens differs from
    // frame to frame, so its layer cannot be reused.
    const std::string text = ToLowerAscii(job.watermark.text);
    per_frame_text_ = text.find("{frame}") != std::string::npos || text.find("{timecode}") != std::string::npos;
}

// Starts from the job's own values. Clip and version from the source only fill gaps, while a layer
// or colour space named by the job replaces what was there. Width and height are left to Apply,
// which knows the frame.
BurnInValues ExportFrameMarks::ValuesOf(int32_t n) const {
    BurnInValues values = job_.burn_in_values;
    values.frame = Saturated(static_cast<int64_t>(job_.frame_offset) + n);
    values.source_frame = n;
    // Counts from the first exported frame: with start number 1001 and first frame 10, source
    // frame 12 gets 1003.
    values.file_number = Saturated(static_cast<int64_t>(job_.start_number) + n - source_.first_frame);
    if (values.clip.empty()) values.clip = source_.clip;
    if (values.version.empty()) values.version = source_.version;
    values.fps = source_.fps;
    values.path = job_.source;
    values.duration = source_.duration;
    values.range_first = Saturated(static_cast<int64_t>(job_.frame_offset) + source_.first_frame);
    values.range_last = Saturated(static_cast<int64_t>(job_.frame_offset) + source_.last_frame);
    if (!job_.layer.empty()) values.layer = job_.layer;
    values.codec = source_.codec;
    if (!job_.input_space.empty()) values.input_space = job_.input_space;
    if (!job_.display_space.empty()) values.display_space = job_.display_space;
    // The clock is read only when both are empty; a job that sets either one keeps its values as
    // they are.
    if (values.date.empty() && values.time.empty()) BurnInValues::StampNow(values);
    return values;
}

bool ExportFrameMarks::Apply(ExportFrame& frame, int32_t n, std::string& burn_in_warning, std::string& error) {
    BurnInValues values = ValuesOf(n);
    values.width = frame.width;
    values.height = frame.height;
    BurnInCanvas canvas{frame.width, frame.height, frame.pixels.data()};
    if (job_.burn_in && !canvas.DrawBurnIns(job_.burn_in_spec, values, fonts_)) burn_in_warning = kNoBurnInFont;
    if (!job_.watermark.enabled) return true;
    // A frame of another size than the layer's gets the layer made again.
    const bool stale = !layer_made_ || per_frame_text_ || layer_.width != frame.width || layer_.height != frame.height;
    if (stale) {
        WatermarkRecipient recipient;
        recipient.recipient = job_.identity.recipient;
        // Date and time fall back to the burn-in values. A layer that is reused keeps the ones it
        // was rendered with.
        recipient.date = job_.identity.date.empty() ? values.date : job_.identity.date;
        recipient.time = job_.identity.time.empty() ? values.time : job_.identity.time;
        recipient.clip = values.clip;
        recipient.version = values.version;
        recipient.session = job_.identity.session;
        recipient.studio = job_.identity.studio;
        recipient.has_frame = true;
        recipient.frame = values.frame;
        recipient.fps = values.fps;
        recipient.drop_frame = values.drop_frame;
        if (!RenderExportWatermarkLayer(ExportWatermarkText(job_.watermark.text, recipient), job_.watermark,
                                        frame.width, frame.height, fonts_, layer_)) {
            error = kNoWatermarkFont;
            return false;
        }
        // Set only after success.
        layer_made_ = true;
    }
    // Opacity is applied here and is not part of the layer, so it plays no role in deciding
    // whether the layer is stale.
    CompositeWatermarkLayer(frame.pixels.data(), frame.width, frame.height, layer_, job_.watermark.opacity);
    return true;
}
