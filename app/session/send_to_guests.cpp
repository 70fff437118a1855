/*
 * Draws the section from a model and collects what the person asks as requests, without changing
 * anything while drawing. The host's choices go round in a circle: BuildDistribPanelModel copies
 * them into the model, DrawSendToGuests shows them, ApplyDistribPanelOutput stores a new choice,
 * and the next model shows it. Requests that cannot be carried out end in Refuse, which logs them
 * and shows a toast. Each draw also records what was shown and where, and SendToGuestsJson reports
 * from that record. The choices and the record are process-wide and belong to the main thread.
 */
#include "app/session/send_to_guests.h"

#include <algorithm>
#include <array>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "app/session/ui_parts/session_ui_parts.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "platform/main_thread.h"
#include "session/distrib_messages.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using nlohmann::json;
using session_ui::LastItemRect;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;

// The position in this array is the `expiry` value used by the model, the requests and the kept
// choice, so the order must not change alone.
constexpr std::array<const char*, 3> kPeriods{"End of session", "48 hours", "7 days"};

// What the host chose, kept for the process.
struct HostChoices {
    int32_t expiry = 1;
    bool allow_originals = false;
};

// What the last draw showed, for the snapshot. The refusal text and count are not reset by a draw.
struct SectionSeen {
    bool shown = false;
    DistribPanelModel model;
    Rect toggle, expiry, allow_originals;
    std::string last_refusal;
    int32_t refusals = 0;
    // No real frame count is negative, so this marks a section that was never drawn.
    int frame = -100;
};

HostChoices& Choices() {
    static HostChoices choices;
    DOVRANE_MAIN_THREAD_STATIC(choices);
    return choices;
}

SectionSeen& Seen() {
    static SectionSeen seen;
    DOVRANE_MAIN_THREAD_STATIC(seen);
    return seen;
}

void Refuse(const std::string& what) {
    SectionSeen& seen = Seen();
    seen.last_refusal = what + ": " + std::string(kShotSendingUnavailable);
    // The count tells two refusals with the same text apart.
    ++seen.refusals;
    WriteWarningLog("[Distrib] " + seen.last_refusal);
    PushToast(seen.last_refusal, kToastFailureColour);
}

// Wrapped at the section's right edge: statuses are sentences.
void ThemedText(int slot, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(PaletteSlotU32(slot)));
    ImGui::PushTextWrapPos(0.0f);
    // Unformatted, because a status may hold a percent sign, as in "Preparing 40%".
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// "Guest A" in state "connected" gives "Guest A · connected". While the guest waits, the code is
// added, also when the line is the state alone.
std::string GuestLine(const DistribGuestEntry& guest) {
    std::string line = guest.state_only ? guest.state : guest.name + " \u00b7 " + guest.state;
    if (guest.waiting) line += " \u00b7 " + guest.code;
    return line;
}

void DrawHostControls(const DistribPanelModel& model, DistribPanelRequests& out, float s, SectionSeen& seen) {
    // The checkbox flips this local copy only. The tick follows the model again in the next frame,
    // so a refused request leaves the switch as it was.
    bool sending = model.sending;
    if (ImGui::Checkbox("Send to guests", &sending)) out.toggle_sending = true;
    // Reads the item submitted last, so it must directly follow its own widget.
    seen.toggle = LastItemRect();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Each guest's player receives the shots, encrypted. Turning it off removes them from the "
            "guests' computers.");
    ImGui::SameLine(0.0f, Px(12, s));
    // The width follows the room left, within limits: at scale 1, 60 gives 90, 100 stays 100 and
    // 400 gives 130.
    ImGui::SetNextItemWidth(std::max(std::min(ImGui::GetContentRegionAvail().x, Px(130, s)), Px(90, s)));
    // The period cannot be changed while sending is on.
    ImGui::BeginDisabled(model.sending);
    if (ImGui::BeginCombo("##distrib_expiry", ViewingPeriodLabel(model.expiry))) {
        // An `expiry` outside the list shows the fallback label in the closed box but marks no
        // entry here.
        for (int32_t k = 0; k < static_cast<int32_t>(kPeriods.size()); ++k)
            if (ImGui::Selectable(kPeriods[static_cast<std::size_t>(k)], k == model.expiry)) out.expiry_chosen = k;
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    seen.expiry = LastItemRect();
    // ImGui reports a disabled item as not hovered unless this flag is given, and the tooltip
    // should also show while sending.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("How long the guests can watch the shots");
    bool allow = model.allow_originals;
    if (ImGui::Checkbox("Allow originals", &allow)) out.toggle_allow_originals = true;
    seen.allow_originals = LastItemRect();
    // The tooltip text is a printf format, so its doubled percent sign shows as one.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "The guests receive a review copy of each frame. With this on, a guest can ask the original "
            "of a frame (paused at 100 %%) or of a whole shot.");
    if (!model.status.empty()) ThemedText(8, model.status);
    if (!model.sending) return;
    for (std::size_t k = 0; k < model.guests.size(); ++k) {
        const DistribGuestEntry& guest = model.guests[k];
        // Every waiting guest has a button named "Confirm"; the index keeps their ImGui ids apart.
        ImGui::PushID(static_cast<int>(k));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(GuestLine(guest).c_str());
        // Tests the guest's line, so it has to come before the button is submitted.
        if (!guest.code.empty() && ImGui::IsItemHovered())
            ImGui::SetTooltip("Verification code: %s", guest.code.c_str());
        if (guest.waiting) {
            ImGui::SameLine(0.0f, Px(8, s));
            if (PrimaryButton("Confirm", ImVec2(ImGui::CalcTextSize("Confirm").x + Px(20, s), Px(28, s))))
                out.confirm_guest = static_cast<int32_t>(k);
        }
        ImGui::PopID();
    }
}

