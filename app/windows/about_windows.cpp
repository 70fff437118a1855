/*
 * Draws the About box, the third-party notices viewer and the release notes, each from its own
 * record that lasts for the whole process. The opening functions set flags and prepare data, and
 * DrawAboutWindows does the drawing once a frame. While drawing, the windows store item rectangles
 * stamped with the frame number, and the JSON functions turn these into a report of what is on
 * screen. About is a modal box that stays requested until it is closed; the other two are ordinary
 * windows with an open flag. The records have no lock and are marked for the main thread.
 */
#include "foundation/build_version.h"
#include "app/windows/about_windows.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/logo/logo_texture.h"
#include "app/diagnostics/system_info_command.h"
#include "app/preferences/preferences_window.h"
#include "foundation/main_loop_wake.h"
#include "foundation/debug_log.h"
#include "foundation/shell_openers.h"
#include "maintenance/licence_notices.h"
#include "maintenance/notices_find.h"
#include "maintenance/system_info.h"
#include "maintenance/whats_new.h"
#include "model/json_members.h"
#include "platform/folders.h"
#include "colour/builtin_colour_spaces.h"
#include "platform/main_thread.h"
#include "settings/session_config.h"
#include "ui/fonts.h"
#include "ui/keymap_window.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/wrapped_field_text.h"
#include "ui/shell/snapshot_records.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/fitted_caption.h"
#include "viewer/viewer_draw_state.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/toolkit/gl_texture_id.h"
#include "ui/shell/waiting_box.h"

namespace {

// Used in titles and the About heading; whether the notes belong to this build is decided with
// kFullVersion.
constexpr const char* kShortVersion = "1.0";
constexpr const char* kFullVersion = kBuildVersion;
constexpr const char* kAboutTitle = "About Dovrane Review";
constexpr const char* kWebsite = "https://dovrane.com";

// A rectangle together with the frame it was drawn in, so that a reader can tell a current place
// from one left by an item no longer drawn.
struct AboutRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool valid = false;
    int frame = -1;
};

// Describes the item submitted last, so it has to be called directly after that item, before
// anything else is drawn.
AboutRect AboutItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    return AboutRect{a.x, a.y, b.x, b.y, true, ImGui::GetFrameCount()};
}

AboutRect ThisWindow() {
    const ImVec2 a = ImGui::GetWindowPos();
    const ImVec2 s = ImGui::GetWindowSize();
    return AboutRect{a.x, a.y, a.x + s.x, a.y + s.y, true, ImGui::GetFrameCount()};
}

// Recorded in this frame or the last; null otherwise.
// The start-up may open the notes before the interface exists.
int InterfaceFrameNow() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

// Filled by position: this relies on AboutRect keeping its members in the order x0, y0, x1, y1,
// valid, frame.
AboutRect MenuItemRect(const WhatsNewItemRecord& item) {
    return {item.left, item.top, item.right, item.bottom, item.valid, item.frame};
}

// Asks ImGui for the frame count without a check, so unlike InterfaceFrameNow it needs an existing
// ImGui context.
nlohmann::json RecentRectJson(const AboutRect& rect) {
    return RectJsonIfDrawnNow({{rect.x0, rect.y0, rect.x1, rect.y1}, rect.valid}, rect.frame, ImGui::GetFrameCount());
}

// Entry i stands for file i. A row goes through the same recency test as the single rectangles, so
// the array keeps its length whatever the outcome.
nlohmann::json FileRowsJson(const std::vector<AboutRect>& rows) {
    nlohmann::json out = nlohmann::json::array();
    for (const AboutRect& row : rows) out.push_back(RecentRectJson(row));
    return out;
}

// The wish and the fact are kept apart: request says that the box should be up, open whether it
// was really drawn in the last pass. The two differ while another box is in front.
struct AboutState {
    bool request = false;  // About is owed until closed
    bool open = false;
    AboutInfo info;
    // So far in the past that the button does not start out as "Copied": at 5 seconds the
    // difference is about a billion, not under 2.
    double copied_at = -1e9;
    bool recentre = false;  // the window changed size: centre it again on the next frame
    bool colour_open = false;
    std::vector<std::string> colour_lines, version_lines;  // as drawn while the section is open
    AboutRect window, notices_link, colour_head, copy, close;
};

