/*
 * Runs export jobs: opens a source, writes the chosen frames as stills or as one movie, and
 * reports the outcome in an ExportResult. An ExportRun serves one job: Run checks it, opens the
 * reader, plans the range and then the output, and takes the frames in order through grade,
 * resize, drawings and marks to a writer. Movie frames that nothing changes take a shorter way. A
 * run ends in Done, a failed one by way of Fail, so time and progress are settled in one place.
 * RunExportBatch runs jobs one after another, and the clash check compares their first output
 * paths without opening a source.
 */
#include "export/export_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "export/export_canvas.h"
#include "export/burnin/burn_in_fonts.h"
#include "export/burnin/frame_marks.h"
#include "export/export_checks.h"
#include "export/frame_operations.h"
#include "export/layered_kvbx_frame.h"
#include "export/movie_writer.h"
#include "export/output_names.h"
#include "export/sample_conversions.h"
#include "export/source_reader.h"
#include "export/still_writer.h"
#include "foundation/sequence_frame_digits.h"
#include "platform/made_file_modes.h"

namespace {

constexpr int kAudioRate = 48000;

using Clock = std::chrono::steady_clock;

// The steady clock does not follow changes of the system time, so a duration cannot come out
// negative.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string VersionTextOf(const ExportJob& job) {
    // A version given with the job wins; only an empty one is read from the source's file name.
    // The movie's name and the frame marks both use this text, so they agree.
    return job.burn_in_values.version.empty() ? VersionTokenOf(ExportFileName(job.source)) : job.burn_in_values.version;
}

// The run and ExportFirstOutputPath both take the pattern from here, so a clash check compares the
// names the run will use, with the recipient already filled in.
std::string OutputPatternOf(const ExportJob& job) { return ReplaceRecipientToken(job.output, job.identity.recipient); }

// Device and inode of every file the source reads, to refuse an output that
// would overwrite one of them.
class SourceFileSet {
public:
    explicit SourceFileSet(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            struct stat facts {};
            // A listed file that cannot be examined is left out of the set rather than failing the
            // run.
            if (::stat(file.c_str(), &facts) == 0) ids_.insert({facts.st_dev, facts.st_ino});
        }
    }
    bool Holds(const std::string& path) const {
        struct stat facts {};
        // Comparing device and inode instead of text catches a source file reached by another
        // spelling, a symbolic link or a hard link. An output that does not exist yet has no inode
        // and so cannot be a source file.
        return ::stat(path.c_str(), &facts) == 0 && ids_.count({facts.st_dev, facts.st_ino}) > 0;
    }

private:
    std::set<std::pair<dev_t, ino_t>> ids_;
};

std::string SourceOverwriteError(const std::string& path) {
    return "the output " + path + " is a file of the source: pick another output";
}

void AddWarningOnce(ExportResult& result, const std::string& warning) {
    // The same warning can come up on frame after frame; the list keeps it once, in the order of
    // first appearance.
    if (std::find(result.warnings.begin(), result.warnings.end(), warning) == result.warnings.end())
        result.warnings.push_back(warning);
}

int32_t RoundHalfAway(double value) { return static_cast<int32_t>(std::lround(value)); }

void OutputSize(const ExportJob& job, int32_t sw, int32_t sh, bool movie, int32_t& width, int32_t& height) {
    // A side below 1 means "not given": with neither, the source size stays; with one, the other
    // follows the source's proportions; with both, they are taken as they are, even if that
    // stretches the picture. A 1920x1080 source with resize_w 1000 gives 562.5, rounded to 563 for
    // stills and then cut to 562 for a movie.
    const int32_t w = job.resize_w;
    const int32_t h = job.resize_h;
    if (w < 1 && h < 1) {
        width = sw;
        height = sh;
    } else if (w < 1) {
        width = RoundHalfAway(static_cast<double>(h) * sw / std::max(sh, 1));
        height = h;
    } else if (h < 1) {
        width = w;
        height = RoundHalfAway(static_cast<double>(w) * sh / std::max(sw, 1));
    } else {
        width = w;
        height = h;
    }
    // Movie sides are made even by rounding down. This comes before the minimum of 2 below,
    // because a side of 1 becomes 0 here.
    if (movie) {
        width &= ~1;
        height &= ~1;
    }
    width = std::max(width, 2);
    height = std::max(height, 2);
}

