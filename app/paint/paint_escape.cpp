/*
 * Gives each Escape press to at most one painting feature and remembers which one.
 * HandlePaintEscape gathers the features' state into plain facts, PaintEscapeTaker picks a name
 * from them, and the handler then acts on that name. The record it stores is later written by
 * AddPaintFeatureRecords into the status JSON, beside the reports of other painting features.
 */
#include "app/paint/paint_escape.h"

#include <algorithm>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/input/reading/keyboard_reading.h"
#include "app/paint/paint_tool_keys.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "platform/main_thread.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/overlay_controls.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_value_slider.h"
#include "review/annotations/pen_quick_menu.h"
#include "review/annotations/stroke_textures.h"
#include "ui/keyboard_layout.h"

namespace {

PaintEscapeRecord& EscapeRecord() {
    static PaintEscapeRecord record;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// Drawn, typed or ended in this interface frame or the one before.
bool RecentPaintFrame(int64_t frame, int64_t now) { return frame >= 0 && frame + 1 >= now; }

// Null tells a reader that no press was recorded, as opposed to a press at 0, 0.
nlohmann::json PressJson(const SelectPressRecord& press) {
    if (!press.set) return nullptr;
    return {{"frame", press.frame},     {"at", {press.x, press.y}},
            {"track", press.track},     {"image_frame", press.image_frame},
            {"strokes", press.strokes}, {"hit", press.hit},
            {"handle", press.handle},   {"press", press.press}};
}

// A negative frame means no selection has been let go, reported as null.
nlohmann::json LetGoJson(const SelectionLetGo& let_go) {
    if (let_go.frame < 0) return nullptr;
    return {{"why", let_go.why}, {"frame", let_go.frame}};
}

}  // namespace

// The first match wins, so nested states unwind one press at a time: with a gesture under way on
// selected drawings, the first Escape cancels the gesture and the next can let go of the
// selection.
std::string PaintEscapeTaker(const PaintEscapeFacts& facts) {
    // At frame 200, a menu last drawn in 199 or 200 takes the key, and one from 198 does not.
    if (facts.pen_menu_frame + 1 >= facts.now) return "pen_menu";
    // The Escape that ended typing, read again as the next frame begins, is the field's too.
    if (facts.typing || RecentPaintFrame(facts.escape_frame, facts.now) ||
        RecentPaintFrame(facts.typed_closed_frame, facts.now))
        return "field";
    if (RecentPaintFrame(facts.bar_list_frame, facts.now)) return "bar_list";
    if (facts.gesture) return "gesture";
    if (facts.selected) return "selection";
    if (facts.select_bar) return "select_bar";
    return "none";
}

bool HandlePaintEscape(const PaintToolParts& parts, const KeyboardReading& keys) {
    // An Escape under modal input returns before the record is written, so the record keeps
    // describing the earlier press.
    if (keys.modal_input || !keys.key || !keys.key(kKeyEscape, false)) return false;
    const TypedValueEdit& typed = TypedValue();
    PaintEscapeFacts facts;
    facts.now = ImGui::GetFrameCount();
    facts.pen_menu_frame = PenQuickMenu().open_frame;
    // A text drawing being typed takes the Escape that ends it: the tool stays in hand.
    facts.typing = TypingPaintValue(typed, facts.now) || TextEditCaret() >= 0;
    // Paint values and text drawings each keep their own Escape frame; the later one decides.
    facts.escape_frame = std::max<int64_t>(typed.escape_frame, TextEscapeFrame());
    // A -1 here would pass a plain "one frame ago" test at frame 0, which is why RecentPaintFrame
    // rejects negative frames first.
    facts.typed_closed_frame = typed.end_frame;
    facts.bar_list_frame = PaintBarListOpenFrame();
    facts.gesture = SelectGestureUnderWay();
    facts.selected = !SelectedStrokes().empty();
    facts.select_bar = parts.state.paint_tool < 0 && parts.keys.selection_mode;
    PaintEscapeRecord& record = EscapeRecord();
    // Written for "none" too, so the record shows that a press was seen and left to others.
    record = {PaintEscapeTaker(facts), facts.now};
    // "pen_menu" and "field" have no branch: for them this function only claims the key by
    // returning true.
    if (record.taken_for == "bar_list") ClosePaintBarLists();
    else if (record.taken_for == "gesture")
        CancelSelectGestureOnScreen(parts.session);
    else if (record.taken_for == "selection")
        LetGoOfSelection("Escape");
    else if (record.taken_for == "select_bar")
        parts.keys.selection_mode = false;
    // False lets the caller go on to its own Escape handling.
    return record.taken_for != "none";
}

void AddPaintFeatureRecords(nlohmann::json& paint_over, bool picture_hovered, int64_t now) {
    const TypedValueEdit& typed = TypedValue();
    paint_over["field"] = TypingPaintValue(typed, now) ? typed.field_name : "";
    paint_over["field_closed"] = typed.last_end;
    paint_over["escape"] = {{"taken_for", EscapeRecord().taken_for}, {"frame", EscapeRecord().frame}, {"now", now}};
    // True on every frame the button is held over the picture, not just on the click.
    const bool pressed = picture_hovered && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    paint_over["overlay_controls"] = OverlayControlsJson(now, pressed);

    const HeldDrawingsReport& held = LastHeldDrawings();
    // hold, masks and selection are references into paint_over, so members already written there
    // stay and only the named ones are set.
    nlohmann::json& hold = paint_over["hold"];
    // Stale counts read as 0: at frame 50, a count from frame 49 is reported and one from 48 is
    // not. The build total below is given whatever its age.
    hold["drawn"] = {RecentPaintFrame(held.frame[0], now) ? held.drawn[0] : 0,
                     RecentPaintFrame(held.frame[1], now) ? held.drawn[1] : 0};
    hold["index_builds"] = held.index_builds;

    const StrokeTextureCache& textures = ViewerStrokeTextures();
    const LiveStrokeReport& live = LastLiveStroke();
    nlohmann::json& masks = paint_over["masks"];
    masks["warmed_total"] = textures.warmed();
    masks["kept_for_notes"] = textures.kept_in_view();
    masks["live"] = {{"active", live.active},
                     {"starts", live.starts},
                     {"updates", live.updates},
                     {"pieces_total", live.pieces_total},
                     {"uploaded_px_last", live.uploaded_px_last},
                     {"uploaded_px_total", live.uploaded_px_total},
                     {"w", live.w},
                     {"h", live.h}};

    nlohmann::json& selection = paint_over["selection"];
    selection["pivot_custom"] = SelectionPivotIsCustom();
    selection["last_press"] = PressJson(LastSelectPress());
    selection["let_go"] = LetGoJson(LastSelectionLetGo());
}
