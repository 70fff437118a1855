// The cards of each Preferences page. Every labelled control is marked for
// the search right after it is drawn, and any edit asks for a save.
//
// A page names each run of declared controls where it stands among its own
// (p.Rows(v, PageRows::…)) and holds no line of a declared toggle or slider,
// so a new one in an existing run is its field and its declaration alone; a
// new run is one PageRows value and the one line here that draws it. Any
// other control is the page's own and takes its label from its declaration
// (PreferenceLabel).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <imgui.h>

#include "settings/burn_in_slots.h"
#include "settings/interface_state_identity.h"
#include "ui/preferences/preferences_page.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_window.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/cards.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

using V = PreferenceValues;

using prefs_page::Page;

// The name and e-mail in the fields as typed, each empty one falling back to
// the account's or the system's (the model's), as the sessions resolve them.
std::string IdentityInUseLine(const PreferencesModel& model, const PreferenceValues& v) {
    // Trimming comes first, so a name field holding nothing but blanks counts as empty and the
    // fallback from the model applies.
    const UserIdentity typed = MakeTrimmedIdentity(v.user_name, v.user_email);
    const UserIdentity shown = ResolveUserIdentity(typed, {model.identity_name, model.identity_email}, "");
    if (shown.name.empty()) return "You appear without a name.";
    std::string line = "You appear as " + shown.name;
    if (!shown.email.empty()) line += " <" + shown.email + ">";
    // The studio account is credited only when the viewer is signed in and the typed name is
    // empty. A typed e-mail does not change that, as the note is about the name alone.
    return line + (model.signed_in && typed.name.empty() ? " (studio account)." : ".");
}

// Joins the bound panel keys into one hint line in the order of the calls below: "Keys: " opens
// the first bound one and a middle dot parts the rest. With just the timeline bound to T it gives
// "Keys: timeline T".
std::string PanelShortcutsLine(const PreferencesModel& model) {
    std::string line;
    const auto add = [&line](const char* what, const std::string& keys) {
        // An unbound key is skipped before the separator is chosen, so the line has no stray dot
        // and "Keys: " goes to the first key that is bound, whichever it is.
        if (keys.empty()) return;
        line += (line.empty() ? "Keys: " : " \xC2\xB7 ") + std::string(what) + " " + keys;
    };
    add("full screen", model.fullscreen_shortcut);
    add("timeline", model.timeline_shortcut);
    add("media panel", model.media_panel_shortcut);
    add("inspector", model.inspector_shortcut);
    return line.empty() ? "No panel keys are bound." : line;
}

// Writes each name in braces with commas between: clip and frame give "{clip}, {frame}". The
// opening brace travels with the separator, and an empty list gives an empty string.
std::string BracedTokenList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "{" : ", {") + name + "}";
    return list;
}

void GeneralPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_start", "Start and updates", nullptr);
    // The stored setting uses 0 and 2 while the menu counts 0 and 1, so the value is translated on
    // the way in and back on the way out. Any stored value but 2 shows as the first choice, and
    // drawing the page turns it into 0.
    int32_t startup = v.startup_behavior == 2 ? 1 : 0;
    p.Choice(PreferenceLabel(&V::startup_behavior), startup, {"Offer to reopen the last session", "Start empty"});
    v.startup_behavior = startup == 1 ? 2 : 0;
    p.Rows(v, PageRows::Start);
    // The label is a temporary string. Its c_str() lasts until the end of this statement, long
    // enough for the call but not to be kept in a variable.
    p.Check(PreferenceLabelWithId(&V::check_for_updates, "##check").c_str(), v.check_for_updates);
    if (!p.facts_.update_check_note.empty()) p.Hint(p.facts_.update_check_note.c_str());
    p.EndCardHere();
    p.BeginCardWith("##card_flash", "Flash", "The Ruffle exporter renders Flash animations into frames.");
    // ButtonRoom holds back width for the Browse button, which SameLine then puts beside the
    // field. The caption measured here and the one drawn below should stay the same text.
    p.Text(PreferenceLabel(&V::ruffle_exporter_path), p.state_.ruffle_path, p.state_.ruffle_taken,
           v.ruffle_exporter_path, "Not set", p.ButtonRoom("Browse..."));
    ImGui::SameLine();
    // The page opens no dialog itself; it raises a flag in the requests for the caller to act on.
    // The part after ## keeps this button's ImGui id apart from another Browse button's.
    if (p.Button("Browse...##ruffle")) p.requests_.browse_ruffle_exporter = true;
    p.Hint(p.facts_.flash_exporter.empty() ? "No Ruffle exporter found."
                                           : ("In use: " + p.facts_.flash_exporter).c_str());
    p.EndCardHere();
    p.BeginCardWith("##card_dictation", "Dictated notes", nullptr);
    p.Rows(v, PageRows::Dictation);
    // The menu lists the languages in an order of its own.
    int32_t language = DictationLanguagePosition(v.dictated_notes.language);
    // The captions must stand in the order of the positions that DictationLanguagePosition and
    // DictationLanguageAtPosition use, as the position is the one link between a caption and a
    // language.
    p.Choice(PreferenceLabel(In(&V::dictated_notes, &DictationSettings::language)), language,
             {"Auto", "English", "French", "Spanish", "German"});
    // Written back only when the position has changed, so merely drawing the page leaves the
    // stored language as it was.
    if (language != DictationLanguagePosition(v.dictated_notes.language))
        v.dictated_notes.language = DictationLanguageAtPosition(language);
    p.EndCardHere();
    p.BeginCardWith("##card_identity", "You", "Your name and e-mail, for the watermark and your session guests.");
    // Empty fields show what is used in their place: the account's or the system's name.
    const std::string& name_hint = p.facts_.identity_name;
    // A missing e-mail gets words of its own in the empty field, while a missing name leaves the
    // name hint empty and is told by the line under the fields.
    const std::string email_hint = p.facts_.identity_email.empty() ? "No e-mail" : p.facts_.identity_email;
    p.Text("Name", p.state_.user_name, p.state_.user_name_taken, v.user_name, name_hint.c_str(), 0.0f,
           &p.state_.name_field);
    p.Text("E-mail", p.state_.user_email, p.state_.user_email_taken, v.user_email, email_hint.c_str(), 0.0f,
           &p.state_.email_field);
    // Built after both fields are drawn, so the line follows what was typed in this frame instead
    // of lagging one behind.
    p.Hint(IdentityInUseLine(p.facts_, v).c_str());
    p.EndCardHere();
}

void PlaybackPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_play", "Playing", nullptr);
    p.Rows(v, PageRows::Playing);
    p.EndCardHere();
    p.BeginCardWith("##card_numbers", "Frames and sequences", nullptr);
    p.Rows(v, PageRows::Frames);
    // The menu position is itself the number of seconds: 0 is "Off" and 3 is "3 s". The captions
    // must therefore run from 0 upwards without gaps; one put in between would shift every value
    // after it.
    EditSetting(v, &V::still_seconds, [&](int32_t& seconds) {
        p.Choice(PreferenceLabelWithId(&V::still_seconds, "##still_seconds_page").c_str(), seconds,
                 {"Off", "1 s", "2 s", "3 s", "4 s", "5 s", "6 s", "7 s", "8 s", "9 s", "10 s"});
    });
    // ImGui answers for the item drawn last, so this test has to follow the choice directly. A
    // control drawn in between would take the tooltip.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "How long Play shows a still (a picture of one frame) before the next shot, with Play All on. "
            "Off: Play stays on the still; with Play All, Off goes on to the next shot at once, as before.");
    // A second run is needed because the stills choice, drawn by the page, stands between the
    // declared controls of this card.
    p.Rows(v, PageRows::FramesEnd);
    p.EndCardHere();
}

