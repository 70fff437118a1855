/*
 * Draws the three modal boxes that can follow a drop. Each is requested through
 * OpenBoxWhileWaiting, centred, and drawn only when BeginPopupModal reports it open. The media
 * question returns the user's choice and leaves acting on it to the caller, whose model selects
 * which of its two states is drawn. The two notices write their answer straight into the caller's
 * variable.
 */
#include "ui/media_panel/drop_questions.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "playlist/drop_sorting.h"
#include "ui/shell/waiting_box.h"
#include "ui/theme_palette.h"

namespace {

// Each title doubles as the popup's ImGui id, so the opening call and BeginPopupModal must be
// given the same text.
constexpr const char* kMediaDetected = "Media Detected";
constexpr const char* kUnsupportedFormat = "Unsupported Format";
constexpr const char* kNoMediaFound = "No Media Found";

// A scale of zero or less counts as 1: Scaled(120, 0) gives 120, not an empty button.
float Scaled(float length, float scale) { return length * (scale > 0.0f ? scale : 1.0f); }

// The "OK" that ends a notice box: 120 wide at the interface's scale, of the text's height.
bool OkButton(float width) { return ImGui::Button("OK", ImVec2(width, 0.0f)); }

bool WideButton(const char* label, float minimum, float scale) {
    const float width = WideButtonWidth(minimum, ImGui::CalcTextSize(label).x, scale);
    return ImGui::Button(label, ImVec2(width, Scaled(38.0f, scale)));
}

void CentreNextPopup() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

MediaDetectedChoice DrawNormalState(const std::string& files_line, float scale) {
    ImGui::TextUnformatted("New media detected.");
    if (!files_line.empty()) ImGui::TextDisabled("%s", files_line.c_str());
    ImGui::TextUnformatted("Do you want to replace current playback or add it to the Playlist?");
    ImGui::Separator();
    // Focus goes to the next widget, "Add to Playlist". Asking for it on every frame would pull
    // focus back from the other buttons.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    MediaDetectedChoice choice = MediaDetectedChoice::None;
    if (WideButton("Add to Playlist", 210.0f, scale)) choice = MediaDetectedChoice::AddToPlaylist;
    ImGui::SameLine();
    if (WideButton("Replace", 160.0f, scale)) choice = MediaDetectedChoice::Replace;
    ImGui::SameLine();
    if (WideButton("Cancel", 140.0f, scale)) choice = MediaDetectedChoice::Cancel;
    return choice;
}

MediaDetectedChoice DrawConfirmationState(float scale) {
    const ThemeColour warning = CurrentThemePalette().style[46];
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(warning.r, warning.g, warning.b, warning.a));
    ImGui::TextUnformatted("Warning: Replacing will clear your entire current Playlist!");
    ImGui::PopStyleColor();
    ImGui::TextUnformatted("Are you sure you want to continue?");
    ImGui::Separator();
    MediaDetectedChoice choice = MediaDetectedChoice::None;
    if (WideButton("Yes, Clear Playlist", 220.0f, scale)) choice = MediaDetectedChoice::ConfirmReplace;
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (ImGui::Button("Back", ImVec2(Scaled(120.0f, scale), Scaled(32.0f, scale)))) choice = MediaDetectedChoice::Back;
    return choice;
}

}  // namespace

std::string DetectedFilesLine(const std::vector<std::string>& paths) {
    // Only '/' separates folders; a path without one is used whole.
    const auto name = [](const std::string& path) {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    if (paths.empty()) return {};
    if (paths.size() == 1) return name(paths[0]);
    if (paths.size() == 2) return name(paths[0]) + " and " + name(paths[1]);
    // At least three paths reach this line, so the subtraction cannot wrap: three paths give "and
    // 1 more".
    return name(paths[0]) + ", " + name(paths[1]) + " and " + std::to_string(paths.size() - 2) + " more";
}

// The text width is used as measured, and only the minimum and the padding are scaled. At scale 1
// with a minimum of 210, a text of 150 needs 194 and the button stays 210 wide; a text of 180
// needs 224 and widens it.
float WideButtonWidth(float minimum, float text_width, float scale) {
    return std::max(Scaled(minimum, scale), text_width + Scaled(44.0f, scale));
}

MediaDetectedOutput DrawMediaDetectedModal(const MediaDetectedModel& model) {
    MediaDetectedOutput output;
    output.opened = OpenBoxWhileWaiting(kMediaDetected, model.open_request && !model.unsupported_notice_waiting);
    CentreNextPopup();
    if (!ImGui::BeginPopupModal(kMediaDetected, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return output;
    // The frame that opens the box starts with the first question, even when replace_confirmation
    // is still set.
    const bool confirming = model.replace_confirmation && !output.opened;
    output.choice = confirming ? DrawConfirmationState(model.scale) : DrawNormalState(model.files_line, model.scale);
    const MediaDetectedChoice choice = output.choice;
    // A Replace that needs confirmation leaves the popup open, as Back does, so the other state
    // can follow in the same box. The caller has to change replace_confirmation for that to
    // happen.
    const bool replaces_at_once = choice == MediaDetectedChoice::Replace && !model.replace_needs_confirmation;
    if (choice == MediaDetectedChoice::AddToPlaylist || choice == MediaDetectedChoice::Cancel ||
        choice == MediaDetectedChoice::ConfirmReplace || replaces_at_once)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return output;
}

void DrawUnsupportedFormatModal(std::string& lines, float scale) {
    OpenBoxWhileWaiting(kUnsupportedFormat, !lines.empty());
    CentreNextPopup();
    if (!ImGui::BeginPopupModal(kUnsupportedFormat, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted("This format is not supported in this build.");
    for (const std::string& name : RejectedFileNames(lines)) ImGui::TextDisabled("%s", name.c_str());
    ImGui::Separator();
    // This notice's OK keeps its 120 pixels at every interface scale.
    (void)scale;
    if (OkButton(120.0f)) {
        // A non-empty string is what requests this box, so closing the popup without emptying it
        // would bring the notice back.
        lines.clear();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Here the OK button does follow the scale: 180 wide at 1.5.
void DrawNoMediaFoundModal(bool& no_media_found, float scale) {
    OpenBoxWhileWaiting(kNoMediaFound, no_media_found);
    CentreNextPopup();
    if (!ImGui::BeginPopupModal(kNoMediaFound, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted("No compatible media files were found in the selected folder.");
    ImGui::TextUnformatted("Supported formats include common video extensions and image sequences.");
    ImGui::Separator();
    if (OkButton(Scaled(120.0f, scale))) {
        no_media_found = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
