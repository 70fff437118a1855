#include "export/dialogs/export_settings_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "colour/builtin_colour_spaces.h"
#include "export/burnin/watermark_record.h"
#include "export/burnin/watermark_segments.h"
#include "export/dialogs/kvor_options_block.h"
#include "export/grade_text.h"
#include "export/video_encoders.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

struct Grid {
    ExportForm& form;
    const ExportSettingsView& view;
    const ExportHooks& hooks;
    ExportWindowLayout& layout;
    float s = 1.0f;
    float width = 0.0f;  // the grid's width at the start
};

ControlRect LastItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {{a.x, a.y, b.x, b.y}, true};
}

ControlRect RectOf(const ScreenRect& r) { return {{r.x0, r.y0, r.x1, r.y1}, true}; }

ImVec4 Colour(int slot) { return ImGui::ColorConvertU32ToFloat4(ThemeColorU32(slot)); }

// Text at a share of the font size inside the current child window.
struct FontShare {
    explicit FontShare(float share) { ImGui::SetWindowFontScale(share); }
    ~FontShare() { ImGui::SetWindowFontScale(1.0f); }
};

void HintLine(const std::string& text, int slot) {
    FontShare small(0.8f);
    ImGui::PushStyleColor(ImGuiCol_Text, Colour(slot));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void SectionRule() {
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

// A hint-style title over a pill-shaped list of the card's width.
bool BeginSettingCard(const char* title, const char* id, const std::string& preview, float width, bool enabled,
                      ControlRect& rect) {
    ImGui::BeginGroup();
    HintLine(title, 9);
    ImGui::BeginDisabled(!enabled);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(id, preview.c_str());
    rect = LastItem();
    if (!open) {
        ImGui::EndDisabled();
        ImGui::EndGroup();
    }
    return open;
}

void EndSettingCard() {
    ImGui::EndCombo();
    ImGui::EndDisabled();
    ImGui::EndGroup();
}

bool Choice(const std::string& label, bool marked) { return ImGui::Selectable(label.c_str(), marked); }

void Heading(const char* caption) {
    ImGui::Separator();
    ImGui::TextDisabled("%s", caption);
}

void SecondCardList(ExportJob& job) {
    const auto depth = [&](const char* label, int32_t value, bool marked) {
        if (Choice(label, marked)) job.bit_depth = value;
    };
    const auto compressions = [&](const std::vector<std::string>& names) {
        const std::string current = job.compression.empty() ? "zip" : job.compression;
        for (const std::string& name : names) {
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (Choice(upper, current == name)) job.compression = name;
        }
    };
    switch (job.format) {
        case kExportMov:
        case kExportMp4:
            for (int32_t codec = kCodecProresProxy; codec <= kCodecMjpeg; ++codec) {
                const bool offered = ContainerOffersCodec(job.format, codec);
                ImGui::BeginDisabled(!offered);
                if (Choice(ExportCodecLabel(codec) + "##codec" + std::to_string(codec), codec == job.codec)) job.codec = codec;
                ImGui::EndDisabled();
                if (!offered && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ImGui::SetTooltip("ProRes and DNxHR need MOV.");
            }
            break;
        case kExportExr:
            Heading("Depth");
            depth("Half float", 16, job.bit_depth != 32);
            depth("Float", 32, job.bit_depth == 32);
            Heading("Compression");
            compressions({"zip", "zips", "piz", "pxr24", "dwaa", "dwab", "none"});
            break;
        case kExportDpx:
            depth("10-bit", 10, job.bit_depth != 12 && job.bit_depth != 16);
            depth("12-bit", 12, job.bit_depth == 12);
            depth("16-bit", 16, job.bit_depth == 16);
            break;
        case kExportTiff:
            Heading("Depth");
            depth("8-bit", 8, job.bit_depth == 8);
            depth("16-bit", 16, job.bit_depth != 8 && job.bit_depth != 32);
            depth("32-bit float", 32, job.bit_depth == 32);
            Heading("Compression");
            compressions({"zip", "lzw", "none"});
            break;
        case kExportJpg: {
            const std::string chroma = NormalizeChroma(job.chroma);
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
    const float card = std::floor((g.width - 2 * gap) / 3);
    out.format_text = ExportFormatLabel(job.format);
    if (BeginSettingCard("Format", "##export_format", out.format_text, card, true, g.layout.format)) {
        for (int32_t format = kExportExr; format <= kExportMp4; ++format)
            if (Choice(ExportFormatLabel(format), format == job.format)) job.format = format;
        EndSettingCard();
    }
    ImGui::SameLine(0, gap);
    out.codec_label = ExportSecondCardTitle(job.format);
    out.codec_text = ExportDetailPreview(job);
    if (BeginSettingCard(out.codec_label.c_str(), "##export_codec", out.codec_text, card, job.format != kExportPng,
                         g.layout.codec)) {
        SecondCardList(job);
        EndSettingCard();
    }
    ImGui::SameLine(0, gap);
    const bool movie = IsMovieExportFormat(job.format);
    out.audio_text = ExportAudioLabel(job.audio, movie);
    if (BeginSettingCard("Audio", "##export_audio", out.audio_text, card, movie, out.audio)) {
        for (int32_t audio = kAudioNone; audio <= kAudioAac; ++audio)
            if (Choice(ExportAudioLabel(audio, true), audio == job.audio)) job.audio = audio;
        EndSettingCard();
    }
}

const std::optional<std::vector<std::string>>* OfferedFor(const ExportSettingsView& view, int32_t codec) {
    if (codec == kCodecH264) return &view.offered_h264;
    if (codec == kCodecH265) return &view.offered_hevc;
    return nullptr;
}

void DrawEncoderNote(Grid& g) {
    const ExportJob& job = g.form.job;
    const auto* offered = OfferedFor(g.view, job.codec);
    if (!IsMovieExportFormat(job.format) || offered == nullptr || !*offered) return;
    const std::string& last = job.codec == kCodecH264 ? g.view.last_h264 : g.view.last_hevc;
    const EncoderNoteText note = EncoderNote(job.codec, job.chroma, **offered, last);
    g.layout.encoder_note = note.text;
    g.layout.encoder_note_warning = note.warning;
    if (note.text.empty()) return;
    ImGui::Dummy(ImVec2(0, 2 * g.s));
    FontShare small(0.8f);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + g.width);
    ImGui::TextColored(Colour(note.warning ? 45 : 8), "%s", note.text.c_str());
    ImGui::PopTextWrapPos();
    g.layout.grid.encoder_note = LastItem();
}

// A header that opens and closes a section: a chevron, then the label.
bool DisclosureHeader(const char* id, const char* label, bool& open, float s) {
    FontShare small(0.85f);
    const ImVec2 text = ImGui::CalcTextSize(label);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(18 * s + text.x, std::max(24 * s, text.y));
    const bool clicked = ImGui::InvisibleButton(id, size);
    if (clicked) open = !open;
    const uint32_t colour = ThemeColorU32(ImGui::IsItemHovered() ? 7 : 8);
    ImDrawList* draw = ImGui::GetWindowDrawList();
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
    if (movie && (job.codec == kCodecH264 || job.codec == kCodecH265)) {
        ImGui::SliderInt("CRF (lower is better)##export_crf", &job.crf, 0, 51, "%d");
        DrawChromaCombo(job);
    } else if (movie && job.codec == kCodecMjpeg) {
        ImGui::SliderInt("Quality##export_quality", &job.quality, 1, 100);
        DrawChromaCombo(job);
    } else if (!movie) {
        if (job.format == kExportJpg) ImGui::SliderInt("Quality##export_quality", &job.quality, 1, 100);
        if (ImGui::InputInt("First frame number##export_start", &job.start_number, 1, 100))
            job.start_number_auto = false;
        ImGui::SliderInt("Padding##export_padding", &job.padding, 1, 8);
    }
    if (job.color == kColorCustom) {
        if (ImGui::InputText("CC (key=value,...)##export_cc", g.form.cc_text.data(), g.form.cc_text.size())) {
            job.cc = GradingParams{};
            ParseGradeText(g.form.cc_text.data(), job.cc);
        }
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + control_width);
        ImGui::TextDisabled(
            "exposure gamma contrast brightness saturation hue r g b in_black in_white in_gamma out_black out_white temp tint");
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

// The space button's popup: "as the grade" (empty), then each offered name.
void DrawOutputSpaceMenu(const char* menu, std::string& space, const std::vector<std::string>& names) {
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
    ImGui::BeginDisabled(!enabled);
    if (ImGui::Button((label + id).c_str(), ImVec2(width, 0))) ImGui::OpenPopup(menu);
    ImGui::EndDisabled();
    rect = LastItem();
    DrawOutputSpaceMenu(menu, space, names);
}

void DrawColourColumn(Grid& g, float column) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const float field = std::floor((column - 8 * g.s) / 2);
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
        SpaceField("##export_out_space", "##export_out_menu", out.out_space_text, job.display_space, DisplaySpaceNames(),
                   field, true, out.out_space);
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
    if (ImGui::BeginPopup("##export_colour_menu")) {
        for (int32_t mode : {kColorViewer, kColorSource, kColorClip, kColorCustom})
            if (ImGui::Selectable(ExportColourModeLabel(mode).c_str(), job.color == mode)) job.color = mode;
        ImGui::EndPopup();
    }
    static const char* const kSegments[] = {"Grade as shown##export_viewer", "Source, no grade##export_source"};
    ScreenRect rects[2];
    int clicked = -1;
    {
        FontShare small(0.85f);
        clicked = DrawSegmentedControlWithId("##export_colour", kSegments, 2, ColourSegmentOf(job.color), ImVec2(column, 30 * g.s), g.s, rects);
    }
    out.colour_segments = {RectOf(rects[0]), RectOf(rects[1])};
    if (clicked == 0) job.color = kColorViewer;
    if (clicked == 1) job.color = kColorSource;
    if (clicked < 0 && (job.color == kColorClip || job.color == kColorCustom)) {
        FontShare small(0.78f);
        ImGui::TextColored(Colour(11), "%s", ExportColourModeLabel(job.color).c_str());
    }
    const bool spaces = job.color != kColorSource;
    out.in_space_text = SpaceFieldLabel("In", job.input_space);
    SpaceField("##export_in_space", "##export_in_menu", out.in_space_text, job.input_space, BuiltinInputSpaceNames(), field,
               spaces, out.in_space);
    ImGui::SameLine(0, 8 * g.s);
    out.out_space_text = SpaceFieldLabel("Out", job.display_space);
    SpaceField("##export_out_space", "##export_out_menu", out.out_space_text, job.display_space, DisplaySpaceNames(),
               field, spaces, out.out_space);
    ImGui::EndGroup();
}

void DrawSizeColumn(Grid& g, float column) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const ExportSizeSource source = SizeSourceOf(g.view.clip, g.form.whole_playlist);
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Size");
    static const char* const kSegments[] = {"Source##export_size_source", "1920 wide##export_size_1920",
                                            "Half##export_size_half", "Custom##export_size_custom"};
    ScreenRect rects[4];
    const int clicked = DrawSegmentedControlWithId("##export_size", kSegments, 4, CurrentSizeChoice(g.form.custom_size, job, source), ImVec2(column, 30 * g.s), g.s, rects);
    for (const ScreenRect& rect : rects) out.size_segments.push_back(RectOf(rect));
    ApplySizeChoice(clicked, g.form, source);
    const int32_t choice = CurrentSizeChoice(g.form.custom_size, job, source);
    out.size_choice = ExportSizeChoiceKey(choice);
    if (choice == kSizeCustom) {
        FontShare small(0.85f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("W");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(96 * g.s);
        ImGui::InputInt("##export_size_w", &job.resize_w, 0, 0);
        out.size_w = LastItem();
        ImGui::SameLine(0, 12 * g.s);
        ImGui::TextUnformatted("H");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(96 * g.s);
        ImGui::InputInt("##export_size_h", &job.resize_h, 0, 0);
        out.size_h = LastItem();
        KeepSizeFieldsValid(job);
        ImGui::SameLine(0, 10 * g.s);
        ImGui::TextDisabled("0 keeps the aspect");
    }
    g.layout.size_summary = SizeSummary(source.width, source.height, job);
    HintLine(g.layout.size_summary, 9);
    ImGui::EndGroup();
}

// The frame the pointer is over on the bar, for a dragged handle.
int32_t FrameUnderPointer(float left, float right, int32_t frames) {
    if (frames < 2 || right <= left) return 0;
    const float at = (ImGui::GetIO().MousePos.x - left) / (right - left) * static_cast<float>(frames - 1);
    return std::clamp(static_cast<int32_t>(std::lround(at)), 0, frames - 1);
}

void DrawRangeHandle(Grid& g, const char* id, float x, float top, float bottom, float left, float right, bool is_in,
                 ControlRect& rect) {
    ExportJob& job = g.form.job;
    const ExportClipInfo& clip = g.view.clip;
    ImGui::SetCursorScreenPos(ImVec2(x - 7 * g.s, top));
    ImGui::InvisibleButton(id, ImVec2(14 * g.s, bottom - top));
    rect = LastItem();
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (ImGui::IsItemActive()) {
        const ExportFooterRange range = ResolveClipRange(job, clip);
        const int32_t frame = FrameUnderPointer(left, right, clip.frame_count);
        if (is_in) {
            job.in = std::min(frame, range.last);
            job.out = range.last;
        } else {
            job.in = range.first;
            job.out = std::max(range.first, frame);
        }
    }
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x - 2 * g.s, top - 4 * g.s), ImVec2(x + 2 * g.s, bottom + 4 * g.s),
                                              ThemeColorU32(11), 2 * g.s);
}

void DrawRangeBar(Grid& g) {
    const ExportClipInfo& clip = g.view.clip;
    ExportGridLayout& out = g.layout.grid;
    ImGui::Dummy(ImVec2(0, 4 * g.s));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end(at.x + g.width, at.y + 34 * g.s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, end, ThemeColorU32(3), 8 * g.s);
    draw->AddRect(at, end, ThemeColorU32(4), 8 * g.s);
    const float left = at.x + 6 * g.s, right = end.x - 6 * g.s;
    out.track = {{left, at.y, right, end.y}, true};
    const int32_t n = clip.frame_count;
    const auto x_of = [&](int32_t frame) {
        return n <= 1 ? left : left + static_cast<float>(frame) / static_cast<float>(n - 1) * (right - left);
    };
    const ExportFooterRange range = ResolveClipRange(g.form.job, clip);
    const float x0 = x_of(range.first), x1 = std::max(x_of(range.last), x0 + 1.0f);
    draw->AddRectFilled(ImVec2(x0, at.y + 4 * g.s), ImVec2(x1, end.y - 4 * g.s), ThemeColorU32WithAlpha(11, 31), 4 * g.s);
    draw->AddRect(ImVec2(x0, at.y + 4 * g.s), ImVec2(x1, end.y - 4 * g.s), ThemeColorU32WithAlpha(11, 128), 4 * g.s);
    const float play = x_of(std::clamp(clip.current_frame, 0, std::max(n - 1, 0)));
    draw->AddLine(ImVec2(play, at.y), ImVec2(play, end.y), ThemeColorU32(7), 2 * g.s);
    out.playhead = {{play - g.s, at.y, play + g.s, end.y}, true};
    DrawRangeHandle(g, "##export_in_handle", x0, at.y, end.y, left, right, true, out.in_handle);
    DrawRangeHandle(g, "##export_out_handle", x1, at.y, end.y, left, right, false, out.out_handle);
    ImGui::SetCursorScreenPos(ImVec2(at.x, end.y));
    ImGui::Dummy(ImVec2(g.width, 0));
}

void DrawRange(Grid& g) {
    ExportJob& job = g.form.job;
    const ExportClipInfo& clip = g.view.clip;
    ExportGridLayout& out = g.layout.grid;
    out.range_controls = RangeControlsShown(clip, g.form.whole_playlist);
    const float line_start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Range");
    ImGui::SameLine(0, 10 * g.s);
    HintLine(ExportRangeSummary(job, clip, g.form.whole_playlist), 9);
    ImGui::SameLine();
    FontShare small(0.8f);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float use_w = ImGui::CalcTextSize("Use In / Out").x + 2 * style.FramePadding.x;
    const float whole_w = ImGui::CalcTextSize("Whole Clip").x + 2 * style.FramePadding.x;
    const float step_label = ImGui::CalcTextSize("Step").x;
    float buttons = step_label + 6 * g.s + 70 * g.s;
    if (out.range_controls) buttons += use_w + 6 * g.s + whole_w + 14 * g.s;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), line_start + g.width - buttons));
    const int32_t mode = ExportRangeMode(job, clip.frame_count);
    if (out.range_controls) {
        if (OutlineToggleButton("Use In / Out##export_use_in_out", ImVec2(use_w, 26 * g.s), mode == 0))
            ApplyRangeMode(0, job, clip.frame_count);
        out.use_in_out = LastItem();
        ImGui::SameLine(0, 6 * g.s);
        if (OutlineToggleButton("Whole Clip##export_whole_clip", ImVec2(whole_w, 26 * g.s), mode == 1))
            ApplyRangeMode(1, job, clip.frame_count);
        out.whole_clip = LastItem();
        ImGui::SameLine(0, 14 * g.s);
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(Colour(8), "Step");
    ImGui::SameLine(0, 6 * g.s);
    ImGui::SetNextItemWidth(70 * g.s);
    ImGui::InputInt("##export_step", &job.step, 0, 0);
    out.step_active = ImGui::IsItemActive();
    job.step = std::max(job.step, 1);
    out.step = LastItem();
    ImGui::SetWindowFontScale(1.0f);
    if (out.range_controls) DrawRangeBar(g);
    out.range_mode = ExportRangeMode(job, clip.frame_count);
    out.range_line = ExportRangeSummary(job, clip, g.form.whole_playlist);
}

