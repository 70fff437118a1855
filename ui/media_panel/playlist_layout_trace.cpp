/*
 * Turns the playlist layout records into JSON for scripts. PlaylistLayoutTrace writes the tab-wide
 * figures straight into a json object, while PlaylistViewsText returns finished text with one
 * object per recently drawn window. Each window's rows are handled apart from its other figures:
 * ViewJson leaves them out, RowsText keeps their text by rows revision, and ViewsText splices the
 * two together. The kept texts live in function statics, so calls belong on the main thread.
 */
#include "ui/media_panel/playlist_layout_trace.h"

#include <map>
#include <string>

#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"
#include "platform/main_thread.h"
#include "ui/media_panel/decision_filter_chips.h"

namespace {

using nlohmann::json;

// Null marks a piece that was not drawn, so a script can tell it from one drawn at 0, 0.
json Rect(const SessionUiRect& r) { return r.drawn ? json::array({r.x0, r.y0, r.x1, r.y1}) : json(nullptr); }
json Rect(const ItemRect& r) { return r.drawn ? json::array({r.min_x, r.min_y, r.max_x, r.max_y}) : json(nullptr); }

// The index is both the filter number given to DecisionFilterWord and the place in the array, so
// the arrays must keep the filter's order.
json FourByFilter(const std::array<SessionUiRect, 4>& rects) {
    json four = json::object();
    for (int32_t i = 0; i < 4; ++i) four[DecisionFilterWord(i)] = Rect(rects[static_cast<size_t>(i)]);
    return four;
}

// A closed confirmation is null, so its count and buttons appear only while it is open. With the
// keys "shots" and "remove" and three shots, an open one has the members "shots" (3), "remove" and
// "cancel".
json Confirm(const ConfirmState& state, const char* count_key, int32_t count, const char* confirm_key) {
    if (!state.open) return nullptr;
    return {{count_key, count}, {confirm_key, Rect(state.confirm_button)}, {"cancel", Rect(state.cancel_button)}};
}

json HeaderJson(const PlaylistPanelLayout& l) {
    const PlaylistHeaderOutput& h = l.header;
    return {{"title", l.title},
            {"summary", l.summary},
            {"title_own_line", h.title_on_own_line},
            {"add_compact", h.add_compact},
            {"box", Rect(h.box)},
            {"add", Rect(h.add)},
            {"save", Rect(h.save)},
            {"more", Rect(h.more)},
            {"open_play", Rect(h.open_play)},
            {"add_open", h.add_menu_open},
            {"save_open", h.save_menu_open},
            {"more_open", h.more_menu_open}};
}

json FooterJson(const PlaylistPanelLayout& l) {
    if (!l.footer_present) return nullptr;
    const PlaylistFooterOutput& f = l.footer;
    // The segments run pending, approved, not approved, while the chips put Not Approved before
    // Approved.
    return {{"box", Rect(f.box)},
            {"bar", Rect(f.bar)},
            {"segments", json::array({Rect(f.pending), Rect(f.approved), Rect(f.not_approved)})},
            {"counts", Rect(f.counts_text)},
            {"ram_fit", Rect(f.ram_fit_text)},
            {"unmeasured", Rect(f.not_measured_text)},
            {"lines", f.lines}};
}

json RowJson(const PlaylistPanelRowLayout& r, bool skinned) {
    json row = {{"index", r.row_index},
                {"status", r.decision},
                {"box", Rect(r.row_rect)},
                {"playing", r.current},
                {"thumb_ready", r.thumbnail_ready},
                {"thumb_frame", r.thumbnail_frame}};
    // Classic rows lack these members altogether. Here "title" is the rectangle around the drawn
    // title, whereas the header's "title" is its text.
    if (skinned) {
        row["pill"] = Rect(r.pill_rect);
        row["pill_words"] = r.full_pill;
        row["lines"] = json::array({r.title_text, r.second_text, r.third_text});
        row["title_shown"] = r.title_shown;
        row["title"] = Rect(r.title_rect);
    }
    return row;
}

// Holds a window's figures without its rows, so PlaylistViewsText can compare this text without
// writing every row first.
json ViewJson(const PlaylistPanelLayout& l) {
    json view = {{"window", l.window_name}, {"skinned", l.skinned}, {"radios", l.classic_filter_shown}};
    if (l.classic_filter_shown) view["radio_buttons"] = FourByFilter(l.radio_rects);
    if (l.skinned) {
        view["header"] = HeaderJson(l);
        view["chips"] = FourByFilter(l.chip_rects);
        view["search"] = Rect(l.search_rect);
        view["chips_inline"] = l.chips_inline;
        view["count"] = Rect(l.count_rect);
        view["drop"] = Rect(l.drop_rect);
        view["footer"] = FooterJson(l);
    }
    return view;
}

// What a window's rows were written from: a layout's rows revision never
// comes back, so the text stands until the window draws other rows.
struct RowsKey {
    uint64_t revision = 0;
    // RowJson writes more members for a skinned window, so the same rows give different text in
    // each layout.
    bool skinned = false;
    bool operator==(const RowsKey&) const = default;
};

// `unkept` holds the text of rows never stored through SetPlaylistPanelRows.
const std::string& RowsText(const PlaylistPanelLayout& l, std::string& unkept) {
    const auto build = [&l] {
        json rows = json::array();
        for (const PlaylistPanelRowLayout& r : l.rows) rows.push_back(RowJson(r, l.skinned));
        return JsonText(rows);
    };
    // Revision 0 cannot tell one set of rows from another, so the text goes into the caller's
    // string, which must outlive the returned reference.
    if (l.rows_revision == 0) return unkept = build();
    // One entry per window name, so windows showing different rows do not displace each other's
    // text.
    static std::map<std::string, KeptJsonText<RowsKey>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept[l.window_name].For(RowsKey{l.rows_revision, l.skinned}, build);
}

}  // namespace