std::string PastTheEndWarning(const char* point, int32_t frame, int32_t last, const char* verb) {
    return std::string(point) + " frame " + std::to_string(frame) + " is past the clip's last frame " +
           std::to_string(last) + ": the export " + verb + " at " + std::to_string(last);
}

// Everything one run holds; its members live for one call.
class ExportRun {
public:
    ExportRun(const ExportJob& job, ExportProgress* progress, const ExportFrameCallback& on_frame,
              const std::vector<std::string>* skip)
        : job_(job), progress_(progress), on_frame_(on_frame), skip_(skip) {}

    ExportResult Run() {
        const std::vector<std::string> problems = CheckExportJob(job_, true);
        if (!problems.empty()) {
            std::string joined;
            for (const std::string& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
            // `refused` marks a job turned down before any picture is written: here by the job
            // check, later because an output is a file of the source. Other failures do not set
            // it.
            result_.refused = true;
            return Fail(joined);
        }
        if (progress_) {
            progress_->running = true;
            progress_->frames_done = 0;
            progress_->frames_total = 0;
        }
        std::string error;
        ExportSourceRequest request;
        request.layer = job_.layer;
        request.proxy_scale = job_.proxy_scale;
        request.smart_tier = job_.smart_tier;
        request.resize_w = job_.resize_w;
        request.resize_h = job_.resize_h;
        request.flash_configured = job_.flash_exporter_path;
        request.program_folder = job_.program_folder;
        reader_ = OpenExportSource(job_.source, request, error);
        if (!reader_) return Fail(error);
        // The range has to be planned first: PlanOutput hands first_ and last_ to the frame marks
        // and checks the path of each frame in frames_.
        if (!PlanRange(error) || !PlanOutput(error)) return Fail(error);
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            // Cancelling is looked at between frames only, so a frame that was started is finished
            // first.
            if (progress_ && progress_->cancel) {
                result_.cancelled = true;
                break;
            }
            if (!ExportOneFrame(i, error)) return Fail(error);
        }
        if (movie_ && !FinishMovie(error)) return Fail(error);
        // A cancelled run that wrote something still counts as ok, with `cancelled` set beside it:
        // stopping after 5 frames gives both, stopping before the first gives ok false.
        result_.ok = !(result_.cancelled && result_.frames_written == 0);
        return Done();
    }

private:
    bool PlanRange(std::string& error) {
        const int32_t last = reader_->frame_count - 1;
        // A negative `in` or `out` means the clip's own start or end. With 100 frames, in 120 and
        // out 150 both land on frame 99: one frame is exported, with two warnings. An `in` after
        // `out` inside the clip is not swapped but ends as an empty range.
        first_ = job_.in < 0 ? 0 : std::min(job_.in, last);
        last_ = job_.out < 0 || job_.out > last ? last : job_.out;
        // A frame past the clip is moved to its last frame: said, so that a
        // script that asked for another range learns what it got.
        if (job_.in > last) result_.warnings.push_back(PastTheEndWarning("in", job_.in, last, "starts"));
        if (job_.out > last) result_.warnings.push_back(PastTheEndWarning("out", job_.out, last, "ends"));
        if (last_ < first_) {
            error = "the range is empty";
            return false;
        }
        // Steps count from first_, so last_ is exported only if a step lands on it: 0 to 10 with
        // step 4 gives 0, 4 and 8.
        const int32_t step = std::max(job_.step, 1);
        for (int32_t n = first_; n <= last_; n += step) frames_.push_back(n);
        if (progress_) progress_->frames_total = static_cast<int32_t>(frames_.size());
        return true;
    }

