/*
 * Draws the Preferences window with a sidebar of sections and one page beside it, and hands over
 * to the tabs layout when the classic theme is active. Each frame clears the rectangles recorded
 * in the state, works out which sections match the search text, moves the selection if the query
 * hides it, then draws the navigation, header, page and footer. Controls edit the caller's working
 * copy directly, while changes and closing are reported through the requests. Matches marked
 * during the page's drawing give the scroll step its target, which it approaches over several
 * frames. The list is computed before the search field is drawn, so typing affects it one frame
 * later.
 */
#include "ui/preferences/preferences_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_tabs.h"
#include "ui/theme.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/escape_closes_menus.h"

namespace {

float PrefsPx(float v, float s) { return std::round(v * s); }

// The palette is looked up on each call, so a theme switch shows at the next draw. The slot is
// used as an index without a range check and must be one of the theme's constants.
uint32_t PrefsColour(int slot) { return CurrentThemePalette().packed[slot]; }

// Describes the last submitted item, so it must be called before another widget is drawn.
// Draw-list shapes are not items and do not disturb it.
ItemRect PrefsItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The sections the query lists: the search index is walked again only when the query changes.
const std::vector<int32_t>& ListedSections(PreferencesWindowState& state) {
    const std::string_view query = state.query.data();
    // The optional is empty until the first call, so even an empty query is looked up once. The
    // key is stored as its own string because the view points into the edit buffer, which changes
    // as the user types. The returned reference stays good until a later call sees another query.
    if (!state.listed_for || *state.listed_for != query) {
        state.listed = FilterPreferencesSections(query, kPreferencesPlatform);
        state.listed_for = std::string(query);
    }
    return state.listed;
}

void RunFilter(PreferencesWindowState& state, const std::vector<int32_t>& ids) {
    const std::string query = state.query.data();
    // Everything below happens once per change of the text, so a section the user clicks
    // afterwards is not taken away again by the same query.
    if (query == state.last_query) return;
    state.last_query = query;
    // A query of nothing but spaces asks for no scrolling. The attempt count starts afresh so that
    // each new query gets its full number of tries.
    state.scroll_pending = query.find_first_not_of(' ') != std::string::npos;
    state.scroll_attempts = 0;
    // With sections 3 and 5 listed and section 1 open, the page moves to 3. If nothing matches,
    // the open page stays. A pending reset question is withdrawn on a move, since it was asked
    // about the page being left.
    if (!ids.empty() && !Contains(ids, state.section)) {
        state.section = ids.front();
        state.confirm_reset = false;
    }
}

void DrawSearchField(PreferencesWindowState& state, float s) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(PrefsPx(34, s), PrefsPx(9, s)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, PrefsPx(8, s));
    ImGui::SetNextItemWidth(-1.0f);
    // The size passed includes the terminating zero, so the text can be one character shorter than
    // the buffer.
    ImGui::InputTextWithHint("##prefs_search", "Search settings", state.query.data(), state.query.size());
    // The clear button sits over the field's right end: without this the
    // field, drawn first, keeps the pointer and the button never takes a click.
    ImGui::SetItemAllowOverlap();
    ImGui::PopStyleVar(2);
    state.search_field = PrefsItemRect();
    if (ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) state.query[0] = '\0';
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float h = PrefsPx(16, s);
    const ImVec2 centre(state.search_field.min_x + PrefsPx(17, s),
                        std::round((state.search_field.min_y + state.search_field.max_y) * 0.5f) - PrefsPx(1, s));
    // The magnifier's handle starts at 0.7 of the radius in both directions, which is about where
    // the diagonal meets the circle. At scale 1 the radius is 4.48, so the handle runs from about
    // 3.1 to 7.2 pixels off the centre.
    const float r = 0.28f * h;
    draw->AddCircle(centre, r, PrefsColour(kThemeDimText), 16, std::max(1.5f * s, 1.0f));
    draw->AddLine(ImVec2(centre.x + r * 0.7f, centre.y + r * 0.7f), ImVec2(centre.x + r * 1.6f, centre.y + r * 1.6f),
                  PrefsColour(kThemeDimText), std::max(1.5f * s, 1.0f));
    // An empty query has nothing to clear, so the button is neither drawn nor able to catch clicks
    // meant for the field.
    if (state.query[0] == '\0') return;
    const float size = PrefsPx(18, s);
    const ImVec2 at(state.search_field.max_x - size - PrefsPx(8, s),
                    std::round((state.search_field.min_y + state.search_field.max_y - size) * 0.5f));
    ImGui::SetCursorScreenPos(at);
    if (ImGui::InvisibleButton("##prefs_search_clear", ImVec2(size, size))) state.query[0] = '\0';
    const ImVec2 c(at.x + size * 0.5f, at.y + size * 0.5f);
    if (ImGui::IsItemHovered()) {
        draw->AddCircleFilled(c, size * 0.5f, PrefsColour(kThemeRaisedSurface));
        ImGui::SetTooltip("Clear");
    }
    const float arm = PrefsPx(4, s);
    draw->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), PrefsColour(kThemeSecondaryText),
                  std::max(s, 1.0f));
    draw->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), PrefsColour(kThemeSecondaryText),
                  std::max(s, 1.0f));
}