// Holds the chosen notice twice, as the readable text and as the copy wrapped for the box.
// Searching works on the first and the box shows the second, so offsets have to be converted
// between them.
struct NoticesState {
    bool open = false;
    bool focus = false;
    NoticesLookup lookup;
    // An index into lookup.files, or -1 when nothing is chosen; SelectNotice keeps it in range.
    int32_t selected = -1;
    NoticeFileResult file;
    AboutRect window;
    int frame = -1;
    char find_text[128] = {};
    NoticesFind find;
    bool text_active = false;
    int32_t selection_start = -1, selection_end = -1;  // what the text box last selected for a find
    std::string shown;                                 // the text wrapped to the box, as the box shows it
    float shown_width = -1.0f;                         // the width `shown` was wrapped to
    AboutRect find_field, next, previous, text_box;
    std::vector<AboutRect> file_rows;
};

struct WhatsNewState {
    bool open = false;
    bool focus = false;
    bool by_itself = false;
    // For fewer than 3 frames after an opening the loop is kept awake: opened at frame 100, the
    // window asks for a wake at 100, 101 and 102. The start value of -10 is already outside that
    // span at frame 0.
    int opened_frame = -10;  // the interface frame of the last opening
    int auto_opens = 0;
    bool drawn = false;
    AboutRect window, close;
    AboutRect help_menu;  // where the menu bar drew the Help menu's title
};

// Built at the first call and kept until the program ends, so the references handed out stay valid
// between frames. The two functions below work the same way.
AboutState& AboutRun() {
    static AboutState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}
NoticesState& NoticesRun() {
    static NoticesState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}
WhatsNewState& WhatsNewRun() {
    static WhatsNewState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Makes one file current and drops everything tied to the previous one: the search, the selection
// and the wrapped text. An index outside the list means no file; with 3 files, 3 becomes -1 just
// as -5 does.
void SelectNotice(int32_t index) {
    NoticesState& n = NoticesRun();
    n.selected = index >= 0 && index < int32_t(n.lookup.files.size()) ? index : -1;
    n.find = NoticesFind{};
    n.selection_start = n.selection_end = -1;
    // Forces a new wrap. The box may have the same width as before, and the text of the previous
    // file would then stay on show.
    n.shown_width = -1.0f;
    n.file = n.selected < 0
                 ? NoticeFileResult{}
                 : ReadNoticeFile(n.lookup.folder, n.lookup.files[static_cast<size_t>(n.selected)], kNoticeReadLimit);
    // The readable form replaces the text that was read, so search offsets count in this form and
    // not in the bytes of the file. In the other states the page shows the file's message instead.
    if (n.file.state == kNoticeShown) n.file.text = ReadableNoticeText(n.file.text);
}

void CentreAboutWindow(ImGuiCond cond) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f, viewport->WorkPos.y + viewport->WorkSize.y * 0.5f),
        cond, ImVec2(0.5f, 0.5f));
}

// Only the resting fill is made transparent; the hover and pressed colours stay the theme's, so
// the link still answers the pointer. The count of 2 must match the two pushes.
bool AboutLinkButton(const char* label) {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(CurrentThemePalette().packed[kThemeAccent]));
    const bool clicked = ImGui::SmallButton(label);
    ImGui::PopStyleColor(2);
    return clicked;
}

// Speaks for the first grade's spaces. The lower bound is tested before the cast, since -1 as a
// size_t would be a huge index; an index outside the names gives "unknown". Whether the LUT is on
// and whether its texture exists are passed on as two separate facts.
AboutColourState ShownColourState() {
    const ViewerDrawState& viewer = MainViewerDrawState();
    const auto name_at = [](const std::vector<std::string>& names, int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                       : std::string("unknown");
    };
    return {name_at(BuiltinInputSpaceNames(), viewer.grade_a.input_space),
            name_at(DisplaySpaceNames(), viewer.grade_a.display_space), viewer.view_lut_on,
            viewer.view_lut_texture != 0};
}