    bool PlanOutput(std::string& error) {
        is_movie_ = IsMovieExportFormat(job_.format);
        clip_ = ClipNameForOutput(job_.source);
        pattern_ = OutputPatternOf(job_);
        // A rate set in the job replaces the source's for the output. TakeAudio still uses the
        // reader's rate to find the sound, since the times it asks for lie in the source.
        fps_ = job_.fps > 0 ? job_.fps : reader_->frame_rate;
        result_.decode_tier = reader_->decode_scale;
        OutputSize(job_, reader_->width, reader_->height, is_movie_, width_, height_);
        // Checked on the computed size, because one given side can push the other over the limit:
        // height 16384 for a 1920x1080 source asks for a width of 29127.
        if (width_ > kMaxExportSide || height_ > kMaxExportSide) {
            error = "resize sides are at most 16384 pixels";
            return false;
        }
        result_.width = width_;
        result_.height = height_;
        // grade_ is true only if the job's grade changes pixels and its parameters could be made;
        // grade_params_ is read only then.
        grade_ = ExportGradeChangesPixels(job_) && ExportJobGrade(job_, grade_params_);
        colour_ = ExportPictureColour(job_);
        sources_ = std::make_unique<SourceFileSet>(reader_->files);
        // marks_ stays null when neither burn-ins nor a watermark are on, and
        // PicturesPassUntouched takes null as "nothing to draw".
        if (job_.burn_in || job_.watermark.enabled)
            marks_ = std::make_unique<ExportFrameMarks>(
                job_,
                FrameMarkSource{clip_, VersionTextOf(job_), fps_, reader_->frame_count, first_, last_,
                                is_movie_ ? ExportCodecKey(job_.codec) : ExportFormatKey(job_.format)},
                TheBurnInFontStore());
        // Last, because both branches use what was set above: the pattern, the clip name and
        // sources_, and for a movie also its size and rate.
        return is_movie_ ? OpenMovie(error) : CheckFramePaths(error);
    }

    std::string FramePath(int32_t n) const {
        // The number follows the source frame's distance from first_, so a step leaves gaps: with
        // start_number 1001, frames 10, 15 and 20 become 1001, 1006 and 1011. The first frame gets
        // start_number itself.
        return ExportFramePath(pattern_, clip_, job_.format, job_.start_number + n - first_, job_.padding);
    }

    // Every frame's file is checked before the first one is written.
    bool CheckFramePaths(std::string& error) {
        for (int32_t n : frames_) {
            const std::string path = FramePath(n);
            if (sources_->Holds(path)) {
                error = SourceOverwriteError(path);
                result_.refused = true;
                return false;
            }
        }
        // Folders are made only after all paths have passed, so a refused export leaves the disk
        // as it was.
        return frames_.empty() || MakeOutputFolder(FramePath(frames_.front()), error);
    }

    // The folders the output needs, made before the first frame, so that a
    // run that writes nothing takes away again every folder it made.
    bool MakeOutputFolder(const std::string& first_path, std::string& error) {
        const std::string folder = std::filesystem::path(first_path).parent_path().string();
        std::string reason;
        if (folder.empty() || MakeExportFolders(folder, made_folders_, reason)) return true;
        error = "cannot make the folder " + folder + ": " + reason;
        return false;
    }

