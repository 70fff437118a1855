/*
 * Builds the viewer's notices from flags and posted texts, lays them out as a card stack or a
 * pill, draws them with ImGui and reports the result as JSON. DrawViewerNotices runs one frame: it
 * updates the notice keys, lays out and draws the track-B card, lays out the notices, draws the
 * pill or the header and cards, then applies a collapse or pill click to the state for the next
 * frame. Layout gets its text sizes through ViewerNoticeMeasure, so it makes no ImGui calls
 * itself. Cards and their buttons keep the indexes of the model's notices, which drawing and the
 * report both rely on.
 */
#include "viewer/viewer_notices_view.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "ui/theme_palette.h"
#include "ui/toolkit/field_popups.h"
#include "ui/toolkit/packed_colour_math.h"
#include "foundation/json_text.h"
#include "viewer/viewer_notice.h"

namespace {

// A posted notice is dropped once its age reaches this: 29.9 still shows, 30.0 does not.
constexpr double kPostedNoticeSeconds = 30.0;
// The header's words are text on a card: they read as the cards' words do.
constexpr float kHeaderWordsContrast = 4.5f;
// Masks into persistent_dismissals: bit 3 is 8 and bit 4 is 16, so a value of 24 hides both the
// alpha and the layers notice.
constexpr uint32_t kAlphaDismissedBit = 1u << 3;
constexpr uint32_t kLayersDismissedBit = 1u << 4;

// Scales a design length and rounds it to whole pixels, so 5 at scale 1.5 becomes 8. A zero or
// negative scale counts as 1, which keeps margins and rows from vanishing.
float Px(float length, float scale) { return std::round(length * (scale > 0.0f ? scale : 1.0f)); }

// Marks the rectangle as drawn. A default SessionUiRect left untouched is how the layouts say that
// a part is absent.
SessionUiRect Rect(float x0, float y0, float x1, float y1) { return SessionUiRect{x0, y0, x1, y1, true}; }

// The comparisons are negated rather than reversed so that a NaN corner also counts as empty.
bool Empty(const SessionUiRect& r) { return !(r.x1 > r.x0) || !(r.y1 > r.y0); }

// Strict comparisons: boxes that only share an edge do not overlap, so a box moved exactly to an
// obstacle's lower edge has cleared it even with a gap of 0.
bool Overlaps(const SessionUiRect& a, const SessionUiRect& b) {
    return !Empty(a) && !Empty(b) && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The top of a box of the given size moved down until it clears every obstacle.
float TopBelowObstacles(float left, float top, float width, float height, const std::vector<SessionUiRect>& obstacles,
                        float gap) {
    // Passes repeat until nothing moves, because a move can push the box into an obstacle already
    // checked. With a box 100 high at top 16, gap 4 and obstacles spanning 150 to 200 and then 10
    // to 60, the first pass misses the first and moves to 64 for the second; the next pass hits
    // the first and moves to 204. An overlap means the obstacle ends below the box's top, so top
    // only grows and the loop ends as long as the gap is not negative.
    for (bool moved = true; moved;) {
        moved = false;
        for (const SessionUiRect& o : obstacles) {
            if (!Overlaps(Rect(left, top, left + width, top + height), o)) continue;
            top = o.y1 + gap;
            moved = true;
        }
    }
    return top;
}

}  // namespace

std::vector<std::vector<int32_t>> WrapIntoRows(const std::vector<float>& widths, float max_width, float gap) {
    std::vector<std::vector<int32_t>> rows;
    float row_width = 0.0f;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        // The width is tested only against a row that already holds an item, so an oversized item
        // still gets placed and no row is empty. With widths 80, 90 and 60, a maximum of 180 and a
        // gap of 6, the second makes the row 176 and stays; the third would make it 242 and starts
        // a new row, giving {0, 1} and {2}.
        if (rows.empty() || row_width + gap + widths[i] > max_width) {
            rows.push_back({index});
            row_width = widths[i];
        } else {
            rows.back().push_back(index);
            row_width += gap + widths[i];
        }
    }
    return rows;
}

