/*
 * Draws the update banner and the release-notes window and carries out what their buttons ask for.
 * Each frame DrawUpdateInterface copies the update check, derives the banner mode, phase and texts
 * from it into one main-thread state, draws what is due and passes a single action code to
 * CarryOut. That state outlives the frame, so the banner's hit test, the menu label and the
 * automation JSON can read what was last drawn. Starting a download or an immediate restart is
 * refused when the input was injected, unless a test manifest allows it.
 */
#include "app/windows/update_interface.h"
#include "media/cache/playing_or_switching.h"
#include "ui/injected_input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/input/reading/automation_pointer.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/shared_state/startup_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/windows/update_restart_step.h"
#include "foundation/build_version.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "foundation/main_loop_wake.h"
#include "foundation/shell_openers.h"
#include "platform/folders.h"
#include "maintenance/launch_handoff.h"
#include "maintenance/update_install.h"
#include "maintenance/update_restart.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/shell/snapshot_records.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/wrapped_field_text.h"

namespace {

using nlohmann::json;

// What a button asks for; the banner and the notes window share the codes.
enum UpdateAction : int32_t {
    kNoAction = 0,
    kOpenDownloadPage = 1,
    kOpenNotes = 2,
    // Stores the version as ignored and drops its download, unlike kInstallAtClose, which keeps
    // the update and only postpones the installation.
    kSetAside = 3,
    kStartDownload = 4,
    kRestartAndInstall = 5,
    kDownloadAgain = 6,
    kInstallAtClose = 7,
};

// kHeldBySession means an update would be shown but a review session is active; nothing is drawn,
// yet the automation state can tell it from kHidden.
enum BannerMode : int32_t { kHidden = 0, kShown = 1, kHeldBySession = 2 };

struct UpdateUiState {
    // The last copy of the check and the check's change counter at that copy.
    UpdateCheck::CheckSnapshot check_copy;
    uint64_t check_changes = 0;
    int32_t banner_mode = kHidden;
    // A OneClickPhase stored as a number; it is 0 while no update is available, so read it
    // together with the check's state.
    int32_t phase = 0;
    std::string message;
    std::string primary_label;
    int32_t primary_action = kNoAction;
    std::string secondary_label = "Later";
    int32_t secondary_action = kSetAside;
    UpdateBannerLayout layout;
    // Stays true from frame to frame while the banner shows, which is how DrawBanner recognises
    // the first frame of an appearance.
    bool banner_drawn = false;
    // Counts presses that CarryOut refused because the input was injected; it runs on for the life
    // of the process.
    int32_t clicks_refused = 0;
    // The notes window.
    bool notes_open = false;
    bool notes_focus_request = false;
    std::string notes_title;
    bool unavailable_shown = false;
    // Emptied at the start of each DrawNotesWindow call and set again as the items are submitted.
    // They keep their last values after the window closes, so readers check notes_open first.
    UpdateRect notes_primary, notes_later, notes_link;
    // The loaded notes as their read-only field shows them.
    std::string wrapped_notes_source, wrapped_notes;
    // A negative start value matches no usable field width, so the first draw lays the text out.
    float wrapped_notes_width = -1.0f;
    std::string version;
};

UpdateUiState& Ui() {
    static UpdateUiState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// A zero or negative scale counts as 1, so sizes never collapse or turn negative because of an
// unset scale.
float ScaleOf(float scale) { return scale > 0.0f ? scale : 1.0f; }
// Rounds to whole pixels after scaling: 3 at a scale of 1.25 is 3.75 and becomes 4.
float Px(float length, float scale) { return std::round(length * ScaleOf(scale)); }

// Takes a size but stores edges, and marks the rectangle valid; a default UpdateRect stands for
// something that was not drawn.
UpdateRect RectAt(float left, float top, float width, float height) {
    return {left, top, left + width, top + height, true};
}

// The four numbers are the edges left, top, right and bottom, not a position with a width and
// height.
json RectJson(const UpdateRect& rect) {
    return OptionalRectJson({rect.left, rect.top, rect.right, rect.bottom}, rect.valid);
}

// ImGui reports the item submitted last, so call this directly after the item, before another one
// is submitted.
UpdateRect LastUpdateItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, true};
}

