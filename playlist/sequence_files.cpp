#include "playlist/sequence_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_sequence.h"
#include "playlist/content_check.h"
#include "playlist/probe_delay.h"
#include "playlist/sequence_files_confirm.h"
#include "platform/file_identity.h"

namespace fs = std::filesystem;

namespace {

bool ExistsFollowingLinks(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error) && !error;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The numbered names of the folder's regular files and their full paths;
// reading stops at the first error and keeps what it found. Only the type of
// an entry is asked for, so a pipe in the folder is never opened.
void ReadNumberedNames(const std::string& folder, std::vector<std::string>& names, std::vector<std::string>& paths) {
    std::error_code error;
    const std::string listed = folder.empty() ? std::string(".") : folder;
    for (fs::directory_iterator it(listed, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kind_error;
        const bool regular = it->is_regular_file(kind_error);
        if (kind_error) {
            if (kind_error == std::errc::no_such_file_or_directory) continue;  // gone meanwhile
            break;
        }
        if (!regular) continue;
        std::string name = it->path().filename().string();
        if (!FrameDigitsOfName(name)) continue;
        paths.push_back(JoinFolder(folder, name));
        names.push_back(std::move(name));
    }
}

bool IsListed(const std::string& normal) {
    return FrameDigitsOfName(FileNameOf(normal)) && !IsMovieExtension(LowerExtensionOf(normal)) &&
           !IsSinglePicturePath(normal);
}

// The name of frame `number` written as `model` writes its own number.
std::string NameWithNumber(const std::string& model, uint32_t number) {
    const std::optional<FrameDigits> digits = FrameDigitsOfName(model);
    std::string text = std::to_string(number);
    if (text.size() < digits->length) text.insert(0, digits->length - text.size(), '0');
    return model.substr(0, digits->pos) + text + model.substr(digits->pos + digits->length);
}

// A sequence keeps a place for each number missing inside its run, under the
// name that frame would have, so that every frame stands at the place its
// number gives. A sequence rendered on twos or threes (no two neighbours one
// apart) has no holes: its steps are its frames.
std::vector<std::string> WithHolesKept(const std::vector<std::string>& files) {
    std::vector<uint32_t> numbers;
    for (const std::string& file : files) numbers.push_back(FrameNumberOfName(file, false));
    bool dense = false;
    for (std::size_t i = 1; i < numbers.size(); ++i) dense = dense || numbers[i] == numbers[i - 1] + 1;
    if (!dense) return files;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) {
            const std::string folder = FolderOf(files[i - 1]), name = FileNameOf(files[i - 1]);
            for (uint32_t n = numbers[i - 1] + 1; n < numbers[i]; ++n) {
                // A pipe or a folder under the frame's name is no frame: the
                // place is kept only for a name nothing stands under.
                std::string hole = JoinFolder(folder, NameWithNumber(name, n));
                std::error_code error;
                if (!fs::exists(fs::symlink_status(hole, error))) kept.push_back(std::move(hole));
            }
        }
        kept.push_back(files[i]);
    }
    return kept;
}

std::vector<std::string> ListFolderSequence(const std::string& normal) {
    const std::string name = FileNameOf(normal);
    std::vector<std::string> names;
    std::vector<std::string> paths;
    ReadNumberedNames(FolderOf(normal), names, paths);
    // File names keep their case here: "Shot.0001.exr" is not "shot.0001.exr".
    std::size_t index = std::find(names.begin(), names.end(), name) - names.begin();
    if (index == names.size()) {
        names.push_back(name);
        paths.emplace_back();  // the given file is gone: no path, unknown size
    }
    std::vector<std::string> files;
    for (std::size_t member : SequenceMembersOf(names, index, false, paths)) {
        if (!paths[member].empty()) files.push_back(paths[member]);
    }
    return WithHolesKept(files);
}

}  // namespace

SinglePicturePathSet& SinglePicturePaths() {
    static SinglePicturePathSet* set = new SinglePicturePathSet();  // threads may still ask at exit
    return *set;
}

