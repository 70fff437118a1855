/*
 * Reduces a note and its status to hashes that can be compared later, and formats the frame tags
 * and timestamps that go with a publication. NoteFingerprintOfFiles and StatusFingerprint build a
 * text of length-prefixed fields and hash it, and PublishHash joins the two results. The leading
 * "v1" line, the field names and their order are all hashed, so changing one makes hashes already
 * stored on rows stop matching.
 */
#include "tracker/note_fingerprint.h"

#include <openssl/evp.h>

#include <ctime>
#include <map>
#include <fstream>
#include <sstream>

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The byte count keeps fields apart: a note text that itself contains a line like "task 3" cannot
// pass for another field. The value "hello" under "text" becomes "text 5\nhello\n".
void AppendFingerprintField(std::string& text, const std::string& key, const std::string& value) {
    text += key + " " + std::to_string(value.size()) + "\n" + value + "\n";
}

// Pictures count by kind, content and order; their frame numbers, labels and file names are not
// hashed.
std::string NoteFingerprintOfFiles(const TrackerNote& note, std::string* error) {
    std::string text = "dovrane-tracker-note-v1\n";
    AppendFingerprintField(text, "version", note.version_id);
    AppendFingerprintField(text, "task", note.task_id);
    AppendFingerprintField(text, "text", note.text);
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::ifstream in(attachment.file, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read the image of frame " + std::to_string(attachment.frame);
            return {};
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        AppendFingerprintField(text, attachment.is_attachment ? "attachment" : "image", Sha256Hex(bytes.str()));
    }
    return Sha256Hex(text);
}

std::string StatusFingerprint(const std::optional<std::string>& status) {
    // An absent status gives an empty string, while a present but empty one still gets a real
    // hash, so the two stay distinct.
    if (!status) return {};
    std::string text = "dovrane-tracker-status-v1\n";
    AppendFingerprintField(text, "status", *status);
    return Sha256Hex(text);
}

std::string PublishHash(const std::string& note_fingerprint, const std::optional<std::string>& status,
                        const std::string& decision_word) {
    // The decision word matters only without a status: "pending" gives "<note>+none", any other
    // word "<note>+".
    const std::string status_part = status ? StatusFingerprint(status) : decision_word == "pending" ? "none" : "";
    return note_fingerprint + "+" + status_part;
}

std::string UtcTimestamp(int64_t seconds_since_1970) {
    const std::time_t when = static_cast<std::time_t>(seconds_since_1970);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string FrameNoteTag(int32_t frame, const std::string& label) {
    return "[f" + std::to_string(frame) + "]" + (label.empty() ? std::string() : " " + label);
}

std::string AppendFrameNoteTags(const TrackerNote& note) {
    // The map yields one tag per frame in ascending order, with the first non-empty label winning.
    std::map<int32_t, std::string> labels;
    for (const TrackerNoteAttachment& entry : note.attachments) {
        if (entry.is_attachment) continue;
        std::string& label = labels[entry.frame];
        if (label.empty()) label = entry.label;
    }
    std::string tags;
    for (const auto& [frame, label] : labels) {
        const std::string tag = FrameNoteTag(frame, label);
        // The whole tag must be present, label included. Running the function on its own output
        // therefore adds nothing.
        if (note.text.find(tag) != std::string::npos) continue;
        tags += (tags.empty() ? "" : " ") + tag;
    }
    if (tags.empty()) return note.text;
    if (note.text.empty()) return tags;
    // "Fix edge" with drawn frames 1005 and 1001 becomes "Fix edge\n[f1001] [f1005]".
    return note.text + (note.text.back() == '\n' ? "" : "\n") + tags;
}
