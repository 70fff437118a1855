#pragma once
// A review folder that appears whole or not at all: every file is written
// into "<folder>.part" first and moved into the folder at once when the
// publication is published, by the export at its end or by a watchdog when
// the export takes too long. Writes happen outside the lock, counted as in
// flight, so publishing waits for them and a reader never sees half a file.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "review/reports/review_record.h"

enum class PictureSlotState : int32_t { Pending = 0, Written = 1, Failed = 2 };

struct MissingReviewPicture {
    PictureSlot slot;
    std::string reason;  // "not written", "no picture", "same name", "not published", "time limit"
    bool operator==(const MissingReviewPicture&) const = default;
};

// What a close learns of the review folder it published.
struct ReviewPublishPlan {
    bool complete = false;       // finished, all published, no picture missing, no file failed
    bool all_published = false;  // every staged file was moved into the folder
    std::vector<std::string> published_names;
    std::vector<MissingReviewPicture> missing;
    // The first file that could not be written, with the system's reason:
    // "export.json in /folder: No space left on device"; empty when none failed.
    std::string write_problem;
};

class ReviewExportProgress {
public:
    explicit ReviewExportProgress(std::string target_folder);

    const std::string& TargetFolder() const { return target_; }
    const std::string& StagingFolder() const { return staging_; }

    // Every slot pending; a file name met before fails at once with "same name".
    void SetPictures(const std::vector<PictureSlot>& slots);
    // Makes the target folder and an empty staging folder beside it; false
    // (nothing prepared) when either cannot be made or the publication is closed.
    bool PreparePart();

    bool WriteText(const std::string& name, const std::string& text);
    bool CopyInto(const std::string& name, const std::string& source_path);
    // False without bookkeeping when the slot is not pending or writes are over.
    bool WritePicture(std::size_t slot, const std::string& jpeg);
    // Fails a pending slot; a written or failed one keeps its state.
    void FailPicture(std::size_t slot, const std::string& text);
    void MarkFinished();

    // Closes the publication (every later write is refused), waits for the
    // writes in flight and moves the staged files into the folder. Once only.
    void Publish();
    // Once published, no more shots are taken: the export's workers ask
    // before each shot and its picture jobs return at once.
    bool StopRequested();
    bool WaitFinished(std::chrono::milliseconds limit);
    bool WaitPublished(std::chrono::milliseconds limit);
    ReviewPublishPlan Summary();

private:
    bool BeginWrite(const std::string& name);
    bool EndWrite(const std::string& name, bool ok);
    bool WriteStaged(const std::string& name, const std::string& bytes);

    const std::string target_;
    const std::string staging_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PictureSlot> slots_;
    std::vector<PictureSlotState> states_;
    std::vector<std::string> texts_;
    std::vector<std::string> written_;
    std::vector<std::string> failed_;
    std::vector<std::string> published_names_;
    std::string write_problem_;
    int32_t in_flight_ = 0;
    bool staging_ready_ = false;
    bool closed_ = false;
    bool published_ = false;
    bool all_published_ = false;
    bool finished_ = false;
};

// A publication of the folder; its staging folder is the folder without
// trailing separators followed by ".part".
std::shared_ptr<ReviewExportProgress> MakeReviewExportProgress(const std::string& folder);
