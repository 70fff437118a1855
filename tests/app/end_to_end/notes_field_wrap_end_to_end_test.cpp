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
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"notes", long_note}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"notes", "Softer grain"}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    OpenTab(*player, 2);
    const json report = ScrolledTo(*player, [](const json& now) { return now["cards"][0]["editor"]; });
    const json& cards = report["cards"];
    ASSERT_EQ(cards.size(), 2u) << report.dump();
    // The short note fills the field's least height; the long one's lines make it taller.
    EXPECT_GT(HeightOf(cards[0]["editor"]), 1.5 * HeightOf(cards[1]["editor"])) << report.dump();
    EXPECT_EQ(cards[0].value("note", ""), long_note);
    Quit(*player);
}
