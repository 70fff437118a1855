// The grid's colour and size columns: how the picture is graded (as shown,
// the source, a clip's grade or custom values) between which spaces, and the
// size it is written at, with the summary of what that gives.
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>

#include "colour/builtin_colour_spaces.h"
#include "export/dialogs/export_grid_parts.h"
#include "ui/toolkit/selection_controls.h"

using namespace export_grid;

namespace {

// Segmented controls report each segment as a ScreenRect; the layout stores ControlRects, so this
// converts one and sets the same flag that LastItem sets.
ControlRect RectOf(const ScreenRect& r) { return {{r.x0, r.y0, r.x1, r.y1}, true}; }

// The space button's popup: "as the grade" (empty), then each offered name.
void DrawOutputSpaceMenu(const char* menu, std::string& space, const std::vector<std::string>& names) {
    // EndPopup may only be called when BeginPopup returned true, so a closed menu has to leave
    // here, before any item is drawn.
    if (!ImGui::BeginPopup(menu)) return;
    if (ImGui::Selectable("as the grade", space.empty())) space.clear();
    ImGui::Separator();
    for (const std::string& name : names)
        if (ImGui::Selectable(name.c_str(), name == space)) space = name;
    ImGui::EndPopup();
}

// A field showing "In · space" that opens a list of spaces after "as the grade".
void SpaceField(const char* id, const char* menu, const std::string& label, std::string& space,
                const std::vector<std::string>& names, float width, bool enabled, ControlRect& rect) {
    // Only the button is disabled. OpenPopup and BeginPopup both hash the menu name with the
    // current ID stack, so the two calls have to stay at the same level or the list never shows.
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button((label + id).c_str(), ImVec2(width, 0))) ImGui::OpenPopup(menu);
    ImGui::EndDisabled();
    // Read straight after the button, so the rectangle is the field's own and not that of
    // something drawn later.
    rect = LastItem();
    // Runs every frame, clicked or not, since OpenPopup only marks the menu as open. The label was
    // built before this call, so a newly picked space shows on the field in the next frame.
    DrawOutputSpaceMenu(menu, space, names);
}

}  // namespace

// Draws one of two forms. Recipe output leaves early with a fixed input field and an editable
// output space; any other output gets the mode popup, the two segments and both space fields.
void export_grid::DrawColourColumn(Grid& g, float column) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    // Two fields and the gap of 8 fill the column: at scale 1 a column of 301 gives (301 - 8) / 2
    // = 146.5, floored to 146 so the pair never runs over.
    const float field = std::floor((column - 8 * g.s) / 2);
    // The group turns the column into a single item that another column can stand beside. Each way
    // out of the method needs its own EndGroup, the early recipe return included.
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Color");
    if (g.view.recipe_output) {
        {
            FontShare small(0.78f);
            ImGui::TextDisabled("Start from comes from the recipe, and the input space from each clip.");
        }
        ImGui::BeginDisabled();
        ImGui::Button("In \xC2\xB7 as each clip##export_in_space", ImVec2(field, 0));
        ImGui::EndDisabled();
        out.in_space = LastItem();
        out.in_space_text = "In \xC2\xB7 as each clip";
        ImGui::SameLine(0, 8 * g.s);
        out.out_space_text = SpaceFieldLabel("Out", job.display_space);
        SpaceField("##export_out_space", "##export_out_menu", out.out_space_text, job.display_space,
                   DisplaySpaceNames(), field, true, out.out_space);
        ImGui::EndGroup();
        return;
    }
    ImGui::SameLine(0, 8 * g.s);
    {
        FontShare small(0.75f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4 * g.s, 0));
        ImGui::PushStyleColor(ImGuiCol_Text, Colour(11));
        if (ImGui::SmallButton("All Modes...##export_colour_modes")) ImGui::OpenPopup("##export_colour_menu");
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
        out.all_modes = LastItem();
    }
    // Begun after the block above, so the smaller font, the padding and the text colour are
    // already undone. A mode picked here is in the job before the segments below are drawn.
    if (ImGui::BeginPopup("##export_colour_menu")) {
        for (int32_t mode : {kColorViewer, kColorSource, kColorClip, kColorCustom})
            if (ImGui::Selectable(ExportColourModeLabel(mode).c_str(), job.color == mode)) job.color = mode;
        ImGui::EndPopup();
    }
    // The order has to match ColourSegmentOf, which lights 0 or 1, and the two click tests below.
    static const char* const kSegments[] = {"Grade as shown##export_viewer", "Source, no grade##export_source"};
    ScreenRect rects[2];
    int clicked = -1;
    {
        FontShare small(0.85f);
        clicked = DrawSegmentedControlWithId("##export_colour", kSegments, 2, ColourSegmentOf(job.color),
                                             ImVec2(column, 30 * g.s), g.s, rects);
    }
    out.colour_segments = {RectOf(rects[0]), RectOf(rects[1])};
    if (clicked == 0) job.color = kColorViewer;
    if (clicked == 1) job.color = kColorSource;
    // The clip's grade and the custom values have no segment, so neither is lit; this line names
    // the mode that is in force instead.
    if (clicked < 0 && (job.color == kColorClip || job.color == kColorCustom)) {
        FontShare small(0.78f);
        ImGui::TextColored(Colour(11), "%s", ExportColourModeLabel(job.color).c_str());
    }
    // Without a grade the spaces can't be edited, but their values stay in the job and are there
    // again when a grading mode is chosen.
    const bool spaces = job.color != kColorSource;
    out.in_space_text = SpaceFieldLabel("In", job.input_space);
    SpaceField("##export_in_space", "##export_in_menu", out.in_space_text, job.input_space, BuiltinInputSpaceNames(),
               field, spaces, out.in_space);
    ImGui::SameLine(0, 8 * g.s);
    out.out_space_text = SpaceFieldLabel("Out", job.display_space);
    SpaceField("##export_out_space", "##export_out_menu", out.out_space_text, job.display_space, DisplaySpaceNames(),
               field, spaces, out.out_space);
    ImGui::EndGroup();
}

