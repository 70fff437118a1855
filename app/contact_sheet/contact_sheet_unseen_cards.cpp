#include "app/contact_sheet/contact_sheet_unseen_cards.h"

#include "app/thumbnails/shown_card_rows.h"

bool ContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, ImVec2 view_min, ImVec2 view_max) {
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
    list._Data = ImGui::GetDrawListSharedData();
    list._ResetForNewFrame();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(view.GetClipRectMin(), view.GetClipRectMax());
    return &list;
}

bool KeptUnseenCardStands(const KeptUnseenCard& kept, const UnseenCardAsk& ask, uint64_t cell_changes, double now) {
    return kept.kept && kept.cell_changes == cell_changes && now - kept.asked_at < kUnseenCardRefresh &&
           kept.ask == ask;
}
