#include "automation/ipc_intake.h"

#include <algorithm>
#include <cstring>

#include "platform/mapped_pages.h"

namespace {

// Pages kept past the bytes of an unfinished line, so that a line coming in
// read by read does not have its pages given back and taken again.
constexpr std::size_t kIntakeKeptBytes = 128 * 1024;

}  // namespace

char* IpcIntake::Space(std::size_t most, std::size_t& room) {
    room = 0;
    if (base_ == nullptr) base_ = static_cast<char*>(MapPages(capacity_));
    if (base_ == nullptr) return nullptr;
    room = std::min(most, capacity_ - size_);
    return base_ + size_;
}

void IpcIntake::Commit(std::size_t bytes) {
    size_ += bytes;
    if (size_ > 0) touched_ = std::max(touched_, WholePagesOf(size_));
}

void IpcIntake::Drop(std::size_t bytes) {
    bytes = std::min(bytes, size_);
    if (bytes == 0) return;
    std::memmove(base_, base_ + bytes, size_ - bytes);
    size_ -= bytes;
    if (size_ == 0) {
        // Nothing waits: the intake holds nothing (one call per read, not per line).
        ReleasePages(base_, touched_);
        touched_ = 0;
        return;
    }
    const std::size_t kept = WholePagesOf(size_ + kIntakeKeptBytes);
    if (touched_ <= kept + kIntakeKeptBytes) return;
    ReleasePages(base_ + kept, touched_ - kept);
    touched_ = kept;
}

void IpcIntake::Free() {
    UnmapPages(base_, capacity_);
    base_ = nullptr;
    size_ = 0;
    touched_ = 0;
}