namespace {

// The cards and header at right edge `right`, top `top`, width `width`.
void LayoutNoticeCards(NoticeStackLayout& layout, const ViewerNoticesModel& model, const ViewerNoticeMeasure& measure,
                       float right, float top, float width) {
    // Fills the header, cards and stack of the layout but leaves its flags to the caller. The
    // height it ends with depends on the width and not on the top, which lets LayoutViewerNotices
    // place the stack once to learn its height and then again where it fits.
    const float s = model.scale;
    const float left = right - width;
    const float inner = Px(12, s), button_row = Px(26, s), button_gap = Px(6, s);
    const std::string count = NoticeCountLabel(model.notices.size());
    // The header is a card too: its words, as large as the cards', sit
    // in its middle, clear of its edges.
    const float line = measure.text_height(count, FLT_MAX);
    const float pad = Px(8, s), row = line + 2 * Px(5, s);
    const float words_top = top + std::round((row - line) / 2);
    layout.header = Rect(left, top, right, top + row);
    layout.count_text = Rect(left + pad, words_top, left + pad + measure.words_width(count), words_top + line);
    layout.collapse = Rect(right - pad - measure.words_width("Collapse"), words_top, right - pad, words_top + line);
    // The same layout is filled more than once per call of LayoutViewerNotices, so cards from an
    // earlier pass must go first or they would pile up.
    layout.cards.clear();
    float y = top + row + Px(8, s);
    for (const ViewerNotice& notice : model.notices) {
        NoticeCardLayout card;
        card.kind = notice.kind;
        const float text_top = y + Px(10, s);
        // A notice with a hand icon keeps room for it after its text.
        const float text_height =
            measure.text_height(notice.icon == 1 ? notice.text + "    " : notice.text, width - 2 * inner);
        card.text_box = Rect(left + inner, text_top, right - inner, text_top + text_height);
        float row_top = card.text_box.y1 + Px(8, s);
        // Not below zero, since a width smaller than both insets would otherwise give buttons a
        // negative width. Button widths are capped to this, so a long label cannot push its button
        // past the card's inset.
        const float inner_width = std::max(0.0f, width - 2 * inner);
        std::vector<float> widths;
        for (const NoticeButton& button : notice.buttons)
            widths.push_back(std::min(measure.button_width(button.label), inner_width));
        // Sized up front because the rows below write by the button's own index. This keeps
        // card.buttons parallel to notice.buttons whatever row a button lands in.
        card.buttons.resize(notice.buttons.size());
        const std::vector<std::vector<int32_t>> rows = WrapIntoRows(widths, inner_width, button_gap);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Steps down only before the second and later rows, so after the loop row_top is the
            // top of the last row and the card's bottom can be taken from it.
            if (r > 0) row_top += button_row + button_gap;
            float x = right - inner;
            // Rows fill from the right edge leftwards, so the first button of a row is its
            // rightmost. With the inner right edge at 288, widths 80 and 90 and a gap of 6, they
            // span 208 to 288 and 112 to 202.
            for (const int32_t i : rows[r]) {
                card.buttons[i] = Rect(x - widths[i], row_top, x, row_top + button_row);
                x -= widths[i] + button_gap;
            }
        }
        const float bottom = (notice.buttons.empty() ? card.text_box.y1 : row_top + button_row) + Px(10, s);
        card.box = Rect(left, y, right, bottom);
        layout.cards.push_back(std::move(card));
        y = bottom + Px(8, s);
    }
    // With no cards the stack ends at the header's lower edge.
    const float bottom = layout.cards.empty() ? top + row : layout.cards.back().box.y1;
    layout.stack = Rect(left, top, right, bottom);
    layout.width = width;
    layout.height = bottom - top;
}

