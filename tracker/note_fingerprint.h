#pragma once
// What a row would publish, fingerprinted, so an unchanged note is never sent
// to a site twice (also across restarts: the hash lives on the row).
#include <cstdint>
#include <optional>
#include <string>

#include "tracker/tracker_records.h"

// Lower-case hex SHA-256; empty when it cannot be computed.
std::string Sha256Hex(const std::string& bytes);
// "key <length>\n<value>\n"
void AppendFingerprintField(std::string& text, const std::string& key, const std::string& value);
// The note's fingerprint over its ids, text and the bytes of every attached
// file; empty with `error` set when a file cannot be read.
std::string NoteFingerprintOfFiles(const TrackerNote& note, std::string* error);
// "[f<frame>]", then a blank and the label when there is one.
std::string FrameNoteTag(int32_t frame, const std::string& label);
// The note text followed by the tags of its drawn frames that it does not
// hold yet, so people on the site know which frame each picture shows.
std::string AppendFrameNoteTags(const TrackerNote& note);
// Empty for an absent status.
std::string StatusFingerprint(const std::optional<std::string>& status);
// "<note fingerprint>+<status part>" as stored on the row after a publication.
std::string PublishHash(const std::string& note_fingerprint, const std::optional<std::string>& status,
                        const std::string& decision_word);
// "YYYY-MM-DDTHH:MM:SSZ"
std::string UtcTimestamp(int64_t seconds_since_1970);