// A framed switch with a title and a one-line subtitle; the whole card toggles.
bool ToggleCard(const char* id, const char* title, const std::string& subtitle, bool& value, float width, float s,
                bool enabled = true) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 size(width, line * 2 + 20 * s);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton(id, size);
    ImGui::EndDisabled();
    if (clicked) value = !value;
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ThemeColorU32(3), 8 * s);
    draw->AddRect(at, end, ThemeColorU32(hovered && enabled ? 9 : 4), 8 * s);
    const uint32_t text = ThemeColorU32(enabled ? 7 : 10);
    draw->AddText(ImVec2(at.x + 12 * s, at.y + 8 * s), text, title);
    draw->AddText(nullptr, ImGui::GetFontSize() * 0.8f, ImVec2(at.x + 12 * s, at.y + 10 * s + line),
                  ThemeColorU32(enabled ? 8 : 10), subtitle.c_str(), nullptr, width - 70 * s);
    // The switch itself at the right end.
    const float sw = 30 * s, sh = 16 * s;
    const ImVec2 knob_box(end.x - 12 * s - sw, at.y + (size.y - sh) / 2);
    draw->AddRectFilled(knob_box, ImVec2(knob_box.x + sw, knob_box.y + sh), ThemeColorU32(value ? 11 : 5), sh / 2);
    const float knob_x = value ? knob_box.x + sw - sh / 2 : knob_box.x + sh / 2;
    draw->AddCircleFilled(ImVec2(knob_x, knob_box.y + sh / 2), sh / 2 - 2 * s, IM_COL32(255, 255, 255, 230));
    return clicked;
}

