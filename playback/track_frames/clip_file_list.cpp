/*
 * Publishes each track's frame list as a shared pointer to a constant vector: writers swap the
 * pointer under the mutex, and readers copy it and then read without the lock.
 */
#include "playback/track_frames/clip_file_list.h"

#include <utility>

namespace {

// One shared instance, so that every Get on an unset list returns the same pointer and
// ReplaceIfUnchanged can match it later.
const SharedFileList& EmptyList() {
    static const SharedFileList empty = std::make_shared<const std::vector<std::string>>();
    return empty;
}

}  // namespace

void ClipFileList::Share(SharedFileList files) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_ = std::move(files);
}

void ClipFileList::Assign(std::vector<std::string> files) {
    Share(std::make_shared<const std::vector<std::string>>(std::move(files)));
}

SharedFileList ClipFileList::Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_ ? files_ : EmptyList();
}

bool ClipFileList::ReplaceIfUnchanged(const SharedFileList& expected, std::vector<std::string> files) {
    auto replacement = std::make_shared<const std::vector<std::string>>(std::move(files));
    std::lock_guard<std::mutex> lock(mutex_);
    // Compares pointers, not paths: publishing the same files again still counts as a change. On
    // false the files moved in are discarded.
    if ((files_ ? files_ : EmptyList()) != expected) return false;
    files_ = std::move(replacement);
    return true;
}

std::string ClipFileFirstPath(const SharedFileList& files) {
    return files != nullptr && !files->empty() ? files->front() : std::string();
}

std::string ClipFileList::FirstPath() const { return ClipFileFirstPath(Get()); }

bool ClipFileList::IsEmpty() const { return Get()->empty(); }

uint64_t ClipFileList::Count() const { return Get()->size(); }

ClipFileList& TrackClipFiles(int track) {
    static auto* const lists = new ClipFileList[2];
    return lists[track == 0 ? 0 : 1];
}
