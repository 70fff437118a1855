/*
 * Draws the dialogs that start and join a session and reports their state as JSON. A request only
 * raises a flag in one static ModalState; the next DrawModals opens the popup, fills the identity
 * fields, draws both dialogs and keeps their outputs with the frame number. The footer button runs
 * the host or join call, and the popup stays open with the error when that call fails. The JSON
 * functions read the kept outputs, so they describe the last drawn frame and give null once it is
 * no longer recent.
 */
#include "app/session/ui_parts/session_ui_parts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/session/session_proxies.h"
#include "app/session/session_hosting.h"
#include "app/session/window/disclosure_toggle.h"
#include "app/session/window/reviewed_playlist_card.h"
#include "app/session/window/session_end_confirm.h"
#include "app/session/window/session_invite.h"
#include "app/session/window/session_modal_body.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/window/online_review_door.h"
#include "app/session/window/session_sign_in.h"
#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "platform/local_addresses.h"
#include "platform/main_thread.h"
#include "platform/network_category.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "session/session_codes.h"
#include "session/session_panel_texts.h"
#include "session/session_reach.h"
#include "ui/microphone_glyph.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/cards.h"
#include "ui/toolkit/not_built.h"
#include "ui/toolkit/removable_chips.h"
#include "ui/toolkit/themed_buttons.h"
#include "settings/interface_state_identity_apply.h"
#include "settings/user_identity.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/visual_field_text.h"

// The session modals: "New review session" and "Join a session", each a view
// over a form kept for the whole run.
namespace {

using nlohmann::json;
using session_ui::BeginModalBody;
using session_ui::CutTo;
using session_ui::DialogHeader;
using session_ui::EndModalBody;
using session_ui::LastItemRect;
using session_ui::ModalBodyHeights;
using session_ui::Px;
using session_ui::Rect;
using session_ui::RectJson;
using session_ui::ScrollLastItemIntoView;

// These texts are ImGui popup ids as well as headings: OpenPopup, IsPopupOpen and BeginPopupModal
// must get the same string, or the dialog does not appear.
constexpr const char* kCreateModal = "New review session";
constexpr const char* kJoinModal = "Join a session";
constexpr const char* kInsecureJoinWarning =
    "This link is not encrypted: what the room sends crosses the network in the clear.";

// Cuts at 127 bytes so that the terminator fits: a text of 200 bytes keeps its first 127. The
// array reference makes a buffer of another size, such as the join link's 2048, a compile error.
void CopyToFieldBuffer(char (&buffer)[128], const std::string& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 127);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Keeps its text when the dialog is cancelled; a successful join empties link and password. The
// dialog has no field for the e-mail: PrefillIdentity fills it and JoinFromForm passes it on.
struct JoinForm {
    char link[2048] = {};
    char name[128] = {};
    char email[128] = {};
    char password[128] = {};
    bool use_account_identity = true;
    bool join_muted = true;
    std::string error;
};

// Survives a cancelled dialog. A successful start empties the password and the invitations, while
// the session name, the identity and the policy stay for the next time.
struct CreateSessionForm {
    char session_name[128] = "Review Session 1";
    char host_name[128] = {};
    char host_email[128] = {};
    bool use_account_identity = true;
    bool editing_identity = false;
    JoinPolicy policy = JoinPolicy::AnyoneWithLink;
    char password[128] = {};
    bool password_shown = false;
    // Holds the addresses taken over with Enter; text still standing in invite_input is not part
    // of them.
    std::vector<std::string> invite_tags;
    char invite_input[256] = {};
    bool advanced_open = false;
    std::string error;
};

// Built anew each frame, so open is false whenever the dialog was not drawn, and a control that
// was left out keeps an invalid rectangle.
struct JoinModalOutput {
    bool open = false;
    bool link_recognised = false;
    std::string insecure;  // the warning under the link, empty for a TLS one
    std::string note;
    std::string blocker;
    Rect join, cancel, mute_toggle, change, name_field;
};

// What one frame of the dialog showed. segments runs parallel to offered, index by index. The
// rectangles of the window, the header and the footer are whole, while those CutBodyRectsTo
// handles are trimmed to the visible part of the body.
struct CreateSessionModalOutput {
    bool open = false;
    std::vector<JoinPolicy> offered;
    std::string blocker;
    Rect start, cancel, close, generate, show, change, advanced, online, invite_input, avatar, identity_card;
    Rect window;  // the whole dialog
    Rect body;    // where the scrolling body shows; invalid while it does not scroll in a child
    std::string avatar_initials;
    bool body_scrolls = false;
    std::vector<Rect> segments;
    std::vector<std::array<float, 4>> chip_removes;
    Rect notice;
    std::string playlist_summary;
};

const ImVec2 kModalPadding(24, 20);

struct ModalState {
    bool request_create = false, request_join = false;
    JoinForm join;
    CreateSessionForm create;
    JoinModalOutput join_out;
    // Starts far enough below ImGui's first frame number that an undrawn dialog cannot pass for
    // one drawn in the previous frame.
    int join_frame = -100;
    CreateSessionModalOutput create_out;
    // Has to outlive the frame, since each frame sizes the body from the heights the last one left
    // here. The join dialog has no scrolling body and needs none.
    ModalBodyHeights create_body;
    int create_frame = -100;
    // Last frame's popup state; comparing it with the present one finds the single frame in which
    // the dialog opens.
    bool create_was_open = false;
    std::vector<ReachEntry> preview;
    int network_profile = 0;  // 0 unknown, 1 public, 2 private, 3 domain
};

// Hands out a reference to one object built on the first call, so the request functions, the
// drawing and the reports all work on the same forms.
ModalState& Modals() {
    static ModalState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

void DrawFieldLabel(const char* text) {
    ImGui::TextColored(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled), "%s", text);
}

void DrawModalFooterRule(float s) {
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, Px(4, s)));
}

