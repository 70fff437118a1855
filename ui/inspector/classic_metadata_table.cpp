/*
 * Draws clip metadata as one flat ImGui table and hands clicks back in an output struct, leaving
 * the model untouched. ClassicMetadataTable settles the track and the null maps, draws the track
 * choice and the search, then prints an empty text or passes newly built rows to DrawTable, which
 * fills each row through KeyCell and ValueField. The widgets edit the caller's MetadataSearchState
 * in place, so typed text filters the rows of the same call. A new track or pin shows only once
 * the caller has put it into the model.
 */
#include "ui/inspector/classic_metadata_table.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/inspector_row_pieces.h"

namespace {

constexpr int kPinnedSlot = 45;
// Equals the limit in PinnedKeys::Add, so the menu greys out a pin that Add would refuse.
constexpr size_t kMostPins = 64;
constexpr size_t kValueBytes = 2048;

void DrawTrackChoice(const ClassicMetadataModel& model, ClassicMetadataOutput& out) {
    DrawSectionCaption("Track:");
    static const char* const kLabels[3] = {"A##MetadataTrack", "B##MetadataTrack", "A|B##MetadataTrack"};
    for (int32_t i = 0; i < 3; ++i) {
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        if (i < 2 || FitsOnLineWithCheckbox(right, kLabels[i])) ImGui::SameLine();
        // A click on the lit button counts too, so out.track may equal the track already shown.
        if (ImGui::RadioButton(kLabels[i], model.track == i)) out.track = i;
    }
}

void DrawSearch(const ClassicMetadataModel& model, MetadataSearchState& state) {
    ImGui::InputText("Search", state.search.data(), state.search.size());
    // model.track may still be 2 with A/B off, hence the test of both.
    if (model.ab_on && model.track == 2) {
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        if (FitsOnLineWithCheckbox(right, "Differences only")) ImGui::SameLine();
        ImGui::Checkbox("Differences only", &state.differences_only);
    }
    ImGui::Separator();
}

void ValueField(const char* id, bool present, const std::string& value) {
    if (!present) {
        ImGui::TextDisabled("\xE2\x80\x94");
        return;
    }
    // InputText wants a writable, zero-terminated buffer even when read-only. At most 2047 bytes
    // are copied into the zeroed array, so a value of 3000 bytes shows its first 2047.
    std::array<char, kValueBytes> text{};
    std::memcpy(text.data(), value.data(), std::min(value.size(), kValueBytes - 1));
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText(id, text.data(), text.size(), ImGuiInputTextFlags_ReadOnly | ImGuiInputTextFlags_AutoSelectAll);
}

void KeyCell(const MetadataCompareRow& row, size_t pinned_count, ClassicMetadataOutput& out) {
    if (row.pinned) {
        const float size = ImGui::GetFontSize();
        // Taken before the button, which moves the cursor; the dot is then painted over the
        // button's square.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("##pin", ImVec2(size, size))) out.pin_toggle = true, out.pin_key = row.key;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Unpin This Key");
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + size / 2.0f, at.y + size / 2.0f), 0.4f * size,
                                                    ThemeColorU32(kPinnedSlot));
        ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
    }
    ImGui::TextUnformatted(row.key.c_str());
    // The popup attaches to the item just before it, the key's text, so nothing may be drawn
    // between the two.
    if (!ImGui::BeginPopupContextItem("##MetadataKeyMenu")) return;
    const bool may_pin = pinned_count < kMostPins && IsPinnableMetadataKey(row.key);
    // Unpinning stays enabled at 64 pins; only adding is held back.
    if (ImGui::MenuItem(row.pinned ? "Unpin This Key" : "Pin This Key", nullptr, false, row.pinned || may_pin))
        out.pin_toggle = true, out.pin_key = row.key;
    ImGui::EndPopup();
}

void DrawTable(const ClassicMetadataModel& model, const std::vector<MetadataCompareRow>& rows, size_t pinned_count,
               ClassicMetadataOutput& out) {
    const int32_t columns = model.track == 2 ? 3 : 2;
    constexpr ImGuiTableFlags kFlags =
        ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY;
    if (!ImGui::BeginTable("MetadataTable", columns, kFlags)) return;
    ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed, 150.0f);
    if (columns == 2) {
        ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch);
    } else {
        const std::string a = MetadataValueColumnTitle(0, model.a_name, true);
        const std::string b = MetadataValueColumnTitle(1, model.b_name, true);
        ImGui::TableSetupColumn(a.c_str(), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(b.c_str(), ImGuiTableColumnFlags_WidthStretch);
    }
    ImGui::TableHeadersRow();
    for (const MetadataCompareRow& row : rows) {
        ImGui::TableNextRow();
        if (row.differs) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, ThemeColor(kThemeAccent, 18));
        // "##pin", "##v" and the menu repeat in every row; the key, unique per row, keeps their
        // IDs apart.
        ImGui::PushID(row.key.c_str());
        ImGui::TableSetColumnIndex(0);
        KeyCell(row, pinned_count, out);
        ImGui::TableSetColumnIndex(1);
        // B alone uses the first value column; side by side, B goes to the third column below.
        if (model.track == 1) ValueField("##v", row.present_b, row.value_b);
        else
            ValueField("##v", row.present_a, row.value_a);
        if (columns == 3) {
            ImGui::TableSetColumnIndex(2);
            ValueField("##vb", row.present_b, row.value_b);
        }
        ImGui::PopID();
        ++out.rows;
    }
    ImGui::EndTable();
}

}  // namespace

ClassicMetadataOutput ClassicMetadataTable(const ClassicMetadataModel& model, MetadataSearchState& state) {
    ClassicMetadataOutput out;
    static const MetadataMap kNone;
    static const std::vector<std::string> kNoPins;
    const int32_t track = model.ab_on ? model.track : 0;
    const MetadataMap& a = model.a ? *model.a : kNone;
    const MetadataMap& b = model.b && track != 0 ? *model.b : kNone;
    const std::vector<std::string>& pins = model.pinned ? *model.pinned : kNoPins;
    if (model.ab_on) DrawTrackChoice(model, out);
    DrawSearch(model, state);
    // Judged on the maps, not on the search: a search without hits still draws the table, with its
    // header alone.
    const int32_t empty = track == 1 && b.empty()                                               ? 2
                          : (track == 0 && a.empty()) || (track == 2 && a.empty() && b.empty()) ? 1
                                                                                                : 0;
    if (empty != 0) {
        ImGui::TextUnformatted(MetadataEmptyText(empty));
        return out;
    }
    // DrawTable takes its column count from the model's track, so it needs the settled one: with
    // A/B off and a track of 2 left over, it draws two columns.
    ClassicMetadataModel shown = model;
    shown.track = track;
    DrawTable(shown, FlatMetadataRows(a, b, track, pins, state.search.data(), state.differences_only), pins.size(),
              out);
    return out;
}