void DrawToggles(Grid& g) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const float gap = 24 * g.s, half = std::floor((g.width - gap) / 2);
    const auto toggle = [&](const char* id, const char* title, const char* subtitle, bool& value, const char* key,
                            const char* tooltip) {
        ToggleCard(id, title, subtitle, value, half, g.s);
        if (tooltip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
        out.toggles.push_back({key, LastItem(), title});
    };
    toggle("##export_burn_in", "Burn-in", "The Info Bar: clip, version, frame, timecode, status", job.burn_in, "burn_in",
           "Preferences > Info Bar & Burn-in sets the six slots and their {tokens}.");
    g.layout.burn_in = out.toggles.back().rect;
    ImGui::SameLine(0, gap);
    toggle("##export_paint_overs", "Paint-overs", "Flatten the review annotations into the frames", job.annotations,
           "annotations", nullptr);
    ImGui::Dummy(ImVec2(0, 4 * g.s));
    toggle("##export_gpu_decode", "GPU decode", "RED debayer and video decode on the graphics card", job.hardware,
           "hardware", nullptr);
    ImGui::SameLine(0, gap);
    toggle("##export_smart_tier", "Decode at the output size", "RAW and video sources decode at the tier the size needs",
           job.smart_tier, "smart_tier",
           "When the export is smaller than the clip, decode at 1/2, 1/4 or 1/8 instead of full size, then resize.\n"
           "An 8K RAW to 1920-wide JPGs debayers at 2048 wide: several times faster, same output.");
    ImGui::Dummy(ImVec2(0, 6 * g.s));
}

