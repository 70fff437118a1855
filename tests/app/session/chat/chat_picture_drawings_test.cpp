/*
 * Checks the logic behind drawing on chat pictures without a window or a network: undo and redo,
 * the pace of sending, the text buffer, the message that carries the drawings, and the boxes that
 * pick texts. Time and text measuring are handed in as plain values and a function, so each result
 * can be worked out by hand. The tests share only small builders of strokes and keep no state
 * between them. Positions are fractions of the picture, while text is measured in pixels and
 * divided by the picture's size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/chat/chat_picture_drawings.h"
#include "model/stroke_json.h"
#include "session/session_message_writers.h"

namespace {

// The length of the list tells the undo test which state it has back, and the rising x (0, 0.1,
// 0.2) tells the message test that the order was kept.
std::vector<Stroke> Strokes(std::size_t count) {
    std::vector<Stroke> strokes(count);
    for (std::size_t i = 0; i < count; ++i) strokes[i].points = {{0.1f * static_cast<float>(i), 0.5f, 1.0f}};
    return strokes;
}

TEST(ChatPictureHistory, UndoAndRedoWalkTheStepsAndKeepAHundred) {
    ChatPictureHistory history;
    std::vector<Stroke> strokes;
    EXPECT_FALSE(UndoChatPicture(history, strokes)) << "no step: nothing happens";
    for (std::size_t n = 1; n <= kChatPictureUndoSteps + 20; ++n) {
        // The step is saved before the change, so round n stores the list of n - 1 strokes. With a
        // limit of 100 there are 120 rounds: the lists of 20 to 119 strokes remain, and the first
        // undo brings back 119.
        SaveUndoStep(history, strokes);
        strokes = Strokes(n);
    }
    EXPECT_EQ(history.undo.size(), kChatPictureUndoSteps);
    ASSERT_TRUE(UndoChatPicture(history, strokes));
    EXPECT_EQ(strokes.size(), kChatPictureUndoSteps + 19);
    ASSERT_TRUE(RedoChatPicture(history, strokes));
    EXPECT_EQ(strokes.size(), kChatPictureUndoSteps + 20);
    EXPECT_FALSE(RedoChatPicture(history, strokes));
    // An erase that removed nothing still restores the same list.
    SaveUndoStep(history, strokes);
    ASSERT_TRUE(UndoChatPicture(history, strokes));
    EXPECT_EQ(strokes.size(), kChatPictureUndoSteps + 20);
    // This undo makes sure a redo step exists, so the empty list checked below is the work of
    // SaveUndoStep.
    UndoChatPicture(history, strokes);
    SaveUndoStep(history, strokes);
    EXPECT_TRUE(history.redo.empty()) << "a new change ends the redo steps";
}

TEST(ChatPictureSendPacer, MovesGoOutEvery50MsAndTheReleaseAtOnce) {
    ChatPictureSendPacer pacer;
    EXPECT_FALSE(pacer.Due(1.0, true)) << "nothing changed";
    pacer.Changed();
    // Due both answers and uses up the change: after a true, nothing waits until Changed is called
    // again. The first change goes at once, and the 50 ms then run from 1.0, so 1.049 is too early
    // and 1.05 is not.
    EXPECT_TRUE(pacer.Due(1.0, false));
    pacer.Changed();
    EXPECT_FALSE(pacer.Due(1.02, false));
    EXPECT_FALSE(pacer.Due(1.049, false));
    EXPECT_TRUE(pacer.Due(1.05, false));
    pacer.Changed();
    EXPECT_TRUE(pacer.Due(1.06, true)) << "the release sends what waits";
    // Even a release sends nothing when no change waits.
    EXPECT_FALSE(pacer.Due(2.0, true));
}

TEST(CopyToTextBuffer, CutsBeforeACharacterItWouldSplit) {
    char buffer[kChatPictureTextBytes];
    // Filling the buffer first makes a missing terminator show, as the string would then run on
    // into the old bytes. Of 1024 bytes one is the terminator's, so after 1022 letters only half
    // of the two-byte character would fit, and the copy stops before it.
    std::memset(buffer, 'x', sizeof buffer);
    const std::string text = std::string(1022, 'a') + "\xc3\xa9" + "b";  // é would end at byte 1024
    CopyToTextBuffer(buffer, text.c_str());
    EXPECT_EQ(std::string(buffer), std::string(1022, 'a'));
    CopyToTextBuffer(buffer, "short");
    EXPECT_EQ(std::string(buffer), "short");
    CopyToTextBuffer(buffer, nullptr);
    EXPECT_EQ(std::string(buffer), "short") << "no text: the buffer stays";
}

TEST(ChatImageDrawMessage, CarriesTheNameAndTheWholeListBack) {
    const nlohmann::json message = WriteChatImageDrawMessage({"s1", "me", 2.5}, "board.png", Strokes(3));
    EXPECT_EQ(message["type"], "chat_image_draw");
    EXPECT_EQ(message["image_name"], "board.png");
    std::vector<Stroke> read;
    ReadFrameStrokes(message, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_FLOAT_EQ(read[2].points[0].x, 0.2f);
}

// Every character measures 10 by 20 pixels at any font size.
std::pair<float, float> TenByTwenty(const Stroke&, std::string_view line, float) {
    // The stroke and the font size are ignored on purpose, so "abcd" is 40 by 20 pixels in every
    // test below.
    return {10.0f * static_cast<float>(line.size()), 20.0f};
}

Stroke TextAt(float x, float y, const std::string& text, int32_t alignment) {
    Stroke stroke;
    stroke.type = kStrokeText;
    stroke.points = {{x, y, 1.0f}};
    stroke.text = text;
    stroke.alignment = alignment;
    return stroke;
}

TEST(ChatTextBox, StandsAboutTheAnchorByItsAlignment) {
    // A 200 by 100 picture; "abcd" is 40 pixels wide: 0.2 of the width.
    struct Case {
        int32_t alignment;
        float x0;
    } cases[] = {{0, 0.5f}, {1, 0.4f}, {2, 0.3f}, {3, 0.4f}};  // justified stands centred, as in the viewer
    for (const Case& c : cases) {
        // The anchor is the left edge, the middle or the right edge of the text: with a width of
        // 0.2 the box starts at 0.5, at 0.5 - 0.1 or at 0.5 - 0.2. Vertically it is the top in
        // each case, and 20 of 100 pixels reach down to 0.45.
        const PictureBox box = ChatTextBox(TextAt(0.5f, 0.25f, "abcd", c.alignment), 200.0f, 100.0f, TenByTwenty);
        EXPECT_FLOAT_EQ(box.x0, c.x0) << "alignment " << c.alignment;
        EXPECT_FLOAT_EQ(box.x1 - box.x0, 0.2f);
        EXPECT_FLOAT_EQ(box.y0, 0.25f);
        EXPECT_FLOAT_EQ(box.y1, 0.45f);
    }
    const PictureBox empty = ChatTextBox(TextAt(0.5f, 0.5f, "", 0), 200.0f, 100.0f, TenByTwenty);
    EXPECT_GT(empty.x1, empty.x0) << "a new, empty box can still be clicked";
}

// A text longer than the picture is wide wraps at its words within the
// picture, as the same drawing does in the viewer and the exports, and the box
// that picks it holds every line.
TEST(ChatTextBox, ALongTextWrapsWithinThePicture) {
    // 200 wide: "alpha beta gamma" is 160 pixels, from a quarter of the width in.
    const PictureBox box = ChatTextBox(TextAt(0.25f, 0.25f, "alpha beta gamma", 0), 200.0f, 100.0f, TenByTwenty);
    EXPECT_LE(box.x1, 1.0f) << "the text stays on the picture";
    // Starting at pixel 50 leaves 150, too few for the 160 of the whole text. "alpha beta" takes
    // 100 and "gamma" goes to the second line, which gives 40 of 100 pixels in height.
    EXPECT_FLOAT_EQ(box.y1 - box.y0, 0.4f) << "two lines of 20 pixels";
    const PictureBox two = ChatTextBox(TextAt(0.1f, 0.25f, "one\ntwo", 1), 200.0f, 100.0f, TenByTwenty);
    EXPECT_FLOAT_EQ(two.y1 - two.y0, 0.4f) << "a line feed starts a line";
}

TEST(ChatTextBox, TheTopTextDrawingUnderThePointIsPicked) {
    Stroke line;
    line.points = {{0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    const std::vector<Stroke> strokes{TextAt(0.1f, 0.1f, "under", 0), TextAt(0.1f, 0.1f, "top", 0), line};
    // Later strokes lie on top, and the result is an index into the list. "under" spans 0.1 to
    // 0.35 and "top" 0.1 to 0.25, so 0.12 hits both and the later one wins, while 0.3 hits only
    // the first.
    EXPECT_EQ(TopTextDrawingAt(strokes, 0.12f, 0.15f, 200.0f, 100.0f, TenByTwenty), 1);
    EXPECT_EQ(TopTextDrawingAt(strokes, 0.3f, 0.15f, 200.0f, 100.0f, TenByTwenty), 0) << "past the top one's end";
    EXPECT_EQ(TopTextDrawingAt(strokes, 0.9f, 0.9f, 200.0f, 100.0f, TenByTwenty), -1) << "lines are not texts";
    // The last argument widens the box on its sides: 0.099 lies just left of the edge at 0.1 and
    // counts with a margin of 0.01.
    EXPECT_TRUE(ChatTextBox(strokes[1], 200.0f, 100.0f, TenByTwenty).Contains(0.099f, 0.1f, 0.01f)) << "grown";
}

}  // namespace
