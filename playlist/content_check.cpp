/*
 * Checks an added file's content against its extension, once per mark. Mark leaves a path in the
 * registry, ProbeByContent consumes that mark on the first probe, reads the file with no lock held
 * and files its findings, and TakeContentFacts later moves them out. Every operation normalises
 * the path first, so both slash styles reach the same entry.
 */
#include "playlist/content_check.h"

#include <cstdint>
#include <utility>

#include "foundation/paths.h"

namespace {

// Marks of paths that are never probed, and facts that are never taken, must
// not pile up over a long session.
constexpr std::size_t kMostEntries = 4096;

// These numbers are the ones ContentFacts::action documents; 0 means there is nothing to file.
int32_t ActionOf(const FileKindProbe& probe) {
    switch (probe.verdict) {
        case FileKindVerdict::OpenAsMovie: return 1;
        case FileKindVerdict::OpenAsPicture: return 2;
        case FileKindVerdict::CannotShow: return 3;
        case FileKindVerdict::NoRemark: break;
    }
    return 0;
}

ClipProbeFacts SinglePictureFactsOf(const std::string& path) {
    ClipProbeFacts facts;
    facts.ok = true;
    facts.frame_count = 1;
    facts.first_file = path;
    return facts;
}

}  // namespace

void ContentCheckRegistry::Mark(const std::string& path) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested before the insert, so a set can reach 4097 entries; the next Mark empties it and then
    // adds its own path.
    if (marked_.size() > kMostEntries) marked_.clear();
    if (filed_.size() > kMostEntries) filed_.clear();
    marked_.insert(key);
    // Otherwise TakeFacts could hand out findings from before the path was marked again.
    filed_.erase(key);
}

bool ContentCheckRegistry::TakeMark(const std::string& path) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // Test and removal happen under one lock, so of two threads probing the same path only one
    // goes on to read the file.
    return marked_.erase(key) > 0;
}

void ContentCheckRegistry::File(const std::string& path, const ContentFacts& facts) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    filed_[key] = facts;
}

bool ContentCheckRegistry::TakeFacts(const std::string& path, ContentFacts& out) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = filed_.find(key);
    if (found == filed_.end()) return false;
    out = std::move(found->second);
    filed_.erase(found);
    return true;
}

void ContentCheckRegistry::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    marked_.clear();
    filed_.clear();
}

ContentCheckRegistry& ContentChecks() {
    // Never destroyed: probe threads may still finish a check at exit.
    static ContentCheckRegistry* registry = new ContentCheckRegistry();
    return *registry;
}

void MarkForContentCheck(const std::string& path) { ContentChecks().Mark(path); }

bool TakeContentFacts(const std::string& path, ContentFacts& out) { return ContentChecks().TakeFacts(path, out); }

bool ProbeByContent(const std::string& path, ClipProbeFacts& out) {
    ContentCheckRegistry& registry = ContentChecks();
    if (!registry.TakeMark(path)) return false;

    // Reads 16 bytes of a regular file at most; a pipe, device or socket is
    // refused without being opened.
    bool opened = false;
    const FileKindProbe probe = ProbeFileKind(path, opened);
    // An unopened file with no refusal could not be read, so nothing is known about it. The mark
    // is spent by now, and another check needs a new Mark. A refused path goes on, since the
    // refusal itself is worth filing.
    if (!opened && probe.refusal == MediaPathRefusal::None) return false;

    ContentFacts content;
    content.action = ActionOf(probe);
    if (content.action == 0) return false;
    content.content_kind = probe.content_kind;
    content.empty = probe.empty;
    content.refusal = probe.refusal;
    switch (content.action) {
        case 1: content.facts = ProbeMovieFacts(path); break;  // a movie under a picture extension
        case 2: content.facts = SinglePictureFactsOf(path); break;
        default: content.facts = ClipProbeFacts{}; break;
    }
    // Depends on the action alone: a movie under a picture extension answers true whatever
    // ProbeMovieFacts found, and the caller reads that from the facts.
    content.result = content.action != 3;
    out = content.facts;
    // Filed before returning, so the facts can already be taken when the caller acts on the
    // answer.
    registry.File(path, content);
    return content.result;
}