// Pops a modal of the given width centred in the main viewport when it appears.
// A dialog that grows while open (the identity fields, the advanced line)
// moves up rather than run past the bottom of the window.
void KeepInsideWorkArea(const ImGuiViewport& main, float scale) {
    // Position and size are those of the window being drawn, so this works only between a
    // successful BeginPopupModal and its EndPopup.
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const float margin = session_ui::ModalEdgeMargin(scale);
    const float top = main.WorkPos.y + margin, bottom = main.WorkPos.y + main.WorkSize.y - margin;
    // With limits 32 and 1000, a dialog 400 high at y 700 would end at 1100 and moves up to 600.
    // One 1100 high would need y -100; the max stops it at 32, so that its header stays in view.
    if (pos.y + size.y > bottom) ImGui::SetWindowPos(ImVec2(pos.x, std::max(top, bottom - size.y)));
}

bool BeginSessionModal(const char* name, float width, float scale) {
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // The pivot of one half puts the window's middle on the work area's middle without knowing its
    // height. The position is set only when the dialog appears; set on every frame, it would undo
    // what KeepInsideWorkArea moved.
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + main->WorkSize.x / 2, main->WorkPos.y + main->WorkSize.y / 2),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kModalPadding);
    // A height of 0 fits the content again every frame.
    const bool open =
        ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
    // Popped whether or not the popup opened, to balance the push. The dialog has taken its
    // padding by now, and windows begun inside it get the usual one again.
    ImGui::PopStyleVar();
    // A true result obliges the caller to reach EndPopup, which DialogFooterButtons does; after
    // false it must not be called.
    if (open) KeepInsideWorkArea(*main, scale);
    return open;
}

// Child windows count as focused because the new session dialog's fields can lie in a scrolling
// child; a test of the root alone would miss Escape there. The false turns off key repeat, so
// holding the key counts once.
bool EscapeCloses() {
    return ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

// Cancel and the dialog's own button, from where the cursor stands. The
// button runs `act` (greyed with the blocker as its tooltip while one
// stands); its error stays on the form. Ends the popup; true when it closed.
bool DialogFooterButtons(const char* cancel_id, const char* act_id, float act_width, float s,
                         const std::string& blocker, std::string& form_error,
                         const std::function<bool(std::string&)>& act, Rect& cancel_rect, Rect& act_rect,
                         bool close_asked = false, float* content_bottom = nullptr) {
    const float cancel_w = ImGui::CalcTextSize("Cancel").x + Px(32, s);
    bool close = OutlineButton(cancel_id, ImVec2(cancel_w, Px(36, s)));
    cancel_rect = LastItemRect();
    ImGui::SameLine();
    // The button is enabled only while the blocker is empty. form_error refers into the form kept
    // between frames, so a failure message is still there in the next frame, until another attempt
    // replaces or clears it.
    if (PrimaryButton(act_id, ImVec2(act_width, Px(36, s)), blocker.empty())) {
        std::string error;
        if (act(error)) {
            form_error.clear();
            close = true;
        } else {
            form_error = error;
        }
    }
    act_rect = LastItemRect();
    // ImGui reports no hover for a disabled item by default. Without this flag the tooltip would
    // be missing just when the button is greyed and the reason is wanted.
    if (!blocker.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", blocker.c_str());
    if (!form_error.empty())
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorU32(42)), "%s", form_error.c_str());
    // Gathers the ways out: Cancel, a successful act, the caller's own request and Escape. The
    // focus test behind Escape needs the dialog to be the current window, so it has to run before
    // EndPopup.
    close = close || close_asked || EscapeCloses();
    // Measured while the cursor still belongs to the dialog, less the spacing ImGui adds after an
    // item. It comes after the error line, so a message counts towards the footer's height.
    if (content_bottom != nullptr) *content_bottom = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    if (close) ImGui::CloseCurrentPopup();
    // Needed on every path, since the caller's begin succeeded. CloseCurrentPopup has to come
    // first, because it acts on the popup being drawn.
    ImGui::EndPopup();
    return close;
}

// Joins from the form; the muted choice goes back when the join fails.
bool JoinFromForm(SessionState& session, JoinForm& form, std::string& error) {
    // Set before the call, so that JoinSyncSession already finds the chosen state in the session
    // it is given.
    const bool muted_before = session.local.muted;
    session.local.muted = form.join_muted;
    if (!JoinSyncSession(session, form.link, form.name, form.email, form.password, "", error)) {
        session.local.muted = muted_before;
        return false;
    }
    // Reached only after a successful join: a failed one leaves link and password in the fields,
    // ready to be corrected and tried again.
    form.password[0] = '\0';
    form.link[0] = '\0';
    return true;
}

// The flag alone does not decide: it starts out true and stays so while nobody is signed in, when
// the name must remain editable.
bool NameFromAccount(bool use_account_identity) { return use_account_identity && sso_ui::CurrentSignIn().signed_in; }

