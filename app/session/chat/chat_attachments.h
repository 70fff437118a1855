#pragma once
// The chat's files as the interface handles them: attaching through the open
// dialog or a drop (the copy into the chat media folder runs on a thread of
// its own, so a large file or a pipe never stops the window), the textures
// of chat pictures, and the export of the history through the save dialog.
// Main thread unless noted.
#include <cstdint>
#include <string>
#include <vector>

#include "app/session/chat/chat_media.h"
#include "ui/toolkit/texture_info.h"

struct SessionState;

namespace session_ui {

// The picture's texture, loaded at its first request from the first
// candidate found; a name that failed stays missing for the process.
TextureInfo ChatImageTexture(const std::string& name, bool allow_name);

// Starts copying each file into the chat media folder; the copies are taken
// with TakeFinishedChatCopies when done.
void AttachFilesToChat(const std::vector<std::string>& paths);
// Copies started and not yet taken.
int ChatCopiesRunning();
// The copies that ended since the last call, in the order they ended.
std::vector<ChatMediaCopy> TakeFinishedChatCopies();

// The open dialog "Select file to cite"; its file is attached.
void AttachFileToChatDialog();
// The save dialog "Export Chat History"; the session's history is written to
// the chosen file and the outcome told in a notice.
void ExportChatHistoryDialog(const SessionState& session);

// The outcome of the last export, for the snapshot: its path and notice.
struct ChatExportRecord {
    std::string path, notice;
    bool ok = false;
    int count = 0;
};
ChatExportRecord LastChatExport();

}  // namespace session_ui