// The recipe output's row: the watermark switch and its editor.
void DrawRecipeWatermarkRow(Grid& g) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    out.watermark_row = true;
    out.watermark_allowed = WatermarkAllowedFor(job.format);
    if (!out.watermark_allowed) job.watermark.enabled = false;
    out.watermark_line = WatermarkRowLine(job);
    FontShare small(0.85f);
    const float edit_w = ImGui::CalcTextSize("Edit...").x + 24 * g.s;
    const float card_w = std::max(g.width - edit_w - 12 * g.s, 80 * g.s);
    const float top = ImGui::GetCursorPosY();
    ToggleCard("##export_watermark", "Watermark", out.watermark_line, job.watermark.enabled, card_w, g.s,
               out.watermark_allowed);
    if (!out.watermark_allowed && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kPlatesStayClean);
    out.watermark_toggle = LastItem();
    const float card_h = out.watermark_toggle.box[3] - out.watermark_toggle.box[1];
    ImGui::SameLine(0, 12 * g.s);
    ImGui::SetCursorPosY(top + (card_h - 28 * g.s) / 2);
    ImGui::BeginDisabled(!out.watermark_allowed);
    if (OutlineToggleButton("Edit...##export_watermark_edit", ImVec2(edit_w, 28 * g.s), false) && g.hooks.edit_watermark)
        g.hooks.edit_watermark(g.form);
    ImGui::EndDisabled();
    out.watermark_edit = LastItem();
    out.watermark_on = job.watermark.enabled;
    ImGui::SetCursorPosY(top + card_h + 6 * g.s);
    ImGui::Dummy(ImVec2(0, 0));
}

