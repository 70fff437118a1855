/*
 * Rebuilds the store's in-memory table from disk and writes its index and manifests back. The
 * entry folders with their manifests decide which entries exist; the index only adds the last
 * maintenance time, later read times and pin flags. A lost or damaged index therefore costs
 * little: a damaged one is set aside, the folders are scanned, and a new index is written. Loading
 * first settles each entry, dropping broken folders and forgetting missing copies, and only then
 * fills the fingerprint table. Open runs this with the store's mutex held, and nothing here takes
 * that mutex itself.
 */
#include "media/cache/compression_cache.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include <sys/stat.h>

#include "foundation/json_text.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kIndexSchema = "dovrane.compression-cache.index";
constexpr int64_t kYoungEntrySeconds = 3600;
// Damaged index files kept for inspection; QuarantineIndex deletes the oldest beyond this number.
constexpr std::size_t kQuarantineKept = 5;

// Turns each failure, from reading, parsing or the manifest's own content, into a `problem` text
// instead of an exception, so one bad folder cannot stop the load. After false, `entry` may be
// half filled and must be dropped.
bool ReadEntryManifest(const std::string& path, CacheEntry& entry, std::string& problem) {
    std::string text;
    if (!ReadStoreFile(path, text)) {
        problem = "missing or unreadable";
        return false;
    }
    try {
        ManifestFromJson(json::parse(text), entry);
        return true;
    } catch (const std::exception& error) {
        problem = error.what();
        return false;
    }
}

// The index's problem, or empty when it is good (then `index` holds it).
std::string CheckIndex(const std::string& text, json& index) {
    try {
        index = json::parse(text);
        if (!index.is_object() || !index.contains("schema") || index.at("schema").get<std::string>() != kIndexSchema)
            return "not a compression cache index";
    } catch (const json::parse_error& error) {
        return std::string("not JSON: ") + error.what();
    } catch (const std::exception& error) {
        return std::string("not JSON: ") + error.what();
    }
    if (JsonIntOr(index, "version", 0) != 1) return "unknown index version";
    // LoadIndex and LoadOneEntry call at("entries") without a test of their own; this check is
    // what allows it.
    if (!index.contains("entries") || !index.at("entries").is_object()) return "no entries table";
    return {};
}

// Modification time in nanoseconds, of a link itself rather than its target: 2 s and 5 ns give
// 2000000005. A file that cannot be examined gets the smallest value, so it sorts as the oldest
// and is the first to be dropped.
int64_t WriteTimeOrOldest(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return INT64_MIN;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

// `dirty` collects every difference between the index and the folders, so the index is written
// once at the end, and not at all when both agree.
void CompressionCache::LoadIndex() {
    bool dirty = false;
    json index;
    bool good = false;
    struct stat info {};
    // An index that does not exist, as in a new store, is no damage: nothing is quarantined and it
    // is simply written at the end.
    if (::lstat(IndexPath().c_str(), &info) != 0) {
        dirty = true;
    } else {
        std::string text;
        std::string problem = ReadStoreFile(IndexPath(), text) ? CheckIndex(text, index) : "cannot be read";
        if (problem.empty()) {
            good = true;
            last_maintenance_ = JsonIntOr(index, "last_maintenance", 0);
        } else {
            // The damaged file is moved away before WriteIndex puts a new one at the same path.
            QuarantineIndex(problem);
            dirty = true;
        }
    }
    LoadEntryFolders(good ? &index : nullptr, dirty);
    if (good) {
        for (const auto& [id, member] : index.at("entries").items()) {
            if (entries_.count(id)) continue;
            Log("index names entry " + id + " but its folder is gone: forgotten");
            dirty = true;
        }
    }
    // Runs after all entries are loaded, because LoadOneEntry may still remove copies from an
    // entry before storing it.
    for (const auto& [id, entry] : entries_) IndexFingerprints(entry, true);
    if (dirty) WriteIndex();
}

// Names are gathered before any is handled, since LoadOneEntry may delete from the folder being
// listed. If the listing cannot be opened, the iterator starts at its end and no entry is loaded.
void CompressionCache::LoadEntryFolders(const json* index, bool& dirty) {
    std::error_code code;
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::directory_iterator(root_ + "/entries", code))
        names.push_back(item.path().filename().string());
    for (const std::string& name : names) LoadOneEntry(name, index, dirty);
}

