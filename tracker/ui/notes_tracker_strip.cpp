/*
 * Draws one window's tracker strip and publish dialog from a finished model, and writes what the
 * user asked for into the actions argument. What must last longer than a frame sits in the
 * NotesPanelWindowState that strip and dialog share. A publish button in the strip sets
 * open_request there; DrawPublishToTrackerDialog then opens the box and shows the plan or the
 * progress according to progress_view. The controls lie on a wrapping line, so each is measured
 * and placed before it is drawn. Drawn areas and texts also go into rects, where result_lines is
 * appended to, so rects has to start empty each frame.
 */
#include "tracker/ui/notes_tracker_strip.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/main_thread.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/shell/waiting_box.h"

namespace {

constexpr const char* kComingSoon =
    "Dovrane Engine: coming soon. Today: export the notes (File > Export Notes & Paint-over...) or use a supported "
    "tracker.";
// Opening and drawing must use this same string, as ImGui finds the box by it; the part after ##
// is not shown in the title.
constexpr const char* kDialog = "Publish to Tracker##notes";
constexpr const char* kConnectPopup = "##notes_connect";

// Keeps sizes on whole pixels: 11 times a font size of 13.5 is 148.5 and becomes 149.
float Rounded(float value) { return std::round(value); }

ImVec4 Colour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

void ColouredText(int slot, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, Colour(slot));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void ColouredWrappedText(int slot, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, Colour(slot));
    // The text goes through "%s" because TextWrapped takes a format string, and a percent sign in
    // a message would otherwise be read as a conversion.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

// The true hides everything from ## on, so "Publish (3)##notes_publish_n" is measured as "Publish
// (3)", the way the button shows it. Padding is added for both sides.
float ButtonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Each control follows the one before on its line, or starts a new line when
// it would not fit in what is left of it.
class StripLine {
public:
    // Call this right before drawing the control, with the control's width. ImGui has already
    // moved to a new line after the last item, so doing nothing breaks the line and SameLine
    // undoes the break. With the right edge at 400, the last item ending at 300 and a spacing of
    // 8, a width of 92 still fits and 93 wraps.
    void Place(float width) {
        if (!first_) {
            const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            const float next = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
            if (next + width <= right) ImGui::SameLine();
        }
        first_ = false;
    }

private:
    // Until the first Place, the last item belongs to whatever was drawn before the strip, so its
    // rectangle must not be used.
    bool first_ = true;
};

// Asks about the last item drawn, so it has to follow its control directly. AllowWhenDisabled
// matters because greyed controls are the ones that explain themselves here. An empty text shows
// no tooltip.
void TooltipWhenHovered(const std::string& text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", text.c_str());
}

void DrawSiteCombo(const NotesTrackerStripModel& model, NotesTrackerActions& actions, NotesTrackerStripRects& rects) {
    const TrackerPublishSummary& summary = model.summary;
    // Its usual width, or what is left of its line in a narrow panel, the
    // preview cut with "…" before the arrow.
    const float width = std::min(Rounded(11.0f * ImGui::GetFontSize()), ImGui::GetContentRegionAvail().x);
    ImGui::SetNextItemWidth(width);
    // The room for the preview is the width less the square arrow button and the padding on both
    // sides. With a width of 143, a frame height of 19 and a padding of 4, that leaves 116.
    const std::string preview = FitCaption(nullptr, ImGui::GetFontSize(), TrackerComboPreview(summary, model.last_site),
                                           width - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().FramePadding.x)
                                    .shown;
    if (ImGui::BeginCombo("##tracker_site", preview.c_str())) {
        for (std::size_t i = 0; i < summary.entries.size(); ++i) {
            const TrackerChoice& choice = summary.entries[i];
            // The index serves as id, so two entries with the same label stay separate controls.
            ImGui::PushID(static_cast<int>(i));
            // Nothing is marked while disconnected, even if the preview shows the last site. The
            // empty check keeps the entry without a site id from ever matching.
            const bool marked = summary.connected && !choice.site.empty() && choice.site == summary.site;
            const ImGuiSelectableFlags flags = choice.enabled ? 0 : ImGuiSelectableFlags_Disabled;
            // Picking the site that is already connected is reported as well; the strip does not
            // filter it out.
            if (ImGui::Selectable(choice.label.c_str(), marked, flags) && choice.enabled)
                actions.site_to_connect = choice.site;
            if (!choice.enabled) TooltipWhenHovered(kComingSoon);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    rects.combo = LastItemRect();
}

// Compact: a pill, green while connected; plain: a line of text.
void DrawConnectionStatus(const TrackerPublishSummary& summary, bool compact, float scale, StripLine& line,
                          NotesTrackerStripRects& rects) {
    rects.status_text = TrackerConnectionLine(summary.connected, summary.site, summary.connecting);
    const ImVec2 text_size = ImGui::CalcTextSize(rects.status_text.c_str());
    // Leaves 8 scaled pixels on each side of the text for the pill. The plain form reserves the
    // same width when it decides whether to wrap.
    const float width = text_size.x + Rounded(16.0f * scale);
    line.Place(width);
    if (!compact) {
        ImGui::AlignTextToFramePadding();
        ColouredText(summary.connected ? kThemeGreen : kThemeDimText, rects.status_text);
        rects.status = LastItemRect();
        return;
    }
    const float height = ImGui::GetFrameHeight();
    // Read before Dummy, which moves the cursor on. Dummy is what takes up the space and gives the
    // pill a rectangle, because shapes added to the draw list do neither.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, height));
    rects.status = LastItemRect();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + width, origin.y + height);
    list->AddRectFilled(
        origin, end, summary.connected ? ThemeColorWithAlpha(kThemeGreen, 0.22f) : ThemeColorU32(kThemeRaisedSurface),
        height * 0.5f);
    // Centres the text in the pill's height: a height of 19 and a text of 13 leave 3 above it.
    list->AddText(ImVec2(origin.x + Rounded(8.0f * scale), origin.y + (height - text_size.y) * 0.5f),
                  ThemeColorU32(summary.connected ? kThemeGreen : kThemeSecondaryText), rects.status_text.c_str());
}

void DrawConnectButton(NotesTrackerConnectionBody body, StripLine& line, NotesTrackerStripRects& rects) {
    line.Place(ButtonWidth("Connect..."));
    if (ImGui::Button("Connect...")) ImGui::OpenPopup(kConnectPopup);
    TooltipWhenHovered("Connect to a tracker: the same connection as File > Tracker...");
    rects.connect = LastItemRect();
    if (!ImGui::BeginPopup(kConnectPopup)) return;
    // An item without height that holds the popup at least 24 font sizes wide, whatever the body
    // draws.
    ImGui::Dummy(ImVec2(24.0f * ImGui::GetFontSize(), 0.0f));
    if (body) body();
    ImGui::EndPopup();
}

void DrawPublishButtons(const NotesTrackerStripModel& model, NotesPanelWindowState& window, StripLine& line,
                        NotesTrackerStripRects& rects) {
    const TrackerPublishSummary& summary = model.summary;
    // The button stays usable during a run, when can_publish is false, because it then leads back
    // to the progress view.
    const bool publish_enabled = summary.can_publish || summary.publishing;
    line.Place(ButtonWidth("Publish..."));
    ImGui::BeginDisabled(!publish_enabled);
    if (ImGui::Button("Publish...")) {
        window.open_request = true;
        window.progress_view = summary.publishing;
        // Takes back a "Publish status" tick that the quick button set, so that a quick publish
        // does not change the default of the ordinary one. A tick without status_by_quick is left
        // alone.
        if (window.status_by_quick) window.publish_status = window.status_by_quick = false;
    }
    ImGui::EndDisabled();
    if (!publish_enabled) TooltipWhenHovered(summary.publish_why);
    rects.publish = LastItemRect();
    if (!summary.connected) return;
    rects.quick_label = PublishButtonLabel(model.publish_count);
    const std::string label = rects.quick_label + "##notes_publish_n";
    // A run clears can_publish, so this button is off while one is going and can open the dialog
    // on the plan without looking at publishing.
    const bool quick_enabled = model.publish_count > 0 && summary.can_publish;
    line.Place(ButtonWidth(label.c_str()));
    ImGui::BeginDisabled(!quick_enabled);
    if (ImGui::Button(label.c_str())) {
        window.open_request = true;
        window.progress_view = false;
        // Quick publishing includes statuses. The mark is set only when this line did the ticking,
        // so a tick that was already there is not taken back later.
        if (!window.publish_status) window.publish_status = window.status_by_quick = true;
    }
    ImGui::EndDisabled();
    TooltipWhenHovered(QuickPublishTooltip(quick_enabled, summary.publish_why));
    rects.quick = LastItemRect();
}

// Finishing waits for every shot's decision.
void DrawFinishReviewButton(const NotesTrackerStripModel& model, StripLine& line, NotesTrackerActions& actions,
                            NotesTrackerStripRects& rects) {
    line.Place(ButtonWidth("Finish Review"));
    // Uses the same limit as FinishReviewButtonTooltip: from zero down the button works, and above
    // zero the tooltip counts the open shots.
    ImGui::BeginDisabled(model.undecided > 0);
    if (ImGui::Button("Finish Review")) actions.finish_review = true;
    ImGui::EndDisabled();
    TooltipWhenHovered(FinishReviewButtonTooltip(model.undecided));
    rects.finish = LastItemRect();
}

// The dialog is no longer owed: it closes and stays closed.
void CloseDialog(NotesPanelWindowState& window) {
    // The flag has to fall together with the popup, since DrawPublishToTrackerDialog passes it on
    // each frame and would go on asking for the box. Call this only between BeginPopupModal and
    // EndPopup, where the dialog is the current popup.
    window.open_request = false;
    ImGui::CloseCurrentPopup();
}

void DrawPlan(const NotesTrackerStripModel& model, NotesPanelWindowState& window, NotesTrackerActions& actions,
              NotesTrackerStripRects& rects) {
    const TrackerPublishSummary& summary = model.summary;
    // Counted anew each frame from the checkbox value. The checkbox is drawn further down, so a
    // click on it changes the plan text one frame later.
    const TrackerPublishCounts counts = CountTrackerPublishRows(summary.rows, window.publish_status);
    rects.plan_text = PublishPlanText(counts, summary.site);
    ImGui::TextUnformatted(rects.plan_text.c_str());
    if (const std::string unlinked = NotLinkedLine(counts.not_linked); !unlinked.empty())
        ColouredText(kThemeOrange, unlinked);
    rects.note_header = summary.note_header;
    if (!summary.note_header.empty()) ColouredText(kThemeDimText, summary.note_header);
    ImGui::Checkbox("Publish status", &window.publish_status);
    TooltipWhenHovered("Also set each shot's status on the tracker, through the site's status map");
    if (!model.message.empty()) ColouredWrappedText(kThemeRed, model.message);
    ImGui::BeginDisabled(!summary.can_publish);
    const bool publish = ImGui::Button("Publish##dialog");
    rects.dialog_publish = LastItemRect();
    ImGui::SameLine();
    const bool dry_run = ImGui::Button("Dry Run##dialog");
    rects.dialog_dry_run = LastItemRect();
    ImGui::EndDisabled();
    TooltipWhenHovered("Show the requests; only reads are sent");
    // Both buttons send a publish request and dry_run tells them apart. The flag is also kept in
    // window, because DrawProgress needs it while the run is going.
    if (publish || dry_run) {
        actions.publish = true;
        actions.dry_run = dry_run;
        actions.publish_status = window.publish_status;
        window.dry_run = dry_run;
        window.progress_view = true;
        // The Tracker window asks for the missing name: it cannot while this dialog holds the screen.
        if (publish && summary.name_missing) {
            // Only the dialog goes away here; actions.publish stays set, so the request is still
            // made. A dry run does not come this way and moves on to the progress view.
            window.progress_view = false;
            CloseDialog(window);
        }
    }
    ImGui::SameLine();
    // The button stands first in the condition, so it is drawn whether or not Escape is down. The
    // false turns key repeat off, so holding the key counts once.
    if (ImGui::Button("Cancel##dialog") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        CloseDialog(window);
    rects.dialog_close = LastItemRect();
}

void DrawProgress(const NotesTrackerStripModel& model, NotesPanelWindowState& window, NotesTrackerActions& actions,
                  NotesTrackerStripRects& rects) {
    const TrackerPublishSummary& summary = model.summary;
    // During a run the flag remembered at the click decides the wording; afterwards the summary's
    // own flag does.
    const bool dry = summary.publishing ? window.dry_run : summary.dry_run;
    ImGui::TextUnformatted(
        PublishProgressText(summary.results_done, summary.results_total, dry, summary.publishing).c_str());
    // Three results of four fill 0.75 of the bar; a total of zero gives an empty bar instead of a
    // division by zero.
    const float fraction = summary.results_total > 0
                               ? static_cast<float>(summary.results_done) / static_cast<float>(summary.results_total)
                               : 0.0f;
    // The empty overlay text replaces the percentage ImGui would write on the bar by itself.
    ImGui::ProgressBar(fraction, ImVec2(Rounded(22.0f * ImGui::GetFontSize()), 0.0f), "");
    for (const TrackerPublishRowResult& result : summary.results) {
        const std::string text = result.label + ": " + result.detail;
        rects.result_lines.push_back(text);
        // Failure is tested first. A result that is neither failed nor ok, such as a skipped one,
        // gets the neutral colour.
        ColouredText(result.failed ? kThemeRed : result.ok ? kThemeGreen : kThemeSecondaryText, text);
    }
    // Shown only when the run is over and left no results, since the message is then the one
    // explanation the dialog has.
    if (!model.message.empty() && !summary.publishing && summary.results.empty())
        ColouredWrappedText(kThemeRed, model.message);
    // During a run the button only asks for the cancel: the dialog stays open and Escape is not
    // read here.
    if (summary.publishing) {
        if (ButtonAtRight("Cancel##progress")) actions.cancel = true;
    } else if (ButtonAtRight("Close##progress") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        // Without this the strip would go on hiding its message, which it does while the progress
        // view is set.
        window.progress_view = false;
        CloseDialog(window);
    }
    rects.dialog_close = LastItemRect();
}

}  // namespace

NotesPanelWindowState& NotesPanelWindowStateOf(uint32_t window_id) {
    // The first request for an id creates its entry with default values. Nothing is erased, and a
    // map keeps its elements in place, so returned references stay valid as windows are added.
    // There is no lock, so callers must keep to one thread.
    static std::map<uint32_t, NotesPanelWindowState> states;
    DOVRANE_MAIN_THREAD_STATIC(states);
    return states[window_id];
}

std::string TrackerComboPreview(const TrackerPublishSummary& summary, const std::string& last_site) {
    const std::string id = summary.connected ? summary.site : !last_site.empty() ? last_site : std::string();
    if (id.empty()) return "Choose a tracker";
    for (const TrackerChoice& choice : summary.entries)
        if (choice.site == id) return choice.label;
    // A site that is not among the entries, for example a last site since removed, is shown by its
    // bare id.
    return id;
}

std::string FinishReviewButtonTooltip(int32_t undecided) {
    if (undecided <= 0) return "Save and publish the review, then close or keep working";
    return std::to_string(undecided) + (undecided == 1 ? " shot without a decision" : " shots without a decision");
}

std::string QuickPublishTooltip(bool enabled, const std::string& reason) {
    if (enabled) return "Send the notes, drawings and statuses not sent yet";
    // The reason can be empty while the button is off, for example when publishing is possible but
    // the count is zero.
    return reason.empty() ? "Nothing to publish" : reason;
}

void DrawNotesTrackerStrip(const NotesTrackerStripModel& model, NotesPanelWindowState& window, bool compact,
                           NotesTrackerConnectionBody connection_body, NotesTrackerActions& actions,
                           NotesTrackerStripRects& rects) {
    // Scale 1 is a font size of 13, so a size of 26 doubles the pill's margins.
    const float scale = ImGui::GetFontSize() / 13.0f;
    ImGui::PushID("NotesTracker");
    StripLine line;
    line.Place(ImGui::CalcTextSize("Tracker").x);
    ImGui::AlignTextToFramePadding();
    if (compact) ColouredText(kThemeDimText, "Tracker");
    else
        ImGui::TextUnformatted("Tracker");
    // Asks for the full combo width, so in a narrow panel the combo first moves to a new line and
    // only then shrinks to what that line offers.
    line.Place(Rounded(11.0f * ImGui::GetFontSize()));
    DrawSiteCombo(model, actions, rects);
    DrawConnectionStatus(model.summary, compact, scale, line, rects);
    if (!model.summary.connected) DrawConnectButton(connection_body, line, rects);
    DrawPublishButtons(model, window, line, rects);
    if (model.rows > 0) DrawFinishReviewButton(model, line, actions, rects);
    line.Place(ButtonWidth("Tracker settings..."));
    // A panel narrower than the button cuts its label with "…" inside it.
    const std::string settings = FitCaption(nullptr, ImGui::GetFontSize(), "Tracker settings...",
                                            ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().FramePadding.x)
                                     .shown;
    if (ImGui::SmallButton((settings + "##tracker_settings").c_str())) actions.open_tracker_window = true;
    TooltipWhenHovered("File > Tracker...: the sites, the status map, the path map, the proxy");
    rects.settings = LastItemRect();
    // While the progress view is set the message is left to the dialog, which shows it under its
    // own conditions.
    if (!model.message.empty() && !window.progress_view) ColouredWrappedText(kThemeRed, model.message);
    ImGui::PopID();
}

void DrawPublishToTrackerDialog(const NotesTrackerStripModel& model, NotesPanelWindowState& window,
                                NotesTrackerActions& actions, NotesTrackerStripRects& rects) {
    // Owed until closed: under another box (the close's question) it waits and comes back.
    if (OpenBoxWhileWaiting(kDialog, window.open_request)) {
        // The position applies to the next window begun, so it is set before BeginPopupModal. The
        // pivot of 0.5 puts the box's middle there: a 1920 by 1080 viewport at the origin gives
        // 960, 540.
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(
            ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    }
    if (!ImGui::BeginPopupModal(kDialog, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    rects.dialog_shown = true;
    // Noted before drawing, because a button inside may flip progress_view, and rects should tell
    // which view this frame showed.
    rects.dialog_progress = window.progress_view;
    if (window.progress_view) DrawProgress(model, window, actions, rects);
    else
        DrawPlan(model, window, actions, rects);
    ImGui::EndPopup();
}
