#include "viewer/toast_overlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "foundation/main_loop_wake.h"
#include "foundation/toasts.h"
#include "platform/main_thread.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/wrapped_field_text.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_notices_view.h"

namespace {

struct DrawnToasts {
    SessionUiRect rect;
    ImVec2 size{0.0f, 0.0f};  // the window's, kept from frame to frame to place it before it is drawn
    nlohmann::json entries = nlohmann::json::array();
    std::map<std::string, float> heights;  // each text's, with its separator, as last drawn
};

DrawnToasts& Drawn() {
    static DrawnToasts drawn;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

// Normal text on the card must reach 4.5:1 in every theme; a caller's colour
// (a red failure, a white message) is a hue, kept only as far as it reads on
// the applied theme's card.
constexpr float kToastContrast = 4.5f;

ImU32 Faded(const ToastColour& colour, float opacity) {
    const ImU32 ink = ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], 1.0f));
    const ImU32 readable = InkWithContrastOn(ThemeColorU32(kThemeRaisedSurface), ink, kToastContrast);
    const float alpha = std::clamp(colour[3] * opacity, 0.0f, 1.0f);
    return WithPackedAlpha(readable, static_cast<uint32_t>(std::lround(alpha * 255.0f)));
}

// Keeps the loop awake for a fade, or asleep until the next one starts.
void AskForTheNextFrame(double age, float lifetime) {
    const double before_fade = ToastSecondsBeforeFade(age, lifetime);
    if (before_fade <= 0.0) RequestAnimation("notice");
    else
        RequestRedrawAt(glfwGetTime() + before_fade);
}

// The card fades only with the last toast left on it.
float CardOpacity(const std::vector<ToastEntry>& toasts, double now) {
    float most = 0.0f;
    for (const ToastEntry& toast : toasts) most = std::max(most, ToastOpacity(now - toast.shown_at, toast.duration));
    return most;
}

constexpr float kWrapEms = 30.0f;

void DrawToast(const ToastEntry& toast, double now, bool last) {
    const float top = ImGui::GetCursorScreenPos().y;
    const double age = now - toast.shown_at;
    const float opacity = ToastOpacity(age, toast.duration);
    AskForTheNextFrame(age, toast.duration);
    const NotificationText split = SplitToastMarker(toast.text);
    ImGui::PushStyleColor(ImGuiCol_Text, Faded(toast.colour, opacity));
    // A long message (a failure with its reason) wraps instead of running off the window.
    // A name in it may be Hebrew or Arabic, so it is drawn as it is read.
    VisualTextWrapped(split.text, std::min(ImGui::GetFontSize() * kWrapEms, ImGui::GetMainViewport()->Size.x * 0.4f));
    ImGui::PopStyleColor();
    if (split.icon == 1) {
        ImGui::SameLine();
        const float size = ImGui::GetFontSize();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        DrawNoticeHand(ImGui::GetWindowDrawList(), ImVec2(at.x + size * 0.55f, at.y + size * 0.5f), size,
                       Faded(toast.colour, opacity));
        ImGui::Dummy(ImVec2(size * 1.1f, size));
    }
    if (!last) ImGui::Separator();
    Drawn().heights[toast.text] = ImGui::GetCursorScreenPos().y - top;
    Drawn().entries.push_back(
        {{"text", split.text}, {"icon", split.icon == 1 ? "hand" : "none"}, {"opacity", opacity}});
}

}  // namespace

float ToastOpacity(double age, float lifetime) {
    return static_cast<float>(std::clamp(static_cast<double>(lifetime) - age, 0.0, 1.0));
}

double ToastSecondsBeforeFade(double age, float lifetime) {
    return std::max(static_cast<double>(lifetime) - 1.0 - age, 0.0);
}