// The seat's name; while signed in a button beside it switches between the
// account's name (read-only) and one typed here.
void DrawJoinNameRow(JoinForm& form, JoinModalOutput& out, float s) {
    DrawFieldLabel("Your name");
    const bool signed_in = sso_ui::CurrentSignIn().signed_in;
    const bool from_account = NameFromAccount(form.use_account_identity);
    const char* button = form.use_account_identity ? "Change##join_name" : "Use My SSO Identity##join_name";
    // The true leaves the part after ## out of the measurement, so the width fits the visible
    // words alone.
    const float button_w = ImGui::CalcTextSize(button, nullptr, true).x + Px(20, s);
    // A negative width keeps that much free at the right: with a button of 80 and a spacing of 8
    // the field ends 88 before the edge. Signed out there is no button, and the field takes the
    // row.
    ImGui::SetNextItemWidth(signed_in ? -(button_w + ImGui::GetStyle().ItemSpacing.x) : -1.0f);
    // The push and the pop below test the same constant, so they stay balanced whatever the button
    // does to the form later in the frame.
    if (from_account) ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(64));
    const VisualField name_look = BeginVisualField("##join_name", form.name);
    ImGui::InputText("##join_name", form.name, sizeof form.name, from_account ? ImGuiInputTextFlags_ReadOnly : 0);
    EndVisualField(name_look, "##join_name", form.name);
    if (from_account) ImGui::PopStyleColor();
    out.name_field = LastItemRect();
    // Without an account there is nothing to switch to, and out.change stays invalid.
    if (!signed_in) return;
    ImGui::SameLine();
    // Switching to the account lets PrefillIdentity overwrite the typed name in the next frame.
    // Switching away leaves the account's name in the field as text to edit.
    if (OutlineButton(button, ImVec2(button_w, ImGui::GetFrameHeight())))
        form.use_account_identity = !form.use_account_identity;
    out.change = LastItemRect();
}

JoinModalOutput DrawJoinSessionModal(SessionState& session, JoinForm& form, float scale) {
    JoinModalOutput out;
    // A scale of zero or less counts as 1, so that the sizes derived from it do not collapse.
    const float s = scale > 0.0f ? scale : 1.0f;
    if (!BeginSessionModal(kJoinModal, Px(460, s), s)) return out;
    out.open = true;
    Rect no_close;
    DialogHeader(kJoinModal, "Paste the link you were sent.", s, false, no_close);
    DrawFieldLabel("Session link");
    ImGui::SetNextItemWidth(-1);
    // The link is what a joiner has in hand: the field takes the keyboard when the dialog opens.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##join_link", "wss://host:9000/SESS-...?fp=...  or  wss://relay/s/...", form.link,
                             sizeof form.link);
    // Parsed again each frame and only reported; whether Join is enabled is decided by
    // JoinSessionBlocker below.
    out.link_recognised = ParseSessionAddress(form.link).ok;
    // Asked only once the link parses, so a half-typed address brings up no warning.
    out.insecure = out.link_recognised ? InsecureAddressWarning(false, form.link, kInsecureJoinWarning) : "";
    if (!out.insecure.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(21));
        ImGui::TextWrapped("%s", out.insecure.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawJoinNameRow(form, out, s);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawFieldLabel("Password");
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##join_password", "Given to you separately", form.password, sizeof form.password,
                             ImGuiInputTextFlags_Password);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    BeginCard("join_muted", s);
    const float icon = Px(16, s);
    // Drawing into the draw list takes no room in the layout. The dummy reserves the icon's place
    // and gives the rectangle whose centre the glyph is drawn on.
    ImGui::Dummy(ImVec2(icon, ImGui::GetFrameHeight()));
    const Rect icon_box = LastItemRect();
    DrawMicrophoneIcon(ImGui::GetWindowDrawList(), (icon_box.x1 + icon_box.x2) / 2, (icon_box.y1 + icon_box.y2) / 2,
                       icon, ThemeColorU32(8), form.join_muted, std::max(1.0f, 1.5f * s));
    ImGui::SameLine(0, Px(10, s));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Join with microphone muted");
    // SameLine counts from the card's indent: the switch ends where the card's contents end.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - Px(34, s) - std::round(12.0f * s));
    // The invisible button takes the click and the switch is painted over its rectangle
    // afterwards, so the new state shows in the very frame of the click.
    if (ImGui::InvisibleButton("##join_muted_switch", ImVec2(Px(34, s), Px(20, s)))) form.join_muted = !form.join_muted;
    out.mute_toggle = LastItemRect();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const Rect& t = out.mute_toggle;
    draw->AddRectFilled(ImVec2(t.x1, t.y1), ImVec2(t.x2, t.y2), form.join_muted ? ThemeColorU32(11) : ThemeColorU32(6),
                        Px(10, s));
    // The knob has a radius of Px(8) and keeps Px(2) from the track's end. With those at 8 and 2
    // and a track from 100 to 134, its centre is at 124 when muted and at 110 when not.
    const float knob_x = form.join_muted ? t.x2 - Px(2, s) - Px(8, s) : t.x1 + Px(2, s) + Px(8, s);
    draw->AddCircleFilled(ImVec2(knob_x, (t.y1 + t.y2) / 2), Px(8, s),
                          form.join_muted ? ThemeColorU32(13) : ThemeColorU32(8));
    EndCard(s);
    DrawModalFooterRule(s);
    // Worked out after the fields are drawn, so the button already follows what was typed in this
    // frame.
    out.blocker = JoinSessionBlocker(form.link, form.name);
    const float cancel_w = ImGui::CalcTextSize("Cancel").x + Px(32, s);
    const float join_w = ImGui::CalcTextSize("Join").x + Px(40, s);
    // Right-aligns the pair: with an edge at 436, widths of 80 and 70 and a spacing of 8, the row
    // starts at 278. cancel_w repeats the formula in DialogFooterButtons; if one changes, the
    // other must too, or the row misses the edge.
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - cancel_w - join_w - ImGui::GetStyle().ItemSpacing.x);
    // This call also ends the popup, so nothing more may be drawn into the dialog after it. The
    // lambda runs during the call, which is why capturing by reference holds.
    DialogFooterButtons(
        "Cancel##join", "Join##join", join_w, s, out.blocker, form.error,
        [&](std::string& error) { return JoinFromForm(session, form, error); }, out.cancel, out.join);
    return out;
}

