// "status" › "ui_level_ui" › "essential": the Essential panels as last drawn.
#include <nlohmann/json.hpp>

#include <imgui.h>

#include "app/essential/essential_panels.h"
#include "app/shared_state/essential/essential_panels_state.h"
#include "app/session/session_people.h"
#include "playback/toolbar/toolbar_controls.h"
#include "review/notes/item_rect_json.h"

namespace {

using nlohmann::json;

// Drawn in this interface frame or the one before.
bool FreshEssential(int64_t frame) { return ImGui::GetFrameCount() - frame <= 1; }

// Keeps the order of the rectangles, so a reader can match entry 2 here with entry 2 of a list
// filled alongside it.
json RectList(const std::vector<ItemRect>& rects) {
    // Starts as an explicit array so that no rectangles give [] and not null, which in this report
    // means a panel that wasn't drawn.
    json list = json::array();
    for (const ItemRect& rect : rects) list.push_back(ItemRectJson(rect));
    return list;
}

// 1 and 2 have their own words; every other number, negative ones included, reads as pending. A
// caller that has a "no decision" value must test for it first, as the status row does.
const char* DecisionWord(int32_t decision) {
    return decision == 1 ? "approved" : decision == 2 ? "not_approved" : "pending";
}

json ShotsJson(const EssentialDrawn& d) {
    // A panel's frame stamp decides whether its record still counts: at frame 100, a stamp of 99
    // or 100 is reported and 98 gives null. The one frame of slack lets a report built before the
    // panel is drawn again still find it.
    if (!FreshEssential(d.shots_frame)) return nullptr;
    const EssentialShotsOutput& s = d.shots;
    return {{"cards", RectList(s.cards)},
            {"pills", RectList(s.pills)},
            {"versions", RectList(s.versions)},
            {"popup_open", s.popup_open},
            {"filters", json::array({ItemRectJson(s.filter_all), ItemRectJson(s.filter_review)})},
            {"head", ItemRectJson(s.head)},
            {"list", ItemRectJson(s.list)},
            {"shown", s.shown},
            {"add", ItemRectJson(s.add_button)},
            {"add_menu_open", d.add_menu_open},
            {"empty", ItemRectJson(s.empty)}};
}

json ToolbarJson(const EssentialDrawn& d) {
    // Two tests, because the toolbar's record can be recent and yet say that the toolbar was not
    // on screen; either one failing gives null.
    if (!FreshEssential(d.toolbar_frame) || !d.toolbar.on_screen) return nullptr;
    const EssentialToolbarOutput& t = d.toolbar;
    json tools = json::array();
    for (const ItemRect& rect : t.tools) tools.push_back(ItemRectJson(rect));
    json layer_items = json::array();
    for (const ItemRect& rect : d.layer_items) layer_items.push_back(ItemRectJson(rect));
    // The JSON library reads a braced list as an object only when each entry is a pair starting
    // with a string. So "menus_open" becomes an object, while "offset", two bare numbers, becomes
    // an array of x and y. A NaN offset is written as null there, and "moved" still says true.
    return {
        {"tools", tools},
        {"layer_items", layer_items},
        {"onion", ItemRectJson(t.onion)},
        {"compare", ItemRectJson(t.compare)},
        {"compare_menu", ItemRectJson(t.compare_menu)},
        {"layer", ItemRectJson(t.layer)},
        {"before_after", ItemRectJson(t.before_after)},
        {"view", ItemRectJson(t.view)},
        {"menus_open", {{"compare", t.compare_menu_open}, {"layer", t.layer_menu_open}, {"view", t.view_menu_open}}},
        {"bar", ItemRectJson(t.bar)},
        {"view_lit", d.view_lit},
        {"moved", IsOffsetMoved(t.offset_x, t.offset_y)},
        {"offset", {t.offset_x, t.offset_y}},
        {"folded", t.folded},
        {"grip", ItemRectJson(t.grip)},
        {"fold", ItemRectJson(t.fold)}};
}

json ContextLineJson(const EssentialDrawn& d) {
    // The context line has a frame stamp of its own, so it can be null while the toolbar below it
    // is reported, and the other way round.
    if (!FreshEssential(d.context_frame)) return nullptr;
    const EssentialContextLineOutput& c = d.context_line;
    return {{"line", ItemRectJson(c.line)},
            {"path", ItemRectJson(c.path)},
            {"version", ItemRectJson(c.version)},
            {"version_menu_open", c.version_menu_open},
            {"version_items", RectList(c.version_items)},
            {"who", ItemRectJson(c.who)},
            {"label_a", ItemRectJson(c.label_a)},
            {"label_b", ItemRectJson(c.label_b)},
            {"label_a_text", c.label_a_shown},
            {"label_b_text", c.label_b_shown}};
}

json TransportJson(const EssentialDrawn& d) {
    if (!FreshEssential(d.transport_frame)) return nullptr;
    const EssentialTransportOutput& t = d.transport;
    // Names are matched to buttons by index, so this order must follow the order of the
    // transport's button array. Raising kTransportButtonCount without adding a name here would
    // leave a null pointer at the end, which can't serve as a key.
    static const char* const kKeys[kTransportButtonCount] = {"in",   "prev_shot", "first", "prev", "play",  "next",
                                                             "last", "next_shot", "out",   "loop", "volume"};
    json buttons = json::object();
    for (int32_t i = 0; i < kTransportButtonCount; ++i) buttons[kKeys[i]] = ItemRectJson(t.buttons[i]);
    return {{"bar", ItemRectJson(t.bar)},
            {"row", ItemRectJson(t.row)},
            {"cache", ItemRectJson(t.cache)},
            {"buttons", buttons},
            {"counter", ItemRectJson(t.counter)},
            {"timecode", ItemRectJson(t.timecode)},
            {"fps", ItemRectJson(t.fps)},
            {"status_y", t.status_y},
            {"strip_drawn", t.strip_drawn},
            {"in_grab", ItemRectJson(t.in_grab)},
            {"out_grab", ItemRectJson(t.out_grab)},
            {"in_x", t.in_x},
            {"out_x", t.out_x},
            {"cache_ticks", t.cache_ticks},
            {"number_text", d.number_text},
            {"timecode_text", d.timecode_text},
            {"ruler", ItemRectJson(t.ruler)},
            {"marks_band", ItemRectJson(t.marks_band)},
            {"tag", ItemRectJson(t.tag)},
            {"tag_text", t.tag_text},
            {"ticks", t.ticks},
            {"marks", RectList(t.marks)}};
}

// The theme colour's name of the outline round the tall strip, or null.
json StripOutlineName(int32_t slot) {
    // Works backwards from the theme slot the strip was outlined with to the decision whose fill
    // uses it. Approved is tried first, then not approved, then pending, so the earlier one would
    // win if two shared a slot.
    for (const int32_t decision : {kDecisionApproved, kDecisionNotApproved, kDecisionPending})
        if (DecisionColoursOf(decision).fill == slot)
            return decision == kDecisionApproved      ? "review_approved_bg"
                   : decision == kDecisionNotApproved ? "review_not_approved_bg"
                                                      : "review_pending_bg";
    // The slot is no decision's fill, so there is no outline to name.
    return nullptr;
}

json StatusRowJson(const EssentialDrawn& d) {
    if (!FreshEssential(d.status_frame)) return nullptr;
    const EssentialStatusRowOutput& r = d.status_row;
    // Picked by position in the row, not by decision, so a change to the order of
    // kStatusRowDecisions needs the same change here.
    static const char* const kIcons[3] = {"cross", "clock", "check"};
    json segments = json::array();
    for (size_t p = 0; p < 3; ++p) {
        const int32_t decision = kStatusRowDecisions[p];
        // Pairs the counts with the words of DecisionWord: 1 takes counts[1], 2 takes counts[2],
        // and anything else takes counts[0], the pending count.
        const int32_t count = decision == 1 ? d.counts[1] : decision == 2 ? d.counts[2] : d.counts[0];
        segments.push_back({{"status", DecisionWord(decision)},
                            {"icon", kIcons[p]},
                            {"count", count},
                            {"lit", decision == r.current_decision},
                            {"rect", ItemRectJson(r.segments[p])},
                            {"key", ItemRectJson(r.segment_caps[p])}});
    }
    // A negative current decision means none is lit; without that test DecisionWord would report
    // it as pending. The button is enabled when everything is decided even with no shot after this
    // one, and then reads "Finish Review"; with shots undecided and no next one it is disabled and
    // reads "Next Shot".
    return {{"segments", segments},
            {"lit", r.current_decision >= 0 ? json(DecisionWord(r.current_decision)) : json(nullptr)},
            {"next_shot", ItemRectJson(r.next_shot)},
            {"next_enabled", r.all_decided || r.has_next},
            {"next_label", r.all_decided ? "Finish Review" : "Next Shot"},
            {"hint", r.hint_shown ? ItemRectJson(r.hint) : json(nullptr)},
            {"row", ItemRectJson(r.row)},
            {"strip_outline", StripOutlineName(d.strip_outline)}};
}

// Makes no frame test of its own: it relies on InspectorJson having checked the inspector's stamp
// before calling it. Here null means that the dialog is not shown, while "view" tells the two
// stages of a shown one apart.
json PublishDialogJson(const NotesTrackerStripRects& dialog) {
    if (!dialog.dialog_shown) return nullptr;
    return {{"view", dialog.dialog_progress ? "progress" : "plan"},
            {"plan", dialog.plan_text},
            {"publish", ItemRectJson(dialog.dialog_publish)},
            {"close", ItemRectJson(dialog.dialog_close)},
            {"results", dialog.result_lines}};
}

json EarlierJson(const EssentialDrawn& d) {
    const EssentialInspectorOutput& i = d.inspector;
    // Goes by the heading, not by whether the section is unfolded: a folded section with its
    // heading drawn is still reported, with "open" false.
    if (!i.earlier_head.drawn) return nullptr;
    return {{"head", ItemRectJson(i.earlier_head)},
            {"title", i.earlier_label},
            {"open", d.earlier.open},
            {"cards", d.earlier.cards},
            {"status_line", d.earlier.status},
            {"pictures", RectList(d.earlier.pictures)}};
}

json InspectorJson(const EssentialDrawn& d) {
    // This one stamp covers all that follows, including the lists taken straight from `d`, such as
    // the guest notes and note images, which are not checked separately.
    if (!FreshEssential(d.inspector_frame)) return nullptr;
    const EssentialInspectorOutput& i = d.inspector;
    // The colour channels and sliders are copied into a temporary vector from their begin and end,
    // since RectList takes only a vector.
    return {{"notes", ItemRectJson(i.notes)},
            {"notes_lines", i.notes_lines},
            {"notes_scrollbar", i.notes_scrollbar},
            {"paint_overs", RectList(i.paint_overs)},
            {"paint_over_crosses", RectList(i.paint_over_crosses)},
            {"paint_over_crosses_shown", i.paint_over_crosses_shown},
            {"scroll", ItemRectJson(i.scroll)},
            {"title", ItemRectJson(i.title)},
            {"export", ItemRectJson(i.export_button)},
            {"export_menu_open", i.export_popup_open},
            {"color_head", ItemRectJson(i.colour.head)},
            {"reset", ItemRectJson(i.colour.reset)},
            {"channels", RectList({i.colour.channels.begin(), i.colour.channels.end()})},
            {"sliders", RectList({i.colour.sliders.begin(), i.colour.sliders.end()})},
            {"start_session", ItemRectJson(i.session.start_session_button)},
            {"join", ItemRectJson(i.session.join_button)},
            {"end_session", ItemRectJson(i.session.end_button)},
            {"chat", ItemRectJson(i.session.chat_button)},
            {"mic", ItemRectJson(i.session.mic_button)},
            {"hand", ItemRectJson(i.session.hand_button)},
            {"invite", ItemRectJson(i.session.invite_button)},
            {"give_control", RectList(i.session.give_control)},
            {"seat_labels", i.session.seat_labels},
            {"seat_pills", i.session.seat_pills},
            {"seat_discs", RectList(i.session.seat_discs)},
            {"footer", ItemRectJson(i.session.footer)},
            {"session_card", ItemRectJson(i.session.card)},
            {"session_card_pinned", i.session_card_pinned},
            {"online_review", ItemRectJson(i.session.online_button)},
            {"avatars", RectList(i.session.avatars)},
            {"avatar_ids", i.session.avatar_ids},
            {"avatars_more", ItemRectJson(i.session.people_more)},
            {"avatars_overflow", i.session.avatars_hidden},
            {"raised_hand", RaisedHandUiJson()},
            {"link_pill", i.link_text},
            {"link_pill_rect", ItemRectJson(i.link_pill)},
            {"publish", ItemRectJson(i.publish)},
            {"publish_label", i.publish_label},
            {"publish_dialog", PublishDialogJson(d.publish_dialog)},
            {"guest_notes", RectList(d.guest_notes)},
            {"guest_note_images", RectList(d.guest_note_images)},
            {"note_images", RectList(d.note_images)},
            {"note_image_crosses", RectList(d.note_image_crosses)},
            {"color_space", ItemRectJson(i.colour.colour_space)},
            {"color_space_items", RectList(i.colour.colour_space_items)},
            {"earlier", EarlierJson(d)}};
}

}  // namespace

// Compares without a tolerance, so 0 and 0.001 count as moved, while negative zero equals zero and
// does not. A NaN equals nothing, so the negated test turns true for it.
bool IsOffsetMoved(float x, float y) { return !(x == 0.0f) || !(y == 0.0f); }

// Needs a current ImGui context, because the freshness tests read its frame count. It only reads
// the last drawn record, so asking for the report changes nothing in the panels.
std::string EssentialLevelReportText() {
    const EssentialDrawn& d = EssentialLastDrawn();
    // All six keys are present in each report; a panel that was not drawn lately keeps its key
    // with a null value, so readers should test the value and not the key.
    const json essential = {
        {"shots", ShotsJson(d)},         {"toolbar", ToolbarJson(d)},      {"context_line", ContextLineJson(d)},
        {"transport", TransportJson(d)}, {"status_row", StatusRowJson(d)}, {"inspector", InspectorJson(d)}};
    // File names and notes may hold bytes that are not UTF-8: replaced, never refused.
    return essential.dump(-1, ' ', false, json::error_handler_t::replace);
}
