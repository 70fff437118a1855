#pragma once
// A picture of the session chat shown in its own window, "Image Viewer",
// where the user draws on it with the brush, arrow and shape, erases, undoes
// and redoes; the picture's whole drawing list goes to the session as it
// changes (at most every 50 ms while drawing, and at the release). The chat
// opens it with the picture's name and texture. Main thread, once per frame
// after the viewer.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct SessionState;

// Opens the window on a picture (its name keys its drawings); the texture
// stays the caller's.
void OpenChatPicture(const std::string& name, uint32_t texture, int32_t width, int32_t height);

void DrawChatPictureViewer(SessionState& session, MainLoopState& state);

// The paint tools' colour picker, run on the picture each frame with the tool
// in hand and whether the pointer is over the picture. The paint tools sit
// above the session and hand it in at start-up; until then no colour is picked.
using ChatColourPicker = void (*)(int32_t& tool, bool hovered);
void SetChatColourPicker(ChatColourPicker picker);

// Sends the picture's whole drawing list as "chat_image_draw"; nothing while
// no session is connected, or when the list passes what a seat accepts.
void SendChatImageDrawing(SessionState& session, const std::string& name);

// {"open", "name", "width", "height", "tool", "strokes", "undo", "redo",
//  "sent", "picture": [x0, y0, x1, y1] or null, "toolbar": [...] or null,
//  "received": {name: strokes}} for "session_ui".
nlohmann::json ChatPictureViewerJson(const SessionState& session);