void LayoutNoticesPill(NoticeStackLayout& layout, const ViewerNoticesModel& model, const ViewerNoticeMeasure& measure,
                       float right, float top, float bottom_limit, float gap) {
    // The width must follow the same sum as NoticePillWidth, with label_width measuring at 0.75 of
    // the font size. At scale 1 a label 50 wide gives 12 + 20 + 50 = 82.
    const float s = model.scale;
    const float width =
        std::round(Px(12, s) + 2 * Px(10, s) + measure.label_width(NoticeCountLabel(model.notices.size())));
    const float height = Px(24, s);
    float y = TopBelowObstacles(right - width, top, width, height, model.obstacles, gap);
    // When clearing the obstacles would push the pill past the lower margin, it goes back to its
    // first place and covers them instead. Clipping is judged against the viewer's own edges, not
    // the margins, so a pill that only intrudes on a margin is not reported as clipped.
    if (y + height > bottom_limit) {
        y = top;
        layout.over_obstacles = true;
        layout.clipped = right - width < model.viewer.x0 || y + height > model.viewer.y1;
    }
    layout.pill = true;
    layout.pill_box = layout.stack = Rect(right - width, y, right, y + height);
    layout.width = width;
    layout.height = height;
}

// ---- Drawing ----------------------------------------------------------------------

ImU32 Packed(int index) { return CurrentThemePalette().packed[index]; }

ImVec2 Min(const SessionUiRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 Max(const SessionUiRect& r) { return ImVec2(r.x1, r.y1); }

// Moves ImGui's cursor to the rectangle and places a button there. Both sides are at least 1
// because ImGui asserts on an invisible button with a zero side.
bool InvisibleButtonOver(const char* id, const SessionUiRect& r) {
    ImGui::SetCursorScreenPos(Min(r));
    return ImGui::InvisibleButton(id, ImVec2(std::max(1.0f, r.x1 - r.x0), std::max(1.0f, r.y1 - r.y0)));
}

void DrawPill(const ViewerNoticesModel& model, const NoticeStackLayout& layout, bool unseen, ViewerNoticesOutput& out) {
    out.pill_clicked = DrawNoticePill("##ViewerNoticesPill", layout.pill_box, NoticeCountLabel(model.notices.size()),
                                      "Show the viewer's notices", unseen, model.scale);
}

}  // namespace

float NoticePillWidth(const std::string& label, float scale) {
    const float text = ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize() * 0.75f, FLT_MAX, 0.0f, label.c_str()).x;
    return std::round(Px(12, scale) + 2 * Px(10, scale) + text);
}

bool DrawNoticePill(const char* id, const SessionUiRect& box, const std::string& label, const char* tooltip,
                    bool unseen, float scale) {
    const float s = scale;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The button comes before the drawing, and the hover test directly after it, because
    // IsItemHovered asks about the last item submitted.
    const bool clicked = InvisibleButtonOver(id, box);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    const float radius = (box.y1 - box.y0) * 0.5f;
    DrawNoticeBackdrop(draw, box, radius, s);
    if (unseen) draw->AddRect(Min(box), Max(box), Packed(11), radius, 0, std::max(1.0f, Px(1, s)));
    const float font = ImGui::GetFontSize() * 0.75f;
    const float x = box.x0 + Px(10, s);
    draw->AddText(ImGui::GetFont(), font, ImVec2(x, (box.y0 + box.y1 - font) * 0.5f), Packed(unseen ? 7 : 9),
                  label.c_str());
    // The triangle has its right angle at the lower right and ends 10 from the pill's edge. At
    // scale 1 the label ends at 10 + text and the triangle starts at 16 + text, so the extra 12 in
    // the pill's width holds 6 of gap and 6 of triangle.
    const float tx = box.x1 - Px(10, s);
    const float ty = (box.y0 + box.y1) * 0.5f + Px(4, s);
    draw->AddTriangleFilled(ImVec2(tx, ty), ImVec2(tx - Px(6, s), ty), ImVec2(tx, ty - Px(6, s)),
                            Packed(unseen ? 11 : 9));
    return clicked;
}

