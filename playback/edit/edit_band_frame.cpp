/*
 * Surrounds the drawing of the band: PrepareEditBand gathers what is drawn, and
 * ApplyEditBandResult turns what the mouse did into a seek. Both work on the same kept state,
 * which has to persist between interface frames for the caches and the seek throttle to have
 * effect.
 */
#include "playback/edit/edit_band_frame.h"

EditBandInput PrepareEditBand(const EditBandContext& context, EditBandKeptState& kept, const EditTimeline& model,
                              const EditBandRect& rect, bool compact) {
    EditBandInput input;
    input.x0 = rect.x0;
    input.y0 = rect.y0;
    input.x1 = rect.x1;
    input.y1 = rect.y1;
    input.scale = context.scale;
    input.compact = compact;
    // The input only points at the model and the kept segments, so both must stay alive and
    // unchanged until the band is drawn; the texts are copied.
    input.model = &model;
    input.segments = &kept.segments.Get(model, model.revision, rect.x1 - rect.x0);
    input.playhead = model.EditFrameOf(context.current_row, context.current_frame);
    input.current_clip = model.ShotOfRow(context.current_row);

    EditCounterRow row;
    row.row = context.current_row;
    row.prefix = context.prefix;
    row.start_number = context.start_number;
    row.clip_fps = context.clip_fps;
    const EditBandTexts& texts = kept.texts.Get(model, row, context.current_frame, input.playhead);
    input.left_text = texts.left;
    input.right_text = texts.right;
    return input;
}

EditSeekOutcome ApplyEditBandResult(const EditBandContext& context, EditBandKeptState& kept, const EditTimeline& model,
                                    const EditBandResult& result, double now) {
    // A release with no position under the mouse is ignored as well, so no final seek follows from
    // it.
    if (!(result.pressed || result.released) || result.position < 0) return EditSeekOutcome::Ignored;
    EditSeekTarget target;
    target.current_row = context.current_row;
    target.load_row = context.load_row;
    target.set_current_frame = context.set_current_frame;
    return SeekTimelineFrame(target, kept.seek, model, result.position, result.released, now);
}