// Takes one name under entries/ and loads it, removes it, or leaves it alone. Only a fully checked
// entry reaches entries_; the early returns leave the table unchanged.
void CompressionCache::LoadOneEntry(const std::string& name, const json* index, bool& dirty) {
    const std::string folder = EntryFolder(name);
    uint64_t refused = 0;
    if (IsLinkOrReparsePoint(folder)) {
        Log("entries/" + name + " is a link: left alone, not followed");
        return;
    }
    std::error_code code;
    if (!fs::is_directory(folder, code)) {
        DeleteFile(folder, refused);
        Note("stray file entries/" + name + " removed");
        dirty = true;
        return;
    }
    CacheEntry entry;
    std::string problem;
    const std::string manifest = folder + "/manifest.json";
    // The name is tested first, so a manifest is read only from a validly named folder. When
    // reading fails, `problem` is already set and the && skips the comparison of ids.
    if (!IsValidEntryId(name)) {
        problem = "not an entry folder name";
    } else if (ReadEntryManifest(manifest, entry, problem) && entry.id != name) {
        problem = "manifest names another entry (" + entry.id + ")";
    }
    if (!problem.empty()) {
        struct stat info {};
        const bool manifest_missing = ::lstat(manifest.c_str(), &info) != 0;
        // WriteManifest creates the folder before the manifest, so a young folder without one may
        // be an entry still being written by another process. It is neither loaded nor deleted
        // until it is an hour old. A manifest that exists but is bad gets no such delay.
        if (IsValidEntryId(name) && manifest_missing && !IsOlderThan(folder, kYoungEntrySeconds)) return;
        DeleteTree(folder, refused, nullptr);
        Log("entries/" + name + " dropped: " + problem);
        dirty = true;
        return;
    }
    if (index) {
        const json& listed = index->at("entries");
        const auto member = listed.find(name);
        if (member == listed.end() || !member->is_object()) {
            dirty = true;
        } else {
            // The later read time wins: manifest 100 and index 250 give 250, while index 80 leaves
            // 100. The pin flag works differently: a boolean in the index replaces the manifest's
            // value.
            entry.last_read = std::max(entry.last_read, JsonIntOr(*member, "last_read", entry.last_read));
            const auto pinned = member->find("pinned");
            if (pinned != member->end() && pinned->is_boolean()) entry.pinned = pinned->get<bool>();
        }
    }
    uint64_t missing = 0;
    // Copies whose file is gone are dropped, and the others take their size from the file instead
    // of the manifest. erase returns the next iterator, so the loop advances only when a copy is
    // kept.
    for (auto copy = entry.copies.begin(); copy != entry.copies.end();) {
        const std::string file = folder + "/frames/" + copy->second.file;
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            copy = entry.copies.erase(copy);
            ++missing;
            continue;
        }
        copy->second.bytes = static_cast<uint64_t>(info.st_size);
        ++copy;
    }
    if (missing > 0) {
        Log("entry " + name + ": " + std::to_string(missing) + " copy file(s) missing, forgotten");
        // The shortened list is saved at once; otherwise the next load would find and report the
        // same missing files again.
        WriteManifest(entry);
        dirty = true;
    }
    entries_[name] = std::move(entry);
}

// Moves a damaged index into quarantine/ under a new name, then trims that folder. A failed move
// is only logged, as the rebuild does not depend on it.
void CompressionCache::QuarantineIndex(const std::string& problem) {
    const std::string folder = root_ + "/quarantine";
    if (IsLinkOrReparsePoint(folder)) {
        Log("index.json unreadable (" + problem + "); quarantine/ is a link, the index is left in place and rebuilt");
        return;
    }
    ::mkdir(folder.c_str(), 0700);
    // The running number keeps two names apart within the same second, as in
    // index-1700000000-1.json and index-1700000000-2.json.
    ++quarantine_seq_;
    const std::string name = "index-" + std::to_string(NowSeconds()) + "-" + std::to_string(quarantine_seq_) + ".json";
    std::string error;
    if (MoveStoreFile(IndexPath(), folder + "/" + name, error))
        Log("index.json unreadable (" + problem + "): set aside as quarantine/" + name +
            ", rebuilt from the manifests");
    else
        Log("index.json unreadable (" + problem + "), and could not be set aside (" + error +
            "): rebuilt from the manifests");
    std::vector<std::pair<int64_t, fs::path>> kept;
    std::error_code code;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, code))
        if (item.path().filename().string().rfind("index-", 0) == 0)
            kept.emplace_back(WriteTimeOrOldest(item.path()), item.path());
    std::sort(kept.begin(), kept.end());
    uint64_t refused = 0;
    // Adding on the left avoids subtracting from an unsigned size, which would wrap with fewer
    // than five files. With seven files, indexes 0 and 1 are deleted, the two oldest.
    for (std::size_t i = 0; i + kQuarantineKept < kept.size(); ++i) DeleteFile(kept[i].second.string(), refused);
}

// Writes a snapshot of the table. On loading, last_read, pinned and last_maintenance are taken
// back; format, bytes and copies are not read by LoadOneEntry. A failure is logged and returned,
// and the table in memory stays as it is.
bool CompressionCache::WriteIndex() {
    json listed = json::object();
    for (const auto& [id, entry] : entries_)
        listed[id] = {{"format", FormatKey(entry.codec, entry.quality, entry.encoder)},
                      {"last_read", entry.last_read},
                      {"pinned", entry.pinned},
                      {"bytes", EntryBytes(entry)},
                      {"copies", entry.copies.size()}};
    const json index = {
        {"schema", kIndexSchema}, {"version", 1}, {"last_maintenance", last_maintenance_}, {"entries", listed}};
    std::string error;
    if (WriteStoreFile(IndexPath(), JsonText(index, 1), error)) return true;
    Log("cannot write the index: " + error);
    return false;
}

// The folders come first because the manifest is written into one of them. Their mkdir results are
// not examined, as they usually exist already; an entry folder that could not be made shows up as
// a failed write.
bool CompressionCache::WriteManifest(const CacheEntry& entry) {
    const std::string folder = EntryFolder(entry.id);
    ::mkdir(folder.c_str(), 0700);
    ::mkdir((folder + "/frames").c_str(), 0700);
    std::string error;
    if (WriteStoreFile(folder + "/manifest.json", JsonText(ManifestToJson(entry), 1), error)) return true;
    Log("cannot write the manifest of " + entry.id + ": " + error);
    return false;
}

// Keeps the map from a fingerprint to the ids of the entries that refer to it. Removal must see
// the same references as the earlier add, so call it with false before changing an entry, or old
// keys stay behind.
void CompressionCache::IndexFingerprints(const CacheEntry& entry, bool add) {
    for (const std::string& key : ReferencedFingerprints(entry)) {
        if (add) {
            fingerprint_index_[key].insert(entry.id);
            continue;
        }
        const auto found = fingerprint_index_.find(key);
        if (found == fingerprint_index_.end()) continue;
        found->second.erase(entry.id);
        // Empty sets are removed, so a key in the map means at least one entry refers to it.
        if (found->second.empty()) fingerprint_index_.erase(found);
    }
}
