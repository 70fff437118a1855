/*
 * Collects the files of one review folder in a staging folder and renames them into the target
 * when Publish is called. PreparePart has to succeed before any write is accepted, and SetPictures
 * has to come before the pictures. Each write is counted as in flight under mutex_, does its disk
 * work unlocked, then records its outcome and signals changed_. Publish sets closed_ first, which
 * refuses new writes, and moves what was written once in_flight_ is back to zero. Summary compares
 * slots, states and published names to tell what is missing and why.
 */
#include "review/reports/review_publication.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <vector>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "platform/made_file_modes.h"
#include "foundation/url_helpers.h"

namespace {

// Makes renames into the folder survive a power cut.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

constexpr const char* kStagingMarker = ".dovrane-review-part";

// A staging folder is ours to empty when it holds our marker or nothing at
// all; a folder without the marker that holds anything is someone else's.
bool StagingFolderIsOurs(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    bool empty = true;
    // The order of entries does not matter: the marker decides as soon as it is met, and only a
    // full pass without any entry counts as empty.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename() == kStagingMarker) return true;
        empty = false;
    }
    return !error && empty;
}

// Deletes everything in the folder but the marker (sub-folders with what
// they hold; links themselves, never what they point to), then the marker
// and the folder; false when anything is left.
bool RemoveStagingFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->path().filename() != kStagingMarker) entries.push_back(entry->path());
    if (error) return false;
    bool all_gone = true;
    for (const fs::path& entry : entries) {
        std::error_code removed;
        fs::remove_all(entry, removed);
        if (removed) all_gone = false;
    }
    // The marker stays while anything else does, so the next attempt still recognises the folder
    // and can try again.
    if (!all_gone) return false;
    fs::remove(fs::path(folder) / kStagingMarker, error);
    return fs::remove(folder, error) && !error;
}

bool CreateStagingMarker(const std::string& folder) {
    const std::string marker = folder + "/" + kStagingMarker;
    // O_CREAT with O_EXCL fails when the name exists, even as a link, so success means the marker
    // was made here.
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

// target_ must stay declared before staging_: members are initialised in declaration order and the
// staging path is derived from the target.
ReviewExportProgress::ReviewExportProgress(std::string target_folder)
    : target_(std::move(target_folder)), staging_(PartPathFor(target_)) {}

void ReviewExportProgress::SetPictures(const std::vector<PictureSlot>& slots) {
    std::lock_guard lock(mutex_);
    slots_ = slots;
    states_.assign(slots.size(), PictureSlotState::Pending);
    texts_.assign(slots.size(), "");
    std::set<std::string> seen;
    for (std::size_t g = 0; g < slots.size(); ++g) {
        // The first slot with a name keeps it. For the names a, b, a the third slot fails here, so
        // it cannot overwrite the first one's picture.
        if (seen.insert(slots[g].file_name).second) continue;
        states_[g] = PictureSlotState::Failed;
        texts_[g] = "same name";
    }
}

// The folder work runs without the lock, so Publish may close the publication meanwhile; closed_
// is therefore checked again before staging_ready_ is set. In that case the staging folder stays
// behind with its marker, and a later export can empty it.
bool ReviewExportProgress::PreparePart() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> made;
    std::string reason;
    if (!MakeExportFolders(target_, made, reason) || !fs::is_directory(target_, error)) return false;
    // A staging folder left by an interrupted export carries our marker (or
    // is empty): it is emptied and made anew. Anything else under that name
    // (a file, a link, a folder of someone else's) is left alone.
    const fs::file_status status = fs::symlink_status(staging_, error);
    // The status was taken without following links, so a link to a folder is not a directory here
    // and is refused.
    if (fs::exists(status)) {
        if (!fs::is_directory(status) || !StagingFolderIsOurs(staging_) || !RemoveStagingFolder(staging_)) return false;
    }
    if (!fs::create_directory(staging_, error) || error || !CreateStagingMarker(staging_)) return false;
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    staging_ready_ = true;
    return true;
}

// A refused name is recorded as failed, which keeps Summary from calling the folder complete. A
// true result must be matched by one EndWrite, or Publish waits without end.
bool ReviewExportProgress::BeginWrite(const std::string& name) {
    std::lock_guard lock(mutex_);
    if (closed_ || !staging_ready_) {
        failed_.push_back(name);
        return false;
    }
    ++in_flight_;
    return true;
}

bool ReviewExportProgress::EndWrite(const std::string& name, bool ok) {
    {
        std::lock_guard lock(mutex_);
        --in_flight_;
        (ok ? written_ : failed_).push_back(name);
    }
    changed_.notify_all();
    return ok;
}

// Takes mutex_ itself to note a problem, so it must be called with the lock free. Only the first
// problem is kept for Summary; later ones go to the log alone.
bool ReviewExportProgress::WriteStaged(const std::string& name, const std::string& bytes) {
    const std::string path = staging_ + "/" + name;
    const FileReplaceResult result = ReplaceFileDurably(path, bytes);
    if (result.Succeeded()) return true;
    WriteErrorLog("[ReviewDir] cannot write " + name + " in " + staging_ + ": " + result.error);
    std::remove(path.c_str());
    std::lock_guard lock(mutex_);
    if (write_problem_.empty()) write_problem_ = name + " in " + staging_ + ": " + result.error;
    return false;
}