// A raised hand: the palm and four fingers, with the thumb to the left.
void DrawNoticeHand(ImDrawList* draw, ImVec2 centre, float size, ImU32 colour) {
    // The shape is drawn on a grid of 12 units to the size: the longest finger reaches 6 units
    // above the centre and the palm 5.5 below it.
    const float u = size / 12.0f;
    draw->AddRectFilled(ImVec2(centre.x - 3.5f * u, centre.y - 1.0f * u),
                        ImVec2(centre.x + 4.0f * u, centre.y + 5.5f * u), colour, 2.5f * u);
    const float tops[4] = {-4.5f, -6.0f, -5.5f, -4.0f};
    // Fingers are 1.5 units wide at a pitch of 2, so the last ends at 4.0, level with the palm's
    // right side. They run 2 units into the palm, so the rounded ends leave no gap between finger
    // and palm.
    for (int i = 0; i < 4; ++i) {
        const float x = centre.x - 3.5f * u + static_cast<float>(i) * 2.0f * u;
        draw->AddRectFilled(ImVec2(x, centre.y + tops[i] * u), ImVec2(x + 1.5f * u, centre.y + 1.0f * u), colour,
                            0.75f * u);
    }
    draw->AddQuadFilled(
        ImVec2(centre.x - 3.5f * u, centre.y + 0.5f * u), ImVec2(centre.x - 6.0f * u, centre.y - 1.5f * u),
        ImVec2(centre.x - 5.0f * u, centre.y - 2.5f * u), ImVec2(centre.x - 3.5f * u, centre.y - 1.5f * u), colour);
}

namespace {

// The hand after the notice's text: after its one line when that fits,
// else at the end of the text's box.
void DrawHandAfterText(const std::string& text, const SessionUiRect& box) {
    const float size = ImGui::GetFontSize() * 0.8125f;
    const float width = box.x1 - box.x0;
    // Measured without wrapping, to tell whether text and hand share one line. At size 16 the hand
    // takes 19.2, so a text 200 wide in a box of 306 fits and the hand is centred 211.52 from the
    // left. Otherwise it goes to the box's lower right corner, where the spaces added to the text
    // during layout keep room.
    const float line = ImGui::GetFont()->CalcTextSizeA(size, 1.0e9f, 0.0f, text.c_str()).x;
    const float hand = size * 1.2f;
    const ImVec2 at = line + hand <= width ? ImVec2(box.x0 + line + hand * 0.6f, box.y0 + size * 0.5f)
                                           : ImVec2(box.x1 - hand * 0.5f, box.y1 - size * 0.5f);
    DrawNoticeHand(ImGui::GetWindowDrawList(), at, size, Packed(7));
}

NoticeCard CardOf(const ViewerNotice& notice) {
    NoticeCard card{notice.text, notice.warn, {}};
    for (const NoticeButton& b : notice.buttons) card.actions.push_back({b.id, b.label, b.action, b.primary});
    return card;
}

SessionUiRect UnionOf(const std::vector<NoticeCardLayout>& cards, bool precision) {
    SessionUiRect box;
    for (const NoticeCardLayout& card : cards) {
        if ((card.kind == kNoticePrecision) != precision) continue;
        // The first matching card seeds the union, so the default rectangle's coordinates do not
        // enter it. If no card matches, the result stays undrawn and DrawCards skips that window.
        if (!box.drawn) box = card.box;
        box = Rect(std::min(box.x0, card.box.x0), std::min(box.y0, card.box.y0), std::max(box.x1, card.box.x1),
                   std::max(box.y1, card.box.y1));
    }
    return box;
}

void DrawCards(const ViewerNoticesModel& model, const NoticeStackLayout& layout, ViewerNoticesOutput& out) {
    // Precision cards and the others go into two windows with separate names, each as large as the
    // union of its cards. A group without cards opens no window.
    for (bool precision : {true, false}) {
        const SessionUiRect box = UnionOf(layout.cards, precision);
        if (!box.drawn) continue;
        if (BeginOverlayWindow(precision ? "##ColorPrecisionWarning" : "##MemoryOptimizationWarning", box)) {
            for (std::size_t i = 0; i < model.notices.size() && i < layout.cards.size(); ++i)
                if ((model.notices[i].kind == kNoticePrecision) == precision) {
                    const NoticeCardLayout& card = layout.cards[i];
                    const int32_t clicked =
                        DrawNoticeCard(CardOf(model.notices[i]), {card.box, card.text_box, card.buttons}, model.scale);
                    if (model.notices[i].icon == 1) DrawHandAfterText(model.notices[i].text, card.text_box);
                    if (clicked != 0) {
                        // The action comes from the clicked button and card is the index into
                        // model.notices. A caller needs the index as well, because several posted
                        // notices share one action number.
                        out.action = clicked;
                        out.card = static_cast<int32_t>(i);
                    }
                }
        }
        // Called whatever BeginOverlayWindow returned: ImGui wants each begun window ended, even
        // one that reports nothing to draw.
        ImGui::End();
    }
}

void DrawTrackBEmptyCard(const TrackBEmptyCard& card, float scale) {
    if (!card.box.drawn) return;
    if (BeginOverlayWindow("##TrackBEmptyNotice", card.box)) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        DrawNoticeBackdrop(draw, card.box, Px(10, scale), scale);
        // The last argument is the wrap width. It must equal the text box's width, for which the
        // layout measured the height, or the lines would break differently from the card's size.
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize() * 0.8125f, Min(card.text_box), Packed(7), kTrackBEmptyText,
                      nullptr, card.text_box.x1 - card.text_box.x0);
    }
    ImGui::End();
}

