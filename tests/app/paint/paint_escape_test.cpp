#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/paint/paint_escape.h"

namespace {

// One Escape goes to the first painting feature that wants it, in this order:
// the pen's quick menu, a typed value (also in the frame after it ended, so
// the Escape that ended it puts down nothing else), an open list of the paint
// bar (over a select drag: the list is what the user looks at), a select
// drag, the selection, the select bar.
TEST(PaintEscape, TheFirstFeatureThatWantsItTakesIt) {
    struct Case {
        const char* what;
        PaintEscapeFacts facts;
        const char* taker;
    };
    PaintEscapeFacts all;
    all.now = 100;
    all.pen_menu_frame = 99;
    all.typing = true;
    all.gesture = all.selected = all.select_bar = true;
    auto with = [&](auto change) {
        PaintEscapeFacts facts = all;
        change(facts);
        return facts;
    };
    const std::vector<Case> cases = {
        {"every feature", all, "pen_menu"},
        {"a menu drawn two frames ago", with([](PaintEscapeFacts& f) { f.pen_menu_frame = 98; }), "field"},
        {"typing ended in the last frame",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.typed_closed_frame = 99; }),
         "field"},
        {"Escape ended typing in the last frame",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.escape_frame = 99; }), "field"},
        {"typing ended two frames ago",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.typed_closed_frame = 98; }),
         "gesture"},
        {"a bar list drawn in the last frame",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.bar_list_frame = 99; }),
         "bar_list"},
        {"a bar list drawn two frames ago",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.bar_list_frame = 98; }),
         "gesture"},
        {"a selection at rest",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.gesture = false; }), "selection"},
        {"the select bar alone",
         with([](PaintEscapeFacts& f) { f.pen_menu_frame = -100, f.typing = false, f.gesture = f.selected = false; }),
         "select_bar"},
        {"nothing of the paint", PaintEscapeFacts{100}, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(PaintEscapeTaker(c.facts), c.taker) << c.what;
}

}  // namespace