void DrawReceivedShots(const DistribPanelModel& model, DistribPanelRequests& out, float width, float s) {
    ThemedText(9, "Received shots");
    for (std::size_t k = 0; k < model.received.size(); ++k) {
        const ReceivedShotEntry& shot = model.received[k];
        ImGui::PushID(static_cast<int>(k));
        const float open_w = ImGui::CalcTextSize("Open").x + Px(20, s);
        // The label gets what the button and the gap leave: 300 wide with a 60 button and a gap of
        // 8 leaves 232. The minimum of 1 matters because InvisibleButton asserts on a zero width.
        const float label_w = std::max(width - open_w - Px(8, s), 1.0f);
        const ImVec2 at = ImGui::GetCursorPos();
        if (shot.originals_possible) {
            // The button only catches clicks over the label's area; the cursor then goes back to
            // `at`, so the label is drawn in the same place.
            if (ImGui::InvisibleButton("##shot_row", ImVec2(label_w, Px(28, s)))) ImGui::OpenPopup("##shot_menu");
            if (ImGui::BeginPopup("##shot_menu")) {
                const bool enabled = shot.can_open && shot.host_allows_originals && !shot.every_original_here;
                if (ImGui::MenuItem("Receive originals", nullptr, false, enabled))
                    out.receive_originals = static_cast<int32_t>(k);
                // The host's refusal is tested first, so it is the reason shown even when every
                // original is already here.
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ImGui::SetTooltip(
                        "%s", !shot.host_allows_originals ? "The host keeps the originals on its computer."
                              : shot.every_original_here
                                  ? "Every original of this shot is here."
                                  : "The original of each frame comes after the review copy: slower, and larger.");
                ImGui::EndPopup();
            }
            ImGui::SetCursorPos(at);
        }
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(PaletteSlotU32(shot.can_open ? 7 : 9)), "%s",
                           TextCutToWidth(nullptr, ImGui::GetFontSize(), shot.label, label_w).c_str());
        // The offset counts from the window's left edge, as `at.x` does, which puts the button at
        // the right end of `width`.
        ImGui::SameLine(at.x + width - open_w);
        ImGui::BeginDisabled(!shot.can_open);
        if (ImGui::Button("Open", ImVec2(open_w, Px(28, s))) && shot.can_open)
            out.open_received_shot = static_cast<int32_t>(k);
        ImGui::EndDisabled();
        // Sets the next row 32 units down whatever the style's spacing: 28 for the button and 4
        // between rows.
        ImGui::SetCursorPos(ImVec2(at.x, at.y + Px(32, s)));
        ImGui::PopID();
    }
}

}  // namespace

const char* ViewingPeriodLabel(int32_t expiry) {
    // The range is tested before the cast, since a negative value would become a huge index.
    return kPeriods[expiry >= 0 && expiry < static_cast<int32_t>(kPeriods.size()) ? static_cast<std::size_t>(expiry)
                                                                                  : 1];
}

