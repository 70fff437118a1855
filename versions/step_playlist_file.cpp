/*
 * Turns a playlist file into a step whose rows keep the file's order, and finds a name for that
 * step. StepsReadPlaylistFile drives it: the bytes are read, parsed into path texts as another
 * playlist kind or as JSON, and resolved one by one against the file's folder. A blank or refused
 * path still adds an empty row, because steps are matched by position and a dropped row would
 * shift those after it. Naming comes last, since it looks for synonyms in the file names of the
 * finished rows.
 */
#include "versions/step_playlist_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "playlist/document_paths.h"
#include "playlist/other_playlist_text.h"

namespace {

constexpr int kJsonRowLimit = kMaxStepRows + 1;

std::string TrimBlanks(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> NameTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : text) {
        if (c == '_' || c == '.' || c == '-' || c == ' ') {
            // A moved-from string has no promised content, so the clear below is what makes the
            // next token start empty. Doubled separators add no empty token: "sh010__comp.exr"
            // gives sh010, comp, exr.
            if (!token.empty()) tokens.push_back(std::move(token));
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

// An exact compare is enough here: CanonicalStepName returns the entry's own name on a match, so
// its result can be tested for having matched at all.
bool IsSynonymName(const std::string& name, const std::vector<ShotSteps::Synonyms>& synonyms) {
    for (const ShotSteps::Synonyms& entry : synonyms)
        if (entry.name == name) return true;
    return false;
}

StepsStack::Row RowOf(const std::string& path) {
    StepsStack::Row row;
    row.path = path;
    row.name = FileNameAfterSeparator(path, false);
    return row;
}

// One row per JSON element, at most one more than a step may hold.
bool JsonRows(const std::string& text, const std::string& path, std::vector<std::string>& paths, std::string& message) {
    // With exceptions turned off, broken JSON parses to a discarded value, which is not an object
    // and so ends in the message below.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("playlist") || !root["playlist"].is_array()) {
        message = "no \"playlist\" rows in " + path;
        return false;
    }
    const nlohmann::json& list = root["playlist"];
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(kJsonRowLimit); ++i) {
        const nlohmann::json& element = list[i];
        // An element without a text "path" becomes an empty string instead of being skipped, so
        // element i stays line i.
        const bool named = element.is_object() && element.contains("path") && element["path"].is_string();
        paths.push_back(named ? element["path"].get<std::string>() : std::string());
    }
    return true;
}

}  // namespace

// Entries are tried in order, each name before its aliases, so an alias listed under two entries
// belongs to the earlier one.
std::string CanonicalStepName(const std::string& text, const std::vector<ShotSteps::Synonyms>& synonyms) {
    const std::string wanted = StepNameKey(text);
    for (const ShotSteps::Synonyms& entry : synonyms) {
        if (StepNameKey(entry.name) == wanted) return entry.name;
        for (const std::string& alias : entry.aliases)
            if (StepNameKey(alias) == wanted) return entry.name;
    }
    return TrimBlanks(text);
}

int32_t StepOrderIndex(const std::string& name, const std::vector<std::string>& order,
                       const std::vector<ShotSteps::Synonyms>& synonyms) {
    if (order.empty()) return 0;
    const std::string wanted = StepNameKey(name);
    // The order's entries may be aliases, but `name` is compared as it stands, so pass a canonical
    // name. With the order {"Anim", "Comp"} and no synonyms, "Comp" gives 1 and "Light" gives 2,
    // which sorts it after the listed steps.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (StepNameKey(CanonicalStepName(order[i], synonyms)) == wanted) return static_cast<int32_t>(i);
    return static_cast<int32_t>(order.size());
}

// The first token of a file name that matches a synonym decides for its row. Rows without a match
// have no say, while two rows that name different steps leave the result empty, and GuessStepName
// then turns to the playlist's file name.
std::string StepNamedByRows(const std::vector<StepsStack::Row>& rows,
                            const std::vector<ShotSteps::Synonyms>& synonyms) {
    std::string result;
    for (const StepsStack::Row& row : rows) {
        const std::string text = FileNameAfterSeparator(row.name.empty() ? row.path : row.name, false);
        std::string named;
        for (const std::string& token : NameTokens(text)) {
            const std::string canonical = CanonicalStepName(token, synonyms);
            if (IsSynonymName(canonical, synonyms)) {
                named = canonical;
                break;
            }
        }
        if (named.empty()) continue;
        if (result.empty()) result = named;
        else if (result != named)
            return {};
    }
    return result;
}

