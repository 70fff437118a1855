/*
 * Brings the kept row table up to date from the lent rows, then takes the timeline from the layout
 * cache keyed by the table's revision. Both steps run inside the visit, while the rows may be
 * read; the result lives in static state and so outlasts the loan.
 */
#include "playback/edit/current_edit_model.h"

#include <utility>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"

namespace {

struct EditFilmState {
    EditFilmRowLender lender;
    EditFilmRowTable table;
    EditFilmLayoutCache layouts;
};

EditFilmState& State() {
    static EditFilmState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

}  // namespace

void SetEditFilmRowLender(EditFilmRowLender lender) { State().lender = std::move(lender); }

const EditTimeline& CurrentEditTimeline() {
    EditFilmState& state = State();
    const EditTimeline* model = nullptr;
    const auto visit = [&state, &model](const EditFilmRowsView& rows) {
        const EditFilmRowReader& read = rows.read_row;
        const EditFilmRowReader none = [](int32_t) { return EditFilmRow{}; };
        state.table.Refresh(rows.storage, read ? rows.row_count : 0, CurrentRowIndex(), read ? read : none);
        model = &state.layouts.Get({rows.storage, state.table.Revision(), kEditFilmUseInOut}, state.table);
    };
    if (state.lender) {
        state.lender(visit);
    }
    // Without a lender, or if it never called the visit, an empty view is laid out so that the
    // pointer is set before it is dereferenced.
    if (model == nullptr) visit(EditFilmRowsView{});
    return *model;
}
