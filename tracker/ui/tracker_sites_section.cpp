// The window's Connection section: the sites with their state and buttons,
// and the site form with the texts that say what each field wants for the
// kind of site. The typed secret is wiped whenever the form opens, closes
// or hands it on.
#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "net/credential_store.h"
#include "tracker/tracker_site_file.h"
#include "tracker/ui/tracker_window_drawn.h"
#include "tracker/ui/tracker_window_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/theme_style.h"
#include "ui/toolkit/labelled_row.h"
#include "ui/toolkit/settings_rows.h"
#include "ui/themed_tabs.h"

using namespace tracker_window_parts;

namespace {

// Draws the site list and the form that adds or edits one site, for the tracker window and, in a
// shorter compact form, for the notes panel's popup. The form works on a copy held in the panel
// state, which leaves only through TrackerPanelActions when "Save & Test" is pressed. The row
// buttons likewise just record a site's id or a flag, except Edit, which opens the form directly
// in the state. The secret is typed into a buffer of its own, apart from the site's settings, and
// is copied into the actions before that buffer is wiped.
void WipeSecret(TrackerPanelState& state) { state.secret.fill('\0'); }

// A labelled text field on a growable text; the hint shows while it is empty.
bool InputTextForString(const char* label, std::string& value, const char* hint = "") {
    // ImGui edits a fixed buffer, so one is made on each call with room to type: at least 256
    // bytes beyond the text and never under 512. A text of 100 characters gets 512 bytes, one of
    // 400 gets 656.
    std::vector<char> buffer(std::max<std::size_t>(value.size() + 256, 512), '\0');
    // The buffer starts zeroed and is larger than the text, so the copy is always terminated.
    std::memcpy(buffer.data(), value.data(), value.size());
    const std::string id = BeginLabelledRow(label, 0.0f, UiScale());
    const bool changed = hint[0] != '\0' ? ImGui::InputTextWithHint(id.c_str(), hint, buffer.data(), buffer.size())
                                         : ImGui::InputText(id.c_str(), buffer.data(), buffer.size());
    // Assigned from a C string, so the zero padding does not end up in the value.
    if (changed) value = buffer.data();
    return changed;
}

// Tests the item drawn last, so it must be called straight after the field it explains. A field
// without a hint gets no tooltip.
void SiteFieldTooltip(const std::string& kind, const std::string& field) {
    const std::string hint = SiteFieldHint(kind, field);
    if (!hint.empty() && ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", hint.c_str());
}

const char* AddressLabel(const std::string& kind) { return kind == "kitsu" ? "Web address" : "Site address"; }

// Used as the hint of an empty address field and never stored in the site. Any kind other than the
// two tested gets the Kitsu example.
const char* AddressExample(const std::string& kind) {
    if (kind == "ftrack") return "https://studio.ftrackapp.com";
    if (kind == "flow") return "https://studio.shotgrid.autodesk.com";
    return "https://kitsu.studio.example";
}

void DrawKindCombo(TrackerSiteConfig& site) {
    const std::vector<std::string> kinds = TrackerKinds();
    const auto shown = std::find(kinds.begin(), kinds.end(), site.kind);
    // A kind that is not in the list is previewed under the first kind's label, while site.kind
    // keeps its value until an entry is picked.
    const std::string preview = TrackerKindLabel(shown == kinds.end() ? kinds.front() : *shown);
    if (!ImGui::BeginCombo(BeginLabelledRow("Kind", 0.0f, UiScale()).c_str(), preview.c_str())) return;
    // The kind changes in place and the rest of the form is drawn after it, so labels and hints
    // follow in the same frame. Values already typed are kept.
    for (const std::string& kind : kinds)
        if (ImGui::Selectable(TrackerKindLabel(kind).c_str(), site.kind == kind)) site.kind = kind;
    ImGui::EndCombo();
}

// Each entry the kind knows, created empty when missing, edited under its key.
void DrawFieldMap(TrackerSiteConfig& site) {
    for (const auto& [key, hint] : TrackerFieldMapKeys(site.kind))
        InputTextForString((TrackerFieldLabel(key) + "##field_" + key).c_str(), site.field_map[key], hint.c_str());
}

void DrawStatusMap(TrackerSiteConfig& site) {
    WrappedIn(kThemeSecondaryText,
              "The player's status -> the tracker's, used only when \"Publish status\" is ticked.");
    // Indexing the map creates a missing entry, so merely opening this tree adds these keys,
    // empty, to the form's copy of the site.
    for (const char* decision : {"pending", "approved", "not_approved"})
        InputTextForString(decision, site.status_map[decision]);
}

void DrawPathMap(TrackerSiteConfig& site) {
    // Only the index is noted in the loop and the erase comes after it: erasing inside would shift
    // the remaining rules and leave the reference to the current one dangling.
    int removed = -1;
    for (std::size_t i = 0; i < site.path_map.size(); ++i) {
        PathRule& rule = site.path_map[i];
        // The rules share their field labels, so the index keeps their widgets apart. After a
        // removal the later rules take over the index before theirs.
        ImGui::PushID(static_cast<int>(i));
        InputTextForString("From", rule.from, "/mnt/show/");
        InputTextForString("Windows", rule.to_windows, "S:\\show\\");
        InputTextForString("Linux", rule.to_linux, "/mnt/show/");
        InputTextForString("macOS", rule.to_macos, "/Volumes/show/");
        if (ImGui::SmallButton("Remove Rule")) removed = static_cast<int>(i);
        ImGui::Separator();
        ImGui::PopID();
    }
    if (removed >= 0) site.path_map.erase(site.path_map.begin() + removed);
    // Appending may move the vector's storage, so it too waits until no rule is referenced; the
    // new rule's fields appear on the next frame.
    if (ImGui::SmallButton("Add Path Rule")) site.path_map.push_back({});
}

// TreePop is due only for a node that returned true. A folded node does not run its drawing
// function, so its maps stay untouched.
void DrawFormDetails(TrackerSiteConfig& site) {
    if (ImGui::TreeNode("Connection options")) {
        InputTextForString("Proxy", site.proxy, "the environment's; or http://host:port, or direct");
        InputTextForString("CA file", site.ca_cert_file, "the system's store");
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Fields")) {
        DrawFieldMap(site);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Status map")) {
        DrawStatusMap(site);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Path map")) {
        DrawPathMap(site);
        ImGui::TreePop();
    }
}

// The site form; true on the frame "Save & Test" was pressed.
bool DrawTrackerSiteForm(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions,
                         bool compact) {
    // A reference: the fields below write straight into the form's copy, while the site in the
    // model stays as it was.
    TrackerSiteConfig& site = state.form_site;
    ImGui::PushID("TrackerForm");
    DrawKindCombo(site);
    InputTextForString("Name", site.id, "studio-kitsu");
    SiteFieldTooltip(site.kind, "name");
    InputTextForString(AddressLabel(site.kind), site.base_url, AddressExample(site.kind));
    SiteFieldTooltip(site.kind, "url");
    if (site.kind == "kitsu") WrappedIn(kThemeSecondaryText, "The site's web address: \"/api\" is added.");
    // Checked on each frame against the address as just typed, so the warning comes and goes while
    // typing.
    if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty()) WrappedIn(kThemeOrange, problem);
    InputTextForString(TrackerUserLabel(site.kind).c_str(), site.user,
                       site.kind == "kitsu" ? "name@studio.example" : "");
    SiteFieldTooltip(site.kind, "user");
    // Edited directly in the state's fixed buffer, the one WipeSecret clears, instead of through
    // InputTextForString and its temporary buffer. The flag masks the characters.
    ImGui::InputText(BeginLabelledRow(TrackerSecretLabel(site.kind).c_str(), 0.0f, UiScale()).c_str(),
                     state.secret.data(), state.secret.size(), ImGuiInputTextFlags_Password);
    SiteFieldTooltip(site.kind, "secret");
    // Looked up under the name in the form, so typing another name can make this line appear or
    // vanish.
    if (TrackerSecretFromEnvironment(site.id).has_value())
        WrappedIn(kThemeSecondaryText, "secret from the environment: it wins over this one");
    // Kept in a named string because the row's spec holds only a pointer to its text, which must
    // stay valid until the row is drawn.
    const std::string remember_tip = "Keep the " + TrackerSecretLabel(site.kind) +
                                     " in the system's credential store. Off: kept in memory until the player closes.";
    ToggleRowSpec remember;
    remember.label = "Remember";
    remember.tooltip = remember_tip.c_str();
    DrawToggleRow(remember, state.remember, UiScale());
    if (state.remember && model.store_encrypted == false)
        WrappedIn(kThemeOrange, model.plain_secrets_forbidden
                                    ? kPlainSecretsForbidden
                                    : "stored without encryption: no system credential store here");
    // The short form hides these settings but does not drop them: they stay in form_site and are
    // handed on with the rest when saving.
    if (compact) WrappedIn(kThemeSecondaryText, "Proxy, fields, status map and path map: File > Tracker...");
    else
        DrawFormDetails(site);
    // Filled by ApplyTrackerPanelActions when a save is refused; they stay until the next save, a
    // cancel or a newly opened form.
    for (const std::string& error : state.form_errors) WrappedIn(kThemeRed, "Check " + error);
    const DialogButtonsDrawn buttons = CancelAndActionAtRight("Cancel", "Save & Test");
    actions.form_cancel_rect = buttons.cancel_rect;
    actions.form_save_rect = buttons.act_rect;
    // Cancelling is dealt with here and the function then returns false, so the caller acts only
    // on a save. The site's copy can stay, as OpenSiteForm overwrites it.
    if (buttons.cancel) {
        state.form_open = false;
        state.form_errors.clear();
        WipeSecret(state);
    }
    ImGui::PopID();
    return buttons.act;
}

// The id from before the edit is kept apart because the Name field writes into form_site.id:
// renaming "a" to "b" ends with form_site.id "b" and editing_id "a". The new form starts with
// Remember on, whatever the last one had.
void OpenSiteForm(TrackerPanelState& state, const TrackerSiteConfig& site, const std::string& editing_id) {
    state.form_open = true;
    state.form_site = site;
    state.remember = true;
    state.editing_id = editing_id;
    state.form_errors.clear();
    WipeSecret(state);
}

void DrawSiteRow(TrackerPanelState& state, const TrackerPanelModel& model, const TrackerSiteRow& row,
                 TrackerPanelActions& actions, bool compact) {
    const std::string& id = row.site.id;
    // The model holds one connected site at most, so at most the row with that id shows the user
    // and the Disconnect button.
    const bool connected = model.connected && model.site_id == id;
    ImGui::PushID(id.c_str());
    ImGui::Text("%s  (%s)", id.c_str(), TrackerKindLabel(row.site.kind).c_str());
    ImGui::SameLine();
    if (connected) ImGui::TextColored(SlotColour(kThemeGreen), "connected as %s", model.user_name.c_str());
    else
        ImGui::TextColored(SlotColour(kThemeSecondaryText), "%s", row.site.base_url.c_str());
    // A secret from the environment comes first, so a row that has one is not reported as lacking
    // a kept secret.
    if (row.environment_secret) WrappedIn(kThemeSecondaryText, "secret from the environment");
    else if (row.secret_kept == false)
        WrappedIn(kThemeSecondaryText, "no secret kept: Edit to type it");
    // An attempt in progress hides the previous result. A result shows only under the site it
    // belongs to, and not on the connected row, which already names its user.
    if (model.connecting_site == id) WrappedIn(kThemeSecondaryText, "connecting...");
    else if (model.result_site == id && !model.connection_text.empty() && !connected)
        WrappedIn(model.result_ok ? kThemeGreen : kThemeRed, model.connection_text);
    // Three labels for one action: each of them asks to connect to this site.
    if (ImGui::SmallButton(connected ? "Test Again" : compact ? "Connect" : "Test")) actions.connect_site = id;
    // The notes panel's popup draws the same rows: only the window's are its report.
    if (!compact) TheTrackerWindowDrawn().sites.push_back({id, LastTrackerItemRect()});
    ImGui::SameLine();
    // DrawTrackerSites looks at form_open after the rows, so the form appears in this same frame;
    // a form already open is replaced.
    if (ImGui::SmallButton("Edit")) OpenSiteForm(state, row.site, id);
    if (ImGui::IsItemHovered())
        SetTooltipInMainViewport("Change the site; leave the secret empty to keep the one known");
    if (connected) {
        ImGui::SameLine();
        if (ImGui::SmallButton("Disconnect")) actions.disconnect = true;
    }
    ImGui::SameLine();
    // Only the id is noted, so the list is not changed while it is being drawn;
    // ApplyTrackerPanelActions does the removal afterwards.
    if (ImGui::SmallButton("Forget")) actions.forget_site = id;
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Remove the site and its kept secret, and disconnect");
    ImGui::Separator();
    ImGui::PopID();
}

}  // namespace

