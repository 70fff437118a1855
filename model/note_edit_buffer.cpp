/*
 * Holds the note's bytes lazily: reads fall back to one shared zero array until Writable
 * allocates.
 */
#include "model/note_edit_buffer.h"

namespace {

const NoteEditBuffer::Bytes kNoBytes{};

}  // namespace

NoteEditBuffer::NoteEditBuffer(const NoteEditBuffer& other)
    : bytes_(other.bytes_ ? std::make_unique<Bytes>(*other.bytes_) : nullptr) {}

// Copies into a buffer already held, so pointers from Writable stay valid unless `other` holds
// none.
NoteEditBuffer& NoteEditBuffer::operator=(const NoteEditBuffer& other) {
    if (this == &other) return *this;
    if (!other.bytes_) bytes_.reset();
    else if (bytes_)
        *bytes_ = *other.bytes_;
    else
        bytes_ = std::make_unique<Bytes>(*other.bytes_);
    return *this;
}

char* NoteEditBuffer::Writable() {
    // make_unique value-initialises the array, hence the zeros.
    if (!bytes_) bytes_ = std::make_unique<Bytes>();
    return bytes_->data();
}

const NoteEditBuffer::Bytes& NoteEditBuffer::Read() const { return bytes_ ? *bytes_ : kNoBytes; }
