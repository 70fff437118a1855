#pragma once
// The bytes a client sent after its last complete line. They sit on pages
// reserved at once for the longest line and one read more, so a long line
// coming in is never moved or regrown (which would hold it twice), reads go
// straight in, and the pages a long line touched go back to the system once
// it is taken: what the intake holds is what the process holds for it.
#include <cstddef>
#include <string_view>

class IpcIntake {
public:
    explicit IpcIntake(std::size_t capacity) : capacity_(capacity) {}
    ~IpcIntake() { Free(); }
    IpcIntake(const IpcIntake&) = delete;
    IpcIntake& operator=(const IpcIntake&) = delete;

    // Where the next read goes and how much it may take (at most `most`);
    // null when the pages cannot be had.
    char* Space(std::size_t most, std::size_t& room);
    // The read put `bytes` at Space.
    void Commit(std::size_t bytes);
    std::string_view Bytes() const { return {base_, size_}; }
    std::size_t Size() const { return size_; }
    // Forgets the first `bytes`; the rest moves to the front. Pages past what
    // is left (and a margin) go back to the system, all of them once it is empty.
    void Drop(std::size_t bytes);
    // The pages written and not given back.
    std::size_t HeldBytes() const { return touched_; }
    // Gives every page back; the intake starts afresh at the next Space.
    void Free();

private:
    char* base_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t touched_ = 0;  // whole pages
};