// Closed at every opening of the window; the colour lines and the library
// versions side by side when open.
void DrawColourAndVersions(AboutState& a, float s) {
    if (ImGui::IsWindowAppearing()) ImGui::SetNextItemOpen(false);
    a.colour_open = ThemedCollapsingHeader("Color and versions", 0);
    a.colour_head = AboutItemRect();
    // The box takes its new height from this frame's layout, so centring it has to wait for the
    // next frame.
    if (ImGui::IsItemToggledOpen()) a.recentre = true;
    // Emptied before the early return, so the report shows no lines while the section is closed.
    a.colour_lines.clear();
    a.version_lines.clear();
    if (!a.colour_open) return;
    a.colour_lines = AboutColourLines(a.info, ShownColourState());
    a.version_lines = LibrarySummaryLines(a.info);
    // The group makes a column count as one item. Without it, SameLine would put the second column
    // beside the last line of the first.
    const auto column = [](const std::vector<std::string>& lines) {
        ImGui::BeginGroup();
        for (const std::string& line : lines) ImGui::TextUnformatted(line.c_str());
        ImGui::EndGroup();
    };
    column(a.colour_lines);
    ImGui::SameLine(0.0f, std::round(20.0f * s));
    column(a.version_lines);
}

void DrawAbout(float s) {
    AboutState& a = AboutRun();
    // Shown until closed: under another box (the close's question) it waits and comes back.
    if (OpenBoxWhileWaiting(kAboutTitle, a.request)) a.info = CollectSystemInfo();
    // The exchange reads and clears the flag at once, so a toggled section forces one centring. In
    // other frames the box is centred only as it appears and then stays where the user drags it.
    CentreAboutWindow(std::exchange(a.recentre, false) ? ImGuiCond_Always : ImGuiCond_Appearing);
    a.open =
        ImGui::BeginPopupModal(kAboutTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoResize);
    // Unlike Begin, BeginPopupModal wants its EndPopup only after returning true, so this return
    // needs none.
    if (!a.open) return;
    a.window = ThisWindow();
    const float mark = std::round(80.0f * s);
    // Without a logo file the header starts with the title.
    if (const uint32_t logo = LogoTexture().texture; logo != 0) {
        ImGui::Image(GlTextureId(logo), ImVec2(mark, mark));
        ImGui::SameLine(0.0f, std::round(20.0f * s));
    }
    ImGui::BeginGroup();
    // The current font stands in when no plain font is loaded, which keeps the push and the
    // PopFont paired.
    ImGui::PushFont(UiFontPlain() != nullptr ? UiFontPlain() : ImGui::GetFont());
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(CurrentThemePalette().packed[kThemeAccent]), "Dovrane Review");
    ImGui::SameLine();
    ImGui::TextUnformatted(VersionLine(kShortVersion, kFullVersion).c_str());
    ImGui::PopFont();
    // The last item is the version text, so pointing at the product name beside it brings up no
    // notes.
    if (ImGui::IsItemHovered()) {
        const std::string notes = ComposeReleaseNotesText(WhatsNewItems());
        // The notes go through "%s" because a percent sign in them would otherwise be read as a
        // format.
        ImGui::SetTooltip("%s", notes.empty() ? "No release notes available." : notes.c_str());
    }
    // A build from sources outside git has no commit: only its date is said.
    if (a.info.commit.empty()) ImGui::Text("Built %s", a.info.build_date.c_str());
    else
        ImGui::Text("Commit %s%s, %s", a.info.commit.c_str(), a.info.tree_modified ? " (modified)" : "",
                    a.info.build_date.c_str());
    ImGui::EndGroup();
    ImGui::Separator();
    ImGui::TextUnformatted("Publisher:");
    ImGui::SameLine();
    ImGui::TextUnformatted("Ynsel Lab");
    ImGui::Text("FFmpeg %s", a.info.ffmpeg.c_str());
    ImGui::SameLine();
    ImGui::Text("(%s)", a.info.ffmpeg_license.c_str());
    ImGui::Spacing();
    ImGui::TextUnformatted("Website:");
    ImGui::SameLine();
    if (AboutLinkButton(kWebsite)) OpenURLInBrowser(kWebsite);
    if (AboutLinkButton("Third-Party Notices")) {
        // A modal box blocks the windows behind it, so About has to go before the notices can be
        // used.
        OpenThirdPartyNoticesWindow();
        // Both steps are needed: closing the popup alone would let the standing request bring it
        // back, and clearing the request alone would leave it on screen.
        a.request = false;
        ImGui::CloseCurrentPopup();
    }
    a.notices_link = AboutItemRect();
    ImGui::Separator();
    ImGui::Spacing();
    DrawColourAndVersions(a, s);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    const double now = glfwGetTime();
    // A copy made at 10.0 seconds is confirmed until just before 12.0.
    const bool copied = now - a.copied_at >= 0.0 && now - a.copied_at < 2.0;
    // Measured from the longer label, so the button keeps its width while it reads "Copied".
    const float copy_width = ImGui::CalcTextSize("Copy System Info").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    // ImGui takes the identity from the part starting at ###, so both captions belong to one and
    // the same button.
    if (ImGui::Button(copied ? "Copied###about_copy_system_info" : "Copy System Info###about_copy_system_info",
                      ImVec2(copy_width, 0.0f))) {
        ImGui::SetClipboardText(SystemInfoText(a.info).c_str());
        a.copied_at = now;
    }
    a.copy = AboutItemRect();
    ImGui::SameLine();
    // Escape closes About as its Close button does, like every other dialog.
    if (ButtonAtRight("Close##about", std::round(80.0f * s)) || EscapeClosesFocusedWindow()) {
        a.request = false;
        ImGui::CloseCurrentPopup();
    }
    a.close = AboutItemRect();
    ImGui::EndPopup();
}