    bool OpenMovie(std::string& error) {
        const std::string path = ExpandOutputNamePattern(pattern_, clip_, VersionTextOf(job_));
        if (sources_->Holds(path) || sources_->Holds(path + ".part")) {
            error = SourceOverwriteError(path);
            result_.refused = true;
            return false;
        }
        const bool audio_wanted = job_.audio != kAudioNone && reader_->is_movie && reader_->has_audio;
        if (job_.audio != kAudioNone && !audio_wanted)
            AddWarningOnce(result_, "no audio track in the source: the movie is silent");
        // movie_ is set before Open, so when the folder or Open fails, Fail still calls
        // Finish(false) on this writer. Finish has to cope with a writer that was never opened.
        movie_ = std::make_unique<MovieWriter>();
        MovieWriter::Settings settings;
        settings.path = path;
        settings.width = width_;
        settings.height = height_;
        settings.fps = fps_;
        settings.with_audio = audio_wanted;
        settings.leave_out = skip_;
        if (!MakeOutputFolder(path, error) || !movie_->Open(job_, settings, error)) return false;
        movie_path_ = path;
        result_.encoder = movie_->EncoderName();
        result_.encoder_options = movie_->EncoderOptions();
        if (audio_wanted && movie_->AudioDropped())
            AddWarningOnce(result_, "no sound encoder could be opened: the movie is silent");
        if (audio_wanted && movie_->HasAudioStream()) TakeAudio();
        return true;
    }

    void TakeAudio() {
        const double rate = reader_->frame_rate > 0 ? reader_->frame_rate : fps_;
        const double start = first_ / rate;
        // last_ + 1 takes in the time the last frame is on screen: frames 24 to 47 at 24 frames a
        // second start at 1 s and last 1 s.
        const double length = (last_ + 1) / rate - start;
        if (!reader_->ExtractAudio(start, length, audio_)) {
            // An empty audio_ is what tells HandAudioOver that there is no sound, so anything half
            // decoded is dropped and the movie goes on silent.
            audio_.clear();
            AddWarningOnce(result_, "the audio track could not be decoded: the movie is silent");
            return;
        }
        if (job_.step > 1) AddWarningOnce(result_, "audio is not time-compressed for step > 1");
    }

    // Nothing changes the pictures of this frame on their way to the movie.
    bool PicturesPassUntouched(int32_t n) const {
        // A resize is not looked at here; WriteUntouchedFrame notices it from the decoded size.
        // Drawings are looked up for each frame, so one movie can mix both ways: with strokes on
        // frame 10 alone, frames 9 and 11 still pass untouched.
        if (!is_movie_ || !reader_->GivesFrameSamples() || grade_ || marks_) return false;
        const auto drawings = job_.drawings.find(n);
        return !job_.annotations || drawings == job_.drawings.end() || drawings->second.empty();
    }

    // An untouched frame goes to the encoder as the decoder gave it where
    // the encoder takes its planes as they are (no round trip through RGB to
    // lose precision and time). Else it goes to the writer as the 16-bit
    // samples it was decoded to (their floats would round back to the same
    // samples), or as the planes they interleave from. A frame of another
    // size becomes floats in `frame_` for the resize.
    bool WriteUntouchedFrame(int32_t n, bool& written, std::string& error) {
        // There are three outcomes: false is an error, true with `written` set means the frame is
        // in the movie, and true without it means frame_ now holds the picture as floats and still
        // has to be resized and written.
        const AVFrame* picture = reader_->DecodeFramePicture(n);
        if (picture != nullptr && movie_->TakesPicture(picture)) {
            written = true;
            ++result_.frames_passed_through;
            return movie_->WriteVideoPicture(picture, error);
        }
        const uint16_t* samples = nullptr;
        GbraPlanes planes;
        int32_t width = 0;
        int32_t height = 0;
        if (!reader_->DecodeFramePlanes(n, planes, samples, width, height)) {
            error = "cannot decode frame " + std::to_string(n);
            return false;
        }
        if (width == width_ && height == height_) {
            written = true;
            return samples != nullptr ? movie_->WriteVideoSamples(samples, width, height, error)
                                      : movie_->WriteVideoPlanes(planes, error);
        }
        const std::size_t count = static_cast<std::size_t>(width) * height * 4;
        if (samples == nullptr) {
            // Sized before the bands start, since each of them writes its own rows through the
            // same base pointer. As a member, the buffer is reused from frame to frame.
            interleaved_.resize(count);
            const auto rows = static_cast<std::size_t>(height);
            RunExportRowBands(rows, ExportRowsPerBand(rows, 1),
                              [&](std::size_t, std::size_t first, std::size_t rows_in_band) {
                                  InterleaveGbraRows(planes, static_cast<int32_t>(first),
                                                     static_cast<int32_t>(first + rows_in_band), interleaved_.data());
                              });
            samples = interleaved_.data();
        }
        frame_.width = width;
        frame_.height = height;
        frame_.pixels.resize(count);
        SamplesToUnitFloats(samples, frame_.pixels.data(), frame_.pixels.size());
        return true;
    }