// A version set aside stays hidden until a newer one is offered: with 2.4 ignored, 2.4 shows
// nothing and 2.5 shows again. An offered version that cannot be parsed cannot be compared, so it
// is shown.
bool ShowsBanner(const UpdateCheck::CheckSnapshot& check) {
    if (check.state != UpdateCheckState::Available) return false;
    const std::string& ignored = Preferences().update_ignored_version;
    const std::string& offered = check.latest;
    return ignored.empty() || !ParseVersion(offered).ok || IsNewerVersion(offered, ignored);
}

OneClickPhase PhaseOf(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                      const UpdateDownloadStatus& download) {
    // The order of the tests is the priority. A requested install or a closing player outranks any
    // download state, a running download outranks an earlier result, and an error counts only when
    // nothing is ready.
    if (OneClick().install_requested || OneClick().closing) return OneClickPhase::Closing;
    if (download.downloading) return download.outcome.paused ? OneClickPhase::Paused : OneClickPhase::Downloading;
    if (download.outcome.ready) return ReadyUpdatePhase(state, session, startup);
    if (!download.outcome.error.empty()) return OneClickPhase::Failed;
    return OneClickPhase::Offer;
}

// Notice actions without a button code of their own become kNoAction, which CarryOut ignores.
int32_t ActionOf(UpdateNoticeAction action) {
    switch (action) {
        case UpdateNoticeAction::Download: return kOpenDownloadPage;
        case UpdateNoticeAction::Update: return kStartDownload;
        case UpdateNoticeAction::RestartNow: return kRestartAndInstall;
        case UpdateNoticeAction::TryAgain: return kDownloadAgain;
        default: return kNoAction;
    }
}

// Words the notice from ui.phase, so the phase has to be set first. The notes window reuses the
// same primary label and action, which keeps both surfaces asking for the same thing.
void TakeTexts(UpdateUiState& ui, const UpdateCheck::CheckSnapshot& check, const UpdateDownloadStatus& download) {
    const std::string ordinary =
        download.offered ? UpdateAvailableHeadline(check.manifest.version) : GenericUpdateHeadline();
    // A ready installer counts as 100 percent whatever the byte counters say.
    const int32_t percent =
        download.outcome.ready ? 100 : DownloadPercent(download.outcome.received, download.outcome.total);
    const std::string failure = DownloadFailureReason(download.outcome.verdict, download.outcome.error);
    const UpdateNotice notice =
        UpdateNoticeContent(download.offered, ui.phase, percent, failure, ordinary, OneClick().countdown_seconds);
    ui.message = notice.text.empty() ? GenericUpdateHeadline() : notice.text;
    // An empty label is meaningful: the banner and the notes window then leave the primary button
    // out.
    ui.primary_label = notice.action_label;
    ui.primary_action = ActionOf(notice.action);
    ui.secondary_label = notice.second_label.empty() ? "Later" : notice.second_label;
    // The second button either postpones the installation to the closing of the player or sets the
    // version aside; the notice decides which, not the label.
    ui.secondary_action = notice.second_defers ? kInstallAtClose : kSetAside;
}

// Keeps the automation state from reporting the message and buttons of a notice that is no longer
// shown.
void TakeDefaultTexts(UpdateUiState& ui) {
    ui.message.clear();
    ui.primary_label.clear();
    ui.primary_action = kNoAction;
    ui.secondary_label = "Later";
    ui.secondary_action = kSetAside;
}

// ---- Drawing ------------------------------------------------------------------

float LabelWidth(const std::string& label, float font_size) {
    // Measured at the given size, not the current one, because the banner draws its texts smaller
    // than the interface font.
    return ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, label.c_str()).x;
}

}  // namespace

float BannerAreaTop(float area_top, float toolbar_top, float toolbar_bottom, bool toolbar_recent) {
    // The banner moves below the toolbar only if the toolbar was drawn lately, has a height and
    // reaches below the area's top. With the area at 30, a toolbar from 30 to 70 gives 70, and one
    // that ends at 30 leaves 30.
    if (!toolbar_recent || toolbar_bottom <= area_top || toolbar_bottom <= toolbar_top) return area_top;
    return toolbar_bottom;
}