bool StartSessionFromForm(SessionState& session, CreateSessionForm& form, std::string& error) {
    // The password field keeps its text when the policy goes back to AnyoneWithLink. It is passed
    // on only under LinkAndPassword; otherwise a leftover password would go to the host call for
    // an open room.
    const std::string password =
        form.policy == JoinPolicy::LinkAndPassword ? std::string(form.password) : std::string();
    if (!HostSyncSession(session, form.session_name, form.host_name, form.host_email, password, SessionReach::Network,
                         error))
        return false;
    // The typed addresses are invited once the room is up.
    session_ui::SendSessionInvitations(session, form.invite_tags, form.session_name);
    // Cleared only after the invitations were handed over, and not at all when hosting failed, so
    // a second attempt still has its addresses and password.
    form.invite_tags.clear();
    form.password[0] = '\0';
    form.password_shown = false;
    return true;
}

// A number outside 1 to 3 reads as unknown, like the initial 0.
const char* NetworkProfileWord(int profile) {
    switch (profile) {
        case 1: return "public";
        case 2: return "private";
        case 3: return "domain";
        default: return "unknown";
    }
}

void DrawPolicyChoice(CreateSessionForm& form, CreateSessionModalOutput& out, float s) {
    out.offered = {JoinPolicy::AnyoneWithLink, JoinPolicy::LinkAndPassword};
    const auto found = std::find(out.offered.begin(), out.offered.end(), form.policy);
    // A policy that is not among the offered ones shows the first button as selected; form.policy
    // itself changes only with a click.
    const size_t selected = found == out.offered.end() ? 0 : static_cast<size_t>(found - out.offered.begin());
    // Px(6) is the gap between the two buttons and Px(8) stays free at the right: of 500
    // available, with those at 6 and 8, each button gets 243.
    const float width = (ImGui::GetContentRegionAvail().x - Px(8, s) - Px(6, s)) / 2;
    for (size_t k = 0; k < out.offered.size(); ++k) {
        if (k > 0) ImGui::SameLine(0, Px(6, s));
        const std::string id = std::string(JoinPolicyLabel(out.offered[k])) + "##who_can_join" + std::to_string(k);
        // selected was worked out before the loop, so the highlight moves in the frame after the
        // click.
        if (OutlineToggleButton(id.c_str(), ImVec2(width, Px(32, s)), k == selected)) form.policy = out.offered[k];
        // Pushed once per offered policy and in the same order, which NewSessionReport relies on
        // to pair label and rectangle.
        out.segments.push_back(LastItemRect());
    }
}

void DrawPasswordRow(CreateSessionForm& form, CreateSessionModalOutput& out, float s) {
    // The button keeps this width when its label turns to Hide, so the field beside it does not
    // change size.
    const float show_w = ImGui::CalcTextSize("Show").x + Px(24, s);
    const float generate_w = ImGui::CalcTextSize("Generate").x + Px(24, s);
    // The field takes what the two buttons and two gaps leave: 500 less 60, 90 and twice 8 gives
    // 334.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - show_w - generate_w -
                            2 * ImGui::GetStyle().ItemSpacing.x);
    ImGui::InputTextWithHint("##session_password", "Password", form.password, sizeof form.password,
                             form.password_shown ? 0 : ImGuiInputTextFlags_Password);
    ImGui::SameLine();
    if (OutlineButton(form.password_shown ? "Hide##password" : "Show##password", ImVec2(show_w, 0)))
        form.password_shown = !form.password_shown;
    out.show = LastItemRect();
    ImGui::SameLine();
    if (OutlineButton("Generate##password", ImVec2(generate_w, 0))) {
        const std::string made = MakeSessionPassword(SecureRandomBytes());
        // An empty result counts as failure: the password already in the field stays as it was,
        // and the footer shows the message. A new one is unmasked at once, since the host has to
        // read it to pass it on.
        if (made.empty()) {
            form.error = "Could not create a secure session token";
        } else {
            CopyToFieldBuffer(form.password, made);
            form.password_shown = true;
        }
    }
    out.generate = LastItemRect();
    DrawSmallColoredText("Send the password through another channel than the link.", kThemeDimText);
}

