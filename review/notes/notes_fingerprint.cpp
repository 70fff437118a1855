/*
 * Reduces the playlist's notes to one 64-bit number and compares it with a number stored while
 * nothing was unsaved. NotesFingerprint feeds the rows and then the kept notes through a mixer
 * whose state depends on the order of its input. UpdateNotesBaseline keeps the stored number
 * current from the interface frames, and NotesChangedSinceBaseline computes it afresh for the
 * comparison. The update merely tries the row mutex, and a failed try leaves the baseline as it
 * was for the next call.
 */
#include "review/notes/notes_fingerprint.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "model/change_fingerprints.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

// Both factors are odd, so multiplying by them modulo 2^64 is one-to-one and loses no state.
constexpr uint64_t kWordFactor = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kBytePrime = 0x100000001b3ull;

// Whole 8-byte words through a multiply-xorshift step, the tail byte by byte.
class NotesMixer {
public:
    explicit NotesMixer(uint64_t seed = kChangeFingerprintSeed) : x_(seed) {}

    void Word(uint64_t w) {
        x_ = (x_ ^ w) * kWordFactor;
        // Multiplication carries a difference upwards only; the shift brings the high bits back
        // into the low ones.
        x_ ^= x_ >> 31;
    }
    void Bytes(std::string_view bytes) {
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t w = 0;
            // Built low byte first with shifts, so neither alignment nor the machine's byte order
            // matters. The unsigned cast stops a byte above 127 from spreading its sign over the
            // word. A text of 20 bytes makes two words and four single bytes.
            for (int b = 0; b < 8; ++b) w |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
            Word(w);
        }
        for (; i < bytes.size(); ++i) Byte(static_cast<unsigned char>(bytes[i]));
    }
    void Byte(unsigned char b) { x_ = (x_ ^ b) * kBytePrime; }
    void Value32(uint32_t v) {
        for (int b = 0; b < 4; ++b) Byte(static_cast<unsigned char>(v >> (8 * b)));
    }
    void Float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Value32(bits);
    }
    void Text(std::string_view text) {
        // The length goes first so that neighbouring texts keep their border: "ab" then "c"
        // differs from "a" then "bc".
        Word(text.size());
        Bytes(text);
    }
    uint64_t value() const { return x_; }

private:
    uint64_t x_;
};

void MixAttachment(NotesMixer& mix, const NoteAttachment& a) {
    mix.Text(a.sha256);
    mix.Text(a.name);
    mix.Text(a.content_type);
    mix.Word(static_cast<uint64_t>(a.bytes));
    mix.Value32(static_cast<uint32_t>(a.width));
    mix.Value32(static_cast<uint32_t>(a.height));
}

void MixAttachments(NotesMixer& mix, const std::vector<NoteAttachment>& attachments) {
    mix.Word(attachments.size());
    for (const NoteAttachment& a : attachments) MixAttachment(mix, a);
}

void MixStroke(NotesMixer& mix, const Stroke& s) {
    mix.Word(s.points.size());
    for (const StrokePoint& p : s.points) {
        mix.Float(p.x);
        mix.Float(p.y);
        mix.Float(p.pressure);
    }
    for (const float c : s.color) mix.Float(c);
    mix.Float(s.size);
    mix.Float(s.feather);
    for (const int32_t v : {s.type, s.shape_type, s.font_idx, s.alignment, s.track, s.hold, s.author.rgb})
        mix.Value32(static_cast<uint32_t>(v));
    // Three flags share one byte: bold and proposed together give 5.
    mix.Byte(static_cast<unsigned char>((s.is_bold ? 1 : 0) | (s.is_italic ? 2 : 0) | (s.proposed ? 4 : 0)));
    mix.Text(s.text);
    mix.Text(s.version);
    mix.Text(s.author.name);
}