UpdateBannerResult DrawUpdateBanner(const UpdateBannerInput& in) {
    const float font = ImGui::GetFontSize();
    // With a 16 pixel font the message is drawn at 13 and the button labels at 12.
    const float message_font = font * 13.0f / 16.0f, button_font = font * 12.0f / 16.0f;
    const float button_pad = 20.0f;
    const std::string secondary = in.secondary_label.empty() ? "Later" : in.secondary_label;
    UpdateBannerResult out;
    out.message = in.message.empty() ? GenericUpdateHeadline() : in.message;
    // Zero width tells the layout that there is no primary button; its rectangle then stays
    // invalid and the drawing below skips it.
    const float primary_w = in.primary_label.empty() ? 0.0f : LabelWidth(in.primary_label, button_font) + button_pad;
    const float whats_new_w = LabelWidth("What's New", button_font) + button_pad;
    const float later_w = LabelWidth(secondary, button_font) + button_pad;
    // The message width is rounded up, so that clipping to the text slot does not shave off the
    // last fraction of a pixel.
    out.layout = LayoutUpdateBanner(in.area_x, in.area_y, in.area_width, in.scale,
                                    std::ceil(LabelWidth(out.message, message_font)), primary_w, whats_new_w, later_w);
    const UpdateRect& b = out.layout.banner;
    ImGui::SetNextWindowPos(ImVec2(b.left, b.top));
    // ImGui takes a zero size as a request to fit the contents, so each side is kept at 1 pixel or
    // more.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, b.right - b.left), std::max(1.0f, b.bottom - b.top)));
    // The layout already includes the padding and everything is placed in screen coordinates, so
    // the window adds neither padding nor a border of its own.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##UpdateBanner", nullptr, flags)) {
        out.appearing = ImGui::IsWindowAppearing();
        // Repeated each frame, so that a window focused in the meantime does not cover the banner.
        // The banner itself takes no focus when it appears.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const float radius = Px(8.0f, in.scale), line = std::max(1.0f, Px(1.0f, in.scale));
        // The alpha bits are forced on, so the picture behind does not show through even when the
        // theme's surface colour is translucent.
        draw->AddRectFilled(ImVec2(b.left, b.top), ImVec2(b.right, b.bottom),
                            ThemeColorU32(kThemeRaisedSurface) | IM_COL32_A_MASK, radius);
        draw->AddRect(ImVec2(b.left, b.top), ImVec2(b.right, b.bottom), ThemeColorU32(kThemeBorder), radius, 0, line);
        const UpdateRect& t = out.layout.text;
        const float text_top = std::round(t.top + ((t.bottom - t.top) - message_font) * 0.5f);
        // Cuts a message that is too long at the edge of its slot, where it would otherwise run
        // under the buttons.
        const ImVec4 clip(t.left, t.top, t.right, t.bottom);
        draw->AddText(ImGui::GetFont(), message_font, ImVec2(t.left, text_top), ThemeColorU32(kThemeText),
                      out.message.c_str(), nullptr, 0.0f, &clip);
        if (out.layout.primary.valid &&
            DrawBannerButton("##update_download", in.primary_label, out.layout.primary, true, in.scale, button_font))
            out.action = in.primary_action;
        if (DrawBannerButton("##update_whats_new", "What's New", out.layout.whats_new, false, in.scale, button_font))
            out.action = kOpenNotes;
        if (DrawBannerButton("##update_later", secondary, out.layout.later, false, in.scale, button_font))
            out.action = in.secondary_action;
    }
    // ImGui requires End even when Begin returned false, and the two style values pushed above
    // must be popped on the same path.
    ImGui::End();
    ImGui::PopStyleVar(2);
    return out;
}

namespace {

// The banner of this frame, kept for the automation snapshot and the idle test.
int32_t DrawBanner(UpdateUiState& ui, float scale, float top_band) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    UpdateBannerInput in;
    in.scale = scale;
    const ItemRect& toolbar = EssentialLastDrawn().toolbar.bar;
    // The toolbar may be drawn after the banner within a frame, so its place from the frame before
    // still counts: at frame 500 a toolbar drawn in 499 is recent and one drawn in 498 is not.
    const bool toolbar_recent = toolbar.drawn && EssentialLastDrawn().toolbar_frame >= ImGui::GetFrameCount() - 1;
    const float top = viewport->WorkPos.y + top_band;
    in.area_x = viewport->WorkPos.x;
    in.area_y = BannerAreaTop(top, toolbar.min_y, toolbar.max_y, toolbar_recent);
    in.area_width = viewport->WorkSize.x;
    in.version = ui.version;
    in.message = ui.message;
    in.primary_label = ui.primary_label;
    in.primary_action = ui.primary_action;
    in.secondary_label = ui.secondary_label;
    in.secondary_action = ui.secondary_action;
    // Read before banner_drawn is set below; on the first frame of an appearance one more frame is
    // requested.
    const bool appearing = !ui.banner_drawn;
    const UpdateBannerResult out = DrawUpdateBanner(in);
    ui.layout = out.layout;
    ui.banner_drawn = true;
    if (appearing) RequestMainLoopWake(WakeReason::Other);
    return out.action;
}

