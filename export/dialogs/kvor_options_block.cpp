/*
 * Draws a block of ImGui widgets that edit an export job in place, and notes in the window's
 * layout the boxes and texts it drew. The widgets take their values from the job again in each
 * frame and write back when the user changes one, so the block keeps no values of its own. The
 * profile row comes first because controls below it are enabled or greyed by the job's coder, so a
 * click there already counts for them in the same frame. Whether the advanced part is unfolded is
 * kept in the form, beside the job.
 */
#include "export/dialogs/kvor_options_block.h"

#include <imgui.h>

#include "export/dialogs/export_grid_parts.h"
#include "export/dialogs/export_window.h"
#include "export/kvor_export_options.h"

using namespace export_grid;

namespace {

// The position in this list is the coder number compared with KvorCoderFromName, and
// kProfileLabels follows the same order, so a profile must hold the same place in both.
constexpr const char* kProfileKeys[] = {"wavelet", "htj2k", "lossless", "raw"};
constexpr const char* kProfileLabels[] = {"Wavelet##kvor_wavelet", "HTJ2K##kvor_htj2k", "Lossless##kvor_lossless",
                                          "Raw##kvor_raw"};

// Speaks for the item submitted just before it, so it has to follow the widget it explains
// directly. It also answers over greyed controls. The text goes through "%s" because it may hold a
// percent sign, as the grain tooltip does.
void Tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

void DrawProfile(ExportJob& job, ExportWindowLayout& layout) {
    ImGui::TextDisabled("Profile");
    const int32_t coder = KvorCoderFromName(job);
    for (int32_t i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine(0, 2);
        // Fixed before the button, so the style push and pop stay paired even when this click
        // changes the job's compression.
        const bool selected = coder == i;
        if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button(kProfileLabels[i], ImVec2(0, 30))) job.compression = kProfileKeys[i];
        if (selected) ImGui::PopStyleColor();
        layout.kvor_profile_segments.push_back(LastItem());
    }
}

void DrawQuality(ExportJob& job, ExportWindowLayout& layout) {
    const bool lossy = KvorProfileIsLossy(job);
    // Taken before the slider, so a drag shows in this text one frame later.
    layout.kvor_quality_text = KvorQualityText(job);
    ImGui::TextDisabled("Quality");
    ImGui::SameLine();
    ImGui::TextUnformatted(layout.kvor_quality_text.c_str());
    ImGui::BeginDisabled(!lossy);
    // A stored value outside 85..97 is shown at the nearest end until the track is touched.
    int32_t shown = job.quality < 85 ? 85 : job.quality > 97 ? 97 : job.quality;
    ImGui::SetNextItemWidth(240);
    // The track's position becomes a fraction from 0 to 1: 85 gives 0, 91 gives 6 / 12 = 0.5 and
    // 97 gives 1.
    if (ImGui::SliderInt("##kvor_quality", &shown, 85, 97, "")) job.quality = KvorQualityAt((shown - 85) / 12.0f);
    layout.kvor_quality = LastItem();
    ImGui::TextDisabled("q85 \xC2\xB7 lighter          q97 \xC2\xB7 closer to the source");
    ImGui::EndDisabled();
}