void DrawTrackerSites(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions,
                      bool compact) {
    if (!model.notice.empty()) WrappedIn(kThemeOrange, model.notice);
    if (model.sites.empty() && !state.form_open) WrappedIn(kThemeSecondaryText, "No site yet: Add one.");
    for (const TrackerSiteRow& row : model.sites) DrawSiteRow(state, model, row, actions, compact);
    if (!state.form_open) {
        if (ImGui::Button("Add")) {
            TrackerSiteConfig fresh;
            // The form's labels, hints and field map depend on the kind, so a new site needs one
            // from the start.
            fresh.kind = "kitsu";
            // An empty editing id marks a site that is new, not an edit.
            OpenSiteForm(state, fresh, "");
        }
        return;
    }
    if (!DrawTrackerSiteForm(state, model, actions, compact)) return;
    actions.save_form = true;
    actions.form_site = state.form_site;
    actions.editing_id = state.editing_id;
    // Copied before the wipe below; the other order would hand on an empty secret. The form is
    // still open at this point, and if the save is refused the secret has to be typed again.
    actions.secret = state.secret.data();
    actions.remember = state.remember;
    WipeSecret(state);
}

// Both keys select the text: the field first, then the kind, with the Kitsu wording for any kind
// not tested. An unknown field gives an empty string, which SiteFieldTooltip takes as no tooltip.
std::string SiteFieldHint(const std::string& kind, const std::string& field) {
    if (field == "name") return "A name of your choice for this site, used only in this player.";
    if (field == "url") {
        if (kind == "flow")
            return "The address you open Flow Production Tracking at in a browser, e.g. "
                   "https://studio.shotgrid.autodesk.com.";
        if (kind == "ftrack") return "The address you open ftrack at in a browser, e.g. https://studio.ftrackapp.com.";
        return "The address you open Kitsu at in a browser; \"/api\" is added.";
    }
    if (field == "user") {
        if (kind == "flow") return "In Flow: Admin > Scripts > + Script. The script's name, as typed there.";
        if (kind == "ftrack") return "Your ftrack user name, shown in ftrack under My Account.";
        return "The e-mail you sign in to Kitsu with.";
    }
    if (field == "secret") {
        if (kind == "flow")
            return "In Flow: Admin > Scripts > + Script. The key is shown only once, when the script is created: copy "
                   "it then.";
        if (kind == "ftrack") return "In ftrack: My Account > API key.";
        return "The password you sign in to Kitsu with (ask your Kitsu administrator if you sign in another way).";
    }
    return {};
}