nlohmann::json CornerRectJson(const SessionUiRect& r) {
    // Parts that were not laid out are reported as null, so a reader can tell them from a real
    // rectangle.
    if (Empty(r)) return nullptr;
    return nlohmann::json::array({r.x0, r.y0, r.x1, r.y1});
}

}  // namespace

std::string EightBitCacheNoticeText(bool strong) {
    return strong ? std::string("Warning: 8-bit Cache.") + " " + "For accurate color grading, switch to:"
                  : std::string("The cache is 8-bit: colors may band while you grade.") + " " + "Switch to:";
}

// What `text` means depends on the kind: the layers notice takes the layer's name from it, with an
// empty one read as Beauty, the default case shows it as it is, and the precision and alpha
// notices replace it. ImGui hides what follows ## in a label but counts it in the id, so the
// Dismiss ids of different kinds stay distinct.
ViewerNotice NewViewerNotice(int32_t kind, const std::string& text, bool essential) {
    ViewerNotice notice;
    notice.kind = kind;
    notice.text = text;
    switch (kind) {
        case kNoticePrecision:
            notice.warn = true;
            // The essential level gets the mild wording and other levels the strong one, hence the
            // negation.
            notice.text = EightBitCacheNoticeText(!essential);
            notice.buttons = {{"16-bit Half", "16-bit Half", 1, false}, {"32-bit Float", "32-bit Float", 2, true}};
            break;
        case kNoticeAlpha:
            notice.text = "Alpha detected (not loaded to save 25% RAM).";
            notice.buttons = {{"Dismiss##Alpha", "Dismiss", 4, false}, {"Enable Alpha", "Enable Alpha", 3, true}};
            break;
        case kNoticeLayers:
            notice.text = "Multi-layer detected. Active layer: '" + (text.empty() ? std::string("Beauty") : text) +
                          "' (memory optimized). Change via Timeline.";
            notice.buttons = {{"Dismiss##Layers", "Dismiss", 5, false}};
            break;
        default: notice.buttons = {{"Dismiss##Notice", "Dismiss", 6, false}}; break;
    }
    return notice;
}

std::vector<ViewerNotice> BuildViewerNotices(const ViewerNoticesInputs& in) {
    std::vector<ViewerNotice> notices;
    // Turning notifications off hides the posted notices too, not only the frame's own.
    if (!in.notifications_enabled) return notices;
    if (in.precision_due) notices.push_back(NewViewerNotice(kNoticePrecision, "", in.essential_level));
    // Either the current dismissal flag or the persistent bit is enough to hide it. The precision
    // notice has no such test and shows for as long as it is due.
    if (in.alpha_detected && !in.alpha_loaded && !in.alpha_dismissed &&
        !(in.persistent_dismissals & kAlphaDismissedBit))
        notices.push_back(NewViewerNotice(kNoticeAlpha, ""));
    if (in.layers_detected && !in.layers_dismissed && !(in.persistent_dismissals & kLayersDismissedBit))
        notices.push_back(NewViewerNotice(kNoticeLayers, in.layer_name));
    for (const PostedViewerNotice& posted : in.posted) {
        if (posted.text.empty() || posted.age >= kPostedNoticeSeconds) continue;
        // The marker is split off before the notice is built, so card text, notice key and report
        // carry the words alone while the icon travels separately.
        const NotificationText split = SplitToastMarker(posted.text);
        notices.push_back(NewViewerNotice(kNoticeMedia, split.text));
        notices.back().icon = split.icon;
        notices.back().posted_subject = posted.subject;
    }
    return notices;
}