ScreenRect NoticeLayerBox(const ToastPlace& place, float width, float height) {
    constexpr float kInset = 15.0f, kGap = 8.0f;
    if (place.area.IsEmpty()) return {};
    const float right = place.area.x1 - kInset, left = right - width;
    const float bottom = StackAboveOverlaps(left, right, place.area.y1 - kInset, height, place.keep_clear, kGap);
    if (bottom - height >= place.area.y0) return {left, bottom - height, right, bottom};
    // Too tall to rise past everything: the card takes the tallest free span
    // of its column (the lowest of equals), between the controls under it
    // and those over it (the view switch, the info line), shorter than asked.
    std::vector<std::pair<float, float>> blocked;  // [top, bottom] with the gap, bottom up
    for (const ScreenRect& r : place.keep_clear)
        if (!r.IsEmpty() && r.x0 < right && r.x1 > left) blocked.emplace_back(r.y0 - kGap, r.y1 + kGap);
    std::sort(blocked.begin(), blocked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    float span_bottom = place.area.y1 - kInset, best_top = span_bottom, best_bottom = span_bottom;
    for (size_t i = 0; i <= blocked.size(); ++i) {
        const float span_top = i < blocked.size() ? std::max(blocked[i].second, place.area.y0) : place.area.y0;
        if (span_bottom - span_top > best_bottom - best_top)
            std::tie(best_top, best_bottom) = std::tie(span_top, span_bottom);
        if (i < blocked.size()) span_bottom = std::min(span_bottom, blocked[i].first);
        if (span_bottom <= place.area.y0) break;
    }
    return {left, best_top, right, best_bottom};
}

namespace {

// The window's corner and pivot: its bottom right in the notice layer over
// the picture; else its top right in the window, 70 pixels down. `room` is
// the height its card may take.
std::pair<ImVec2, ImVec2> ToastCorner(const ToastPlace& place, ImVec2 size, float& room) {
    room = FLT_MAX;
    if (place.area.IsEmpty()) {
        const ImGuiViewport* main = ImGui::GetMainViewport();
        return {ImVec2(main->Pos.x + main->Size.x - 15.0f, main->Pos.y + 70.0f), ImVec2(1.0f, 0.0f)};
    }
    const ScreenRect box = NoticeLayerBox(place, size.x, size.y);
    if (box.y1 - box.y0 < size.y - 0.5f) room = box.y1 - box.y0;  // shortened to the room between the controls
    return {ImVec2(box.x1, box.y1), ImVec2(1.0f, 1.0f)};
}

// The first of `toasts` to show: the newest (last) ones whose heights, as
// last drawn, fit in `room` with the card's padding; the newest always shows.
size_t FirstToastThatFits(const std::vector<ToastEntry>& toasts, float room, float padding) {
    const std::map<std::string, float>& heights = Drawn().heights;
    float used = 2.0f * padding;
    size_t first = toasts.size();
    while (first > 0) {
        const auto known = heights.find(toasts[first - 1].text);
        used += known != heights.end() ? known->second : 0.0f;
        if (first < toasts.size() && used > room) break;
        --first;
    }
    return first;
}

}  // namespace

void DrawToastOverlay(const ToastPlace& place) {
    DrawnToasts& drawn = Drawn();
    const ImVec2 last_size = drawn.size;
    std::map<std::string, float> heights = std::move(drawn.heights);
    drawn = DrawnToasts{};
    drawn.size = last_size;
    drawn.heights = std::move(heights);
    if (!ToastsEnabled()) return;
    const double now = ToastClockSeconds();
    Toasts().RemoveExpired(now);
    std::vector<ToastEntry> toasts = Toasts().Entries();
    if (toasts.empty()) return;
    // Where the notices do not all fit under the controls over the picture,
    // the newest show and the older ones are left out rather than drawn
    // over the view switch and the info line. The room is asked for all of
    // them, as tall as they were last drawn, so that the choice holds from
    // frame to frame.
    std::erase_if(drawn.heights, [&](const auto& kept) {
        return std::none_of(toasts.begin(), toasts.end(), [&](const ToastEntry& t) { return t.text == kept.first; });
    });
    float whole = 2.0f * 10.0f;
    for (const ToastEntry& toast : toasts) {
        const auto known = drawn.heights.find(toast.text);
        whole += known != drawn.heights.end() ? known->second : last_size.y;
    }
    float room = 0.0f;
    const auto [corner, pivot] = ToastCorner(place, ImVec2(last_size.x, whole), room);
    toasts.erase(toasts.begin(), toasts.begin() + static_cast<std::ptrdiff_t>(FirstToastThatFits(toasts, room, 10.0f)));
    ImGui::SetNextWindowPos(corner, ImGuiCond_Always, pivot);
    // The window's own background stays clear: the toasts stand on the opaque
    // notice card, so the controls under them never show through the words.
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 10.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##NotificationsOverlay", nullptr, flags)) {
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        drawn.size = size;
        DrawNoticeBackdrop(ImGui::GetWindowDrawList(), SessionUiRect{at.x, at.y, at.x + size.x, at.y + size.y, true},
                           8.0f, 1.0f, CardOpacity(toasts, now));
        for (size_t i = 0; i < toasts.size(); ++i) DrawToast(toasts[i], now, i + 1 == toasts.size());
        // A window sized to its texts is measured, not shown, in its first frame.
        if (!ImGui::IsWindowAppearing()) drawn.rect = SessionUiRect{at.x, at.y, at.x + size.x, at.y + size.y, true};
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}

nlohmann::json ToastOverlayJson() {
    const DrawnToasts& drawn = Drawn();
    nlohmann::json rect = nlohmann::json::array();
    if (drawn.rect.drawn) rect = {drawn.rect.x0, drawn.rect.y0, drawn.rect.x1, drawn.rect.y1};
    return {{"shown", drawn.rect.drawn}, {"entries", drawn.entries}, {"rect", rect}};
}