void DrawInviteInput(CreateSessionForm& form, CreateSessionModalOutput& out, float scale) {
    // Captioned as the other fields are, its "(optional)" dimmer still.
    DrawFieldLabel("Invite by e-mail");
    ImGui::SameLine(0, Px(4, scale));
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeStyleColorU32(kThemeDimText, 1.0f)), "(optional)");
    // Gives the index of the chip to remove, or a negative number for none. The entry is erased
    // only after the chips were drawn from the list.
    const int removed = DrawRemovableChips(form.invite_tags, scale, &out.chip_removes);
    if (removed >= 0) form.invite_tags.erase(form.invite_tags.begin() + removed);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##invite_input", "Name or e-mail, then Enter", form.invite_input,
                                 sizeof form.invite_input, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Read in both branches straight after the input, while that is still the last item.
        out.invite_input = LastItemRect();
        // One line can yield several addresses, and each goes to AddInviteTag by itself.
        for (const std::string& address : ValidInvitationRecipients(form.invite_input))
            AddInviteTag(form.invite_tags, address);
        form.invite_input[0] = '\0';
        // The -1 means the item just drawn. Enter ends the editing of the field, so without this
        // the host would have to click it again before typing the next address.
        ImGui::SetKeyboardFocusHere(-1);
    } else {
        out.invite_input = LastItemRect();
    }
    DrawSmallColoredText("They get the link by e-mail when the session starts. Guests never need an account.",
                         kThemeDimText);
}

// Used by the card and by NewSessionReport, so that both give the same line.
std::string AppearAsEmailLine(const CreateSessionForm& form) {
    return IdentityEmailLabel(form.host_email, NameFromAccount(form.use_account_identity));
}

// The "You appear as" card: the seat's avatar, the name over the e-mail
// line, Change (Done while editing) at the card's right edge, and the fields
// while editing.
void DrawIdentityCard(const SessionState& session, CreateSessionForm& form, CreateSessionModalOutput& out, float s) {
    BeginCard("identity", s);
    const std::array<float, 4>& seat = session.local.colour;
    // Derived from the name in the form each frame, so the avatar follows the typing. It is stored
    // in the output because the report needs it too.
    out.avatar_initials = InitialsOf(form.host_name);
    DrawCardTitle(out.avatar_initials.c_str(), ImVec4(seat[0], seat[1], seat[2], seat[3]), Px(34, s), nullptr);
    out.avatar = LastItemRect();
    ImGui::SameLine(0, Px(12, s));
    // The group makes the name and the e-mail line one item, so the SameLine before the button
    // places it beside the pair and not beside the second line.
    ImGui::BeginGroup();
    ImGui::TextUnformatted(*form.host_name ? form.host_name : "Your name");
    PushFontScaled(nullptr, 0.85f);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeDimText, 1.0f));
    ImGui::TextUnformatted(AppearAsEmailLine(form).c_str());
    ImGui::PopStyleColor();
    PopFontScaled();
    ImGui::EndGroup();
    const char* word = form.editing_identity ? "Done" : "Change";
    const float change_w = ImGui::CalcTextSize(word).x + Px(20, s);
    // SameLine counts from the card's left edge: the button ends where the card's contents end, over the fields' end.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - change_w);
    // Centres the button on the avatar's height: with 34 against a frame height of 20 it moves
    // down by 7. The max keeps it from moving up when the frame is the taller one.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max((Px(34, s) - ImGui::GetFrameHeight()) / 2, 0.0f));
    if (OutlineButton(form.editing_identity ? "Done##identity" : "Change##identity", ImVec2(change_w, 0))) {
        form.editing_identity = !form.editing_identity;
        // With the account identity still on, PrefillIdentity would put the account's values back
        // over the typed ones in the next frame. Done does not turn it on again; the button under
        // the fields does.
        if (form.editing_identity) form.use_account_identity = false;
    }
    out.change = LastItemRect();
    if (form.editing_identity) {
        const float field_w = ImGui::GetContentRegionAvail().x;
        ImGui::SetNextItemWidth(field_w);
        const VisualField look = BeginVisualField("##host_name", form.host_name);
        ImGui::InputTextWithHint("##host_name", "Your name", form.host_name, sizeof form.host_name);
        EndVisualField(look, "##host_name", form.host_name);
        ImGui::SetNextItemWidth(field_w);
        ImGui::InputTextWithHint("##host_email", "Your e-mail", form.host_email, sizeof form.host_email);
        // The sign-in test comes first, so the button is not drawn at all while signed out. A
        // click only sets the flags; the account's name and e-mail arrive with the next
        // PrefillIdentity.
        if (sso_ui::CurrentSignIn().signed_in &&
            OutlineButton("Use My SSO Identity##identity",
                          ImVec2(ImGui::CalcTextSize("Use My SSO Identity").x + Px(20, s), 0))) {
            form.use_account_identity = true;
            form.editing_identity = false;
        }
    }
    const ItemRect card = EndCard(s);
    // card.drawn becomes the valid flag, so a card that was not drawn yields an invalid rectangle.
    out.identity_card = Rect{card.min_x, card.min_y, card.max_x, card.max_y, card.drawn};
}