    bool ExportOneFrame(std::size_t i, std::string& error) {
        const int32_t n = frames_[i];
        bool written = false;
        const bool untouched = PicturesPassUntouched(n);
        if (untouched && !WriteUntouchedFrame(n, written, error)) return false;
        // After an untouched frame of another size, decoding is skipped because frame_ is already
        // filled. With no grade, marks or strokes on such a frame, only the resize and the write
        // remain.
        if (!written && !ExportWorkedFrame(n, !untouched, error)) return false;
        if (is_movie_ && !HandAudioOver(i + 1, error)) return false;
        // Counted only once the picture, and for a movie its sound, has been handed over.
        // FinishMovie keeps the movie only if this count is above zero.
        ++result_.frames_written;
        if (progress_) progress_->frames_done = static_cast<int32_t>(i + 1);
        if (on_frame_) on_frame_(static_cast<int32_t>(i + 1), static_cast<int32_t>(frames_.size()));
        return true;
    }

    // Decodes (unless `frame_` holds the frame already), grades, resizes,
    // draws and writes one frame.
    bool ExportWorkedFrame(int32_t n, bool decode, std::string& error) {
        if (decode && !reader_->DecodeFrame(n, frame_)) {
            error = "cannot decode frame " + std::to_string(n);
            return false;
        }
        if (grade_ && !GradeExportFrame(frame_, grade_params_, job_.cdl_on ? &job_.cdl : nullptr, job_.viewer_look)) {
            error = "grading is not available in this build";
            return false;
        }
        // From here on the frame has its output size, so strokes and marks are drawn at that size
        // and not scaled with the picture. The grade above ran on the decoded size.
        if (!ResizeExportFrame(frame_, width_, height_)) {
            error = "resize failed";
            return false;
        }
        // Drawings first; burn-ins and the watermark go over them.
        if (job_.annotations) DrawDrawings(n);
        if (marks_ && !ApplyMarks(n, error)) return false;
        if (is_movie_) return movie_->WriteVideoFrame(frame_, error);
        const std::string path = FramePath(n);
        if (!WriteFrameFile(path, n, error)) return false;
        result_.outputs.push_back(path);
        return true;
    }

    // A .kvbx frame of an image sequence carries the source frame's layers.
    // An export of more than one .kvbx file keeps each file's record.
    bool WriteFrameFile(const std::string& path, int32_t n, std::string& error) {
        KvorTranscodeJob record;
        KvorTranscodeJob* const kept = job_.format == kExportKvbx && frames_.size() > 1 ? &record : nullptr;
        // The layered writer needs an image sequence as its source; a .kvbx made from a movie is
        // written as a plain still.
        const bool written =
            job_.format == kExportKvbx && !reader_->is_movie
                ? WriteLayeredKvbxFrame(frame_, *reader_, job_, colour_, path, job_.start_number + n - first_, n, fps_,
                                        kvbx_, result_, error, kept)
                : WriteStillFrame(path, frame_, job_, error, &colour_, kept);
        // A record is kept only for a file that was written, so kvor_files has the same order as
        // outputs.
        if (written && kept) result_.kvor_files.push_back(std::move(record));
        return written;
    }

    void DrawDrawings(int32_t n) {
        const auto found = job_.drawings.find(n);
        if (found == job_.drawings.end() || found->second.empty()) return;
        if (!ExportCanvas(frame_).DrawStrokes(found->second))
            AddWarningOnce(result_, "text annotations skipped: no TrueType font found on this machine");
    }