// Frames are summed so that the map's order does not matter.
template <typename Drawings>
void MixDrawings(NotesMixer& mix, const Drawings& drawings) {
    uint64_t sum = 0;
    for (const auto& [frame, annotations] : drawings) {
        // A frame whose strokes are all gone counts as no frame, so drawing and then erasing there
        // leaves the sum unchanged.
        if (annotations.strokes.empty()) continue;
        // The frame number enters through the seed, so the same strokes on another frame give
        // another value.
        NotesMixer one(kChangeFingerprintSeed ^ static_cast<uint32_t>(frame));
        one.Word(annotations.strokes.size());
        for (const Stroke& s : annotations.strokes) MixStroke(one, s);
        sum += one.value();
    }
    mix.Word(sum);
}

void MixRow(NotesMixer& mix, const PlaylistItem& row) {
    mix.Text(row.path);
    mix.Text(row.notes);
    const char* buffer = row.note_edit_buffer.data();
    // Stops at the terminator, so bytes left behind it by a longer earlier text do not count, and
    // never reads past the buffer.
    mix.Bytes(std::string_view(buffer, strnlen(buffer, row.note_edit_buffer.size())));
    mix.Word(row.guest_notes.size());
    for (const GuestNote& g : row.guest_notes) {
        mix.Text(g.note_id);
        mix.Text(g.author_id);
        mix.Text(g.text);
        mix.Float(static_cast<float>(g.client_ts));
        // Mixed again in thousandths because a float keeps about seven digits: 1700000000.1 and
        // 1700000000.2 are the same float.
        mix.Word(static_cast<uint64_t>(g.client_ts * 1000.0));
        MixAttachments(mix, g.attachments);
    }
    MixAttachments(mix, row.attachments);
    MixDrawings(mix, row.annotations);
}

}  // namespace

uint64_t NotesFingerprint(const PlaylistManager& playlist) {
    NotesMixer mix;
    for (const PlaylistItem& row : playlist.rows()) MixRow(mix, row);
    for (const auto& [key, kept] : playlist.kept_notes) {
        mix.Text(key);
        const bool keeps_text = kept.text.find_first_not_of(" \t\r\n\f\v") != std::string::npos;
        // A kept note enters as its key and one number: 1 for text that is more than white space,
        // plus its count of drawn frames. Text with two drawn frames gives 3.
        mix.Value32(static_cast<uint32_t>((keeps_text ? 1 : 0) + FramesWithDrawings(kept.drawings)));
    }
    return mix.value();
}

NotesBaseline& PlayerNotesBaseline() {
    static NotesBaseline baseline;
    DOVRANE_MAIN_THREAD_STATIC(baseline);
    return baseline;
}

void UpdateNotesBaseline(NotesBaseline& baseline, PlaylistManager& playlist, double now) {
    const UnsavedChanges& changes = PlaylistUnsavedChanges();
    if (changes.dirty != 0) {
        baseline.pending = true;
        return;
    }
    // Unsaved changes seen earlier lift both the counter test and the one-second wait below.
    const bool forced = baseline.pending;
    const auto count = static_cast<int64_t>(changes.change_count);
    if (count == baseline.change_count && !forced) return;
    // A negative time means no baseline yet, so there is no wait. After one taken at 10.0, a
    // counter that moves at 10.4 is answered from 11.0 on.
    if (!forced && baseline.time >= 0.0 && now < baseline.time + 1.0) return;
    std::unique_lock lock(playlist.RowMutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    baseline.fingerprint = NotesFingerprint(playlist);
    // This counter was read before the rows were hashed, so a change counted in between still
    // differs from it and brings another take.
    baseline.change_count = count;
    baseline.time = now;
    baseline.pending = false;
}

void UpdateNotesBaseline(double now) { UpdateNotesBaseline(PlayerNotesBaseline(), Playlist(), now); }

bool NotesChangedSinceBaseline(const NotesBaseline& baseline, PlaylistManager& playlist) {
    std::lock_guard lock(playlist.RowMutex);
    return NotesFingerprint(playlist) != baseline.fingerprint;
}

bool NotesChangedSinceBaseline() { return NotesChangedSinceBaseline(PlayerNotesBaseline(), Playlist()); }
