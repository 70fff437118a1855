#include "ui/media_panel/resume_card.h"

#include <algorithm>

#include <imgui.h>

#include "ui/toolkit/style_scale.h"

namespace {

constexpr std::size_t kRecentShown = 5;
constexpr float kAboveCentre = 100.0f;  // the card's top edge over the viewer's centre

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DrawRecentPlaylists(const std::vector<std::string>& recent, ResumeCardChoice& choice) {
    if (recent.empty()) return;
    ImGui::Separator();
    ImGui::TextDisabled("Recent playlists");
    const std::size_t shown = std::min(recent.size(), kRecentShown);
    for (std::size_t i = 0; i < shown; ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(FileNameOf(recent[i]).c_str())) choice.recent_playlist = recent[i];
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", recent[i].c_str());
        ImGui::PopID();
    }
}

}  // namespace

std::string ResumeCardSummary(int32_t shot_count, const std::string& closed_label) {
    std::string text = std::to_string(shot_count) + (shot_count == 1 ? " shot" : " shots");
    if (!closed_label.empty()) text += ", " + closed_label;
    return text;
}

ResumeCardChoice DrawResumeCard(const ResumeCardFacts& facts) {
    ResumeCardChoice choice;
    const float scale = ScaleOrOne(facts.scale);
    const ImVec2 size(ScaledPixels(320.0f, scale), 0.0f);
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 area = ImGui::GetWindowSize();
    // The top edge stays put whatever the length of the recent list, so
    // "Reopen" is always in the same place.
    const float top = std::max(origin.y, origin.y + area.y * 0.5f - ScaledPixels(kAboveCentre, scale));
    ImGui::SetNextWindowPos(ImVec2(origin.x + area.x * 0.5f, top), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    // The viewer window draws without padding; the card keeps its own.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ScaledPixels(14.0f, scale), ScaledPixels(12.0f, scale)));
    const bool open = ImGui::Begin("Resume##ResumeCard", nullptr, flags);
    ImGui::PopStyleVar();
    if (open) {
        ImGui::TextUnformatted("Pick up where you left off");
        ImGui::TextDisabled("%s", ResumeCardSummary(facts.shot_count, facts.closed_label).c_str());
        if (ImGui::Button("Reopen", ImVec2(-1.0f, ScaledPixels(28.0f, scale)))) choice.reopen = true;
        DrawRecentPlaylists(facts.recent_playlists, choice);
    }
    ImGui::End();
    return choice;
}