// The text box's per-frame callback: a find asked it to select the match.
int SelectFoundTextInBox(ImGuiInputTextCallbackData* data) {
    // The record comes in through UserData, the last argument of the InputTextMultiline call in
    // DrawNoticePage.
    NoticesState& n = *static_cast<NoticesState*>(data->UserData);
    int32_t start = 0, end = 0;
    if (SelectFoundText(n.find, std::strlen(n.find_text), n.file.text.size(), start, end)) {
        // The match is found in the readable text, but the box holds the wrapped copy, whose line
        // breaks can shift positions, so both ends are converted.
        data->SelectionStart = static_cast<int>(WrappedOffsetOf(n.file.text, n.shown, static_cast<size_t>(start)));
        data->SelectionEnd = static_cast<int>(WrappedOffsetOf(n.file.text, n.shown, static_cast<size_t>(end)));
        data->CursorPos = data->SelectionEnd;
        // The report gets the offsets in the unwrapped text, which do not change with the width of
        // the window.
        n.selection_start = start;
        n.selection_end = end;
    }
    return 0;
}

// The find row: the field (Enter finds on), Next, Previous and the count.
void DrawNoticesFind(NoticesState& n, float s, bool loaded) {
    // Without a loaded text the row is greyed and not left out, so the layout stays put and its
    // rectangles are still recorded.
    ImGui::BeginDisabled(!loaded);
    ImGui::SetNextItemWidth(std::round(260 * s));
    // The call returns true on Enter, yet the buffer follows the typing, so Next and Previous work
    // without Enter. It holds 127 bytes and a closing zero.
    const bool entered = ImGui::InputTextWithHint("##notices_find", "Find in text", n.find_text, sizeof n.find_text,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    n.find_field = AboutItemRect();
    ImGui::SameLine();
    const bool next = ImGui::Button("Next##notices_find");
    n.next = AboutItemRect();
    ImGui::SameLine();
    const bool previous = ImGui::Button("Previous##notices_find");
    n.previous = AboutItemRect();
    ImGui::EndDisabled();
    // Comes after EndDisabled, which has to be reached whether a text is loaded or not.
    if (!loaded) return;
    const std::string query = n.find_text;
    if (entered || next) FindInNotices(n.find, n.file.text, query, false);
    if (previous) FindInNotices(n.find, n.file.text, query, true);
    if (query.empty()) return;
    // Called in every frame with a non-empty query, so the number follows the typing without
    // waiting for a search.
    RecountNoticeMatches(n.find, n.file.text, query);
    ImGui::SameLine();
    if (n.find.count == 0 || n.find.not_found) ImGui::TextUnformatted("not found");
    else
        ImGui::Text("%zu found", n.find.count);
}

// The find row is drawn before the text box, so a match found by a button in this frame can
// already ask for the box's focus in the same pass.
void DrawNoticePage(NoticesState& n, float s) {
    const bool loaded = n.file.state == kNoticeShown;
    // The library's name, not the folder: a build or install path means
    // nothing to the reader.
    if (n.selected >= 0)
        ImGui::TextUnformatted(NoticeFileLabel(n.lookup.files[static_cast<size_t>(n.selected)]).c_str());
    DrawNoticesFind(n, s, loaded);
    if (!loaded) {
        ImGui::TextWrapped("%s", n.file.message.c_str());
        return;
    }
    if (n.find.found) {
        // The find's result is turned into a request for the box. ImGui runs the callback only
        // while the box is active, so the focus is sent to the next widget, which is the box, and
        // the request waits in the record for the callback.
        n.find.found = false;
        n.find.select_request = true;
        ImGui::SetKeyboardFocusHere();
    }
    // The box's own lines never wrap, so the text is wrapped to its inner
    // width (again whenever the window's width changes).
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // With 500 of room, a padding of 4 and a scrollbar of 14, the text gets 500 - 8 - 14 = 478.
    const float inner = room.x - 2.0f * style.FramePadding.x - style.ScrollbarSize;
    // An exact comparison is enough here: an unchanged layout gives the same number, and the whole
    // text is then not wrapped again in every frame.
    if (inner != n.shown_width) {
        // In a very narrow window the inner width can fall to zero or below, so the wrapping gets
        // at least 1.
        n.shown = WrapTextForField(n.file.text, std::max(inner, 1.0f));
        n.shown_width = inner;
    }
    // The box keeps the height of four rows even when the window leaves less; the surrounding
    // child then scrolls.
    const float height = std::max(room.y, ImGui::GetFrameHeight() * 4.0f);
    // Read-only: the box never writes into the text it is lent.
    ImGui::InputTextMultiline("##notices_text", n.shown.data(), n.shown.size() + 1, ImVec2(room.x, height),
                              ImGuiInputTextFlags_ReadOnly | ImGuiInputTextFlags_CallbackAlways, SelectFoundTextInBox,
                              &n);
    n.text_box = AboutItemRect();
    n.text_active = ImGui::IsItemActive();
}

void DrawNotices(float s) {
    NoticesState& n = NoticesRun();
    n.text_active = false;
    if (!n.open) return;
    // Applied only as the window appears, so a size the user has dragged is kept from frame to
    // frame.
    ImGui::SetNextWindowSize(ImVec2(std::round(820 * s), std::round(540 * s)), ImGuiCond_Appearing);
    CentreAboutWindow(ImGuiCond_Appearing);
    // Used once per request: a window already open is brought to the front when asked for again,
    // without grabbing the focus in later frames.
    if (n.focus) {
        ImGui::SetNextWindowFocus();
        n.focus = false;
    }
    if (ImGui::Begin("Third-Party Notices", &n.open, ImGuiWindowFlags_NoCollapse)) {
        if (EscapeClosesFocusedWindow()) n.open = false;
        n.window = ThisWindow();
        // Set only when Begin reports visible contents; NoticesViewerJson judges by it whether the
        // window is on screen.
        n.frame = ImGui::GetFrameCount();
        if (n.lookup.files.empty()) {
            ImGui::TextWrapped("The licence notices were not found beside the program.");
        } else {
            ImGui::BeginChild("##notice_files", ImVec2(std::round(240 * s), 0), true);
            n.file_rows.assign(n.lookup.files.size(), AboutRect{});
            for (size_t i = 0; i < n.lookup.files.size(); ++i) {
                const std::string label = NoticeFileLabel(n.lookup.files[i]);
                // A long library name is cut by the names' rule at the list's
                // edge, never inside a number ("1.0"); the pointer shows it whole.
                const std::string shown =
                    FitName(nullptr, ImGui::GetFontSize(), label, ImGui::GetContentRegionAvail().x).shown;
                // The file's own name follows the ##, so two rows whose labels look alike, perhaps
                // after being cut, remain separate items for ImGui.
                if (ImGui::Selectable((shown + "##" + n.lookup.files[i]).c_str(), int32_t(i) == n.selected))
                    SelectNotice(int32_t(i));
                // Still the row's rectangle after a click, because SelectNotice draws nothing. It
                // leaves lookup.files alone too, so the loop can go on.
                n.file_rows[i] = AboutItemRect();
                if (ImGui::IsItemHovered() && shown != label) ImGui::SetTooltip("%s", label.c_str());
            }
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("##notice_text", ImVec2(0, 0), true);
            DrawNoticePage(n, s);
            ImGui::EndChild();
        }
    }
    // Stands outside the if, since End is due whatever Begin returned.
    ImGui::End();
}

void DrawWhatsNew(float s) {
    WhatsNewState& w = WhatsNewRun();
    // Cleared before the early return, so a closed window does not go on being reported as drawn.
    w.drawn = false;
    if (!w.open) return;
    // An idle loop would show the window only at its next wake.
    if (ImGui::GetFrameCount() - w.opened_frame < 3) RequestMainLoopWake(WakeReason::Other);
    ImGui::SetNextWindowSize(ImVec2(std::round(560 * s), std::round(420 * s)), ImGuiCond_Appearing);
    CentreAboutWindow(ImGuiCond_Appearing);
    if (w.focus) {
        ImGui::SetNextWindowFocus();
        w.focus = false;
    }
    if (ImGui::Begin(InstalledNotesTitle(kShortVersion).c_str(), &w.open, ImGuiWindowFlags_NoCollapse)) {
        w.drawn = true;
        w.window = ThisWindow();
        // The negative height leaves one row free at the bottom for the Close button.
        ImGui::BeginChild("##whats_new_text", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), true);
        const std::string text = ComposeReleaseNotesText(WhatsNewItems());
        ImGui::TextWrapped("%s", text.empty() ? "There are no notes for this version." : text.c_str());
        ImGui::EndChild();
        if (ButtonAtRight("Close##whats_new", std::round(80.0f * s))) w.open = false;
        w.close = AboutItemRect();
    }
    ImGui::End();
}

}  // namespace

