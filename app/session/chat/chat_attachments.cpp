/*
 * Moves files into the chat media folder on worker threads, keeps chat picture textures by name,
 * and exports the history through a save dialog. AttachFilesToChat starts one thread per path;
 * each worker leaves its result on a board guarded by a mutex, and TakeFinishedChatCopies empties
 * that board. The texture map and the export record have no lock, as they belong to the main
 * thread. The attach dialog's completion joins the same copy path as a drop.
 */
#include "app/session/chat/chat_attachments.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/shared_state/session/session_state.h"
#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/toasts.h"
#include "platform/main_thread.h"
#include "platform/threads.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "ui/toolkit/texture_loading.h"

namespace session_ui {

namespace {

constexpr ToastColour kSuccessColour{0.35f, 0.85f, 0.45f, 1.0f};

// Copies run on detached threads: one that waits on a slow disk never holds
// up the quit, and what it leaves in the folder is only a part file.
struct CopyBoard {
    std::mutex mutex;
    int running = 0;
    std::vector<ChatMediaCopy> finished;
};

std::shared_ptr<CopyBoard>& Board() {
    static auto board = std::make_shared<CopyBoard>();
    DOVRANE_MAIN_THREAD_STATIC(board);
    return board;
}

std::map<std::string, TextureInfo>& Textures() {
    static std::map<std::string, TextureInfo> textures;
    DOVRANE_MAIN_THREAD_STATIC(textures);
    return textures;
}

ChatExportRecord& ExportRecord() {
    static ChatExportRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

void StartCopy(const std::string& path) {
    // The thread captures this shared pointer by value, so the board outlives the static one if a
    // copy is still running at exit.
    std::shared_ptr<CopyBoard> board = Board();
    {
        // Counted before the thread starts, so the worker's decrement can't come first and the
        // copy shows as running at once.
        std::lock_guard lock(board->mutex);
        ++board->running;
    }
    const std::string folder = ChatMediaFolder();
    StartOwnedThread("qj-chat-copy", [board, path, folder] {
        // The copy runs before the lock is taken: a slow disk must not block the main thread's
        // calls on the same mutex.
        ChatMediaCopy copy = CopyToChatMedia(path, folder);
        std::lock_guard lock(board->mutex);
        --board->running;
        board->finished.push_back(std::move(copy));
    });
}

}  // namespace

TextureInfo ChatImageTexture(const std::string& name, bool allow_name) {
    // The empty entry goes in before the load, so a name with no path is found here next time and
    // not resolved again.
    auto [entry, fresh] = Textures().try_emplace(name);
    if (fresh) {
        const std::string path = ResolveChatMediaPath(name, allow_name);
        if (!path.empty()) entry->second = LoadImageTexture(path);
    }
    return entry->second;
}

void AttachFilesToChat(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (!path.empty()) StartCopy(path);
}

int ChatCopiesRunning() {
    std::lock_guard lock(Board()->mutex);
    return Board()->running;
}

std::vector<ChatMediaCopy> TakeFinishedChatCopies() {
    std::lock_guard lock(Board()->mutex);
    // The swap happens under the lock, so a result is handed out once and none pushed meanwhile is
    // lost.
    return std::exchange(Board()->finished, {});
}

void AttachFileToChatDialog() {
    DialogRequest request{DialogKind::OpenFile, "Select file to cite", {{"All Files", "*"}}};
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [](const DialogPaths& paths) {
        if (!paths.empty()) AttachFilesToChat({paths.front()});
    });
}

void ExportChatHistoryDialog(const SessionState& session) {
    DialogRequest request{DialogKind::SaveFile,
                          "Export Chat History",
                          {{"Text Files", "*.txt"}, {"Markdown Files", "*.md"}},
                          false,
                          "chat_history.txt"};
    // The session record lives as long as the player, so the completion can read it when the dialog ends.
    const SessionState* record = &session;
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [record](const DialogPaths& paths) {
        // A dialog that ends without a path leaves the last export record as it was.
        if (paths.empty() || paths.front().empty()) return;
        const ChatExportResult result = WriteChatExport(paths.front(), record->local.session_id, record->chat.history);
        PushToast(result.notice, result.ok ? kSuccessColour : kToastFailureColour);
        ChatExportRecord& last = ExportRecord();
        // The right side is built before the assignment, so it reads the old count: 2 becomes 3.
        // Failed exports count too.
        last = {paths.front(), result.notice, result.ok, last.count + 1};
    });
}

ChatExportRecord LastChatExport() { return ExportRecord(); }

}  // namespace session_ui