std::string NoticeCountLabel(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " notice" : " notices");
}

// The key pairs kind with text, so a layers notice whose active layer changes gets a different key
// although its kind stays the same.
bool UpdateViewerNoticesState(ViewerNoticesState& state, const std::vector<ViewerNotice>& notices) {
    std::vector<PictureNotice> keyed;
    keyed.reserve(notices.size());
    for (const ViewerNotice& n : notices) keyed.push_back({n.kind, n.text});
    return UpdateViewerNoticeKeys(state, keyed);
}

NoticeStackLayout LayoutViewerNotices(const ViewerNoticesModel& model, const ViewerNoticesState& state,
                                      const ViewerNoticeMeasure& measure) {
    NoticeStackLayout layout;
    if (model.notices.empty()) return layout;
    layout.shown = true;
    const float s = model.scale;
    const float margin = Px(16, s), gap = Px(4, s);
    const float right = model.viewer.x1 - margin;
    const float top = model.viewer.y0 + margin;
    const float bottom_limit = model.viewer.y1 - margin;
    const float room = std::max(0.0f, right - (model.viewer.x0 + margin));
    // A collapse by the user comes before any question of room, so folded_for_room stays false
    // here.
    if (state.collapsed) {
        LayoutNoticesPill(layout, model, measure, right, top, bottom_limit, gap);
        return layout;
    }
    float widest = 0.0f;
    for (const ViewerNotice& n : model.notices)
        for (const NoticeButton& b : n.buttons) widest = std::max(widest, measure.button_width(b.label));
    // The narrowest usable stack holds the widest button between its insets and is at least 180 at
    // scale 1. In a viewer 200 wide the margins leave a room of 168, below that minimum, so the
    // notices fold; one 400 wide leaves 368 and the stack takes its full 330.
    const float least = std::max(2 * Px(12, s) + widest, Px(180, s));
    const float wanted = std::min(room, Px(330, s));
    if (least <= wanted) {
        LayoutNoticeCards(layout, model, measure, right, top, wanted);
        // The first pass above gave the height needed here. The stack moves below the obstacles
        // only if it then still ends above the lower margin.
        const float below = TopBelowObstacles(right - wanted, top, wanted, layout.height, model.obstacles, gap);
        if (below + layout.height <= bottom_limit) {
            LayoutNoticeCards(layout, model, measure, right, below, wanted);
            return layout;
        }
        LayoutNoticeCards(layout, model, measure, right, top, wanted);
        // Equal tops mean that no obstacle was in the way and the stack is merely taller than the
        // space, so it is not reported as covering one.
        layout.over_obstacles = below != top;
        return layout;
    }
    // Too narrow for cards: they fold into the pill unless the user opened it, and then they show
    // at their least width even if they run out of the viewer.
    if (!state.open) {
        layout.folded_for_room = true;
        LayoutNoticesPill(layout, model, measure, right, top, bottom_limit, gap);
        return layout;
    }
    LayoutNoticeCards(layout, model, measure, right, top, std::max(least, wanted));
    layout.over_obstacles = true;
    // At scale 1 in a viewer from 0 to 200, the right edge is 184: a stack 180 wide starts at 4
    // and fits, one 200 wide starts at -16 and is clipped.
    layout.clipped = layout.stack.y1 > model.viewer.y1 || layout.stack.x0 < model.viewer.x0;
    return layout;
}