int32_t DrawNotesWindow(UpdateUiState& ui, const ReleaseNotesText& notes, float scale) {
    const float s = ScaleOf(scale);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Size and place are proposed for the first use only, so the window keeps what the user has
    // given it since.
    ImGui::SetNextWindowSize(ImVec2(560 * s, 420 * s), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
        ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    // A one-time request: cleared as it is taken, or the window would pull the focus back on each
    // frame.
    if (ui.notes_focus_request) {
        ui.notes_focus_request = false;
        ImGui::SetNextWindowFocus();
    }
    const std::string title = WhatsNewWindowTitle(notes.version_label.empty() ? ui.version : notes.version_label);
    // Keeps the visible part of the title for the automation state. The "###" is part of what
    // WhatsNewWindowTitle returns, so the search finds it.
    ui.notes_title = title.substr(0, title.find("###"));
    ui.unavailable_shown = false;
    // Cleared before Begin, because a window whose contents are skipped, or that shows the other
    // branch, submits none of these items and must not report old places.
    ui.notes_primary = ui.notes_later = ui.notes_link = {};
    int32_t action = kNoAction;
    // The title bar's close box clears notes_open through this pointer, and the window is then not
    // drawn from the next frame on.
    if (ImGui::Begin(title.c_str(), &ui.notes_open, ImGuiWindowFlags_NoCollapse)) {
        // A negative height leaves that much room at the bottom, here one row for the buttons.
        ImGui::BeginChild("##update_notes_text", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), true);
        // Notes that have not arrived yet take the same branch as notes that failed to load, so
        // the download page is offered in both cases.
        if (notes.state == 1) {
            // Laid out again only when the text or the field's width changes.
            const float width = ImGui::GetContentRegionAvail().x - ImGui::GetStyle().FramePadding.x * 2.0f -
                                ImGui::GetStyle().ScrollbarSize;
            if (ui.wrapped_notes_width != width || ui.wrapped_notes_source != notes.text) {
                ui.wrapped_notes_source = notes.text;
                ui.wrapped_notes_width = width;
                ui.wrapped_notes = WrapTextForField(notes.text, width);
            }
            // The field works on a writable buffer with its closing zero, hence the size plus one.
            // The wrapped text lives in the state because the buffer has to stay in place while
            // the field uses it.
            ImGui::InputTextMultiline("##update_notes", ui.wrapped_notes.data(), ui.wrapped_notes.size() + 1,
                                      ImVec2(-1.0f, -1.0f), ImGuiInputTextFlags_ReadOnly);
        } else {
            ui.unavailable_shown = true;
            ImGui::TextUnformatted("Release notes unavailable");
            ImGui::TextWrapped("They are on the download page:");
            ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeAccent));
            if (ImGui::Selectable(kDownloadPageUrl, false, 0, ImGui::CalcTextSize(kDownloadPageUrl)))
                action = kOpenDownloadPage;
            ImGui::PopStyleColor();
            // Read while the link is still the last item; the underline below is drawn from this
            // rectangle.
            ui.notes_link = LastUpdateItemRect();
            // Underlined, as a link is.
            ImGui::GetWindowDrawList()->AddLine(ImVec2(ui.notes_link.left, ui.notes_link.bottom - 1.0f),
                                                ImVec2(ui.notes_link.right, ui.notes_link.bottom - 1.0f),
                                                ThemeColorU32(kThemeAccent), 1.0f);
        }
        ImGui::EndChild();
        const ImGuiStyle& style = ImGui::GetStyle();
        const auto width_of = [&style](const std::string& label) {
            return ImGui::CalcTextSize(label.c_str()).x + style.FramePadding.x * 2.0f;
        };
        float buttons = width_of("Later");
        if (!ui.primary_label.empty()) buttons += width_of(ui.primary_label) + style.ItemSpacing.x;
        // Pushes the buttons to the right edge by the space left over. In a window narrower than
        // the buttons the shift is 0, so they start at the left and are not moved out of view.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - buttons));
        if (!ui.primary_label.empty()) {
            if (ImGui::Button((ui.primary_label + "##update_notes_primary").c_str())) action = ui.primary_action;
            ui.notes_primary = LastUpdateItemRect();
            ImGui::SameLine();
        }
        if (ImGui::Button("Later##update_notes_later")) action = kSetAside;
        ui.notes_later = LastUpdateItemRect();
    }
    ImGui::End();
    return action;
}