// The other way to meet: guests in a browser, through the relay account.
void DrawOnlineReviewOffer(const SessionState& session, const CreateSessionForm& form, CreateSessionModalOutput& out,
                           float s) {
    PushFontScaled(nullptr, 0.85f);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeStyleColorU32(kThemeDimText, 1.0f));
    ImGui::TextWrapped("Or online: guests join from anywhere with a browser link (your Dovrane Review account).");
    ImGui::PopStyleColor();
    PopFontScaled();
    const bool pressed = OutlineButton("Start Online Review...##create",
                                       ImVec2(ImGui::CalcTextSize("Start Online Review...").x + Px(24, s), 0));
    out.online = LastItemRect();
    if (!pressed) return;
    // Takes along the session name as typed so far; the rest of the form stays as it is. Closing
    // only marks the popup: the dialog is still drawn to its end in this frame, and
    // DialogFooterButtons still ends it.
    OpenOnlineReviewThroughDoor(session, form.session_name);
    ImGui::CloseCurrentPopup();
}

// The rectangles of the body's items as far as they show: an item the body
// has scrolled out of view offers no place to click.
void CutBodyRectsTo(CreateSessionModalOutput& out, const Rect& shown) {
    // With an invalid shown, as when the body is drawn in the dialog itself, CutTo returns them
    // unchanged. An item from 380 to 420 in a body that ends at 400 keeps 380 to 400. Start,
    // cancel and close are left out because they lie outside the body.
    for (Rect* rect : {&out.generate, &out.show, &out.change, &out.advanced, &out.online, &out.invite_input,
                       &out.avatar, &out.identity_card, &out.notice})
        *rect = CutTo(*rect, shown);
    for (Rect& segment : out.segments) segment = CutTo(segment, shown);
}

CreateSessionModalOutput DrawNewSessionModal(SessionState& session, CreateSessionForm& form, ModalBodyHeights& body,
                                             const std::string& route_summary, const std::string& notice, float scale) {
    CreateSessionModalOutput out;
    const float s = scale > 0.0f ? scale : 1.0f;
    if (!BeginSessionModal(kCreateModal, Px(540, s), s)) return out;
    out.open = true;
    // Read after BeginSessionModal, so the rectangle includes a move made by KeepInsideWorkArea.
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    out.window = {at.x, at.y, at.x + size.x, at.y + size.y, true};
    // The header's close request is only remembered here and acted on by DialogFooterButtons, so
    // the rest of the dialog is still drawn and the popup properly ended.
    const bool close_asked =
        DialogHeader(kCreateModal, "Everyone who joins sees your viewer, frame for frame.", s, true, out.close);
    // From here to EndModalBody the current window may be the child, and cursor, width and content
    // region calls then refer to it.
    BeginModalBody("##new_session_body", body, s);
    DrawFieldLabel("Session name");
    ImGui::SetNextItemWidth(-1);
    const VisualField look = BeginVisualField("##session_name", form.session_name);
    ImGui::InputText("##session_name", form.session_name, sizeof form.session_name);
    EndVisualField(look, "##session_name", form.session_name);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawFieldLabel("You appear as");
    DrawIdentityCard(session, form, out, s);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawFieldLabel("Who can join");
    DrawPolicyChoice(form, out, s);
    // Under the other policy the row is not drawn, and the rectangles for Show and Generate stay
    // invalid.
    if (form.policy == JoinPolicy::LinkAndPassword) DrawPasswordRow(form, out, s);
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawFieldLabel("What they review");
    const uint64_t rows = Playlist().size();
    out.playlist_summary = session_ui::DrawReviewedPlaylistCard(rows == 0, s);
    if (rows == 0) ImGui::TextDisabled("You can load clips later: the guests follow the playlist as it grows.");
    ImGui::Dummy(ImVec2(0, Px(4, s)));
    DrawInviteInput(form, out, s);
    ImGui::Dummy(ImVec2(0, Px(2, s)));
    // The click is kept apart from advanced_open: scrolling on each frame while the line is open
    // would hold the body there and keep the user from scrolling away.
    const bool advanced_clicked = session_ui::DrawDisclosureToggle(
        "Advanced: proxies for the online stream (experimental)", form.advanced_open, s);
    out.advanced = LastItemRect();
    if (form.advanced_open) {
        ImGui::Indent(Px(18, s));
        // Writes straight to the setting that TranscodeProxiesForUpload returns, not to the form,
        // so the choice holds even if the dialog is cancelled.
        ImGui::Checkbox("Transcode proxies for cloud upload (needs ffmpeg on PATH)", &TranscodeProxiesForUpload());
        ImGui::Unindent(Px(18, s));
        // The line ends a body that may scroll: what it opens would come below
        // the part in view, and the click would look lost.
        if (advanced_clicked) ScrollLastItemIntoView();
    }
    DrawOnlineReviewOffer(session, form, out, s);
    if (!notice.empty()) {
        ImGui::Dummy(ImVec2(0, Px(2, s)));
        // Grouped so that the title and the text give one rectangle for out.notice.
        ImGui::BeginGroup();
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(ThemeColorU32(47)), "Windows sees a network here as Public");
        ImGui::TextWrapped("%s", notice.c_str());
        ImGui::EndGroup();
        out.notice = LastItemRect();
    }
    // Has to come before the cutting, which needs the visible area, and before the footer, which
    // must be drawn in the dialog and not in the child.
    out.body = EndModalBody(body);
    CutBodyRectsTo(out, out.body);
    out.body_scrolls = body.scrolls;
    const float footer_top = ImGui::GetCursorPosY();
    float footer_bottom = footer_top;
    // Judged after the password row, so a password typed or generated in this frame already
    // counts.
    out.blocker = StartSessionBlocker(form.policy, form.password);
    DrawModalFooterRule(s);
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("%s", route_summary.c_str());
    const float cancel_w = ImGui::CalcTextSize("Cancel").x + Px(32, s);
    const float start_w = ImGui::CalcTextSize("Start Session").x + Px(36, s);
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - cancel_w - start_w - ImGui::GetStyle().ItemSpacing.x);
    DialogFooterButtons(
        "Cancel##create", "Start Session##create", start_w, s, out.blocker, form.error,
        [&](std::string& error) { return StartSessionFromForm(session, form, error); }, out.cancel, out.start,
        close_asked, &footer_bottom);
    // What BeginModalBody sets aside below the body in the next frame: a footer of 100 gives 120
    // with the bottom padding of 20. An error line makes the footer taller, and a body short of
    // room shrinks one frame later.
    body.below = std::max(footer_bottom - footer_top, 0.0f) + kModalPadding.y;
    return out;
}