std::string ReviewCopyStatusLine(const HostPackageStatus& status) {
    if (!status.active) return {};
    std::string line = status.message;
    // These two states replace the message with a percentage; any other state shows the message
    // itself. "converting" at 40 with one of two guests waiting reads "Making the review copy 40%
    // · Waiting for you to confirm 1 guest".
    if (status.state == "converting") line = "Making the review copy " + std::to_string(status.percent) + "%";
    else if (status.state == "preparing")
        line = "Preparing " + std::to_string(status.percent) + "%";
    if (status.guests_waiting.empty()) return line.empty() ? "No guest with the player yet" : line;
    const auto waiting = std::count(status.guests_waiting.begin(), status.guests_waiting.end(), true);
    // Guests are there but none waits, so the line is returned as it is, even when empty.
    if (waiting == 0) return line;
    if (!line.empty()) line += " \u00b7 ";
    return line + "Waiting for you to confirm " + std::to_string(waiting) + (waiting == 1 ? " guest" : " guests");
}

DistribPanelModel BuildDistribPanelModel(const SessionState& session) {
    DistribPanelModel model;
    model.host_may_send = HostsOnlineReview(session);
    model.expiry = Choices().expiry;
    model.allow_originals = Choices().allow_originals;
    // No distribution runs in this build, so the host's copy is never
    // active and its line stays empty: the status says why instead.
    const std::string line = ReviewCopyStatusLine(HostPackageStatus{});
    if (model.host_may_send) model.status = line.empty() ? kShotSendingUnavailable : line;
    return model;
}

void DrawSendToGuests(const DistribPanelModel& model, DistribPanelRequests& out, float width, float scale) {
    SectionSeen& seen = Seen();
    const bool shown = model.host_may_send || model.guest_view || !model.received.empty();
    // Recorded before the early return, so that the snapshot also learns that nothing was shown.
    seen.shown = shown;
    seen.model = model;
    seen.frame = ImGui::GetFrameCount();
    // A control not drawn this time reports an empty rectangle instead of its old place.
    seen.toggle = seen.expiry = seen.allow_originals = Rect{};
    if (!shown) return;
    const float s = scale > 0.0f ? scale : 1.0f;
    // ImGui adds the item spacing after the dummy, so it is taken off first: a gap of 10 with a
    // spacing of 4 needs a dummy of 6.
    ImGui::Dummy(ImVec2(0.0f, std::max(Px(10, s) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
    ImGui::PushID("distrib");
    if (model.host_may_send) DrawHostControls(model, out, s, seen);
    if (model.guest_view) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::TextUnformatted(model.guest_status.c_str());
        ImGui::PopTextWrapPos();
        if (!model.guest_code.empty() && ImGui::IsItemHovered())
            ImGui::SetTooltip("Verification code: %s", model.guest_code.c_str());
    }
    if (!model.received.empty()) DrawReceivedShots(model, out, width, s);
    ImGui::PopID();
}

void ApplyDistribPanelOutput(const DistribPanelRequests& out) {
    HostChoices& choices = Choices();
    // The range test also drops -1, the value for no choice.
    if (out.expiry_chosen >= 0 && out.expiry_chosen < static_cast<int32_t>(kPeriods.size()))
        choices.expiry = out.expiry_chosen;
    // The request means "flip", so it is applied to the kept value and not to the one drawn.
    if (out.toggle_allow_originals) choices.allow_originals = !choices.allow_originals;
    if (out.toggle_sending) Refuse("Send to guests");
    if (out.confirm_guest >= 0) Refuse("Confirm");
    if (out.receive_originals >= 0) Refuse("Receive originals");
}

json SendToGuestsJson() {
    const SectionSeen& seen = Seen();
    // Becomes JSON null when the section was not drawn lately or had nothing to show.
    if (!session_ui::DrawnRecently(true, seen.frame) || !seen.shown) return nullptr;
    return {{"sending", seen.model.sending},
            {"expiry", ViewingPeriodLabel(seen.model.expiry)},
            {"allow_originals", seen.model.allow_originals},
            {"status", seen.model.status},
            {"refusals", seen.refusals},
            {"last_refusal", seen.last_refusal},
            {"rects",
             {{"toggle", RectJson(seen.toggle)},
              {"expiry", RectJson(seen.expiry)},
              {"allow_originals", RectJson(seen.allow_originals)}}}};
}
