#pragma once
// The content check of added files. Files often lie about themselves (a
// QuickTime movie saved as ".exr", a JPEG saved as ".mov", a zero-byte file
// left by a failed render), so adding a row marks its path; the first probe
// of that path reads the file's first bytes and, when they contradict the
// extension, files what it found for the adding of the row to take.
//
// The registry's mutex is held only inside its own operations, never while a
// file is read; it comes after RowMutex in the lock order.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "media/readers/file_kind.h"
#include "playlist/picture_facts.h"

// What the content check found for one path.
struct ContentFacts {
    // 1: movie content under a picture extension; 2: picture content under a
    // movie extension; 3: our own picture format under another known kind's
    // extension, an empty file, or a path refused without being read.
    int32_t action = 0;
    FileKind content_kind = FileKind::Unknown;
    bool empty = false;  // the file holds no byte
    // Why the path was refused without being read (a pipe, device or socket,
    // a web address, a stream playlist); None when it was read.
    MediaPathRefusal refusal = MediaPathRefusal::None;
    bool result = false;  // what ProbeByContent answered
    ClipProbeFacts facts;

    bool operator==(const ContentFacts&) const = default;
};

// Marked paths and filed facts, keyed by the path with '\' turned into '/'.
class ContentCheckRegistry {
public:
    // Marks the path for one check and forgets facts filed for it earlier.
    // More than 4096 marks (or facts) are forgotten all at once first, so
    // paths that are never probed cannot pile up.
    void Mark(const std::string& path);
    // Consumes the path's mark; false when it was not marked.
    bool TakeMark(const std::string& path);
    // Files facts for the path, replacing earlier ones.
    void File(const std::string& path, const ContentFacts& facts);
    // Moves the path's facts out; false (out untouched) when none are filed.
    bool TakeFacts(const std::string& path, ContentFacts& out);
    // Forgets every mark and every filed record.
    void Clear();

private:
    std::mutex mutex_;
    std::unordered_set<std::string> marked_;
    std::unordered_map<std::string, ContentFacts> filed_;
};

// The process's one registry, made on first use and kept until exit.
ContentCheckRegistry& ContentChecks();

// The adding of rows uses these two on the process's registry.
void MarkForContentCheck(const std::string& path);
bool TakeContentFacts(const std::string& path, ContentFacts& out);

// For a marked path only (the mark is consumed): reads at most 16 bytes and,
// when the content contradicts the extension, files ContentFacts. True when
// `out` now describes the clip and must be used instead of the caller's own
// probe: a movie under a picture extension (opened with the movie decoder) or
// a picture under a movie extension. False, `out` all zero, for an empty file,
// our own format under another name or a refused path (facts are filed); false
// with `out` untouched and nothing filed for an unmarked path, a file that
// cannot be read, or content that agrees with the extension.
bool ProbeByContent(const std::string& path, ClipProbeFacts& out);