void DrawKvorToggles(ExportJob& job, ExportWindowLayout& layout) {
    bool grain = KvorGrainAware(job);
    ImGui::BeginDisabled(!KvorProfileIsLossy(job));
    // A click writes -1 for on and 0 for off; a different stored noise floor stays as it is until
    // then.
    if (ImGui::Checkbox("Grain-aware##kvor_grain", &grain)) job.noise_floor = grain ? -1.0f : 0.0f;
    ImGui::EndDisabled();
    layout.kvor_grain = LastItem();
    Tooltip(
        "Measures the frame's noise and stops the wavelet from encoding detail finer than\nthe grain. Much smaller "
        "files on camera plates; the grain itself is kept, not the\nfalse precision under it. Off: every value "
        "keeps 0.6 % of its own precision.");
    ImGui::SameLine();
    ImGui::TextDisabled("No bits spent below the sensor noise.");

    bool protect = KvorProtectBlacks(job);
    // Asked after the grain checkbox, so a change made there enables or greys this one in the same
    // frame.
    layout.kvor_protect_enabled = KvorProtectBlacksEnabled(job);
    ImGui::BeginDisabled(!layout.kvor_protect_enabled);
    if (ImGui::Checkbox("Protect blacks##kvor_protect", &protect)) SetKvorProtectBlacks(job, protect);
    ImGui::EndDisabled();
    layout.kvor_protect = LastItem();
    const std::string protect_tip =
        "On: the darks keep their grain instead of a step to black. Near zero the noise floor\nfades out (0 to 0.5 "
        "sigma of the grain) instead of rounding faint values to an exact 0.\nOff: the floor as before, with its step "
        "near black; a slightly smaller file.\nNeeds the HTJ2K profile and Grain-aware.\nFiles made with it need a "
        "recent Dovrane Review (HTJ2K chunks of version 2);\nwithout it they stay readable by earlier versions.\nThis "
        "job: noise_floor_fade \"" +
        NoiseFloorFadeText(job) + "\"";
    Tooltip(protect_tip.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("Fades the noise floor near black (HTJ2K profile only).");
    layout.kvor_htj2k_warning = KvorCoderFromName(job) == kKvorCoderHtj2k;
    if (layout.kvor_htj2k_warning)
        ImGui::TextColored(ImVec4(1.0f, 0.7f, 0.25f, 1.0f),
                           "(!) Files made with it need a recent Dovrane Review to open.");

    ImGui::Checkbox("All EXR layers as AOVs##kvor_all_layers", &job.all_layers);
    layout.kvor_all_layers = LastItem();
    Tooltip(
        "A multi-part EXR source keeps every layer in the .kvbx frame;\nthe player switches between them without "
        "re-reading the rest.");
}

void DrawAdvanced(ExportForm& form, ExportWindowLayout& layout) {
    ExportJob& job = form.job;
    layout.kvor_advanced_summary = KvorOptionsSummary(job);
    // Set in each frame, so the form and not ImGui's own storage decides whether the node is open;
    // the next line takes back the user's click.
    ImGui::SetNextItemOpen(form.kvor_advanced_open);
    form.kvor_advanced_open = ImGui::TreeNodeEx(
        "Advanced: temporal GOP (CG renders), BC6H GPU companion##kvor_advanced", ImGuiTreeNodeFlags_NoTreePushOnOpen);
    layout.kvor_advanced = LastItem();
    // Folded, the summary stands in for the controls, and the boxes of the GOP field and the BC6H
    // checkbox stay invalid in the layout.
    if (!form.kvor_advanced_open) {
        ImGui::SameLine(0, 10);
        ImGui::TextDisabled("%s", layout.kvor_advanced_summary.c_str());
        return;
    }
    ImGui::Indent(18);
    ImGui::BeginDisabled(KvorCoderFromName(job) != kKvorCoderHtj2k);
    ImGui::SetNextItemWidth(120);
    // The field accepts typed numbers of any size, so the value is clamped as soon as it changes.
    if (ImGui::InputInt("Temporal GOP (0 = off)##kvor_gop", &job.temporal_gop, 1, 100))
        job.temporal_gop = ClampKvorGop(job.temporal_gop);
    ImGui::EndDisabled();
    layout.kvor_gop = LastItem();
    Tooltip(
        "One intra frame then GOP-1 frames coded as the difference to the previous frame, reprojected\nthrough "
        "the camera and the depth pass when the render carries them. Same precision as intra,\nmuch smaller on "
        "renders (static pixels cost nothing); useless on camera plates (grain).\nA P-frame needs its references "
        "to decode: keep the GOP short (8) for scrubbing. HTJ2K profile only.");
    ImGui::Checkbox("BC6H companion##kvor_bc6h", &job.bc6h);
    layout.kvor_bc6h = LastItem();
    Tooltip(
        "Also writes the RGB of the main pass as BC6H blocks that the GPU decodes natively:\nwith 'KVOR: BC6H "
        "companion in VRAM' on in Cache & Performance, frames take 1 byte per\npixel in RAM and VRAM with no CPU "
        "decode. Slow to encode (reference encoder); RGB only.");
    ImGui::Unindent(18);
}

}  // namespace

void DrawKvorExportOptions(ExportForm& form, ExportWindowLayout& layout) {
    layout.kvor_shown = true;
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::TextUnformatted("KVOR options");
    DrawProfile(form.job, layout);
    DrawQuality(form.job, layout);
    ImGui::Separator();
    DrawKvorToggles(form.job, layout);
    DrawAdvanced(form, layout);
}