bool ReviewExportProgress::WriteText(const std::string& name, const std::string& text) {
    if (!BeginWrite(name)) return false;
    return EndWrite(name, WriteStaged(name, text));
}

bool ReviewExportProgress::CopyInto(const std::string& name, const std::string& source_path) {
    if (!BeginWrite(name)) return false;
    std::string bytes;
    bool ok = false;
    // An exception leaving this block would skip EndWrite and leave in_flight_ raised.
    try {
        ok = ReadWholeFile(source_path, bytes) && WriteStaged(name, bytes);
    } catch (const std::exception&) {
        ok = false;  // a copy that cannot be held in memory is a failed copy
    }
    return EndWrite(name, ok);
}

bool ReviewExportProgress::WritePicture(std::size_t slot, const std::string& jpeg) {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        // Checked and counted under one lock, so Publish either sees this write in flight or has
        // already caused its refusal.
        if (slot >= slots_.size() || closed_ || !staging_ready_ || states_[slot] != PictureSlotState::Pending)
            return false;
        name = slots_[slot].file_name;
        ++in_flight_;
    }
    const bool ok = WriteStaged(name, jpeg);
    {
        std::lock_guard lock(mutex_);
        --in_flight_;
        if (ok) {
            states_[slot] = PictureSlotState::Written;
            written_.push_back(name);
        } else {
            states_[slot] = PictureSlotState::Failed;
            texts_[slot] = "not written";
        }
    }
    changed_.notify_all();
    return ok;
}

void ReviewExportProgress::FailPicture(std::size_t slot, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (slot >= slots_.size() || closed_ || states_[slot] != PictureSlotState::Pending) return;
    states_[slot] = PictureSlotState::Failed;
    texts_[slot] = text;
}

void ReviewExportProgress::MarkFinished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

// Only the first call does the work. A later one returns at once, perhaps before the files are
// moved, so a caller that needs the result uses WaitPublished.
void ReviewExportProgress::Publish() {
    std::vector<std::string> staged;
    bool ready = false;
    {
        std::unique_lock lock(mutex_);
        if (closed_) return;
        // Set before waiting: no new write can begin, so in_flight_ can only fall. The wait
        // releases the mutex, which lets the running writes report their end.
        closed_ = true;
        changed_.wait(lock, [&] { return in_flight_ == 0; });
        staged = written_;
        ready = staging_ready_;
    }
    std::vector<std::string> moved;
    if (ready) {
        for (const std::string& name : staged) {
            const std::string from = staging_ + "/" + name;
            const std::string to = target_ + "/" + name;
            // Staged as the user's alone, published with the mode their umask gives.
            std::string mode_error;
            // rename replaces a file of that name in the target. A file that fails either step
            // stays in staging and is left out of published_names_.
            if (GiveUserMode(from, mode_error) && std::rename(from.c_str(), to.c_str()) == 0) moved.push_back(name);
            else
                WriteErrorLog("[ReviewDir] cannot move " + name + " into " + target_);
        }
        SyncFolder(target_);
        // Without its marker, a folder that keeps unmoved files is refused by
        // a later export rather than emptied.
        ::unlink((staging_ + "/" + kStagingMarker).c_str());
        if (moved.size() == staged.size()) ::rmdir(staging_.c_str());  // only when nothing is left in it
    }
    {
        std::lock_guard lock(mutex_);
        published_names_ = std::move(moved);
        // With nothing staged this is still true, as long as the staging folder was ready.
        all_published_ = ready && published_names_.size() == staged.size();
        published_ = true;
    }
    changed_.notify_all();
}

bool ReviewExportProgress::StopRequested() {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool ReviewExportProgress::WaitFinished(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return finished_; });
}

bool ReviewExportProgress::WaitPublished(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return published_; });
}

// An empty reason means the picture arrived. A slot still pending ran out of time or, when staging
// was never ready, could not be written at all. Called before Publish has ended, this reports
// written pictures as not published.
ReviewPublishPlan ReviewExportProgress::Summary() {
    std::lock_guard lock(mutex_);
    ReviewPublishPlan plan;
    plan.all_published = all_published_;
    plan.published_names = published_names_;
    const std::set<std::string> published(published_names_.begin(), published_names_.end());
    for (std::size_t g = 0; g < slots_.size(); ++g) {
        std::string reason;
        if (states_[g] == PictureSlotState::Failed) reason = texts_[g];
        else if (states_[g] == PictureSlotState::Written)
            reason = published.count(slots_[g].file_name) ? "" : "not published";
        else
            reason = staging_ready_ ? "time limit" : "not written";
        if (!reason.empty()) plan.missing.push_back({slots_[g], reason});
    }
    // failed_ covers texts and copies, which have no slot and so never show up in missing.
    plan.complete = finished_ && all_published_ && plan.missing.empty() && failed_.empty();
    plan.write_problem = write_problem_;
    return plan;
}

std::shared_ptr<ReviewExportProgress> MakeReviewExportProgress(const std::string& folder) {
    return std::make_shared<ReviewExportProgress>(folder);
}
