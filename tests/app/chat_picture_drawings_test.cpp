/*
 * Exercises the drawing helpers behind chat pictures: an undo and redo history of stroke lists, a
 * pacer that decides when a changed drawing is due to be sent, a bounded text copy, and the JSON
 * message that carries a drawing. The size of a stroke list marks which step it is, so the history
 * checks compare sizes alone. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/chat_picture_drawings.h"
#include "model/stroke_json.h"
#include "session/session_message_writers.h"

namespace {

// Stroke i holds one point with x = 0.1 * i, so an element's place in the list can be read back
// from it.
std::vector<Stroke> Strokes(std::size_t count) {
    std::vector<Stroke> strokes(count);
    for (std::size_t i = 0; i < count; ++i) strokes[i].points = {{0.1f * static_cast<float>(i), 0.5f, 1.0f}};
    return strokes;
}

TEST(ChatPictureHistory, UndoAndRedoWalkTheStepsAndKeepAHundred) {
    ChatPictureHistory history;
    std::vector<Stroke> strokes;
    EXPECT_FALSE(UndoChatPicture(history, strokes)) << "no step: nothing happens";
    // Each pass saves the list before replacing it: the saved sizes run from 0 to the limit + 19,
    // while the current list ends at the limit + 20. The 20 extra passes force the oldest steps
    // out.
    for (std::size_t n = 1; n <= kChatPictureUndoSteps + 20; ++n) {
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
    // Leaves redo steps waiting; without them the check for an empty redo list would prove
    // nothing.
    UndoChatPicture(history, strokes);
    SaveUndoStep(history, strokes);
    EXPECT_TRUE(history.redo.empty()) << "a new change ends the redo steps";
}

TEST(ChatPictureSendPacer, MovesGoOutEvery50MsAndTheReleaseAtOnce) {
    ChatPictureSendPacer pacer;
    EXPECT_FALSE(pacer.Due(1.0, true)) << "nothing changed";
    pacer.Changed();
    // A true answer uses up the change and starts the interval: sent at 1.0, the next move is due
    // at 1.05.
    EXPECT_TRUE(pacer.Due(1.0, false));
    pacer.Changed();
    EXPECT_FALSE(pacer.Due(1.02, false));
    EXPECT_FALSE(pacer.Due(1.049, false));
    EXPECT_TRUE(pacer.Due(1.05, false));
    pacer.Changed();
    EXPECT_TRUE(pacer.Due(1.06, true)) << "the release sends what waits";
    EXPECT_FALSE(pacer.Due(2.0, true));
}

TEST(CopyToTextBuffer, CutsBeforeACharacterItWouldSplit) {
    char buffer[kChatPictureTextBytes];
    // With no zero byte left in the buffer, the strings read below end correctly only if the copy
    // writes its own terminator.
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

}  // namespace