void AppearancePage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_look", "Look", nullptr);
    // Holds pointers into the strings of theme_names, good for this draw as long as that list is
    // not changed meanwhile.
    std::vector<const char*> themes;
    for (const std::string& name : p.facts_.theme_names) themes.push_back(name.c_str());
    // With no themes listed the choice is left out and theme_pos keeps its value, as a position
    // would have nothing to point at.
    if (!themes.empty()) p.Choice("Display mode", v.theme_pos, themes);
    // The flag and the menu run opposite ways: essential true is position 0, false is position 1.
    // Both conversions must be turned together if the captions change places.
    int32_t level = v.essential_level ? 0 : 1;
    p.Choice("Interface", level, {"Essential", "Complete"});
    v.essential_level = level == 0;
    p.Hint("Essential: the shots, the picture, notes, paint-overs and the session. Complete: every panel.");
    p.EndCardHere();
    p.BeginCardWith("##card_panels", "Panels and picture", nullptr);
    p.Rows(v, PageRows::Panels);
    // The button joins the line of whichever control the Panels run drew last, so the order of
    // that run decides what Reset stands beside.
    ImGui::SameLine();
    if (p.Button("Reset##ui_scale")) {
        v.dpi_scale = 1.0f;
        // The scale was set by hand and not by a control, so the edit has to be reported here or
        // no save would be asked for.
        p.Edited(true);
    }
    p.Hint("The interface scale takes effect at the next start.");
    p.Hint(PanelShortcutsLine(p.facts_).c_str());
    p.EndCardHere();
}

void InfoBarPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_info_bar", "Info bar", "Tokens such as {clip}, {frame}, {timecode} are filled in.");
    p.Rows(v, PageRows::InfoBarShown);
    // The position in this list ties a caption to its text buffer, its taken mark and its slot: 0
    // is the top left, 4 the bottom center. The captions after "Top Left" are repeated in
    // kOwnControls for the search, so a rename belongs in both.
    static const char* const kSlots[6] = {"Top Left",    "Top Center",    "Top Right",
                                          "Bottom Left", "Bottom Center", "Bottom Right"};
    for (int i = 0; i < 6; ++i)
        p.Text(kSlots[i], p.state_.info_bar_texts[static_cast<size_t>(i)],
               p.state_.info_bar_taken[static_cast<size_t>(i)], v.info_bar.slots[static_cast<size_t>(i)]);
    if (p.Button("Reset to the Dailies Layout")) {
        // Replaces all the slot texts at once; whether the bar is shown, where it stands and how
        // it looks stay as they are.
        v.info_bar.slots = BurnInSpec{}.slots;  // the built-in slots are the dailies layout
        p.Edited(true);
    }
    p.Hint(("Tokens: " + BracedTokenList(p.facts_.burn_in_token_names)).c_str());
    p.Rows(v, PageRows::InfoBarLook);
    // One flag is shown as two radio buttons. The setting's declared label names the false side
    // and "Above the image" the true side, and each is marked on its own so that the search can
    // find either.
    int32_t place = v.info_bar_on_top ? 1 : 0;
    if (ImGui::RadioButton(PreferenceLabel(&V::info_bar_on_top), place == 0)) place = 0;
    p.Mark(PreferenceLabel(&V::info_bar_on_top));
    ImGui::SameLine();
    // Reads `place` after the first button may have changed it, so a click there already turns
    // this one off in the same frame.
    if (ImGui::RadioButton("Above the image", place == 1)) place = 1;
    p.Mark("Above the image");
    // Compared with the stored flag, so a click on the button that is already chosen asks for no
    // save.
    if ((place == 1) != v.info_bar_on_top) {
        v.info_bar_on_top = place == 1;
        p.Edited(true);
    }
    p.EndCardHere();
    p.BeginCardWith("##card_ab", "A/B labels", nullptr);
    p.Choice(v, &V::ab_label_mode, {"Always", "On interaction", "Never"});
    p.Rows(v, PageRows::AbLabels);
    p.Hint(("Versions on B: " + p.facts_.previous_version_shortcut + " / " + p.facts_.next_version_shortcut).c_str());
    p.EndCardHere();
}

void ColorPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_color", "Default input spaces", "Used when a clip states no color space.");
    std::vector<const char*> names;
    for (const std::string& name : p.facts_.input_space_names) names.push_back(name.c_str());
    // Without a list of spaces neither choice is drawn, and both stored defaults are kept
    // untouched.
    if (!names.empty()) {
        p.Choice(v, &V::default_space_scene_linear, names);
        p.Choice(v, &V::default_space_display, names);
    }
    p.EndCardHere();
}

void WatermarkPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_watermark", "Watermark Overlay", "The same controls as the Watermark Settings window.");
    // The callbacks hold the page by reference, so the context must not outlive this call.
    ViewerWatermarkControlsContext context{p.state_.watermark, p.s_, [&p](const char* label) { p.Mark(label); }};
    // Each group of the watermark's settings on a card of its own, as the other pages stand theirs.
    context.section = [&p](const char* title) {
        // Closes the card that is open and opens the next, so exactly one card is open before and
        // after each group. The first is opened above and the last is closed by the EndCardHere at
        // the end of the page.
        p.EndCardHere();
        p.BeginCardWith((std::string("##card_watermark_") + title).c_str(), title, nullptr);
    };
    ViewerWatermarkControlsActions actions;
    p.Edited(DrawViewerWatermarkPreferences(v, context, actions, true));
    // Joined with |= so that a request already raised is not cleared when the logo button was not
    // pressed.
    p.requests_.browse_watermark_image |= actions.browse_logo;
    p.EndCardHere();
}

void KeyboardPage(Page& p) {
    p.BeginCardWith("##card_keyboard", "Keyboard Mapping", nullptr);
    p.Hint(
        "Every shortcut is listed, recorded, imported, exported and reset in the Keyboard Mapping window (Edit > "
        "Keyboard Mapping...), with the keyboard drawn.");
    if (p.Button("Open Keyboard Mapping...")) p.requests_.open_keyboard_mapping = true;
    p.EndCardHere();
}

void SessionsPage(Page& p) {
    p.BeginCardWith("##card_sessions", "Review Sessions", "Reviewing together, online or on the studio's network.");
    p.Hint(
        "A review session is set up as it starts, in New review session (Sessions > Create New Session...): its "
        "name, who can join and what is reviewed. Settings kept from one session to the next will come here.");
    if (p.Button("Open Session Review")) p.requests_.open_session_review = true;
    p.EndCardHere();
}

void TrackersPage(Page& p, PreferenceValues& v) {
    // Kept in a named string because the card is given a pointer to its text. When nobody is
    // signed in the pointer is null, and the card has no line under its title.
    const std::string signed_in =
        p.facts_.tracker_label.empty() ? std::string() : "Signed in to " + p.facts_.tracker_label;
    p.BeginCardWith("##card_tracker", "Tracker", signed_in.empty() ? nullptr : signed_in.c_str());
    p.Hint(
        "Kitsu, ftrack and Flow: the site, the sign-in, the project and its playlists are in the Tracker window "
        "(File > Tracker...).");
    if (p.Button("Open Tracker...")) p.requests_.open_tracker = true;
    p.EndCardHere();
    p.BeginCardWith("##card_tracker_previews", "Tracker Previews", nullptr);
    p.Rows(v, PageRows::TrackerPreviews);
    p.EndCardHere();
}

void NotificationsPage(Page& p, PreferenceValues& v) {
    p.BeginCardWith("##card_notifications", "Notifications", nullptr);
    p.Rows(v, PageRows::NotificationsAll);
    // Read after the main toggle is drawn, so the events grey out in the frame it is switched off.
    // They stay visible and keep their values. BeginDisabled is called in both cases because
    // EndDisabled must always have its partner.
    ImGui::BeginDisabled(!v.enable_chat_notifications);
    p.Rows(v, PageRows::NotificationEvents);
    ImGui::EndDisabled();
    // Stands outside the disabled block, so notices can be reset while notifications are off.
    if (p.Button("Reset Dismissed Notices")) p.requests_.reset_dismissed_notices = true;
    p.EndCardHere();
}

}  // namespace

void DrawPreferencesPage(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                         PreferencesRequests& requests) {
    Page page(state, facts, requests);
    // The stored section is clamped before it is used: -1 draws General and 99 draws
    // Notifications.
    switch (PreferencesSectionAt(state.section).id) {
        case kPrefsGeneral: GeneralPage(page, values); break;
        case kPrefsPlayback: PlaybackPage(page, values); break;
        case kPrefsAppearance: AppearancePage(page, values); break;
        case kPrefsInfoBar: InfoBarPage(page, values); break;
        case kPrefsColor: ColorPage(page, values); break;
        case kPrefsWatermark: WatermarkPage(page, values); break;
        case kPrefsCache: DrawCachePage(page, values); break;
        case kPrefsKeyboard: KeyboardPage(page); break;
        case kPrefsSessions: SessionsPage(page); break;
        case kPrefsTrackers: TrackersPage(page, values); break;
        // Notifications has no case of its own. A new section without a case here would show this
        // page under its own title.
        default: NotificationsPage(page, values); break;
    }
}