// The Export window's own watermark controls: its text, place, opacity and size.
void DrawExportWatermark(Grid& g) {
    ExportJob& job = g.form.job;
    ImGui::PushItemWidth(std::min(320 * g.s, g.width));
    ImGui::Checkbox("Watermark##export_watermark", &job.watermark.enabled);
    g.layout.watermark = LastItem();
    if (job.watermark.enabled) {
        if (ImGui::InputText("Watermark text##export_watermark_text", g.form.watermark_text.data(),
                             g.form.watermark_text.size()))
            job.watermark.text = g.form.watermark_text.data();
        g.layout.watermark_text = LastItem();
        std::vector<const char*> places;
        std::vector<std::string> labels;
        for (int32_t i = 0; i <= 9; ++i) labels.push_back(WatermarkPositionLabel(i));
        for (const std::string& label : labels) places.push_back(label.c_str());
        ImGui::Combo("Place##export_watermark_place", &job.watermark.position, places.data(),
                     static_cast<int>(places.size()));
        ImGui::SliderInt("Opacity %##export_watermark_opacity", &job.watermark.opacity, 10, 100);
        float size = ClampExportWatermarkSize(job.watermark.size);
        if (ImGui::SliderFloat("##export_watermark_size", &size, 1.0f, 20.0f, "", ImGuiSliderFlags_AlwaysClamp))
            job.watermark.size = ClampExportWatermarkSize(size);
        ImGui::SameLine();
        ImGui::TextUnformatted(WatermarkSizeText(job.watermark.size).c_str());
    }
    g.layout.watermark_row = WatermarkRowText(job.watermark);
    ImGui::TextDisabled("Watermark: %s", g.layout.watermark_row.c_str());
    ImGui::PopItemWidth();
}

