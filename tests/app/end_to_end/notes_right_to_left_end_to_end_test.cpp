// A Hebrew note reads as it was written in its Review Notes card: its words
// are drawn right to left and its lines end at the field's right edge, as a
// reader of Hebrew reads them.
#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class NotesRightToLeftEndToEnd : public ReviewNotesEndToEnd {};

}  // namespace

TEST_F(NotesRightToLeftEndToEnd, AHebrewNoteIsReadBackAsItWasWritten) {
    if (testsupport::RunProgram({"sh", "-c", "tesseract --list-langs 2>/dev/null | grep -qx heb"}) != 0)
        SKIP_MISSING() << "needs tesseract with its Hebrew model";
    const std::string note = "שלום עולם, זה טוב מאוד";
    auto player = StartWithNotes(note, "Softer grain");
    const json report = ScrolledTo(*player, [](const json& now) { return now["cards"][0]["editor"]; });
    const json editor = report["cards"][0]["editor"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window && editor.is_array()) << report.dump();
    // The pointer off the card, so the field is shown, not hovered or edited.
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + window->w - 20),
                             std::to_string(window->y + window->h / 2)});
    const testsupport::Box field{window->x + editor[0].get<int>(), window->y + editor[1].get<int>(),
                                 editor[2].get<int>() - editor[0].get<int>(),
                                 editor[3].get<int>() - editor[1].get<int>()};
    std::vector<testsupport::ScreenWord> words;
    std::string read;
    EXPECT_TRUE(WaitFor(
        [&] {
            words = testsupport::ReadScreenWords(dir_.Path(), field, "heb");
            read.clear();
            for (const testsupport::ScreenWord& word : words) read += (read.empty() ? "" : " ") + word.text;
            return read.find("שלום עולם") != std::string::npos;
        },
        20s))
        << "read: " << read;
    // Tesseract gives the words in reading order: the first one read lies
    // right of the last, and the line ends near the field's right edge.
    ASSERT_GE(words.size(), 2u) << read;
    EXPECT_GT(words.front().x, words.back().x) << read;
    EXPECT_GT(words.front().x, field.x + field.w / 2) << read;
    Quit(*player);
}