// While signed in, a form that keeps to the account shows its name and e-mail
// (a value the account lacks leaves the form's own).
void FillFromAccount(char (&name)[128], char (&email)[128], bool use_account_identity) {
    // Runs each frame through PrefillIdentity, so while the flag is set the account's values
    // replace whatever the buffers hold.
    const SsoSession& account = sso_ui::CurrentSignIn();
    if (!account.signed_in || !use_account_identity) return;
    if (!account.display_name.empty()) CopyToFieldBuffer(name, account.display_name);
    if (!account.email.empty()) CopyToFieldBuffer(email, account.email);
}

void PrefillIdentity(const SessionState& session) {
    ModalState& ui = Modals();
    const SsoSession& account = sso_ui::CurrentSignIn();
    // The account's e-mail goes before the session's own, which serves when nobody is signed in or
    // the account has none.
    const std::string& email = account.signed_in && !account.email.empty() ? account.email : session.local.email;
    // Only empty buffers are filled here, so typed text is kept. The account step comes last
    // because it overrides these values for a form that keeps to the account.
    if (*ui.create.host_name == '\0') CopyToFieldBuffer(ui.create.host_name, session.local.name);
    if (*ui.create.host_email == '\0') CopyToFieldBuffer(ui.create.host_email, email);
    if (*ui.join.name == '\0') CopyToFieldBuffer(ui.join.name, session.local.name);
    if (*ui.join.email == '\0') CopyToFieldBuffer(ui.join.email, email);
    FillFromAccount(ui.create.host_name, ui.create.host_email, ui.create.use_account_identity);
    FillFromAccount(ui.join.name, ui.join.email, ui.join.use_account_identity);
}

void DrawSessionModals(SessionState& session, float ui_scale) {
    ModalState& ui = Modals();
    // Done before the dialogs are drawn, so that they show the right identity from their first
    // frame.
    PrefillIdentity(session);
    // OpenPopup has to run inside a frame and at the same id level as BeginPopupModal. The request
    // functions therefore only raise flags, which are used up here.
    if (ui.request_create) ImGui::OpenPopup(kCreateModal);
    if (ui.request_join) ImGui::OpenPopup(kJoinModal);
    ui.request_create = ui.request_join = false;
    // Asked after OpenPopup, so the frame of the request already counts as open and gets its
    // addresses before the dialog is drawn.
    const bool create_open = ImGui::IsPopupOpen(kCreateModal);
    // The addresses and the network profile are worked out once per opening.
    if (create_open && !ui.create_was_open) {
        // Feeds the route summary and the LAN test below. It is kept until the next opening, so a
        // network that changes while the dialog is open does not show.
        ui.preview = BuildReachList(ListLocalIPv4Addresses(), session_ui::kServerPort, "SESS-PREVIEW", "");
        ui.network_profile = NetworkCategoryNow();
    }
    // Updated only after the comparison above, which needs last frame's value to notice the
    // opening.
    ui.create_was_open = create_open;
    const bool lan = std::any_of(ui.preview.begin(), ui.preview.end(),
                                 [](const ReachEntry& entry) { return entry.kind == AddressKind::Lan; });
    // The notice takes an open dialog, a LAN address and the public profile together. With profile
    // 2 or 0 the text is empty, and DrawNewSessionModal leaves the block out.
    const std::string notice =
        create_open && lan && ui.network_profile == 1 ? FirewallNoticeText(session_ui::kServerPort) : "";
    const int frame = ImGui::GetFrameCount();
    // Replaced each frame, also while the dialog is closed; open then turns false and drops the
    // old rectangles.
    ui.create_out = DrawNewSessionModal(session, ui.create, ui.create_body,
                                        RouteSummaryLabel(ui.preview, session_ui::kServerPort), notice, ui_scale);
    ui.create_frame = frame;
    ui.join_out = DrawJoinSessionModal(session, ui.join, ui_scale);
    ui.join_frame = frame;
    session_ui::DrawInvite(session, ui_scale);
}

// Drawn in this or the previous interface frame.