TrackBEmptyCard LayoutTrackBEmptyCard(const SessionUiRect& side, float text_width, float scale,
                                      const ViewerNoticeMeasure& measure, const std::vector<SessionUiRect>& obstacles) {
    TrackBEmptyCard card;
    const float margin = Px(16, scale), inner = Px(12, scale), pad = Px(10, scale);
    const float room = side.x1 - side.x0 - 2 * margin;
    // No card at all when the side less its margins is narrower than four insets, which at scale 1
    // means a side under 80 wide.
    if (!side.drawn || Empty(side) || room < 4 * inner) return card;
    // Rounded up so that a fractional text width does not make the text wrap when there is room
    // for one line.
    const float width = std::min(std::ceil(text_width) + 2 * inner, room);
    const float text_height = measure.text_height(kTrackBEmptyText, width - 2 * inner);
    const float height = std::min(text_height + 2 * pad, side.y1 - side.y0);
    const float left = std::round((side.x0 + side.x1 - width) / 2);
    // A third of the free height goes above the card: in a side 600 high, a card of 40 starts 187
    // below the side's top.
    float top = std::round(side.y0 + (side.y1 - side.y0 - height) / 3);
    const float below = TopBelowObstacles(left, top, width, height, obstacles, Px(8, scale));
    // If the place below the obstacles would pass the lower margin, the card keeps its first place
    // and overlaps them.
    if (below + height <= side.y1 - margin) top = below;
    card.box = Rect(left, top, left + width, top + height);
    card.text_box = Rect(left + inner, top + pad, left + width - inner, top + pad + text_height);
    return card;
}

ViewerNoticesOutput DrawViewerNotices(const ViewerNoticesModel& model, ViewerNoticesState& state) {
    ViewerNoticesOutput out;
    // Must come before the layout, which reads the collapsed and open flags that a new notice may
    // change in this frame.
    out.unfolded_by_new = UpdateViewerNoticesState(state, model.notices);
    const float font = ImGui::GetFontSize();
    ViewerNoticeMeasure measure;
    // The factors here must match those used in drawing: 0.8125 for card and header words, 0.75
    // for labels. The wrap width is kept at 1 or more because ImGui takes 0 as no wrapping, which
    // would give a very narrow card the height of a single line.
    measure.text_height = [font](const std::string& text, float wrap) {
        return ImGui::GetFont()->CalcTextSizeA(font * 0.8125f, FLT_MAX, std::max(wrap, 1.0f), text.c_str()).y;
    };
    measure.label_width = [font](const std::string& text) {
        return ImGui::GetFont()->CalcTextSizeA(font * 0.75f, FLT_MAX, 0.0f, text.c_str()).x;
    };
    measure.words_width = [font](const std::string& text) {
        return ImGui::GetFont()->CalcTextSizeA(font * 0.8125f, FLT_MAX, 0.0f, text.c_str()).x;
    };
    const float scale = model.scale;
    measure.button_width = [font, scale](const std::string& label) {
        return std::round(2 * Px(10, scale) +
                          ImGui::GetFont()->CalcTextSizeA(font * 0.75f, FLT_MAX, 0.0f, label.c_str()).x);
    };
    const float b_text_width = ImGui::GetFont()->CalcTextSizeA(font * 0.8125f, FLT_MAX, 0.0f, kTrackBEmptyText).x;
    // The track-B card avoids both lists, while the notices avoid only model.obstacles. Since the
    // technical check's card keeps clear of the notices, having them avoid it too would make each
    // chase the other.
    std::vector<SessionUiRect> around_b = model.obstacles;
    around_b.insert(around_b.end(), model.track_b_obstacles.begin(), model.track_b_obstacles.end());
    out.track_b_card = LayoutTrackBEmptyCard(model.track_b_empty_side, b_text_width, scale, measure, around_b);
    DrawTrackBEmptyCard(out.track_b_card, scale);
    out.layout = LayoutViewerNotices(model, state, measure);
    // The track-B card is already drawn by now, so it shows even when there are no notices.
    if (!out.layout.shown) return out;
    // Read before the flag is cleared. Showing the cards counts as seeing them, while a pill
    // leaves the flag set, so its outline lasts over frames until it is opened or the notices
    // unfold.
    const bool unseen = state.attention;
    if (!out.layout.pill) state.attention = false;
    const NoticeStackLayout& layout = out.layout;
    if (BeginOverlayWindow("##ViewerNotices", layout.pill ? layout.pill_box : layout.header)) {
        // Intersected with the window's own clip, so a pill or header wider than the viewer is cut
        // at its edge.
        ImGui::PushClipRect(Min(model.viewer), Max(model.viewer), true);
        if (layout.pill) {
            DrawPill(model, layout, unseen, out);
        } else {
            ImDrawList* draw = ImGui::GetWindowDrawList();
            // The count and Collapse sit on a card of their own, readable on any picture.
            DrawNoticeBackdrop(draw, layout.header, Px(6, model.scale), model.scale);
            const ImU32 fill = NoticeBackdropFill();
            draw->AddText(ImGui::GetFont(), font * 0.8125f, Min(layout.count_text),
                          InkWithContrastOn(fill, Packed(9), kHeaderWordsContrast),
                          NoticeCountLabel(model.notices.size()).c_str());
            out.collapse_clicked = InvisibleButtonOver("Collapse", layout.collapse);
            draw->AddText(ImGui::GetFont(), font * 0.8125f, Min(layout.collapse),
                          InkWithContrastOn(fill, Packed(11), kHeaderWordsContrast), "Collapse");
        }
        ImGui::PopClipRect();
    }
    ImGui::End();
    if (!layout.pill) DrawCards(model, layout, out);
    // The fields are collapsed, open, attention and the keys. The keys must be carried over, or
    // the notices on show would count as new in the next frame and unfold the stack again. The
    // layout in the output still describes what was drawn, so a click shows one frame later.
    if (out.collapse_clicked) state = {true, false, false, state.keys_last_seen};
    if (out.pill_clicked) state = {false, true, false, state.keys_last_seen};
    return out;
}