void SetSinglePicturePath(const std::string& path, bool single) {
    const std::string key = NormalizePathKey(path);
    SinglePicturePathSet& set = SinglePicturePaths();
    std::lock_guard<std::mutex> lock(set.mutex);
    if (single) {
        set.paths.insert(key);
    } else {
        set.paths.erase(key);
    }
}

bool IsSinglePicturePath(const std::string& path) {
    const std::string key = NormalizePathKey(path);
    SinglePicturePathSet& set = SinglePicturePaths();
    std::lock_guard<std::mutex> lock(set.mutex);
    return set.paths.count(key) > 0;
}

std::vector<std::string> ListSequenceFiles(const std::string& path) {
    ApplyTestProbeDelay();
    if (ClipProbeFacts content; ProbeByContent(path, content) && content.is_video) return {path};

    const std::string normal = NormalizePathKey(path);
    std::vector<std::string> files = IsListed(normal) ? ListFolderSequence(normal) : std::vector<std::string>{normal};
    if (files.empty() && ExistsFollowingLinks(path)) files.push_back(normal);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::size_t> SequenceMembersOf(const std::vector<std::string>& names, std::size_t index, bool fold_case,
                                           const std::vector<std::string>& paths) {
    if (index >= names.size()) return {};
    const std::vector<int64_t> groups = SequenceGroupsOfPaths(names, fold_case);
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (groups[i] == groups[index]) members.push_back(i);
    }
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
        const uint32_t na = FrameNumberOfName(names[a], fold_case);
        const uint32_t nb = FrameNumberOfName(names[b], fold_case);
        return na != nb ? na < nb : names[a] < names[b];
    });
    if (members.size() < 2) return members;
    std::vector<std::string> member_names;
    member_names.reserve(members.size());
    for (std::size_t member : members) member_names.push_back(names[member]);
    if (ConfirmSequenceGroup(member_names, fold_case, paths, members)) return members;
    return {index};
}

bool IsGrownListing(std::vector<std::string> old, std::vector<std::string> fresh) {
    if (fresh.size() <= old.size()) return false;
    std::sort(old.begin(), old.end());
    std::sort(fresh.begin(), fresh.end());
    return std::includes(fresh.begin(), fresh.end(), old.begin(), old.end());
}

std::vector<std::string> RelistGrownSequence(const std::vector<std::string>& files) {
    if (files.empty()) return {};
    std::vector<std::string> fresh = ListSequenceFiles(files.front());
    std::vector<std::string> old;
    old.reserve(files.size());
    for (const std::string& file : files) old.push_back(NormalizePathKey(file));
    if (IsGrownListing(old, fresh)) return fresh;
    return {};
}

ClipProbeFacts ProbeClip(const std::string& path, bool is_video) {
    if (ClipProbeFacts content; ProbeByContent(path, content)) return content;
    ClipProbeFacts facts;
    if (is_video) {
        facts = ProbeMovieFacts(path);
    } else {
        facts.ok = true;
        const std::vector<std::string> files = ListSequenceFiles(path);
        facts.frame_count = static_cast<int32_t>(files.size());
        if (!files.empty()) facts.first_file = files.front();
        if (files.size() == 1) facts.quarter_turns = PictureQuarterTurnsOf(files.front());
    }
    MarkMissingMedia(path, facts);
    return facts;
}

void MarkMissingMedia(const std::string& path, ClipProbeFacts& facts) {
    // A movie that opened is there; so is a sequence whose named frame is
    // gone but whose other frames are on disk. A lone picture that is gone is
    // missing, not one frame long.
    const bool found =
        facts.is_video ? facts.ok : facts.frame_count > 1 || (!facts.first_file.empty() && facts.first_file != path);
    if (found || ReadFileIdentity(path).type != FileEntryType::Missing) return;
    const bool is_video = facts.is_video;
    facts = ClipProbeFacts{};
    facts.is_video = is_video;
    facts.missing = true;
}