// The folder part of a path (with its last separator) and the file name.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

void DrawReadOnlyOutput(Grid& g, const ImVec2& size, const std::string& placeholder) {
    ExportForm& form = g.form;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##export_output_field", size)) form.output_editing = form.output_focus = true;
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ThemeColorU32(3), 8 * g.s);
    draw->AddRect(at, end, ThemeColorU32(hovered ? 9 : 6), 8 * g.s);
    draw->PushClipRect(at, ImVec2(end.x - 12 * g.s, end.y), true);
    const float y = at.y + (size.y - ImGui::GetTextLineHeight()) / 2;
    float x = at.x + 12 * g.s;
    const auto text = [&](const std::string& words, int slot) {
        draw->AddText(ImVec2(x, y), ThemeColorU32(slot), words.c_str());
        x += ImGui::CalcTextSize(words.c_str()).x;
    };
    const std::string output = form.output_text.data();
    if (output.empty()) {
        text(placeholder, 10);
    } else {
        const auto [folder, name] = SplitFolderAndName(output);
        text(folder, 9);
        for (const NameSegment& segment : g.layout.grid.save_to_parts) {
            if (!segment.is_token) {
                text(segment.text, 7);
                continue;
            }
            const float w = ImGui::CalcTextSize(segment.text.c_str()).x;
            draw->AddRectFilled(ImVec2(x, y - 2 * g.s), ImVec2(x + w + 12 * g.s, y + ImGui::GetTextLineHeight() + 2 * g.s),
                                ThemeColorU32WithAlpha(11, 41), 4 * g.s);
            x += 6 * g.s;
            text(segment.text, 11);
            x += 6 * g.s + 2 * g.s;
        }
    }
    draw->PopClipRect();
}

