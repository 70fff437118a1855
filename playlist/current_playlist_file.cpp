/*
 * Keeps one path string for the whole process behind a mutex; the getter copies it under the lock,
 * so a later set cannot change a caller's string.
 */
#include "platform/main_thread.h"
#include "playlist/current_playlist_file.h"

#include <mutex>

namespace {

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& FileText() {
    static std::string path;
    DOVRANE_MAIN_THREAD_STATIC(path);
    return path;
}

}  // namespace

std::string CurrentPlaylistFile() {
    std::lock_guard lock(FileMutex());
    return FileText();
}

void SetCurrentPlaylistFile(std::string path) {
    std::lock_guard lock(FileMutex());
    FileText() = std::move(path);
}