// Expects the model that produced the output, because notices and cards are matched by index. If
// given the state as the draw left it, a click already shows in collapsed and opened while the
// rectangles are still those from before it.
std::string ViewerNoticesReportJson(const ViewerNoticesModel& model, const ViewerNoticesState& state,
                                    const ViewerNoticesOutput& output, uint64_t frame) {
    using nlohmann::json;
    const NoticeStackLayout& layout = output.layout;
    json report = {{"skinned", true},
                   {"frame", frame},
                   {"notices", json::array()},
                   {"count_text", NoticeCountLabel(model.notices.size())},
                   {"collapsed", state.collapsed},
                   {"opened", state.open},
                   {"unseen", state.attention},
                   {"shown", layout.shown},
                   {"pill", layout.pill},
                   {"folded_for_room", layout.folded_for_room},
                   {"over_obstacles", layout.over_obstacles},
                   {"clipped", layout.clipped},
                   {"unfolded_by_new", output.unfolded_by_new},
                   {"width", layout.width},
                   {"viewport", CornerRectJson(model.viewer)},
                   {"stack", CornerRectJson(layout.stack)},
                   {"header", CornerRectJson(layout.header)},
                   {"collapse", CornerRectJson(layout.collapse)},
                   {"pill_box", CornerRectJson(layout.pill_box)},
                   {"cards", json::array()},
                   {"track_b_empty", nullptr}};
    // Stays null unless the card was laid out, so its presence alone tells that the card was
    // shown.
    if (output.track_b_card.box.drawn)
        report["track_b_empty"] = {{"text", kTrackBEmptyText},
                                   {"side", CornerRectJson(model.track_b_empty_side)},
                                   {"box", CornerRectJson(output.track_b_card.box)}};
    for (const ViewerNotice& n : model.notices) report["notices"].push_back(std::string(PictureNoticeKindName(n.kind)));
    // While the pill shows, the layout has no cards, so this list is empty although the notices
    // list above names each one.
    for (std::size_t i = 0; i < layout.cards.size() && i < model.notices.size(); ++i) {
        const ViewerNotice& n = model.notices[i];
        const NoticeCardLayout& card = layout.cards[i];
        json buttons = json::array();
        for (std::size_t b = 0; b < n.buttons.size() && b < card.buttons.size(); ++b)
            buttons.push_back({{"id", n.buttons[b].id},
                               {"label", n.buttons[b].label},
                               {"primary", n.buttons[b].primary},
                               {"rect", CornerRectJson(card.buttons[b])}});
        report["cards"].push_back({{"kind", std::string(PictureNoticeKindName(n.kind))},
                                   {"box", CornerRectJson(card.box)},
                                   {"text_box", CornerRectJson(card.text_box)},
                                   {"text", n.text},
                                   {"icon", n.icon == 1 ? "hand" : "none"},
                                   {"warn", n.warn},
                                   {"buttons", buttons}});
    }
    return JsonText(report);
}
