/*
 * Keeps each file list as a shared, constant snapshot. Writers build a new vector and swap the
 * pointer under the mutex; readers copy the pointer and then read the strings without the lock,
 * whatever is swapped in meanwhile. A list that was never set reads as one shared empty list, so
 * Get does not return null.
 */
#include "playback/clip_file_list.h"

#include <utility>

namespace {

const SharedFileList& EmptyList() {
    static const SharedFileList empty = std::make_shared<const std::vector<std::string>>();
    return empty;
}

}  // namespace

void SequenceFileList::Share(SharedFileList files) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_ = std::move(files);
}

void SequenceFileList::Assign(std::vector<std::string> files) {
    Share(std::make_shared<const std::vector<std::string>>(std::move(files)));
}

SharedFileList SequenceFileList::Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_ ? files_ : EmptyList();
}

bool SequenceFileList::ReplaceIfUnchanged(const SharedFileList& expected, std::vector<std::string> files) {
    auto replacement = std::make_shared<const std::vector<std::string>>(std::move(files));
    std::lock_guard<std::mutex> lock(mutex_);
    // Compares pointers, not contents: an equal list assigned in between still makes this fail.
    if ((files_ ? files_ : EmptyList()) != expected) return false;
    files_ = std::move(replacement);
    return true;
}

std::string SequenceFileList::FirstPath() const {
    const SharedFileList files = Get();
    return files->empty() ? std::string() : files->front();
}

bool SequenceFileList::IsEmpty() const { return Get()->empty(); }

uint64_t SequenceFileList::Count() const { return Get()->size(); }

SequenceFileList& TrackClipFiles(int track) {
    static auto* const lists = new SequenceFileList[2];
    // Every track other than 0 shares the second list.
    return lists[track == 0 ? 0 : 1];
}
