/*
 * Keeps undo and redo as whole copies of a picture's strokes, paces the sending of its changes and
 * copies text into a fixed buffer. A step must be saved before the strokes change: undo moves the
 * current strokes to the redo stack and puts the last saved copy in their place, and redo does the
 * reverse.
 */
#include "app/session/chat_picture_drawings.h"

#include <cstring>
#include <utility>

namespace {

bool ContinuesACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void SaveUndoStep(ChatPictureHistory& history, const std::vector<Stroke>& strokes) {
    history.undo.push_back(strokes);
    if (history.undo.size() > kChatPictureUndoSteps) history.undo.erase(history.undo.begin());
    history.redo.clear();
}

bool UndoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes) {
    if (history.undo.empty()) return false;
    history.redo.push_back(std::move(strokes));
    strokes = std::move(history.undo.back());
    history.undo.pop_back();
    return true;
}

bool RedoChatPicture(ChatPictureHistory& history, std::vector<Stroke>& strokes) {
    if (history.redo.empty()) return false;
    history.undo.push_back(std::move(strokes));
    strokes = std::move(history.redo.back());
    history.redo.pop_back();
    return true;
}

// A release skips the wait between sends, but with nothing waiting it sends nothing.
bool ChatPictureSendPacer::Due(double now, bool released) {
    if (!waiting) return false;
    if (!released && now - last_sent < kChatPictureSendSeconds) return false;
    waiting = false;
    last_sent = now;
    return true;
}

void CopyToTextBuffer(char* buffer, const char* text) {
    if (buffer == nullptr || text == nullptr) return;
    std::size_t length = std::strlen(text);
    if (length >= kChatPictureTextBytes) {
        // Steps back while the first byte cut off continues a UTF-8 character, so a character that
        // does not fit whole is dropped whole.
        length = kChatPictureTextBytes - 1;
        while (length > 0 && ContinuesACharacter(text[length])) --length;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
