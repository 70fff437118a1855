/*
 * Draws the settings from top to bottom in one pass per frame, with a Grid that bundles the form,
 * view, hooks, layout, scale and width for the helpers. Controls write a choice into the form's
 * job at once, so what is drawn later in the same frame already follows it; the order of the
 * sections therefore matters. Texts and rectangles go into the layout as they are drawn. The three
 * cards share a begin and end pair that keeps ImGui's group, disabled, font and combo stacks
 * balanced.
 */
#include "export/dialogs/export_settings_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "export/dialogs/export_grid_parts.h"
#include "export/dialogs/kvor_options_block.h"
#include "export/grade_text.h"
#include "export/video_encoders.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/themed_buttons.h"

using namespace export_grid;

namespace {

void SectionRule() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

// A hint-style title over a pill-shaped list of the card's width.
bool BeginSettingCard(const char* title, const char* id, const std::string& preview, float width, bool enabled, float s,
                      ControlRect& rect) {
    // The group makes title and field one item, so SameLine in DrawCards puts the next card beside
    // both. A true return means the list is open and the caller must fill it and call
    // EndSettingCard; on false everything begun here is already closed, and EndSettingCard must
    // not be called.
    ImGui::BeginGroup();
    // The cards stand side by side: a title starts at the row's top, not on
    // the text line of the taller pill beside it.
    ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
    HintLine(title, 9);
    ImGui::BeginDisabled(!enabled);
    ImGui::SetNextItemWidth(width);
    // Only the closed field is small and pill-shaped; its open list is not.
    // A font is pushed and popped in one window (it holds the window's
    // texture): an open list is the combo's own window, so the small font
    // pushed for the field is popped after EndCombo, and the list pushes the
    // interface's size for itself.
    PushFontScaled(nullptr, 0.85f);
    PushPillButtonStyle(std::round(36.0f * s), s);
    const bool open = ImGui::BeginCombo(id, preview.c_str());
    PopPillButtonStyle();
    rect = LastItem();
    // The closed card ends here, undoing the font, the disabled state and the group in the reverse
    // of the order they were begun.
    if (!open) {
        PopFontScaled();
        ImGui::EndDisabled();
        ImGui::EndGroup();
        return false;
    }
    PushFontScaled(nullptr, 1.0f);
    return true;
}

// Closes an open card from the inside out. The first pop takes the list's font while the combo's
// window is still current, the second the field's small font after EndCombo; swapping any of these
// lines unbalances ImGui's stacks.
void EndSettingCard() {
    PopFontScaled();
    ImGui::EndCombo();
    PopFontScaled();
    ImGui::EndDisabled();
    ImGui::EndGroup();
}

// True only in the frame of the click, which by ImGui's default also closes the list.
bool Choice(const std::string& label, bool marked) { return ImGui::Selectable(label.c_str(), marked); }

void Heading(const char* caption) {
    ImGui::Separator();
    ImGui::TextDisabled("%s", caption);
}

// The same card edits a different field by format: the codec for movies, depth and compression for
// EXR and TIFF, depth alone for DPX and KVBX, chroma for JPEG. PNG has no entries; DrawCards
// disables its card.
void SecondCardList(ExportJob& job) {
    // The mark is passed in apart from the value, so that a depth the format does not list can
    // still mark its fallback entry.
    const auto depth = [&](const char* label, int32_t value, bool marked) {
        if (Choice(label, marked)) job.bit_depth = value;
    };
    const auto compressions = [&](const std::vector<std::string>& names) {
        // An unset compression is marked as zip but stays empty in the job until an entry is
        // picked.
        const std::string current = job.compression.empty() ? "zip" : job.compression;
        for (const std::string& name : names) {
            // Names are shown in capitals and stored in lower case. The cast to unsigned char is
            // needed because toupper is undefined for negative values.
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (Choice(upper, current == name)) job.compression = name;
        }
    };
    switch (job.format) {
        case kExportMov:
        case kExportMp4:
            // Walks the codec numbers, so a codec is listed only if its number lies between these
            // two ends.
            for (int32_t codec = kCodecProresProxy; codec <= kCodecMjpeg; ++codec) {
                const bool offered = ContainerOffersCodec(job.format, codec);
                ImGui::BeginDisabled(!offered);
                // The number after ## gives the entry an ID of its own without showing, whatever
                // its label reads.
                if (Choice(ExportCodecLabel(codec) + "##codec" + std::to_string(codec), codec == job.codec))
                    job.codec = codec;
                ImGui::EndDisabled();
                if (!offered && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ImGui::SetTooltip("ProRes and DNxHR need MOV.");
            }
            break;
        case kExportExr:
            Heading("Depth");
            // Any depth but 32 reads as half float. A job that comes from DPX with depth 10 marks
            // this entry, yet keeps 10 until one is picked.
            depth("Half float", 16, job.bit_depth != 32);
            depth("Float", 32, job.bit_depth == 32);
            Heading("Compression");
            compressions({"zip", "zips", "piz", "pxr24", "dwaa", "dwab", "none"});
            break;
        case kExportDpx:
            // The fallback is 10-bit here: a depth of 32 left from EXR is neither 12 nor 16, so it
            // marks this entry.
            depth("10-bit", 10, job.bit_depth != 12 && job.bit_depth != 16);
            depth("12-bit", 12, job.bit_depth == 12);
            depth("16-bit", 16, job.bit_depth == 16);
            break;
        case kExportTiff:
            Heading("Depth");
            depth("8-bit", 8, job.bit_depth == 8);
            // Here 16-bit takes every depth other than 8 and 32, such as the 10 or 12 of a DPX
            // job.
            depth("16-bit", 16, job.bit_depth != 8 && job.bit_depth != 32);
            depth("32-bit float", 32, job.bit_depth == 32);
            Heading("Compression");
            compressions({"zip", "lzw", "none"});
            break;
        case kExportJpg: {
            const std::string chroma = NormalizeChroma(job.chroma);
            // The default is stored as an empty chroma rather than "444"; anything that does not
            // normalise to 422 or 420 marks this entry.
            if (Choice("4:4:4 (default)", chroma != "422" && chroma != "420")) job.chroma.clear();
            if (Choice("4:2:2", chroma == "422")) job.chroma = "422";
            if (Choice("4:2:0", chroma == "420")) job.chroma = "420";
            break;
        }
        case kExportKvbx:
            depth("Half float", 16, job.bit_depth != 32);
            depth("Float", 32, job.bit_depth == 32);
            break;
        default: break;
    }
}

void DrawCards(Grid& g) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const float gap = 12.0f * g.s;
    // Three cards and two gaps fill the row. At scale 1 and a width of 1000, (1000 - 24) / 3 =
    // 325.3 is floored to 325, so the row does not run past the grid.
    const float card = std::floor((g.width - 2 * gap) / 3);
    out.format_text = ExportFormatLabel(job.format);
    if (BeginSettingCard("Format", "##export_format", out.format_text, card, true, g.s, g.layout.format)) {
        // A pick changes only job.format; codec, depth and the rest keep their values. The second
        // and third cards read the format after this, so they follow in the same frame, while this
        // card's own text was taken before and follows in the next.
        for (int32_t format = kExportExr; format <= kExportMp4; ++format)
            if (Choice(ExportFormatLabel(format), format == job.format)) job.format = format;
        EndSettingCard();
    }
    ImGui::SameLine(0, gap);
    out.codec_label = ExportSecondCardTitle(job.format);
    out.codec_text = ExportDetailPreview(job);
    if (BeginSettingCard(out.codec_label.c_str(), "##export_codec", out.codec_text, card, job.format != kExportPng, g.s,
                         g.layout.codec)) {
        SecondCardList(job);
        EndSettingCard();
    }
    ImGui::SameLine(0, gap);
    // A silent clip offers no sound to choose, as a sequence output does not.
    const bool sound = IsMovieExportFormat(job.format) && !g.view.clip.silent;
    // Without sound the label ignores what the job holds, but job.audio is not cleared, so the
    // earlier choice shows again once the output can carry sound.
    out.audio_text = ExportAudioLabel(job.audio, sound);
    if (BeginSettingCard("Audio", "##export_audio", out.audio_text, card, sound, g.s, out.audio)) {
        for (int32_t audio = kAudioNone; audio <= kAudioAac; ++audio)
            if (Choice(ExportAudioLabel(audio, true), audio == job.audio)) job.audio = audio;
        EndSettingCard();
    }
}

// The result has three states: null for a codec without an encoder note, an optional without a
// value when there is no list to go by, and a list, which may be empty. DrawEncoderNote stays
// silent for the first two; EncoderNote turns an empty list into a warning.
const std::optional<std::vector<std::string>>* OfferedFor(const ExportSettingsView& view, int32_t codec) {
    if (codec == kCodecH264) return &view.offered_h264;
    if (codec == kCodecH265) return &view.offered_hevc;
    return nullptr;
}

void DrawEncoderNote(Grid& g) {
    const ExportJob& job = g.form.job;
    const auto* offered = OfferedFor(g.view, job.codec);
    // The pointer is tested before it is followed, and the optional before **offered reads it
    // below.
    if (!IsMovieExportFormat(job.format) || offered == nullptr || !*offered) return;
    const std::string& last = job.codec == kCodecH264 ? g.view.last_h264 : g.view.last_hevc;
    const EncoderNoteText note = EncoderNote(job.codec, job.chroma, **offered, last);
    g.layout.encoder_note = note.text;
    g.layout.encoder_note_warning = note.warning;
    if (note.text.empty()) return;
    ImGui::Dummy(ImVec2(0, 2 * g.s));
    FontShare small(0.8f);
    // Wraps at the grid's right edge, as a note naming several encoders can be longer than one
    // line.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + g.width);
    ImGui::TextColored(Colour(note.warning ? 45 : 8), "%s", note.text.c_str());
    ImGui::PopTextWrapPos();
    g.layout.grid.encoder_note = LastItem();
}

// A header that opens and closes a section: a chevron, then the label.
bool DisclosureHeader(const char* id, const char* label, bool& open, float s) {
    // The small font is set before the label is measured, so the button's width fits the text as
    // drawn.
    FontShare small(0.85f);
    const ImVec2 text = ImGui::CalcTextSize(label);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(18 * s + text.x, std::max(24 * s, text.y));
    const bool clicked = ImGui::InvisibleButton(id, size);
    // Flipped before the chevron is drawn, and the caller tests the same flag after this returns,
    // so the section opens or closes in the frame of the click.
    if (clicked) open = !open;
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? 7 : 8);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // At scale 1 the open chevron is 7.2 wide and 3.6 high and points down; the closed one is 4
    // wide and 7.2 high and points right. The line never gets thinner than one pixel.
    const float mid = at.y + size.y / 2, x = at.x + 6 * s, h = 3.6f * s, thick = std::max(1.6f * s, 1.0f);
    if (open) {
        draw->AddLine(ImVec2(x, mid - h / 2), ImVec2(x + h, mid + h / 2), colour, thick);
        draw->AddLine(ImVec2(x + h, mid + h / 2), ImVec2(x + 2 * h, mid - h / 2), colour, thick);
    } else {
        draw->AddLine(ImVec2(x, mid - h), ImVec2(x + 4 * s, mid), colour, thick);
        draw->AddLine(ImVec2(x + 4 * s, mid), ImVec2(x, mid + h), colour, thick);
    }
    draw->AddText(ImVec2(at.x + 18 * s, mid - text.y / 2), colour, label);
    return clicked;
}