    bool ApplyMarks(int32_t n, std::string& error) {
        std::string warning;
        // A failure to draw marks ends the export, while a warning lets it go on.
        if (!marks_->Apply(frame_, n, warning, error)) return false;
        if (!warning.empty()) AddWarningOnce(result_, warning);
        return true;
    }

    // The sound up to the end of the frames written so far.
    bool HandAudioOver(std::size_t frames_written, std::string& error) {
        if (audio_.empty()) return true;
        // audio_ holds two floats per sample moment. The target is worked out from the total of
        // frames, not added up per frame, so rounding cannot drift: at 30000/1001 frames a second,
        // one frame ends at 1602 samples and two at 3203, handing over 1602 and then 1601. The cap
        // keeps the target inside the decoded sound.
        const auto target = static_cast<std::size_t>(std::min<double>(
            2.0 * std::llround(frames_written / fps_ * kAudioRate), static_cast<double>(audio_.size())));
        if (target <= handed_) return true;
        if (!movie_->WriteAudio(audio_.data() + handed_, static_cast<int64_t>((target - handed_) / 2), error))
            return false;
        handed_ = target;
        return true;
    }

    bool FinishMovie(std::string& error) {
        if (handed_ + 1 < audio_.size()) {
            std::string audio_error;
            if (!movie_->WriteAudio(audio_.data() + handed_, static_cast<int64_t>((audio_.size() - handed_) / 2),
                                    audio_error))
                AddWarningOnce(result_, "the end of the sound could not be written (" + audio_error +
                                            "): the movie's sound stops early");
            handed_ = audio_.size();
        }
        const bool keep = result_.frames_written > 0;
        const bool finished = movie_->Finish(keep, error);
        // Released before the result is looked at, so that Fail does not finish the same movie a
        // second time.
        movie_.reset();
        if (!finished) {
            if (error.empty()) error = "finishing the movie failed";
            return false;
        }
        if (keep) result_.outputs.push_back(movie_path_);
        return true;
    }

    ExportResult Fail(const std::string& error) {
        if (movie_) {
            // A failed movie leaves no file that looks complete.
            std::string ignored;
            // What this call reports is dropped, so the error that ended the run is the one the
            // result carries.
            movie_->Finish(false, ignored);
            movie_.reset();
        }
        if (result_.frames_written == 0) RemoveMadeFolders(made_folders_);
        result_.ok = false;
        result_.error = error;
        return Done();
    }

    ExportResult Done() {
        result_.seconds = SecondsSince(start_);
        // In a batch `running` stays true between jobs; RunExportBatch clears it after the last
        // one.
        if (progress_ && !progress_->batch) progress_->running = false;
        // The result is moved out, so an ExportRun can be run only once.
        return std::move(result_);
    }

    // The job, the callback and the two pointers belong to the caller and must outlive the run;
    // RunExportJob builds and runs it within one call.
    const ExportJob& job_;
    ExportProgress* progress_;
    const ExportFrameCallback& on_frame_;
    const std::vector<std::string>* skip_;
    Clock::time_point start_ = Clock::now();
    ExportResult result_;
    std::unique_ptr<ExportSourceReader> reader_;
    std::unique_ptr<SourceFileSet> sources_;
    std::unique_ptr<MovieWriter> movie_;
    std::unique_ptr<ExportFrameMarks> marks_;
    std::vector<int32_t> frames_;
    int32_t first_ = 0;
    int32_t last_ = 0;
    bool is_movie_ = false;
    bool grade_ = false;
    GradingParams grade_params_;  // the job's grade with its named spaces
    std::string clip_;
    std::string pattern_;
    std::string movie_path_;
    std::vector<std::string> made_folders_;  // by this run, outermost first
    double fps_ = 24.0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    ExportFrame frame_;
    std::vector<uint16_t> interleaved_;  // an untouched frame's planes before its resize
    KvorOutputColour colour_;
    LayeredKvbxState kvbx_;
    std::vector<float> audio_;
    // Floats of audio_ already given to the movie writer, not sample pairs.
    std::size_t handed_ = 0;
};