// Only notes the wish; DrawAbout opens the box, and collects the system information, when it can
// come up.
void OpenAboutWindow() { AboutRun().request = true; }

// Looks the files up anew at each opening. The lookup has to be stored before SelectNotice, which
// reads from it; with no files, -1 clears what an earlier opening had loaded.
void OpenThirdPartyNoticesWindow() {
    NoticesState& n = NoticesRun();
    n.lookup = FindThirdPartyNotices(ExecutableFolder(), IsRegularFile, ListFolderEntries);
    n.find_text[0] = '\0';
    n.open = true;
    n.focus = true;
    SelectNotice(n.lookup.files.empty() ? -1 : 0);
}

void OpenWhatsNewWindow() {
    WhatsNewState& w = WhatsNewRun();
    w.open = true;
    w.focus = true;
    // Clears a mark left by an automatic opening, so the report tells the two kinds apart.
    w.by_itself = false;
    w.opened_frame = InterfaceFrameNow();
}

// Opens the notes at the first start of a new build. A start without an earlier config, one with
// the same version as last time, or a build without notes ends here. After that the notes must
// belong to this very version and no automation port be in use, unless the environment variable is
// "1"; the variable lifts these last two conditions but not the first three.
void OpenWhatsNewOnNewVersion(bool automation_port) {
    const WhatsNewList& notes = WhatsNewItems();
    const size_t lines = notes.new_items.size() + notes.improved_items.size() + notes.fixed_items.size();
    const std::string& last = SavedByVersion();
    if (!ConfigExistedAtStart() || last == kFullVersion || lines == 0) return;
    const char* forced = std::getenv("DOVRANE_SHOW_RELEASE_NOTES");
    // The null test has to come first, as a std::string must not be made from a null pointer.
    const bool allowed =
        (forced != nullptr && std::string(forced) == "1") || (notes.version == kFullVersion && !automation_port);
    if (!allowed) return;
    WhatsNewState& w = WhatsNewRun();
    w.open = true;
    w.focus = true;
    w.by_itself = true;
    w.opened_frame = InterfaceFrameNow();
    // Counts automatic openings only; those asked for by the user leave it alone.
    ++w.auto_opens;
    WriteInfoLog(std::string("[Notes] first start of ") + kFullVersion + " (last run " +
                 (last.empty() ? "unknown" : last) + "): the release notes open");
}