// kItems and kStored run in parallel, so an entry added to one needs its partner at the same
// index. "422" shows index 2; an empty or unknown chroma shows index 0, and the job is written
// only on a pick.
void DrawChromaCombo(ExportJob& job) {
    static const char* const kItems[] = {"Codec default", "4:4:4", "4:2:2", "4:2:0"};
    static const char* const kStored[] = {"", "444", "422", "420"};
    const std::string now = NormalizeChroma(job.chroma);
    int shown = 0;
    for (int i = 1; i < 4; ++i)
        if (now == kStored[i]) shown = i;
    if (ImGui::Combo("Chroma##export_chroma", &shown, kItems, 4)) job.chroma = kStored[shown];
}

void FormatOptionControls(Grid& g, float control_width) {
    ExportJob& job = g.form.job;
    const bool movie = IsMovieExportFormat(job.format);
    ImGui::PushItemWidth(control_width);
    // Movie codecs other than H.264, HEVC and MJPEG match no branch here and get no controls from
    // this chain.
    if (movie && (job.codec == kCodecH264 || job.codec == kCodecH265)) {
        ImGui::SliderInt("CRF (lower is better)##export_crf", &job.crf, 0, 51, "%d");
        DrawChromaCombo(job);
    } else if (movie && job.codec == kCodecMjpeg) {
        ImGui::SliderInt("Quality##export_quality", &job.quality, 1, 100);
        DrawChromaCombo(job);
    } else if (!movie) {
        if (job.format == kExportJpg) ImGui::SliderInt("Quality##export_quality", &job.quality, 1, 100);
        // Editing the number by hand ends automatic numbering, so that the typed value is kept.
        if (ImGui::InputInt("First frame number##export_start", &job.start_number, 1, 100))
            job.start_number_auto = false;
        ImGui::SliderInt("Padding##export_padding", &job.padding, 1, 8);
    }
    // Separate from the chain above: a custom grade adds its field for movies and sequences alike.
    if (job.color == kColorCustom) {
        if (ImGui::InputText("CC (key=value,...)##export_cc", g.form.cc_text.data(), g.form.cc_text.size())) {
            // The grade starts from defaults at every edit, so a key deleted from the text does
            // not leave its earlier value behind.
            job.cc = GradingParams{};
            ParseGradeText(g.form.cc_text.data(), job.cc);
        }
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + control_width);
        ImGui::TextDisabled(
            "exposure gamma contrast brightness saturation hue r g b in_black in_white in_gamma out_black out_white "
            "temp tint");
        ImGui::PopTextWrapPos();
    }
    ImGui::PopItemWidth();
}