// The row is an invisible button with its highlight, dot and title painted over it through the
// draw list, so the whole width takes the click and not just the text.
void DrawNavRow(PreferencesWindowState& state, const PreferencesSection& section, float height, float s) {
    const std::string id = std::string(section.title) + "##nav";
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The rows of a group stand flush: their highlight is their only frame.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(width, height));
    ImGui::PopStyleVar();
    // A click on the row already open changes nothing, so a reset question waiting in the footer
    // survives it.
    if (clicked && state.section != section.id) {
        state.section = section.id;
        state.confirm_reset = false;
    }
    state.rows.emplace_back(section.title, PrefsItemRect());
    // Evaluated after the click was handled, so the highlight moves to the new row within the same
    // frame.
    const bool current = state.section == section.id;
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    if (current) {
        // The packed colour is unpacked to floats to scale its alpha; 0.14 leaves a faint tint
        // that also respects an accent which is already translucent.
        ImVec4 accent = ImGui::ColorConvertU32ToFloat4(PrefsColour(kThemeAccent));
        accent.w *= 0.14f;
        draw->AddRectFilled(at, end, ImGui::ColorConvertFloat4ToU32(accent), PrefsPx(8, s));
    } else if (hovered) {
        draw->AddRectFilled(at, end, PrefsColour(kThemeRaisedSurface), PrefsPx(8, s));
    }
    draw->AddCircleFilled(ImVec2(at.x + PrefsPx(15, s), at.y + height * 0.5f), PrefsPx(3, s),
                          PrefsColour(current ? kThemeAccent : kThemeBorder));
    const float size = ImGui::GetFontSize() * 0.875f;
    draw->AddText(ImGui::GetFont(), size, ImVec2(at.x + PrefsPx(28, s), std::round(at.y + (height - size) * 0.5f)),
                  PrefsColour(current || hovered ? kThemeText : kThemeSecondaryText), section.title);
}

// A row is 36 s high where the list has the room; on a short screen the rows
// give up height, down to 26 s, so that every section stays one click away.
float NavRowHeight(float room, int32_t rows, float scale) {
    const float tallest = PrefsPx(36, scale), least = PrefsPx(26, scale);
    // An empty list would divide by zero. At scale 1 with 400 pixels of room, 5 rows would get 80
    // and are cut to 36, 12 rows get 33, and 20 rows would get 20 and are raised to 26.
    if (rows <= 0) return tallest;
    return std::clamp(std::floor(room / static_cast<float>(rows)), least, tallest);
}

int32_t GroupsListed(const std::vector<int32_t>& ids) {
    int32_t groups = 0;
    // Counts the groups with at least one listed section, the same condition under which
    // DrawNavigation draws a caption, so the height set aside for captions matches what appears.
    for (const char* group : kPreferencesGroups)
        groups += std::any_of(PreferencesSections().begin(), PreferencesSections().end(),
                              [&](const PreferencesSection& section) {
                                  return std::strcmp(section.group, group) == 0 && Contains(ids, section.id);
                              })
                      ? 1
                      : 0;
    return groups;
}

