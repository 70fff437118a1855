// A reviewer clicks into a note's field and types at once, as a hand does
// without waiting for the field to show its caret: every letter lands in the
// note, the first ones too.
#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class TypingAfterClickEndToEnd : public ReviewNotesEndToEnd {};

}  // namespace

TEST_F(TypingAfterClickEndToEnd, LettersTypedRightAfterTheClickIntoAFieldAreAllKept) {
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    OpenTab(*player, 1);
    const json shown = ScrolledTo(*player, [](const json& report) { return report["cards"][0]["editor"]; });
    const json rect = shown["cards"][0]["editor"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value() && rect.is_array() && rect.size() == 4) << shown.dump();
    const int x = window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1",
                                       "type", "--delay", "1", "/shots/review/out"}),
              0);
    json report;
    EXPECT_TRUE(
        WaitFor([&] { return (report = Report(*player))["cards"][0].value("note", "") == "/shots/review/out"; }, 30s))
        << report["cards"][0].value("note", "");
    Quit(*player);
}
