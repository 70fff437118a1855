// The Export tab's report for "status" ("export_tab"): what the recipe
// editor holds, and while they show, where the tab, the Watermark window and
// the Output settings window drew their controls.
#include <nlohmann/json.hpp>

#include <imgui.h>

#include "app/windows/recipe_tab_panel.h"
#include "app/windows/recipe_tab_state.h"
#include "export/burnin/watermark_record.h"
#include "export/dialogs/export_dialog_json.h"
#include "platform/main_thread.h"
#include "playback/timeline/timeline_snapshot.h"

namespace {

using nlohmann::json;

// The largest age, in interface frames, at which a drawn layout still counts as current: one drawn
// in frame 10 is reported up to frame 12 and dropped in frame 13.
constexpr int kRecipeLayoutFreshFrames = 2;

// An invalid rectangle becomes null, so a script can tell a control that has no place from one
// with real coordinates.
json RecipeRect(const ControlRect& rect) {
    if (!rect.valid) return nullptr;
    return json::array({rect.box[0], rect.box[1], rect.box[2], rect.box[3]});
}

// Invalid rectangles stay in the array as null, so an entry's index is the same as in the list it
// came from.
json RecipeRects(const std::vector<ControlRect>& rects) {
    json out = json::array();
    for (const ControlRect& rect : rects) out.push_back(RecipeRect(rect));
    return out;
}

// Reads the recipe itself and not a layout, so the outputs are reported while the tab is closed
// too. The problem is checked anew for each report.
json OutputsJson(const ExportRecipe& recipe) {
    json outputs = json::array();
    for (const RecipeOutput& output : recipe.outputs)
        outputs.push_back({{"title", RecipeOutputTitle(output)},
                           {"preset", output.preset},
                           {"format", ExportFormatKey(output.job.format)},
                           {"output", output.job.output},
                           {"watermark", ExportWatermarkToJson(output.job.watermark)},
                           {"problem", CheckRecipeOutput(output)}});
    return outputs;
}

// The cards repeat the text and places kept in the layout when they were drawn, whereas "outputs"
// reads the recipe as it is now. The two can differ until the tab is drawn again.
json CardsJson(const std::vector<RecipeCardLayout>& cards) {
    json out = json::array();
    for (const RecipeCardLayout& card : cards)
        out.push_back({{"title", card.title},
                       {"format", card.format},
                       {"out_space", card.out_space},
                       {"size", card.size},
                       {"burn_in", card.burn_in},
                       {"path", card.path},
                       {"problem", card.problem},
                       {"rect", RecipeRect(card.rect)},
                       {"remove", RecipeRect(card.remove)},
                       {"watermark",
                        {{"on", card.on},
                         {"allowed", card.allowed},
                         {"line", card.line},
                         {"toggle", RecipeRect(card.toggle)},
                         {"edit", RecipeRect(card.edit)}}}});
    return out;
}

// Called only while the tab's layout is current. Otherwise these keys are missing altogether, so a
// reader has to look at "open" before using them.
void AddLayoutKeys(json& out, const RecipeTabLayout& layout) {
    out["area"] = RecipeRect(layout.area);
    out["bar"] = RecipeRect(layout.bar);
    out["recipe_list"] = RecipeRect(layout.recipe_list);
    out["buttons"] = {{"save", RecipeRect(layout.save)},
                      {"duplicate", RecipeRect(layout.duplicate)},
                      {"run", RecipeRect(layout.run)}};
    out["total_line"] = layout.total_line;
    out["run_label"] = layout.run_label;
    out["run_enabled"] = layout.run_enabled;
    out["blocker"] = layout.blocker;
    out["message"] = layout.message;
    json rows = json::array();
    // The tick list may be shorter than the rows, and the bound is tested before the index is
    // used. With three rows and two ticks, the third row is reported as not ticked.
    for (std::size_t i = 0; i < layout.rows.size(); ++i)
        rows.push_back({{"name", layout.rows[i].name},
                        {"ticked", i < layout.ticked.size() && layout.ticked[i]},
                        {"rect", RecipeRect(layout.rows[i].rect)}});
    out["sources"] = {{"column", RecipeRect(layout.sources_column)},
                      {"playlist", RecipeRect(layout.playlist_segment)},
                      {"clip", RecipeRect(layout.clip_segment)},
                      {"list", RecipeRect(layout.sources_list)},
                      {"rows", rows},
                      {"line", layout.sources_line}};
    out["start_from_ui"] = {{"column", RecipeRect(layout.start_column)},
                            {"segments", RecipeRects(layout.start_rows)},
                            {"input_line", layout.input_line}};
    out["cards"] = CardsJson(layout.cards);
    out["outputs_column"] = RecipeRect(layout.outputs_column);
    out["add_card"] = RecipeRect(layout.add_card);
    json menu = json::array();
    for (const RecipeAddEntry& entry : layout.add_menu)
        menu.push_back({{"preset", entry.preset}, {"rect", RecipeRect(entry.rect)}});
    out["add_menu"] = menu;
    // Null stands for a closed popup, so the places of its field and button from an earlier
    // opening are not reported. The recipient popup below follows the same rule.
    out["save_popup"] = layout.save_popup_open
                            ? json{{"field", RecipeRect(layout.save_field)}, {"ok", RecipeRect(layout.save_ok)}}
                            : json(nullptr);
    out["recipient_popup"] = layout.recipient_popup_open ? json{{"field", RecipeRect(layout.recipient_field)},
                                                                {"ok", RecipeRect(layout.recipient_ok)},
                                                                {"cancel", RecipeRect(layout.recipient_cancel)},
                                                                {"entered", layout.entered}}
                                                         : json(nullptr);
}

// The window has to be open, drawn and recently drawn to be reported in full. If one of these
// fails, the answer is only "open": false, which keeps old control places from being taken for
// present ones.
json WatermarkWindowJson(const RecipeTabState& state, bool fresh) {
    if (!state.watermark.open || !state.watermark_layout.drawn || !fresh) return {{"open", false}};
    const ExportWatermarkEditorLayout& layout = state.watermark_layout;
    json tokens = json::array();
    for (const NamedControlRect& token : layout.tokens)
        tokens.push_back({{"token", token.name}, {"rect", RecipeRect(token.rect)}});
    return {{"open", true},
            {"card", state.watermark.output_index},
            {"allowed", state.watermark.allowed},
            {"watermark", ExportWatermarkToJson(state.watermark.watermark)},
            {"window", RecipeRect(layout.window)},
            {"toggle", RecipeRect(layout.toggle)},
            {"preview", RecipeRect(layout.preview)},
            {"text_field", RecipeRect(layout.text_field)},
            {"tiled", RecipeRect(layout.tiled)},
            {"opacity", RecipeRect(layout.opacity)},
            {"size", RecipeRect(layout.size)},
            {"forensic", RecipeRect(layout.forensic)},
            {"done", RecipeRect(layout.done)},
            {"cancel", RecipeRect(layout.cancel)},
            {"preview_text", layout.preview_text},
            {"opacity_text", layout.opacity_text},
            {"size_text", layout.size_text},
            {"marks", RecipeRects(layout.marks)},
            {"tokens", tokens},
            {"cells", RecipeRects(layout.cells)}};
}

}  // namespace