json JoinReport() {
    const ModalState& ui = Modals();
    if (!session_ui::DrawnRecently(ui.join_out.open, ui.join_frame)) return nullptr;
    // out is from the last drawn frame, while the values taken from ui.join are read now and can
    // be newer. The password itself is not reported, only whether one was typed.
    const JoinModalOutput& out = ui.join_out;
    return {{"frame", ui.join_frame},
            {"link_recognised", out.link_recognised},
            {"insecure_warning", out.insecure},
            {"note", out.note},
            {"join_muted", ui.join.join_muted},
            {"name_from_account", NameFromAccount(ui.join.use_account_identity)},
            {"password_typed", *ui.join.password != '\0'},
            {"join_enabled", out.blocker.empty()},
            {"join_blocker", out.blocker},
            {"error", ui.join.error},
            {"rects",
             {{"join", RectJson(out.join)},
              {"cancel", RectJson(out.cancel)},
              {"mute_toggle", RectJson(out.mute_toggle)},
              {"change", RectJson(out.change)},
              {"name_field", RectJson(out.name_field)}}}};
}

json NewSessionReport() {
    const ModalState& ui = Modals();
    if (!session_ui::DrawnRecently(ui.create_out.open, ui.create_frame)) return nullptr;
    const CreateSessionModalOutput& out = ui.create_out;
    const CreateSessionForm& form = ui.create;
    json choices = json::array();
    // Pairs policies with their buttons by index; a policy without a rectangle gets null instead
    // of a read past the end.
    for (size_t k = 0; k < out.offered.size(); ++k)
        choices.push_back({{"id", JoinPolicyId(out.offered[k])},
                           {"label", JoinPolicyLabel(out.offered[k])},
                           {"rect", k < out.segments.size() ? RectJson(out.segments[k]) : json(nullptr)}});
    json notice = nullptr;
    // The rectangle was cut to the body, so the report gives null both when no notice was drawn
    // and when it is scrolled out of view.
    if (out.notice.valid)
        notice = {{"title", "Windows sees a network here as Public"},
                  {"text", FirewallNoticeText(session_ui::kServerPort)},
                  {"rect", RectJson(out.notice)}};
    // As in JoinReport, drawn results and present form values stand side by side, and the password
    // appears only as typed or not.
    return {{"frame", ui.create_frame},
            {"choices", choices},
            {"policy", JoinPolicyId(form.policy)},
            {"password_typed", *form.password != '\0'},
            {"password_shown", form.password_shown},
            {"identity_from_account", form.use_account_identity},
            {"appear_as",
             {{"name", form.host_name},
              {"email_line", AppearAsEmailLine(form)},
              {"initials", out.avatar_initials},
              {"avatar", RectJson(out.avatar)},
              {"card", RectJson(out.identity_card)}}},
            {"body_scrolls", out.body_scrolls},
            {"window", RectJson(out.window)},
            {"editing_identity", form.editing_identity},
            {"advanced_open", form.advanced_open},
            {"invite_tags", form.invite_tags.size()},
            {"invite_chips", form.invite_tags},
            {"chip_removes", out.chip_removes},
            {"start_enabled", out.blocker.empty()},
            {"start_blocker", out.blocker},
            {"error", form.error},
            {"route_summary", RouteSummaryLabel(ui.preview, session_ui::kServerPort)},
            {"playlist_summary", out.playlist_summary},
            {"rects",
             {{"start", RectJson(out.start)},
              {"cancel", RectJson(out.cancel)},
              {"close", RectJson(out.close)},
              {"change", RectJson(out.change)},
              {"show", RectJson(out.show)},
              {"generate", RectJson(out.generate)},
              {"advanced", RectJson(out.advanced)},
              {"online", RectJson(out.online)},
              {"invite_input", RectJson(out.invite_input)},
              {"body", RectJson(out.body)}}},
            {"network_profile", NetworkProfileWord(ui.network_profile)},
            {"public_network_notice", notice}};
}

}  // namespace

namespace session_ui {

// Several requests before the next DrawModals open the dialog once.
void RequestNewSession() { Modals().request_create = true; }
void ReplaceIdentityInSessionDialogs(const UserIdentity& before, const UserIdentity& after) {
    // Both forms outlive their dialogs, and PrefillIdentity fills only empty fields unless the
    // account supplies them. Without this step a changed identity would leave the old name and
    // e-mail standing there.
    ModalState& modals = Modals();
    ReplaceIfEqual(modals.join.name, sizeof modals.join.name, before.name, after.name);
    ReplaceIfEqual(modals.join.email, sizeof modals.join.email, before.email, after.email);
    ReplaceIfEqual(modals.create.host_name, sizeof modals.create.host_name, before.name, after.name);
    ReplaceIfEqual(modals.create.host_email, sizeof modals.create.host_email, before.email, after.email);
}
void RequestJoin() { Modals().request_join = true; }

void RequestJoinAt(const std::string& link) {
    // Written into the kept form before the dialog opens, so the field shows the link from its
    // first frame.
    CopyTextToBufferAtCharacter(link, Modals().join.link, sizeof Modals().join.link);
    Modals().request_join = true;
}
void DrawModals(SessionState& session, float ui_scale) {
    // Has to run each frame: requests wait for it to open their popup, and the JSON reports turn
    // null when the drawing stops.
    DrawSessionModals(session, ui_scale);
    DrawEndSessionConfirm(session);
}
json NewSessionStateJson() { return NewSessionReport(); }
json JoinStateJson() { return JoinReport(); }

}  // namespace session_ui