// ---- Actions ------------------------------------------------------------------

bool NeedsAPerson(int32_t action) {
    // CarryOut turns these codes away when the input is injected. An action missing from this list
    // is carried out for automation too.
    return action == kStartDownload || action == kRestartAndInstall || action == kDownloadAgain;
}

void SetAside(int32_t playhead, UpdateUiState& ui) {
    // ShowsBanner compares later offers with this version. It is stored before SaveSessionConfig
    // runs, so that the choice is in the preferences when they are saved.
    Preferences().update_ignored_version = ui.version;
    ui.notes_open = false;
    CancelUpdateDownload();
    WriteInfoLog("[Update] Later: " + ui.version + " set aside until a newer version");
    SaveSessionConfig(playhead);
}

void OpenDownloadPage() {
    // Under a test manifest the address is only logged, so a test run does not open a browser.
    if (UpdateTestManifest()) {
        WriteInfoLog(std::string("[Update] Download (test manifest): the page is not opened, it would be ") +
                     kDownloadPageUrl);
        return;
    }
    OpenURLInBrowser(kDownloadPageUrl);
}

void CarryOut(const MainLoopState& state, const SessionState& session, const StartupFacts& startup, GLFWwindow* window,
              UpdateUiState& ui, int32_t action, bool injected) {
    if (action == kNoAction) return;
    // A refused press is counted and logged, then dropped before the switch, so none of its
    // effects happen.
    if (NeedsAPerson(action) && injected) {
        ++ui.clicks_refused;
        WriteWarningLog(
            "[Update] an injected click was refused: nothing is downloaded nor installed without a person's click");
        return;
    }
    switch (action) {
        case kOpenDownloadPage: OpenDownloadPage(); break;
        case kOpenNotes: OpenUpdateNotesWindow(); break;
        case kSetAside: SetAside(state.current_frame, ui); break;
        case kInstallAtClose:
            DeferUpdateToClose();
            WriteInfoLog("[Update] Not now: " + ui.version + " installs when the player closes");
            break;
        case kRestartAndInstall: {
            // These are the phases in which the installer is ready to run. The test is repeated
            // here because the action code alone does not prove it, and an active review session
            // blocks the restart as well.
            const bool ready = ui.phase == static_cast<int32_t>(OneClickPhase::Ready) ||
                               ui.phase == static_cast<int32_t>(OneClickPhase::Countdown) ||
                               ui.phase == static_cast<int32_t>(OneClickPhase::Deferred);
            if (ready && !session.session_active) BeginUpdateRestartAndInstall(state, session, startup, window, true);
            else
                WriteWarningLog(
                    "[Update] Restart and install refused: the installer is not ready, or a review session runs");
            break;
        }
        // A retry is an ordinary start; the two codes differ in what the button says, not in what
        // happens.
        case kStartDownload:
        case kDownloadAgain: StartUpdateDownload(); break;
        default: break;
    }
    RequestMainLoopWake(WakeReason::Input);
}

const char* BannerModeName(int32_t mode) {
    return mode == kShown ? "shown" : mode == kHeldBySession ? "held_by_session" : "hidden";
}

json NullWhenEmpty(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

}  // namespace

