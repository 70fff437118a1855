#include "app/viewport/technical_check_overlay.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/main_loop_wake.h"
#include "foundation/sequence_frame_digits.h"
#include "platform/main_thread.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "viewer/viewer_notices_view.h"

using json = nlohmann::json;

namespace {

constexpr size_t kShownLines = 5;

// The overlay's copy of the checker's findings (the "status" answer reads it).
struct OverlayCopy {
    std::string requested_path;
    int32_t requested_count = -1;
    uint64_t seen_generation = ~uint64_t{0};
    TechnicalCheckLines lines;
    bool dismissed = false;
    // Folded into its pill by the close button until the pill is clicked or
    // another clip is checked: a card closed by mistake can still be read.
    bool folded = false;
    ScreenRect card;   // the card or the pill as drawn in the last frame; empty when none
    ScreenRect close;  // the card's close button as drawn in the last frame
};

OverlayCopy& Copy() {
    static OverlayCopy copy;
    DOVRANE_MAIN_THREAD_STATIC(copy);
    return copy;
}

void TakeFindings(TechnicalChecker& checker) {
    OverlayCopy& copy = Copy();
    bool changed = false;
    TechnicalChecker::Snapshot snapshot = checker.Read(copy.seen_generation, changed);
    if (!changed) return;
    copy.seen_generation = snapshot.generation;
    copy.lines = std::move(snapshot.lines);
    copy.dismissed = snapshot.dismissed;
}

// The close button's glyph, drawn so that it needs no font glyph.
void DrawCloseCross(bool hovered, float s) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float inset = std::round(6.0f * s);
    const uint32_t colour = ThemeColorU32(hovered ? kThemeText : kThemeSecondaryText);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (hovered) list->AddRectFilled(a, b, ThemeColorU32(kThemeHoveredBackground), std::round(3.0f * s));
    const float thick = std::max(std::round(1.5f * s), 1.0f);
    list->AddLine(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset), colour, thick);
    list->AddLine(ImVec2(b.x - inset, a.y + inset), ImVec2(a.x + inset, b.y - inset), colour, thick);
}

// The window's inside on screen, for a caller that names no area.
ScreenRect CheckAreaOfWindow() {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

float LineHeight(const std::string& text, float wrap) {
    return ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap).y + ImGui::GetStyle().ItemSpacing.y;
}

// The unwrapped width of the card's widest row: the title beside its close
// button, the findings shown and the "+N more" line.
float WidestLine(const std::vector<TechnicalCheckLine>& lines, size_t shown, const std::string& more) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float widest = ImGui::CalcTextSize("Technical check").x + style.ItemSpacing.x * 2.0f + ImGui::GetFrameHeight();
    for (size_t i = 0; i < shown; ++i) widest = std::max(widest, ImGui::CalcTextSize(lines[i].text.c_str()).x);
    return std::max(widest, ImGui::CalcTextSize(more.c_str()).x);
}

// A finding as a row the pointer can pick, its words wrapped to the card.
bool FindingRow(const std::string& text, float wrap) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(wrap, ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap).y);
    const bool picked = ImGui::Selectable("##finding", false, 0, size);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), nullptr, wrap);
    return picked;
}

// Folds or unfolds the card; the next frame draws the other form at once.
void Fold(bool folded) {
    Copy().folded = folded;
    RequestAnimation("technical check fold");
}

ScreenRect PlaceInLayer(const TechnicalCheckOverlayFacts& facts, const ScreenRect& area, float width, float height) {
    ToastPlace place = facts.place;
    place.area = area;
    place.keep_clear.insert(place.keep_clear.end(), facts.obstacles.begin(), facts.obstacles.end());
    return NoticeLayerBox(place, width, height);
}

// The folded card: the notice pill where the card stood; a click unfolds it.
void DrawFoldedCheck(const TechnicalCheckOverlayFacts& facts, const ScreenRect& area, float s) {
    OverlayCopy& copy = Copy();
    const std::string label = NoticeCountLabel(1);
    copy.card = PlaceInLayer(facts, area, NoticePillWidth(label, s), std::round(24.0f * s));
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const SessionUiRect box{copy.card.x0, copy.card.y0, copy.card.x1, copy.card.y1, true};
    if (DrawNoticePill("##technical_check_pill", box, label, "Show the technical check", false, s)) Fold(false);
    ImGui::SetCursorScreenPos(cursor);
}

}  // namespace

TechnicalCheckRequest TechnicalCheckRequestOf(const TechnicalCheckOverlayFacts& facts,
                                              const std::vector<std::string>& files) {
    TechnicalCheckRequest request;
    request.path = facts.path;
    request.frame_count = facts.frame_count;
    request.first_number = facts.first_number;
    if (facts.movie) return request;
    request.frame_numbers.reserve(files.size());
    for (const std::string& file : files) {
        const size_t slash = file.find_last_of("/\\");
        const std::optional<FrameDigits> digits =
            FrameDigitsOfName(slash == std::string::npos ? file : file.substr(slash + 1));
        if (!digits) {
            request.frame_numbers.clear();
            break;
        }
        // A missing file holds its place in the list; the check still names
        // the numbers of the files that are there, so the hole reads as a gap.
        std::error_code error;
        if (!request.frame_numbers.empty() && !std::filesystem::exists(file, error)) {
            request.frame_numbers.push_back(request.frame_numbers.back());
            continue;
        }
        request.frame_numbers.push_back(static_cast<int32_t>(FrameNumberOfName(file, true)));
    }
    return request;
}

