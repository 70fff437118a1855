// A long note reads as a paragraph in its Review Notes card: the field shows
// it wrapped at its width, as tall as its lines, while the note itself keeps
// only the line breaks that were typed.
#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class NotesFieldWrapEndToEnd : public ReviewNotesEndToEnd {};

double HeightOf(const json& rect) { return rect.is_array() ? rect[3].get<double>() - rect[1].get<double>() : 0.0; }

}  // namespace

TEST_F(NotesFieldWrapEndToEnd, ALongNoteIsShownWrappedAndKeepsItsText) {
    const std::string sentence = "The grain on the left plate is stronger than on the right one near the window. ";
    const std::string long_note = sentence + sentence + sentence + "Match them.";
    auto player = StartWithNotes(long_note, "Softer grain");
    const json report = ScrolledTo(*player, [](const json& now) { return now["cards"][0]["editor"]; });
    const json& cards = report["cards"];
    ASSERT_EQ(cards.size(), 2u) << report.dump();
    // The short note fills the field's least height; the long one's lines make it taller.
    EXPECT_GT(HeightOf(cards[0]["editor"]), 1.5 * HeightOf(cards[1]["editor"])) << report.dump();
    EXPECT_EQ(cards[0].value("note", ""), long_note);
    Quit(*player);
}