// The click is applied before the choice is read again, and the W and H fields are corrected
// before the summary is written, so what is shown below the segments already reflects this frame's
// input.
void export_grid::DrawSizeColumn(Grid& g, float column) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const ExportSizeSource source = SizeSourceOf(g.view.clip, g.form.whole_playlist);
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Size");
    // A segment's index is handed to ApplySizeChoice as the size choice itself, so this order has
    // to follow the kSize constants.
    static const char* const kSegments[] = {"Source##export_size_source", "1920 wide##export_size_1920",
                                            "Half##export_size_half", "Custom##export_size_custom"};
    ScreenRect rects[4];
    const int clicked =
        DrawSegmentedControlWithId("##export_size", kSegments, 4, CurrentSizeChoice(g.form.custom_size, job, source),
                                   ImVec2(column, 30 * g.s), g.s, rects);
    for (const ScreenRect& rect : rects) out.size_segments.push_back(RectOf(rect));
    ApplySizeChoice(clicked, g.form, source);
    // Asked a second time because the click may have changed the job; pressing Custom thus opens W
    // and H in the same frame.
    const int32_t choice = CurrentSizeChoice(g.form.custom_size, job, source);
    out.size_choice = ExportSizeChoiceKey(choice);
    if (choice == kSizeCustom) {
        FontShare small(0.85f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("W");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(96 * g.s);
        // The two zeros are the step sizes, which leaves out ImGui's plus and minus buttons.
        ImGui::InputInt("##export_size_w", &job.resize_w, 0, 0);
        out.size_w = LastItem();
        ImGui::SameLine(0, 12 * g.s);
        ImGui::TextUnformatted("H");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(96 * g.s);
        ImGui::InputInt("##export_size_h", &job.resize_h, 0, 0);
        out.size_h = LastItem();
        // Negative entries become 0 before SizeSummary reads them.
        KeepSizeFieldsValid(job);
        ImGui::SameLine(0, 10 * g.s);
        ImGui::TextDisabled("0 keeps the aspect");
    }
    g.layout.size_summary = SizeSummary(source.width, source.height, job);
    HintLine(g.layout.size_summary, 9);
    ImGui::EndGroup();
}