std::string TechnicalCheckMoreText(size_t kept, uint64_t omitted, size_t shown) {
    const uint64_t more = kept > shown ? kept - shown + omitted : omitted;
    return more > 0 ? "+" + std::to_string(more) + " more" : "";
}

int32_t DrawTechnicalCheckOverlay(const TechnicalCheckOverlayFacts& facts, const std::vector<std::string>& files) {
    TechnicalChecker& checker = TechnicalCheckInstance();
    PublishTechnicalCheckSource(facts.cache, facts.movie ? 0 : facts.layer);
    OverlayCopy& copy = Copy();
    if (!facts.path.empty() && (facts.path != copy.requested_path || facts.frame_count != copy.requested_count)) {
        copy.requested_path = facts.path;
        copy.requested_count = facts.frame_count;
        copy.folded = false;
        checker.Start(TechnicalCheckRequestOf(facts, files));
    }
    checker.SetPaused(facts.busy);
    TakeFindings(checker);
    copy.card = copy.close = {};
    if (copy.lines.lines.empty() || copy.dismissed) return -1;

    const float s = facts.scale > 0.0f ? facts.scale : 1.0f;
    const ScreenRect area = facts.place.area.IsEmpty() ? CheckAreaOfWindow() : facts.place.area;
    if (copy.folded) {
        DrawFoldedCheck(facts, area, s);
        return -1;
    }
    const ImVec2 padding(std::round(10.0f * s), std::round(8.0f * s));
    int32_t go_to = -1;
    const size_t shown = std::min(kShownLines, copy.lines.lines.size());
    const std::string more = TechnicalCheckMoreText(copy.lines.lines.size(), copy.lines.omitted, kShownLines);
    // As wide as its words, up to what the viewer allows: a short finding
    // keeps the card off most of the picture, a narrow window wraps the
    // findings, never cuts them.
    const float widest = std::min(std::round(620.0f * s), area.x1 - area.x0 - 30.0f);
    const float words = std::ceil(WidestLine(copy.lines.lines, shown, more)) + 2.0f * padding.x;
    const float card_width = std::max(std::min(words, widest), 1.0f);
    const float wrap = std::max(card_width - 2.0f * padding.x, 1.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    float height = ImGui::GetFrameHeightWithSpacing() + 2.0f * padding.y;
    for (size_t i = 0; i < shown; ++i) height += LineHeight(copy.lines.lines[i].text, wrap);
    if (!more.empty()) height += ImGui::GetTextLineHeightWithSpacing();
    height -= style.ItemSpacing.y;
    copy.card = PlaceInLayer(facts, area, card_width, std::round(height));
    const ImVec2 at(copy.card.x0, copy.card.y0);
    const float width = copy.card.x1 - copy.card.x0;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ThemeColorU32(kThemeRaisedSurface));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, std::round(6.0f * s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    if (ImGui::BeginChild("##technical_check", ImVec2(width, copy.card.y1 - copy.card.y0), true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Technical check");
        const float close = ImGui::GetFrameHeight();
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - close);
        if (ImGui::InvisibleButton("##technical_check_close", ImVec2(close, close))) Fold(true);
        copy.close = {ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                      ImGui::GetItemRectMax().y};
        DrawCloseCross(ImGui::IsItemHovered(), s);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Close: the findings fold into the pill that shows them again");
        for (size_t i = 0; i < shown; ++i) {
            const TechnicalCheckLine& line = copy.lines.lines[i];
            ImGui::PushID(static_cast<int>(i));
            if (FindingRow(line.text, wrap)) go_to = std::min(line.first_index, facts.frame_count - 1);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Go to this frame");
            ImGui::PopID();
        }
        if (!more.empty()) ImGui::TextDisabled("%s", more.c_str());
    }
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    ImGui::SetCursorScreenPos(cursor);
    return go_to < 0 ? -1 : std::max(go_to, 0);
}

ScreenRect TechnicalCheckCard() { return Copy().card; }

namespace {

json RectJson(const ScreenRect& rect) {
    return rect.x1 > rect.x0 ? json::array({rect.x0, rect.y0, rect.x1, rect.y1}) : json(nullptr);
}

}  // namespace

json TechnicalCheckJson() {
    const OverlayCopy& copy = Copy();
    bool changed = false;
    const TechnicalChecker::Snapshot live = TechnicalCheckInstance().Read(copy.seen_generation, changed);
    json lines = json::array();
    for (const TechnicalCheckLine& line : copy.lines.lines)
        lines.push_back({{"text", line.text},
                         {"kind", line.kind},
                         {"frame", line.first_index},
                         {"first_number", line.first_number},
                         {"last_number", line.last_number}});
    return {{"analysed", live.analysed},   {"frames", live.frames},      {"idle", live.idle},
            {"dismissed", copy.dismissed}, {"folded", copy.folded},      {"close", RectJson(copy.close)},
            {"lines", std::move(lines)},   {"card", RectJson(copy.card)}};
}