std::string GuessStepName(const std::vector<StepsStack::Row>& rows, const std::string& playlist_path,
                          const std::vector<ShotSteps::Synonyms>& synonyms, int number) {
    std::string name = StepNamedByRows(rows, synonyms);
    if (name.empty()) {
        std::string file = FileNameAfterSeparator(playlist_path, false);
        const std::size_t dot = file.rfind('.');
        // Cuts the last extension only: "comp.v2.json" leaves "comp.v2". A dot at index 0 is part
        // of the name, so ".json" is not cut down to nothing.
        if (dot != std::string::npos && dot != 0) file.resize(dot);
        name = SanitizeStepName(file, kStepNameBytes);
    }
    if (name.empty()) name = "Step " + std::to_string(number);
    return SanitizeStepName(name, kStepNameBytes);
}

bool IsMoviePath(const std::string& path) { return EndsWithExtensionWithRole(path, kMovie); }

std::string StepRowPath(const std::string& path, const std::string& base_folder, std::string& reason) {
    // A blank path is an ordinary empty line, so `reason` stays unset and the caller reports no
    // refusal.
    if (path.empty()) return {};
    if (IsUrlPathText(path)) {
        reason = path + " is an address, not a media file";
        return {};
    }
    std::error_code error;
    std::filesystem::path resolved(path);
    if (resolved.is_relative()) {
        const std::filesystem::path base =
            base_folder.empty() ? std::filesystem::current_path(error) : std::filesystem::path(base_folder);
        resolved = base / resolved;
    }
    // Folds "." and ".." by text alone, without asking the disk, so it also works for paths that
    // do not exist.
    resolved = resolved.lexically_normal();
    const std::string text = resolved.generic_string();
    struct stat facts {};
    // The refusal needs a stat that succeeded. When it fails, as for media not yet there, the path
    // is kept.
    if (::stat(text.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode) && !S_ISDIR(facts.st_mode)) {
        reason = text + " is not a regular file";
        return {};
    }
    return text;
}

bool ReadStepFileBytes(const std::string& path, std::string& bytes, std::string& message) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The type is
    // then checked with fstat on this same descriptor, so a file swapped in at the path cannot
    // slip between check and read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = "cannot read " + path;
        return false;
    }
    struct stat facts {};
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        ::close(fd);
        message = "cannot read " + path + ": not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(facts.st_size) > kStepFileLimit) {
        ::close(fd);
        message = path + " is larger than 64 MiB";
        return false;
    }
    // One byte more than the limit tells a file that grew since fstat.
    bytes.assign(static_cast<std::size_t>(facts.st_size) + 1, '\0');
    std::size_t filled = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until the buffer is full
    // or the file ends. A file that shrank since fstat is cut to `filled` afterwards.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    if (filled > kStepFileLimit) {
        message = path + " is larger than 64 MiB";
        return false;
    }
    return true;
}

bool StepsReadPlaylistFile(const std::string& path, const std::string& name,
                           const std::vector<ShotSteps::Synonyms>& synonyms, StepsStack::Step& step,
                           std::string& message, std::string* row_refusal) {
    // The step is reset before anything can fail, so a false return leaves no rows of an earlier
    // load; it may still hold the source and the rows read so far.
    step = {};
    step.source = path;
    try {
        std::string text;
        if (!ReadStepFileBytes(path, text, message)) return false;
        std::vector<std::string> paths;
        PlaylistFormats::Kind kind{};
        if (OtherPlaylistKindOf(path, kind)) {
            OtherPlaylistResult other = ParseOtherPlaylistText(text, kind);
            if (!other.ok) {
                message = other.error;
                return false;
            }
            paths = std::move(other.paths);
        } else if (!JsonRows(text, path, paths, message)) {
            return false;
        }
        const std::size_t slash = path.rfind('/');
        // "/shows/a.csv" gives "/shows", and "/a.csv" gives "/" rather than an empty folder.
        // Without a slash the folder is empty, which StepRowPath takes as the working folder.
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
        bool any = false;
        for (const std::string& written : paths) {
            std::string reason;
            const std::string resolved = StepRowPath(written, folder, reason);
            // The row is not added yet, so size() + 1 is its line number counted from 1. Later
            // refusals do not replace the first.
            if (!reason.empty() && row_refusal != nullptr && row_refusal->empty())
                *row_refusal = "line " + std::to_string(step.rows.size() + 1) + ": " + reason;
            any = any || !resolved.empty();
            step.rows.push_back(RowOf(resolved));
        }
        // Blank and refused rows may stand among others, but a file with nothing else fails.
        if (!any) {
            message = path + " names no media";
            return false;
        }
        step.name = name.empty() ? GuessStepName(step.rows, path, synonyms, 0) : name;
        return true;
    } catch (const std::exception& error) {
        message = "cannot read " + path + ": " + error.what();
        return false;
    }
}