void PlaylistLayoutTrace(json& out, const PlaylistTraceInputs& in) {
    out["skinned"] = in.skinned;
    out["filter"] = DecisionFilterWord(in.filter);
    out["shown"] = in.shown;
    out["total"] = in.total;
    out["drag_allowed"] = in.drag_allowed;
    out["continuous"] = in.continuous;
    out["auto_detect"] = in.auto_detect;
    out["selection"] = {{"picked", in.picked},
                        {"remove_confirm", Confirm(in.remove_confirm, "shots", in.remove_shots, "remove")},
                        {"open_confirm", Confirm(in.open_confirm, "folders", in.open_folders, "open")}};
}

namespace {

// At frame 100 a record from frame 97 still counts and one from 96 does not. Older records can
// still be in the list, since PlaylistPanelLayoutIn drops them only when it is called.
bool ShownAt(const PlaylistPanelLayout& l, int32_t frame) { return frame - l.frame <= 3; }

// What one shown window's view is written from: its own figures as text and its rows.
struct ShownView {
    std::string window;
    std::string view;
    RowsKey rows;
    bool operator==(const ShownView&) const = default;
};

std::string ViewsText(const std::list<PlaylistPanelLayout>& layouts, int32_t frame) {
    std::string views = "[";
    for (const PlaylistPanelLayout& l : layouts) {
        if (!ShownAt(l, frame)) continue;
        // A size of 1 is the opening bracket alone, so the first shown window gets no comma even
        // when records before it were skipped.
        if (views.size() > 1) views += ',';
        // Declared ahead of the splice because RowsText may return a reference to it.
        std::string unkept;
        views += JsonTextWithMembers(ViewJson(l), {{"", "rows", RowsText(l, unkept)}});
    }
    return views + "]";
}

}  // namespace

const std::string& PlaylistViewsText(const std::list<PlaylistPanelLayout>& layouts, int32_t frame) {
    // The windows' rows (most of the bytes at a thousand rows) are spliced
    // into the views again only when a shown window, its figures or its rows
    // changed; rows never stored through SetPlaylistPanelRows have no
    // revision and are written afresh.
    std::vector<ShownView> shown;
    bool unkept = false;
    for (const PlaylistPanelLayout& l : layouts) {
        if (!ShownAt(l, frame)) continue;
        // The rows enter the comparison by revision and layout, not by content.
        shown.push_back({l.window_name, JsonText(ViewJson(l)), {l.rows_revision, l.skinned}});
        unkept = unkept || l.rows_revision == 0;
    }
    // Static because a reference is returned; the next call that takes this path overwrites it.
    static std::string fresh;
    DOVRANE_MAIN_THREAD_STATIC(fresh);
    if (unkept) return fresh = ViewsText(layouts, frame);
    static KeptJsonText<std::vector<ShownView>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept.For(shown, [&] { return ViewsText(layouts, frame); });
}
