/*
 * Keeps cards outside the view cheap while their pictures are still asked for. A padded rectangle
 * test settles whether a card may show; for one that may not, AskUnseenCardPicture answers from a
 * store held by card index, and draws into the context's list only when the kept answer no longer
 * stands. That answer is tied to the card's inputs, its whole-pixel picture size, its cell's
 * change count and its age.
 */
#include "app/contact_sheet/contact_sheet_unseen_cards.h"

#include <vector>

#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "app/contact_sheet/contact_sheet_card_picture.h"
#include "app/thumbnails/shown_card_rows.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"

bool ContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, ImVec2 view_min, ImVec2 view_max) {
    // The margin grows with the zoom: 16 pixels at zoom 1, 10 at zoom 0.5. At zoom 1 a ground that
    // ends 15 pixels left of the view still counts as showing, one that ends 16 pixels left does
    // not.
    const float m = 12.0f * zoom + 4.0f;
    const ContactSheetRect& r = rects.ground;
    return r.x1 + m > view_min.x && r.x0 - m < view_max.x && r.y1 + m > view_min.y && r.y0 - m < view_max.y;
}

bool NoteContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, const ImDrawList& view, int32_t row) {
    const bool may_show = ContactSheetCardMayShow(rects, zoom, view.GetClipRectMin(), view.GetClipRectMax());
    if (may_show) NoteCardRowShown(row);
    return may_show;
}

ImDrawList* UnseenContactSheetCardsList(const ImDrawList& view) {
    static ImDrawList list{nullptr};
    DOVRANE_MAIN_THREAD_STATIC(list);
    list._Data = ImGui::GetDrawListSharedData();
    // The reset empties the texture and clip stacks too, so both pushes must come after it; they
    // need no pop, as the next call resets again. Each call drops whatever was drawn into the list
    // before.
    list._ResetForNewFrame();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(view.GetClipRectMin(), view.GetClipRectMax());
    return &list;
}

bool KeptUnseenCardStands(const KeptUnseenCard& kept, const UnseenCardAsk& ask, uint64_t cell_changes, double now) {
    return kept.kept && kept.cell_changes == cell_changes && now - kept.asked_at < kUnseenCardRefresh &&
           kept.ask == ask;
}

namespace {

UnseenCardAsk UnseenCardAskOf(const CardPictureContext& c) {
    UnseenCardAsk ask;
    static_cast<CardAnswerInputs&>(ask) = c;
    // Cut to whole pixels, so that a width going from 120.2 to 120.9 stays 120 and asks for
    // nothing new.
    ask.picture_w = static_cast<int32_t>(c.rects.picture.x1 - c.rects.picture.x0);
    ask.picture_h = static_cast<int32_t>(c.rects.picture.y1 - c.rects.picture.y0);
    return ask;
}

// The unseen cards' kept answers by card index; the first ones' ages are
// staggered so that their later asks spread over several frames.
KeptUnseenCard& KeptUnseenCardAt(int32_t index, double now) {
    static std::vector<KeptUnseenCard> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const auto at = static_cast<size_t>(index);
    // Growing may move the entries, so a returned reference holds only until a call with a higher
    // index.
    if (kept.size() <= at) kept.resize(at + 1);
    if (!kept[at].kept) kept[at].asked_at = now - kUnseenCardRefresh * static_cast<double>(index % 8) / 8.0;
    return kept[at];
}

}  // namespace

const KeptUnseenCard& AskUnseenCardPicture(const CardPictureContext& context) {
    const double now = SecondsSinceStart();
    KeptUnseenCard& kept = KeptUnseenCardAt(context.index, now);
    UnseenCardAsk ask = UnseenCardAskOf(context);
    if (KeptUnseenCardStands(kept, ask, ContactSheetCellChangesAt(context.index), now)) return kept;
    // The cell's change count is read again after this draw, so that changes the ask itself makes
    // do not void the answer it just gave.
    const CardPictureShown shown = DrawContactSheetCardPicture(context);
    // A first answer keeps its staggered time: card 4 starts 0.05 s old and is due again after
    // another 0.05 s. Later answers count from now.
    const double asked_at = kept.kept ? now : kept.asked_at;
    // A cell not made yet is asked again next frame; meanwhile the card
    // reports what a new cell shows.
    kept = {!shown.cell_waits, std::move(ask), ContactSheetCellChangesAt(context.index), asked_at, shown.frame,
            shown.scrubbing,   shown.mark};
    return kept;
}