void DrawFormatOptions(Grid& g) {
    ExportGridLayout& out = g.layout.grid;
    if (!HasFormatOptions(g.form.job)) return;
    out.format_options_shown = true;
    out.format_options_summary = FormatOptionsSummary(g.form.job);
    DisclosureHeader("##export_format_options", "Format options", g.form.format_options_open, g.s);
    out.format_options = LastItem();
    // Closed, the summary stands beside the header, lowered a little to sit level with its label.
    // Open, the controls take its place, indented by the 18 scaled pixels the chevron takes up.
    if (!g.form.format_options_open) {
        ImGui::SameLine(0, 10 * g.s);
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4 * g.s);
        HintLine(out.format_options_summary, 9);
    } else {
        ImGui::Indent(18 * g.s);
        FontShare small(0.85f);
        FormatOptionControls(g, std::min(360 * g.s, g.width - 18 * g.s));
        ImGui::Unindent(18 * g.s);
    }
    out.format_options_open = g.form.format_options_open;
}

}  // namespace

void DrawExportSettingsGrid(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks,
                            ExportWindowLayout& layout) {
    // A scale of zero or less counts as 1, which keeps sizes from collapsing. The width is taken
    // once, before anything is drawn, so all sections share it.
    Grid g{form, view, hooks, layout, view.scale > 0.0f ? view.scale : 1.0f, ImGui::GetContentRegionAvail().x};
    DrawCards(g);
    DrawEncoderNote(g);
    // Tested after DrawCards, so the block appears in the same frame its format is picked.
    if (form.job.format == kExportKvbx) DrawKvorExportOptions(form, layout);
    DrawFormatOptions(g);
    SectionRule();
    const float gap = 24 * g.s, column = std::floor((g.width - gap) / 2);
    DrawColourColumn(g, column);
    ImGui::SameLine(0, gap);
    DrawSizeColumn(g, column);
    ImGui::Dummy(ImVec2(0, 6 * g.s));
    DrawRange(g);
    SectionRule();
    DrawToggles(g);
    // A recipe output gets the switch with an editor button; the Export window gets the
    // watermark's controls in place.
    if (view.recipe_output) {
        DrawRecipeWatermarkRow(g);
    } else {
        DrawExportWatermark(g);
    }
    // Must come before the summary: it copies the output field's text into job.output, from which
    // DrawOutputSummary builds the file names.
    DrawSaveTo(g);
    DrawOutputSummary(g);
}