// Centres the banner and gives way in the message alone; buttons keep their widths. At scale 1 in
// an area 1000 wide, with a message of 300 and buttons of 100, 90 and 60, the buttons take 250 +
// 16 = 266 and the banner 24 + 300 + 8 + 266 = 598. It starts at 201, its text at 213 and the
// buttons at 521, 629 and 727, the last ending 12 before the right edge at 799.
UpdateBannerLayout LayoutUpdateBanner(float area_x, float area_y, float area_width, float scale, float message_width,
                                      float primary_width, float whats_new_width, float later_width) {
    const float padding = Px(12, scale), gap = Px(8, scale), inset = Px(3, scale), margin = Px(16, scale),
                height = Px(26, scale);
    const float usable = std::max(0.0f, area_width - 2.0f * margin);
    float buttons = 0.0f;
    int present = 0;
    for (float width : {primary_width, whats_new_width, later_width}) {
        if (width <= 0.0f) continue;
        buttons += width;
        ++present;
    }
    // There is one gap fewer than there are buttons; the lower bound keeps the count from going
    // negative when none is present.
    buttons += gap * static_cast<float>(std::max(0, present - 1));
    // In an area 400 wide the same buttons leave 368 - 24 - 8 - 266 = 70 for the message. The
    // upper bound is held at 0 or more because std::clamp is undefined when it lies below the
    // lower one.
    message_width = std::clamp(message_width, 0.0f, std::max(0.0f, usable - 2.0f * padding - gap - buttons));
    const float width = std::min(usable, 2.0f * padding + message_width + gap + buttons);
    const float left = std::round(area_x + (area_width - width) * 0.5f), top = area_y + Px(2, scale);
    UpdateBannerLayout layout;
    layout.banner = RectAt(left, top, width, height);
    layout.text = RectAt(left + padding, top, message_width, height);
    float x = layout.text.right + gap;
    UpdateRect* slots[] = {&layout.primary, &layout.whats_new, &layout.later};
    const float widths[] = {primary_width, whats_new_width, later_width};
    for (int i = 0; i < 3; ++i) {
        // An absent button keeps its invalid rectangle and takes no room, so the next one moves
        // left into its place.
        if (widths[i] <= 0.0f) continue;
        *slots[i] = RectAt(x, top + inset, widths[i], height - 2.0f * inset);
        x += widths[i] + gap;
    }
    return layout;
}

std::string UpdateAvailableHeadline(const std::string& version) {
    return "Dovrane Review " + version + " is available.";
}

std::string GenericUpdateHeadline() { return "A new version of Dovrane Review is available"; }

