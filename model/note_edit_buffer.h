#pragma once
// A row's note as the notes panel edits it in place: a zero-terminated buffer
// of kNoteEditBufferSize bytes, held only once something is written to it. A
// row that no one edits keeps no buffer and reads as all zeros, so a long
// playlist costs no more than its rows' own texts. A plain value: a copy
// copies every byte (what follows the zero too), a move hands the buffer over.
#include <array>
#include <cstddef>
#include <memory>

// Bytes of a row's note edit buffer, its terminating zero included.
inline constexpr size_t kNoteEditBufferSize = 16384;

class NoteEditBuffer {
public:
    using Bytes = std::array<char, kNoteEditBufferSize>;

    NoteEditBuffer() = default;
    NoteEditBuffer(const NoteEditBuffer& other);
    NoteEditBuffer& operator=(const NoteEditBuffer& other);
    NoteEditBuffer(NoteEditBuffer&&) noexcept = default;
    NoteEditBuffer& operator=(NoteEditBuffer&&) noexcept = default;

    // The bytes to read; all zeros while nothing was written.
    const char* data() const { return Read().data(); }
    constexpr size_t size() const { return kNoteEditBufferSize; }
    char operator[](size_t index) const { return Read()[index]; }
    char back() const { return Read().back(); }
    const char* begin() const { return Read().data(); }
    const char* end() const { return Read().data() + kNoteEditBufferSize; }

    // The bytes to write, made (all zeros) on the first call.
    char* Writable();
    // All zeros again, and the bytes given back.
    void Clear() { bytes_.reset(); }
    bool Held() const { return bytes_ != nullptr; }

    bool operator==(const NoteEditBuffer& other) const { return Read() == other.Read(); }

private:
    const Bytes& Read() const;

    std::unique_ptr<Bytes> bytes_;
};
