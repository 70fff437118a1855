// The publish marks the notes report gives each playlist row: a row with
// nothing to publish, or a playlist with no site connected, has none; the
// others say whether the tracker has their notes, taken from the state of the
// row with their number.
#include "app/notes/review_notes_parts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/playlist_item.h"
#include "tracker/ui/publish_summary.h"

namespace notes_publish_marks_test {

enum class Holds { Nothing, Note, Picture, Strokes, EmptyFrame, SpacesOnly };

PlaylistItem RowHolding(Holds holds) {
    PlaylistItem row;
    if (holds == Holds::Note) row.notes = "Warmer key light";
    if (holds == Holds::SpacesOnly) row.notes = "  \n ";
    if (holds == Holds::Picture) row.attachments.push_back(NoteAttachment{});
    if (holds == Holds::Strokes) row.annotations[12].strokes.push_back(Stroke{});
    if (holds == Holds::EmptyFrame) row.annotations[12];  // a frame whose drawings were all cleared
    return row;
}

TrackerRowPublishState StateOfRow(int32_t row, bool linked, bool published, bool status_to_send) {
    TrackerRowPublishState state;
    state.row = row;
    state.linked = linked;
    state.note_published = published;
    state.status_to_send = status_to_send;
    return state;
}

struct PublishMarkCase {
    const char* what;
    Holds holds;
    bool connected;
    bool has_state;
    bool linked, published, status_to_send;
    std::string mark;
};

TEST(NotesPublishMarksTest, EachRowIsMarkedByWhatItHoldsAndWhatTheTrackerHas) {
    const PublishMarkCase cases[] = {
        {"a note not yet sent", Holds::Note, true, true, true, false, false, "to publish"},
        {"a picture alone is something to publish", Holds::Picture, true, true, true, false, false, "to publish"},
        {"strokes alone are something to publish", Holds::Strokes, true, true, true, false, false, "to publish"},
        {"sent and unchanged", Holds::Note, true, true, true, true, false, "published"},
        {"sent, but the decision changed since", Holds::Note, true, true, true, true, true, "to publish"},
        {"no tracker shot to publish to", Holds::Note, true, true, false, true, false, "not linked to a tracker shot"},
        {"no site connected", Holds::Note, false, true, true, false, false, ""},
        {"the summary has no state for the row", Holds::Note, true, false, true, false, false, ""},
        {"nothing on the row", Holds::Nothing, true, true, true, false, false, ""},
        {"a note of spaces only", Holds::SpacesOnly, true, true, true, false, false, ""},
        {"a frame whose drawings were cleared", Holds::EmptyFrame, true, true, true, false, false, ""},
    };
    for (const PublishMarkCase& c : cases) {
        TrackerPublishSummary summary;
        summary.connected = c.connected;
        if (c.has_state) summary.rows.push_back(StateOfRow(0, c.linked, c.published, c.status_to_send));
        const nlohmann::json marks = review_notes::PublishMarks(summary, {RowHolding(c.holds)});
        ASSERT_EQ(marks.size(), 1u) << c.what;
        EXPECT_EQ(marks[0], c.mark) << c.what;
    }
}

TEST(NotesPublishMarksTest, ARowTakesTheStateOfItsOwnNumberWhereverItStandsInTheSummary) {
    TrackerPublishSummary summary;
    summary.connected = true;
    // The summary lists rows 2 and 0 only, in that order; row 1 has no state.
    summary.rows = {StateOfRow(2, false, false, false), StateOfRow(0, true, true, false)};
    const std::vector<PlaylistItem> rows(3, RowHolding(Holds::Note));
    EXPECT_EQ(review_notes::PublishMarks(summary, rows),
              nlohmann::json({"published", "", "not linked to a tracker shot"}));
}

}  // namespace notes_publish_marks_test