// The version is shown only as two groups of one to four digits: "2.14" appears in the title,
// while "2.14.1" fails because its second part still holds a dot. The text after "###" alone forms
// ImGui's window id, so the window keeps its place when the version changes.
std::string WhatsNewWindowTitle(const std::string& version) {
    const auto digits = [](const std::string& part) {
        return !part.empty() && part.size() <= 4 && part.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::size_t dot = version.find('.');
    const bool plain = dot != std::string::npos && digits(version.substr(0, dot)) && digits(version.substr(dot + 1));
    return std::string("What's new in Dovrane Review") + (plain ? " " + version : std::string()) + "###UpdateNotes";
}

bool DrawBannerButton(const char* id, const std::string& label, const UpdateRect& rect, bool primary, float scale,
                      float font_size) {
    const ImVec2 min(rect.left, rect.top);
    // InvisibleButton asserts on a zero size, so an empty rectangle still gets 1 pixel each way.
    const ImVec2 size(std::max(1.0f, rect.right - rect.left), std::max(1.0f, rect.bottom - rect.top));
    ImGui::SetCursorScreenPos(min);
    // This item supplies the click and hover handling; the fill, border and label are then painted
    // by hand over the same rectangle.
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 max(min.x + size.x, min.y + size.y);
    const float radius = Px(6, scale), line = std::max(1.0f, Px(1, scale));
    if (primary) {
        draw->AddRectFilled(min, max, ThemeColorU32(kThemeAccentFill), radius);
    } else {
        if (hovered) draw->AddRectFilled(min, max, ThemeColorU32(kThemeHoveredBackground), radius);
        draw->AddRect(min, max, ThemeColorU32(kThemeBorder), radius, 0, line);
    }
    const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(font_size, FLT_MAX, 0.0f, label.c_str());
    const ImVec2 at(std::round(min.x + (size.x - text.x) * 0.5f), std::round(min.y + (size.y - text.y) * 0.5f));
    draw->AddText(ImGui::GetFont(), font_size, at, ThemeColorU32(primary ? kThemeTextOnAccent : kThemeSecondaryText),
                  label.c_str());
    return clicked;
}

// Right and bottom edges are outside: a banner from 201 to 799 holds x = 798 but not 799. It
// answers for the last drawn frame.
bool PointOverUpdateBanner(float x, float y) {
    const UpdateRect& b = Ui().layout.banner;
    return Ui().banner_drawn && b.valid && x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Empty while no update is offered or the offered one is set aside. It reads the copy taken by the
// interface frame, so it changes together with the banner.
std::string UpdateNotesMenuLabel() {
    const UpdateCheck::CheckSnapshot& check = Ui().check_copy;
    if (!ShowsBanner(check)) return {};
    const std::string& version = check.notes.version_label.empty() ? check.latest : check.notes.version_label;
    return "Release Notes of " + version + "...";
}

// Sets flags only; the window is drawn by DrawUpdateInterface, which clears notes_open again when
// no update is available.
void OpenUpdateNotesWindow() {
    Ui().notes_open = true;
    Ui().notes_focus_request = true;
}

namespace {

// The check's news of this frame: a finished check is logged here, once, and
// a found update gets its one-click decision.
const UpdateCheck::CheckSnapshot& CopyUpdateCheck(UpdateUiState& ui) {
    // Passing the stored counter lets an unchanged check return early, so the log line and the
    // decision below are not repeated each frame.
    const bool result_changed = TakeUpdateCheckChange(ui.check_changes, ui.check_copy);
    if (!result_changed) return ui.check_copy;
    (ui.check_copy.state == UpdateCheckState::Failed ? WriteWarningLog : WriteInfoLog)(
        UpdateCheckResultLine(ui.check_copy, ui.check_copy.policy, kBuildVersion));
    // A version the user has set aside gets no one-click decision.
    if (ShowsBanner(ui.check_copy)) DecideOneClickOffer(ui.check_copy);
    return ui.check_copy;
}

}  // namespace

void DrawUpdateInterface(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                         GLFWwindow* window, float top_band) {
    UpdateUiState& ui = Ui();
    const UpdateCheck::CheckSnapshot& check = CopyUpdateCheck(ui);
    const UpdateDownloadStatus download = CurrentUpdateDownload();
    // Set before anything is drawn or carried out, since SetAside stores this version as the
    // ignored one.
    ui.version = check.latest;
    const bool shows = ShowsBanner(check);
    // A session holds the banner back without forgetting it: once the session ends, the next frame
    // shows it.
    ui.banner_mode = !shows ? kHidden : session.session_active ? kHeldBySession : kShown;
    // The download gives way to playing, switching clips and review sessions;
    // kept current before it starts too, so that it never begins on a busy player.
    if (check.state == UpdateCheckState::Available)
        SetDownloadMayRun(!IsPlayingOrSwitching() && !session.session_active);
    // Worked out before the texts, which are worded by it, and before CarryOut, which checks it
    // for a restart.
    ui.phase = check.state == UpdateCheckState::Available
                   ? static_cast<int32_t>(PhaseOf(state, session, startup, download))
                   : 0;
    // Texts only while something shows them; otherwise the defaults.
    if (ui.banner_mode == kShown || ui.notes_open) TakeTexts(ui, check, download);
    else
        TakeDefaultTexts(ui);
    const int64_t frame = ImGui::GetFrameCount();
    // Both test flags are needed to lift the refusal; an ordinary manifest cannot do so, whatever
    // the other flag says.
    const bool injected = (AutomationPointerState().active || InputInjectedRecently(frame)) &&
                          !(check.test_manifest && check.test_allows_injected_clicks);

    int32_t action = kNoAction;
    if (ui.banner_mode == kShown) {
        action = DrawBanner(ui, state.ui_scale, top_band);
    } else {
        // Clears the old place, so that PointOverUpdateBanner stops claiming the pointer and the
        // next appearance is recognised as new.
        ui.banner_drawn = false;
        ui.layout = {};
    }
    // Drawn after the banner, so its action wins if both report one in the same frame. When the
    // update is no longer available, the window is closed and not left with stale notes.
    if (ui.notes_open && check.state == UpdateCheckState::Available) {
        const int32_t notes_action = DrawNotesWindow(ui, check.notes, state.ui_scale);
        if (notes_action != kNoAction) action = notes_action;
    } else {
        ui.notes_open = false;
    }
    // Carried out after all drawing, so a change of state by an action shows from the next frame
    // on.
    CarryOut(state, session, startup, window, ui, action, injected);
}

json UpdateStateJson() {
    const UpdateUiState& ui = Ui();
    // The check and the download are read afresh, while banner, phase and rectangles are those of
    // the last drawn frame, so the two halves can differ until the next one.
    const UpdateCheck::CheckSnapshot check = LatestUpdateCheck();
    const UpdateDownloadStatus download = CurrentUpdateDownload();
    const OneClickState& one_click = OneClick();
    const bool available = check.state == UpdateCheckState::Available;
    // True once a check has ended, whatever its outcome, a failure included.
    const bool checked =
        available || check.state == UpdateCheckState::UpToDate || check.state == UpdateCheckState::Failed;
    // Tested from the most specific case down: a paused download is also a downloading one, and a
    // cancelled one also has an error text, so each has to be asked about before the wider case.
    const char* download_state = download.downloading && download.outcome.paused ? "paused"
                                 : download.downloading                          ? "running"
                                 : download.outcome.ready                        ? "ready"
                                 : download.outcome.error == "cancelled"         ? "cancelled"
                                 : !download.outcome.error.empty()               ? "failed"
                                                                                 : "idle";
    const json banner = {{"show", BannerModeName(ui.banner_mode)},
                         {"text", ui.banner_mode == kShown ? ui.message : std::string()},
                         {"rect", RectJson(ui.layout.banner)},
                         {"download", RectJson(ui.layout.primary)},
                         {"whats_new", RectJson(ui.layout.whats_new)},
                         {"later", RectJson(ui.layout.later)},
                         {"primary", ui.primary_label},
                         {"secondary", ui.secondary_label}};
    const char* notes_state = check.notes.state == 1 ? "loaded" : check.notes.state == 2 ? "unavailable" : "none";
    // While the window is closed its title and rectangles are replaced by empty ones, because the
    // state still holds those of its last drawing.
    const json notes = {{"state", notes_state},
                        {"bytes", check.notes.bytes},
                        {"cut", check.notes.cut},
                        {"window_open", ui.notes_open},
                        {"title", ui.notes_open ? ui.notes_title : std::string()},
                        {"unavailable_shown", ui.notes_open && ui.unavailable_shown},
                        {"download", RectJson(ui.notes_open ? ui.notes_primary : UpdateRect{})},
                        {"later", RectJson(ui.notes_open ? ui.notes_later : UpdateRect{})},
                        {"link", RectJson(ui.notes_open ? ui.notes_link : UpdateRect{})}};
    // The reason is evaluated for this answer and not remembered; without an available update it
    // stays at its default.
    const OneClickDecision decision =
        available ? EvaluateOneClick(check, ExecutableFolder(), IsPrimaryPlayer()) : OneClickDecision{};
    const json one_click_json = {
        {"offered", download.offered},
        {"reason", decision.reason},
        {"installer_url", download.offered ? check.manifest.url : std::string()},
        {"phase", available ? OneClickPhaseName(static_cast<OneClickPhase>(ui.phase)) : "none"},
        {"download",
         {{"state", download_state},
          {"received", download.outcome.received},
          {"total", download.outcome.total},
          {"percent", DownloadPercent(download.outcome.received, download.outcome.total)},
          {"verdict", DownloadVerdictName(download.outcome.verdict)},
          {"error", download.outcome.error},
          {"requests", download.outcome.requests},
          {"restarts", download.outcome.restarts},
          {"pauses", download.outcome.pauses},
          {"reused", download.outcome.reused},
          {"may_run", DownloadMayRun()}}},
        {"clicks_refused", ui.clicks_refused},
        {"install_requested", one_click.install_requested},
        {"countdown", ui.phase == static_cast<int32_t>(OneClickPhase::Countdown) ? json(one_click.countdown_seconds)
                                                                                 : json(nullptr)},
        {"deferred", one_click.deferred},
        {"session_kept_why", one_click.session_kept_why},
        {"close_unattended", one_click.close_unattended},
        {"review_unsaved", ReviewUnsaved()}};
    const std::string& ignored = Preferences().update_ignored_version;
    const LastUpdateInstall last = LastUpdateResult();
    // Null stands for no valid result of an earlier installation, so a reader can tell that from a
    // result whose exit code is 0.
    const json last_install =
        last.valid ? json{{"result", last.result}, {"exit_code", last.exit_code}, {"version", last.version}}
                   : json(nullptr);
    return json{{"state", UpdateCheck::StateName(check.state)},
                {"policy", check.policy},
                {"last_install", last_install},
                {"checked", checked},
                {"latest", NullWhenEmpty(check.latest)},
                {"available", available},
                {"ignored", NullWhenEmpty(ignored)},
                {"setting", Preferences().check_for_updates},
                {"choice", Preferences().check_for_updates ? "ask" : "never"},
                {"manifest_url", check.manifest_url},
                {"test_manifest", check.test_manifest},
                {"error", check.error},
                {"banner", banner},
                {"notes", notes},
                {"one_click", one_click_json}};
}