void DrawAboutWindows(float ui_scale) {
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    // About is drawn first, so the notices opened from its link appear in the same frame.
    DrawAbout(s);
    DrawNotices(s);
    DrawWhatsNew(s);
}

std::string ReleaseNotesWindowJson() {
    const WhatsNewState& w = WhatsNewRun();
    const WhatsNewList& notes = WhatsNewItems();
    // The title can carry an ImGui identity after ###, which the report cuts off below:
    // "Notes###id" gives "Notes". Where there is none, find returns npos and substr keeps the
    // whole title.
    const std::string title = InstalledNotesTitle(kShortVersion);
    return nlohmann::json{{"window_open", w.open},
                          {"drawn", w.drawn},
                          {"title", title.substr(0, title.find("###"))},
                          {"opened_by_itself", w.open && w.by_itself},
                          {"auto_opens", w.auto_opens},
                          {"notes_version", notes.version},
                          {"lines", notes.new_items.size() + notes.improved_items.size() + notes.fixed_items.size()},
                          {"text", ComposeReleaseNotesText(notes)},
                          {"window", RecentRectJson(w.window)},
                          {"close", RecentRectJson(w.close)},
                          {"help_menu", RecentRectJson(w.help_menu)},
                          {"menu_item", RecentRectJson(MenuItemRect(WhatsNewMenuItem()))}}
        .dump();
}