// Each group's caption with the space above it and the spacing around it.
float NavCaptionHeight(float s) {
    // Must stay in step with the gap and caption drawn in DrawNavigation. If those grow and this
    // does not, the rows come out too tall and the list scrolls although it could fit.
    return PrefsPx(10, s) + ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().ItemSpacing.y;
}

void DrawNavigation(PreferencesWindowState& state, const std::vector<int32_t>& ids, const PreferencesModel& facts) {
    const float s = facts.scale;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(PrefsPx(14, s), PrefsPx(20, s)));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(PrefsColour(kThemeDeepestBackground)));
    // On a screen too short even for the least row height the list scrolls
    // rather than lose its last rows.
    ImGui::BeginChild("##prefs_nav", ImVec2(PrefsPx(272, s), 0.0f), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + PrefsPx(8, s));
    PushFontScaled(facts.title_font, 1.25f);
    ImGui::TextUnformatted("Preferences");
    PopFontScaled();
    ImGui::Dummy(ImVec2(0, PrefsPx(8, s)));
    DrawSearchField(state, s);
    if (ids.empty()) {
        ImGui::Dummy(ImVec2(0, PrefsPx(10, s)));
        std::string query = state.query.data();
        // Trims the blanks around the query for the message, so "  fps " is quoted as "fps". For
        // blanks only, the first erase removes everything, and the second starts at npos + 1,
        // which wraps to 0 and is valid on an empty string.
        query.erase(0, query.find_first_not_of(' '));
        query.erase(query.find_last_not_of(' ') + 1);
        const std::string line = "No setting holds \"" + query + "\".";
        DrawWrappedHintText(line.c_str(), kThemeDimText, 0.0f);
    }
    const int32_t groups = GroupsListed(ids);
    // Measured after the title and the search field, so only the space truly left is shared out.
    // With 500 pixels left and three captions of 32 each, the rows divide 404.
    const float row_height =
        NavRowHeight(ImGui::GetContentRegionAvail().y - static_cast<float>(groups) * NavCaptionHeight(s),
                     static_cast<int32_t>(ids.size()), s);
    for (const char* group : kPreferencesGroups) {
        bool captioned = false;
        for (const PreferencesSection& section : PreferencesSections()) {
            // Groups follow the order of kPreferencesGroups, and rows within a group follow the
            // section table. The order of the ids plays no part; they only decide what is shown.
            if (std::strcmp(section.group, group) != 0 || !Contains(ids, section.id)) continue;
            // The caption waits for the group's first listed row, so a group without a match
            // leaves no lone heading.
            if (!captioned) {
                ImGui::Dummy(ImVec2(0, PrefsPx(10, s)));
                ImGui::Indent(PrefsPx(12, s));
                DrawSectionCaption(group);
                ImGui::Unindent(PrefsPx(12, s));
                captioned = true;
            }
            DrawNavRow(state, section, row_height, s);
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

void DrawHeader(const PreferencesSection& section, const PreferencesModel& facts) {
    const float s = facts.scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float page_width = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorScreenPos(ImVec2(origin.x + PrefsPx(36, s), origin.y + PrefsPx(28, s)));
    PushFontScaled(facts.title_font, 1.625f);
    ImGui::TextUnformatted(section.title);
    PopFontScaled();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + PrefsPx(36, s));
    // The wrap position keeps the subtitle clear of the badge on the right. At scale 1 a page 848
    // pixels wide leaves 572 for the text, and it never falls below 236.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(page_width - PrefsPx(276, s), PrefsPx(236, s)));
    PushFontScaled(nullptr, 0.86f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(PrefsColour(kThemeDimText)));
    ImGui::TextWrapped("%s", section.subtitle);
    ImGui::PopStyleColor();
    // Taken while the subtitle is still the last item. The badge is centred on this height, so it
    // follows a subtitle that wraps to several lines.
    const float subtitle_mid = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f;
    PopFontScaled();
    ImGui::PopTextWrapPos();
    // The badge: changes are in force and kept as they are made.
    const char* badge = "Saved, applied immediately";
    const float size = ImGui::GetFontSize() * 0.8125f;
    const float text_width = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0.0f, badge).x;
    const float right = origin.x + page_width - PrefsPx(36, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The badge is laid out from the right edge inwards: text first, then the tick to its left.
    // The text is measured at the same reduced size it is drawn with, or it would miss the margin.
    const ImVec2 text_at(right - text_width, std::round(subtitle_mid - size * 0.5f));
    draw->AddText(ImGui::GetFont(), size, text_at, PrefsColour(kThemeGreen), badge);
    const float w = PrefsPx(14, s);
    const float c = text_at.x - PrefsPx(8, s) - w * 0.5f;
    const float m = subtitle_mid;
    // The points are fractions of the 14-pixel box, with y growing downwards. At scale 1 the
    // stroke goes from (-4.5, 0.3) down to (-1.1, 3.6) and up to (4.8, -3.4) around the tick's
    // centre.
    const ImVec2 tick[3] = {ImVec2(c - 0.32f * w, m + 0.02f * w), ImVec2(c - 0.08f * w, m + 0.26f * w),
                            ImVec2(c + 0.34f * w, m - 0.24f * w)};
    draw->AddPolyline(tick, 3, PrefsColour(kThemeGreen), 0, std::max(1.6f * s, 1.0f));
    ImGui::Dummy(ImVec2(0, PrefsPx(20, s)));
    const float line_y = ImGui::GetCursorScreenPos().y;
    draw->AddLine(ImVec2(origin.x, line_y), ImVec2(origin.x + page_width, line_y), PrefsColour(kThemeSeparator));
}

void ScrollToMatch(PreferencesWindowState& state, float s) {
    // The request stays pending while the page shows no match, so a match drawn in a later frame
    // can still be scrolled to.
    if (!state.scroll_pending || !state.match_found) return;
    const float top = ImGui::GetWindowPos().y;
    const float height = ImGui::GetWindowSize().y;
    // The goal is to have the match 24 scaled pixels below the top of the page. At scale 1 with
    // the top at 100, a match at 624 gives 500; once that scroll has taken effect the match is
    // drawn at 124, the difference is 0 and the work is done.
    const float delta = state.target_y - (top + PrefsPx(24, s));
    const bool visible = top <= state.target_y && top + height >= state.target_y + PrefsPx(48, s);
    const float scroll = ImGui::GetScrollY();
    // A match near either end of the page can never reach the wanted height because the scroll
    // range stops first. After more than five attempts, being visible at such an end counts as
    // arrived.
    const bool at_bottom = scroll >= ImGui::GetScrollMaxY() - 0.5f && delta > 0.0f;
    const bool at_top = scroll <= 0.5f && delta < 0.0f;
    if (visible && (std::fabs(delta) < 2.0f || (state.scroll_attempts > 5 && (at_bottom || at_top)))) {
        state.scroll_pending = false;
        return;
    }
    ImGui::SetScrollY(std::max(scroll + delta, 0.0f));
    // The cap ends the pursuit when the layout keeps shifting; otherwise the page would go on
    // overriding the user's own scrolling.
    if (++state.scroll_attempts > 30) state.scroll_pending = false;
}

void DrawFooter(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                PreferencesRequests& requests) {
    const float s = facts.scale;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float footer = PrefsPx(62, s);
    const float button_h = PrefsPx(34, s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddLine(origin, ImVec2(origin.x + width, origin.y), PrefsColour(kThemeSeparator));
    const float button_y = origin.y + std::round((footer - button_h) * 0.5f);
    // Stays pushed until the end of the footer, so the button widths computed in the lambda below
    // are measured in the font the buttons are drawn with.
    PushFontScaled(nullptr, 0.8125f);
    const char* hint = state.confirm_reset ? "Put this page's settings back as they were at the first start?"
                                           : "Settings of this workstation, kept for every session.";
    ImGui::SetCursorScreenPos(
        ImVec2(origin.x + PrefsPx(36, s), std::round(origin.y + (footer - ImGui::GetFontSize()) * 0.5f)));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(PrefsColour(kThemeDimText)));
    ImGui::TextUnformatted(hint);
    ImGui::PopStyleColor();
    float right = origin.x + width - PrefsPx(36, s);
    // Places buttons from right to left, so the order of calls is the order from the right edge.
    // With the edge at 800, a label 40 wide and padding 32, the button starts at 728 and the next
    // one ends at 718. The width ignores the label's id part after ##.
    const auto place = [&](const char* label, float pad) {
        const float w = ImGui::CalcTextSize(label, nullptr, true).x + PrefsPx(pad, s);
        right -= w;
        ImGui::SetCursorScreenPos(ImVec2(right, button_y));
        right -= PrefsPx(10, s);
        return ImVec2(w, button_h);
    };
    const ImVec2 close_size = place("Close", 32);
    if (PrimaryButton("Close", close_size)) requests.close = true;
    state.close_button = PrefsItemRect();
    const PreferencesSection& section = PreferencesSectionAt(state.section);
    if (state.confirm_reset) {
        const ImVec2 cancel = place("Cancel##reset_page", 28);
        if (OutlineButton("Cancel##reset_page", cancel)) state.confirm_reset = false;
        const ImVec2 yes = place("Yes, Reset", 28);
        if (OutlineButton("Yes, Reset", yes)) {
            // Only the open section is put back, into the working copy. Without defaults the
            // values stay as they are, and the question closes all the same.
            if (facts.defaults != nullptr) ResetPreferencesSection(state.section, values, *facts.defaults);
            requests.changed = true;
            state.confirm_reset = false;
        }
    } else {
        const ImVec2 reset = place("Reset This Page", 28);
        ImGui::BeginDisabled(!section.has_settings);
        if (OutlineButton("Reset This Page", reset)) state.confirm_reset = true;
        ImGui::EndDisabled();
        // ImGui reports no hover for a disabled item unless asked to with this flag, and the
        // explanation is wanted exactly when the button is disabled.
        if (!section.has_settings && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("This page holds no setting of its own.");
    }
    PopFontScaled();
}

void DrawMain(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
              PreferencesRequests& requests) {
    const float s = facts.scale;
    // Only the child itself goes without padding: the lists and tooltips the
    // page opens keep theirs, or a list's first entry is cut at its top edge.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild("##prefs_main", ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::PopStyleVar();
    const PreferencesSection& section = PreferencesSectionAt(state.section);
    DrawHeader(section, facts);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(PrefsPx(36, s), PrefsPx(24, s)));
    // Each section's page is a child window of its own name, so ImGui keeps a separate scroll
    // position for each and a switch does not carry one page's offset to another.
    const std::string page_id = std::string("##prefs_page_") + section.key;
    ImGui::BeginChild(page_id.c_str(),
                      ImVec2(0, std::max(ImGui::GetContentRegionAvail().y - PrefsPx(62, s), PrefsPx(80, s))), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    // Cleared just before the page so that it tells only of matches drawn in this frame.
    // ScrollToMatch has to run after the page has marked its items and before EndChild, because it
    // reads and sets the scroll of the current window.
    state.match_found = false;
    DrawPreferencesPage(state, values, facts, requests);
    ScrollToMatch(state, s);
    ImGui::EndChild();
    DrawFooter(state, values, facts, requests);
    ImGui::EndChild();
}

}  // namespace

// Must be called right after the item it marks, as it takes the last item's rectangle. It returns
// false and draws nothing if the label does not match the query within the open section.
bool MarkPreferenceItem(PreferencesWindowState& state, const char* label, float scale) {
    const std::string visible = StripImGuiId(label);
    if (!PreferenceControlMatches(PreferencesSearchIndex(), state.section, visible, state.query.data())) return false;
    const ItemRect item = PrefsItemRect();
    // While a scroll is pending only the first match of the frame sets the target; later ones are
    // framed and recorded too but do not pull the page further down.
    if (state.scroll_pending && !state.match_found) state.target_y = item.min_y;
    state.match_found = true;
    state.matched.emplace_back(visible, item);
    const float inset = PrefsPx(4, scale);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a(item.min_x - inset, item.min_y - inset);
    const ImVec2 b(item.max_x + inset, item.max_y + inset);
    // The frame is painted after the control and so lies on top of it; the low alpha keeps the
    // control readable underneath.
    ImVec4 fill = ImGui::ColorConvertU32ToFloat4(PrefsColour(kThemeAccent));
    fill.w *= 0.12f;
    draw->AddRectFilled(a, b, ImGui::ColorConvertFloat4ToU32(fill), PrefsPx(6, scale));
    draw->AddRect(a, b, PrefsColour(kThemeAccent), PrefsPx(6, scale), 0, std::max(1.5f * scale, 1.0f));
    return true;
}

void DrawPreferencesWindowView(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                               PreferencesRequests& requests, bool& open) {
    // Emptied before the test for a closed window, so that no rectangle of an earlier frame
    // outlives the window. The lists are filled by appending and would otherwise grow with every
    // frame.
    state.rows.clear();
    state.matched.clear();
    state.window = {};
    state.search_field = {};
    state.close_button = {};
    state.proxy_segments = {};
    state.proxy_tier_shown = -1;
    state.controls.clear();
    state.name_field = {};
    state.email_field = {};
    if (!open) return;
    if (ActiveThemeId() == kThemeClassic) {
        // The tabs layout draws its own window and writes the open flag itself, so the handling of
        // requests.close at the end is not needed on this path.
        DrawPreferencesTabs(state, values, facts, requests, open);
        return;
    }
    const float s = facts.scale;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 work = viewport->WorkSize;
    // Takes 92 percent of the work area, at most 1120 and at least 640 scaled pixels. At scale 1 a
    // width of 1920 gives 1120, 1000 gives 920, and 600 gives 640. An unknown area of 0 falls back
    // to the full 1120.
    const float width = std::max(
        PrefsPx(640, s), work.x > 0 ? std::min(PrefsPx(1120, s), std::floor(0.92f * work.x)) : PrefsPx(1120, s));
    const float height =
        std::max(PrefsPx(440, s), work.y > 0 ? std::min(PrefsPx(764, s), std::floor(0.92f * work.y)) : PrefsPx(764, s));
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    // The last argument is the pivot: the window's middle, not its corner, is put on the middle of
    // the work area.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + work.x * 0.5f, viewport->WorkPos.y + work.y * 0.5f),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(PrefsPx(640, s), PrefsPx(440, s)), ImVec2(1e9f, 1e9f));
    if (state.focus_request) {
        ImGui::SetNextWindowFocus();
        state.focus_request = false;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, PrefsPx(12, s));
    const bool drawn =
        ImGui::Begin("Preferences###prefs_sidebar", &open,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    // Begin has already taken the padding and rounding, so they are popped at once; left in place
    // they would pass to the child windows, lists and tooltips opened inside.
    ImGui::PopStyleVar(2);
    if (drawn) {
        if (EscapeClosesFocusedWindow()) requests.close = true;
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        state.window = ItemRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y, true};
        // A reference into the state, shared by the filter and the navigation. The search field
        // may change the query while the navigation is drawn, but the list itself is rebuilt only
        // at this call in the next frame.
        const std::vector<int32_t>& ids = ListedSections(state);
        RunFilter(state, ids);
        DrawNavigation(state, ids, facts);
        ImGui::SameLine(0.0f, 0.0f);
        const ImVec2 line = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddLine(line, ImVec2(line.x, line.y + size.y), PrefsColour(kThemeSeparator));
        // Steps past the one-pixel separator so the page's own drawing does not cover it.
        ImGui::SetCursorScreenPos(ImVec2(line.x + 1.0f, line.y));
        DrawMain(state, values, facts, requests);
    }
    ImGui::End();
    // Escape and the Close button both arrive here as a request, after End, so the frame in which
    // the window closes is still drawn completely.
    if (requests.close) open = false;
}