// The state is built on the first call, and later calls return the same object, so the report sees
// what other callers have changed in it.
RecipeTabState& TheRecipeTabState() {
    static RecipeTabState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// The recipe, its ticks and its outputs are reported whether or not the tab shows. The places of
// controls depend on how recently each window was drawn, and each window is judged by its own
// frame number.
json ExportTabStateJson() {
    const RecipeTabState& state = TheRecipeTabState();
    // The frame count can be read only with an ImGui context. Without one, frame 0 is used, so the
    // report can still be made.
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    const auto fresh = [frame](int drawn) { return frame - drawn <= kRecipeLayoutFreshFrames; };
    const TimelineInterfaceSnapshot& timeline = TimelineSnapshot();
    // The test for a negative frame is needed beside the age test: at interface frame 1, a
    // recorded frame of -1 would give an age of 2 and pass as current.
    const bool tab_fresh = timeline.export_tab.drawn && timeline.export_tab_frame >= 0 &&
                           frame - timeline.export_tab_frame <= kRecipeLayoutFreshFrames;
    json out;
    out["tab"] = tab_fresh ? json::array({timeline.export_tab.x0, timeline.export_tab.y0, timeline.export_tab.x1,
                                          timeline.export_tab.y1})
                           : json(nullptr);
    const bool open = state.layout.drawn && fresh(state.layout_frame);
    out["open"] = open;
    const RecipeEditor& editor = state.editor;
    out["recipe"] = editor.recipe.name;
    out["dirty"] = editor.dirty;
    out["selected"] = editor.selected;
    json saved = json::array();
    for (const RecipeFile& file : state.saved) saved.push_back(file.name);
    out["saved"] = saved;
    // Any value other than the clip constant is reported as "playlist"; the next key treats its
    // own default, "grade_as_shown", in the same way.
    out["source"] = editor.recipe.source == kRecipeSourceClip ? "clip" : "playlist";
    out["start_from"] = editor.recipe.start_from == kRecipeStartSource ? "source" : "grade_as_shown";
    out["outputs"] = OutputsJson(editor.recipe);
    // Lists the positions of the ticked entries, not a flag for each: ticks of true, false, true
    // give [0, 2].
    json ticked = json::array();
    for (std::size_t i = 0; i < editor.ticked.size(); ++i)
        if (editor.ticked[i]) ticked.push_back(i);
    out["ticked"] = ticked;
    if (open) AddLayoutKeys(out, state.layout);
    out["watermark_window"] = WatermarkWindowJson(state, fresh(state.watermark_frame));
    const OutputSettingsState& settings = state.output_settings;
    if (settings.open && settings.layout.drawn && fresh(settings.frame)) {
        json dump = ExportDialogJson(settings.layout, settings.frame);
        // These two keys are set after the dump is made, so they replace any values it holds under
        // the same names.
        dump["open"] = true;
        dump["index"] = settings.index;
        out["output_settings"] = dump;
    } else {
        out["output_settings"] = {{"open", false}};
    }
    return out;
}