// Handed out as a writable reference so that the code drawing the menu item can fill it in; here
// it is only read, for the release notes report.
WhatsNewItemRecord& WhatsNewMenuItem() {
    static WhatsNewItemRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// When the bar has no Help entry the old rectangle is kept, but its frame number falls behind and
// shows it to be stale.
void RecordHelpMenuPlace(const std::map<std::string, ItemRect>& drawn) {
    const auto found = drawn.find("Help");
    if (found == drawn.end()) return;
    const ItemRect& r = found->second;
    WhatsNewRun().help_menu = AboutRect{r.min_x, r.min_y, r.max_x, r.max_y, true, ImGui::GetFrameCount()};
}

std::string NoticesViewerJson() {
    const NoticesState& n = NoticesRun();
    // The last frame counts as well, because the report may be asked for before this frame's draw:
    // at frame 100, a window drawn at 99 is still on screen.
    const bool drawn = n.open && n.frame >= ImGui::GetFrameCount() - 1;
    nlohmann::json rect = nullptr;
    if (drawn) rect = RectJsonObject({n.window.x0, n.window.y0, n.window.x1, n.window.y1});
    const std::string selected = n.selected >= 0 ? n.lookup.files[static_cast<size_t>(n.selected)] : "";
    return nlohmann::json{{"title", "Third-Party Notices"},
                          {"open", n.open},
                          {"drawn", drawn},
                          {"rect", rect},
                          {"found", !n.lookup.folder.empty() && !n.lookup.files.empty()},
                          {"folder", n.lookup.folder},
                          {"files", n.lookup.files},
                          {"file_rows", FileRowsJson(n.file_rows)},
                          {"selected", selected},
                          {"text", NoticeStateWord(n.selected >= 0 ? n.file.state : kNoticeNone)},
                          {"text_bytes", n.selected >= 0 ? n.file.bytes : 0},
                          {"find",
                           {{"query", n.find_text},
                            {"match", n.find.match},
                            {"count", n.find.count},
                            {"not_found", n.find.not_found},
                            {"selection", {n.selection_start, n.selection_end}},
                            {"field", RecentRectJson(n.find_field)},
                            {"next", RecentRectJson(n.next)},
                            {"previous", RecentRectJson(n.previous)},
                            {"text_box", RecentRectJson(n.text_box)}}}}
        .dump();
}

std::string AboutWindowJson() {
    const AboutState& a = AboutRun();
    // An empty object and not empty text, because PreferenceWindowsJson parses the result.
    if (!a.open) return "{}";
    return nlohmann::json{{"open", a.open},
                          {"window", RecentRectJson(a.window)},
                          {"notices_link", RecentRectJson(a.notices_link)},
                          {"colour_versions",
                           {{"head", RecentRectJson(a.colour_head)},
                            {"open", a.colour_open},
                            {"colour_lines", a.colour_lines},
                            {"version_lines", a.version_lines}}},
                          {"copy", RecentRectJson(a.copy)},
                          {"copied", glfwGetTime() - a.copied_at < 2.0},
                          {"close", RecentRectJson(a.close)},
                          {"logo",
                           {{"texture", MadeLogoTexture().texture != 0},
                            {"width", MadeLogoTexture().plan.width},
                            {"height", MadeLogoTexture().plan.height},
                            {"mipmapped", MadeLogoTexture().plan.mipmapped}}}}
        .dump();
}

// The parts arrive as text and are parsed again so that they nest as objects and not as quoted
// strings. Each must be valid JSON, since parse throws on anything else.
std::string PreferenceWindowsJson() {
    return nlohmann::json{{"notices", nlohmann::json::parse(NoticesViewerJson())},
                          {"about", nlohmann::json::parse(AboutWindowJson())},
                          {"preferences", nlohmann::json::parse(PreferencesWindowJson())},
                          {"keyboard_mapping", nlohmann::json::parse(KeymapWindowJson())}}
        .dump();
}