std::string ComparablePath(const std::string& path) {
    std::error_code code;
    // Outputs usually do not exist yet; weakly_canonical resolves the part of the path that does
    // and tidies the rest. So "/x/out/../a.mov" and "/x/a.mov" compare equal if "out" is no link.
    // If the file system reports an error, the path is tidied as text alone.
    const std::filesystem::path absolute = std::filesystem::weakly_canonical(path, code);
    return code ? std::filesystem::path(path).lexically_normal().string() : absolute.string();
}

}  // namespace

ExportResult RunExportJob(const ExportJob& job, ExportProgress* progress, const ExportFrameCallback& on_frame,
                          const std::vector<std::string>* encoder_skip_list) {
    ExportRun run(job, progress, on_frame, encoder_skip_list);
    return run.Run();
}

ExportBatchResult RunExportBatch(const std::vector<ExportJob>& jobs, ExportProgress* progress,
                                 const ExportFrameCallback& on_frame) {
    const auto start = Clock::now();
    ExportBatchResult batch;
    if (progress) {
        // Set before the first job, because Done reads `batch` to decide whether to clear
        // `running`. `cancel` is only read in this code, never reset, so a flag left over from an
        // earlier run stops this one at once.
        progress->batch = true;
        progress->running = true;
        progress->jobs_done = 0;
        progress->jobs_total = static_cast<int32_t>(jobs.size());
    }
    for (const ExportJob& job : jobs) {
        if (progress && progress->cancel) {
            batch.cancelled = true;
            break;
        }
        ExportResult result = RunExportJob(job, progress, on_frame);
        if (result.cancelled) batch.cancelled = true;
        // A failed job does not stop the batch: the next ones still run and its result stays in
        // the list. Only cancelling ends the loop early.
        if (!result.ok) batch.ok = false;
        batch.results.push_back(std::move(result));
        batch.jobs_done = static_cast<int32_t>(batch.results.size());
        if (progress) progress->jobs_done = batch.jobs_done;
        if (batch.cancelled) break;
    }
    // Jobs that never started also make the batch fail: cancelled during the third of five, it has
    // three results and ok false, even if the third kept its frames.
    if (batch.jobs_done < static_cast<int32_t>(jobs.size())) batch.ok = false;
    batch.seconds = SecondsSince(start);
    if (progress) {
        progress->batch = false;
        progress->running = false;
    }
    return batch;
}

std::vector<std::string> ShortenOutputList(const std::vector<std::string>& list, std::size_t limit) {
    if (list.size() < limit) return list;
    return {list.front(), "...", list.back()};
}

std::string ExportFirstOutputPath(const ExportJob& job) {
    const std::string pattern = OutputPatternOf(job);
    const std::string clip = ClipNameForOutput(job.source);
    if (IsMovieExportFormat(job.format)) return ExpandOutputNamePattern(pattern, clip, VersionTextOf(job));
    // The run gives its first frame start_number wherever the range begins, so this path is known
    // without opening the source.
    return ExportFramePath(pattern, clip, job.format, job.start_number, job.padding);
}

std::string FindExportOutputClash(const std::vector<ExportJob>& jobs) {
    std::vector<std::string> paths;
    // Each job is represented by its first file. The comparable form is used only for the test;
    // the message names the path as the job would write it.
    for (const ExportJob& job : jobs) paths.push_back(ComparablePath(ExportFirstOutputPath(job)));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            if (paths[i] == paths[j])
                return ExportFileName(jobs[i].source) + " and " + ExportFileName(jobs[j].source) +
                       " would both write " + ExportFirstOutputPath(jobs[i]) +
                       ": give each clip its own output (<clip> in the name)";
        }
    }
    return {};
}
