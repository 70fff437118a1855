/*
 * Offers the previous session on a small card in the empty viewer. ResumeSummary turns the saved
 * JSON into a title and a detail line, DrawResumeCard places and draws them with a button and a
 * short list of recent playlists, and the keys and clicks are read last. The result goes back as a
 * choice struct; nothing is opened or remembered here, so the caller has to act on it in that
 * frame.
 */
#include "ui/media_panel/resume_card.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "settings/previous_session.h"
#include "ui/command_pressed.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr std::size_t kRecentShown = 3;
constexpr std::size_t kNamesInDetail = 3;
constexpr float kBelowCentre = 70.0f;
constexpr float kBelowHint = 14.0f;
constexpr float kReopenWidth = 140.0f;

void DrawRecentPlaylists(const ResumeCardFacts& facts, ResumeCardChoice& choice) {
    const std::vector<std::string>& recent = facts.recent_playlists;
    if (recent.empty()) return;
    ImGui::Spacing();
    ImGui::TextDisabled("Recent playlists");
    const std::size_t shown = std::min(recent.size(), kRecentShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // Two playlists in different folders can share a label, so the index keeps their ImGui IDs
        // apart.
        ImGui::PushID(static_cast<int>(i + 1));
        const std::string label = PreviousSessionLabel(recent[i], facts.previous_session_path, std::nullopt, false);
        if (ImGui::Selectable(label.c_str())) choice.recent_playlist = recent[i];
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", recent[i].c_str());
        ImGui::PopID();
    }
}

// Passing false ignores key repeat, so holding Enter down counts as one press.
bool EnterPressed() {
    return ImGui::IsKeyPressed(GLFW_KEY_ENTER, false) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, false);
}

// GLFW numbers the shift, control, alt and super keys of both sides consecutively, so one range
// covers them. Holding Ctrl for a shortcut therefore leaves the card up, while the key pressed
// with it puts it away.
bool LeavesTheCardUp(int key) {
    return key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER ||
           (key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER);
}

bool OtherKeyPressed() {
    for (int key = 0; key < IM_ARRAYSIZE(ImGui::GetIO().KeysDown); ++key)
        if (!LeavesTheCardUp(key) && ImGui::IsKeyPressed(key, false)) return true;
    return false;
}

// Enter reopens; a click beside the card or another key puts it away.
void ReadCardKeys(bool card_hovered, ResumeCardChoice& choice) {
    // While a text field takes the keyboard or a popup is open, keys neither reopen nor dismiss; a
    // click beside the card still dismisses.
    const bool typing = KeyboardTakenByUi() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (!typing && EnterPressed()) {
        choice.reopen = true;
        return;
    }
    // A choice already made on the card wins, so it is not reported as dismissed too.
    if (choice.reopen || !choice.recent_playlist.empty()) return;
    const bool click_beside = !card_hovered && (ImGui::IsMouseClicked(ImGuiMouseButton_Left) ||
                                                ImGui::IsMouseClicked(ImGuiMouseButton_Right));
    if (click_beside || (!typing && OtherKeyPressed())) choice.dismissed = true;
}

}  // namespace

// For example "/a/b.c.mov" gives "b.c", ".hidden" stays whole, and a path that ends in a separator
// gives an empty name.
std::string FileStemOf(const std::string& path, bool both_separators) {
    const std::size_t slash = both_separators ? path.find_last_of("/\\") : path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    return name;
}

// `has_resume` stays false, with both texts empty, unless at least one row is an object with a
// string path. Malformed rows are skipped and do not count as shots, so a damaged session gives a
// smaller summary and not an error.
ResumeSummaryTexts ResumeSummary(const nlohmann::json& session, const std::string& when, bool both_separators) {
    ResumeSummaryTexts texts;
    if (!session.is_object()) return texts;
    const auto rows = session.find("playlist");
    if (rows == session.end() || !rows->is_array()) return texts;
    std::vector<std::string> names;
    for (const nlohmann::json& row : *rows) {
        if (!row.is_object()) continue;
        const auto path = row.find("path");
        if (path != row.end() && path->is_string())
            names.push_back(FileStemOf(path->get<std::string>(), both_separators));
    }
    if (names.empty()) return texts;
    texts.has_resume = true;
    std::string title = names.front();
    if (const auto playlist = session.find("playlist_path"); playlist != session.end() && playlist->is_string()) {
        const std::string stem = FileStemOf(playlist->get<std::string>(), both_separators);
        // The playlist's name replaces the first shot's only when it is not empty, so the title
        // keeps a usable name for a session whose playlist was never given a path.
        if (!stem.empty()) title = stem;
    }
    texts.title = "Resume: " + title;
    texts.detail = std::to_string(names.size()) + (names.size() == 1 ? " shot (" : " shots (");
    // Five shots read "5 shots (a, b, c...)" and two read "2 shots (a, b)"; the dots appear only
    // when names were left out.
    for (std::size_t i = 0; i < std::min(names.size(), kNamesInDetail); ++i) texts.detail += (i ? ", " : "") + names[i];
    texts.detail += names.size() <= kNamesInDetail ? ")" : "...)";
    if (!when.empty()) texts.detail += ", " + when;
    return texts;
}

ResumeCardChoice DrawResumeCard(const ResumeCardFacts& facts) {
    ResumeCardChoice choice;
    const float scale = ScaleOrOne(facts.scale);
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 area = ImGui::GetWindowSize();
    // Below the hint the pivot is the card's top edge, so the card grows downwards and does not
    // cover it. Otherwise the pivot is the card's middle, set a little under the viewer's centre.
    if (facts.below > 0.0f)
        ImGui::SetNextWindowPos(ImVec2(origin.x + area.x * 0.5f, facts.below + ScaledPixels(kBelowHint, scale)),
                                ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    else
        ImGui::SetNextWindowPos(
            ImVec2(origin.x + area.x * 0.5f, origin.y + area.y * 0.5f + ScaledPixels(kBelowCentre, scale)),
            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The card takes no focus when it appears and stays out of keyboard navigation, which leaves
    // Enter to ReadCardKeys.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    // The viewer window draws without padding; the card keeps its own.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ScaledPixels(14.0f, scale), ScaledPixels(12.0f, scale)));
    const bool open = ImGui::Begin("Resume##ResumeCard", nullptr, flags);
    // Begin has already taken the padding, so popping it here keeps it away from other windows,
    // such as the tooltips of the recent list.
    ImGui::PopStyleVar();
    bool hovered = false;
    if (open) {
        hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        ImGui::TextUnformatted(facts.summary.title.c_str());
        ImGui::TextDisabled("%s", facts.summary.detail.c_str());
        ImGui::Spacing();
        if (ImGui::Button("Reopen", ImVec2(ScaledPixels(kReopenWidth, scale), 0.0f))) choice.reopen = true;
        DrawRecentPlaylists(facts, choice);
    }
    ImGui::End();
    // Hover was read between Begin and End because ImGui answers for the current window. If the
    // card was not open it stays false, and any click counts as beside it.
    ReadCardKeys(hovered, choice);
    return choice;
}