void DrawSaveTo(Grid& g) {
    ExportForm& form = g.form;
    ImGui::TextUnformatted("Save to");
    const float browse_w = ImGui::CalcTextSize("Browse...").x + 24 * g.s;
    const ImVec2 field(std::max(g.width - browse_w - 8 * g.s, 80 * g.s), 36 * g.s);
    const std::string placeholder = ExportOutputPlaceholder(form.job.format);
    g.layout.grid.save_to_parts = SplitNameTokens(SplitFolderAndName(form.output_text.data()).second);
    if (form.output_editing) {
        if (form.output_focus) {
            ImGui::SetKeyboardFocusHere();
            form.output_focus = false;
        }
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12 * g.s, (field.y - ImGui::GetFontSize()) / 2));
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8 * g.s);
        ImGui::SetNextItemWidth(field.x);
        ImGui::InputTextWithHint("##export_output", placeholder.c_str(), form.output_text.data(), form.output_text.size());
        ImGui::PopStyleVar(2);
        g.layout.grid.output_active = ImGui::IsItemActive();
        if (ImGui::IsItemDeactivated()) form.output_editing = false;
    } else {
        DrawReadOnlyOutput(g, field, placeholder);
    }
    g.layout.output_field = LastItem();
    ImGui::SameLine(0, 8 * g.s);
    if (OutlineToggleButton("Browse...##export_browse", ImVec2(browse_w, 36 * g.s), false) && g.hooks.browse)
        g.hooks.browse(form);
    g.layout.browse = LastItem();
    form.job.output = form.output_text.data();
}

void DrawOutputSummary(Grid& g) {
    const ExportClipInfo& clip = g.view.clip;
    const int32_t frames = FramesOfOneClip(g.form.job, clip, g.form.whole_playlist);
    g.layout.output_summary =
        OutputSummary(g.form.job, clip.clip_name, clip.version, frames, g.form.whole_playlist, g.view.clip_count);
    if (!g.layout.output_summary.empty()) HintLine(g.layout.output_summary, 9);
}

}  // namespace

void DrawExportSettingsGrid(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks,
                            ExportWindowLayout& layout) {
    Grid g{form, view, hooks, layout, view.scale > 0.0f ? view.scale : 1.0f, ImGui::GetContentRegionAvail().x};
    DrawCards(g);
    DrawEncoderNote(g);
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
    if (view.recipe_output) {
        DrawRecipeWatermarkRow(g);
    } else {
        DrawExportWatermark(g);
    }
    DrawSaveTo(g);
    DrawOutputSummary(g);
}
