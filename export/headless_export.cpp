/*
 * Runs exports from a command line with no window and reports them on stdout and stderr, ending
 * with one JSON summary line. RunHeadlessExport sends a line with --recipe to RunHeadlessRecipe;
 * for others ParseExportFlags fills one ExportJob from presets, job files and flags, which is
 * checked and then run by RunOne, or by RunEach when it has several sources. Both paths collect
 * messages in an error list and refuse before any export starts if it is not empty. The exit
 * status tells a refusal, a failed run and a success apart as far as HeadlessExitStatus and the
 * two refusal constants allow.
 */
#include "export/headless_export.h"
#include "export/headless_export_usage.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "export/burnin/watermark_record.h"
#include "export/export_checks.h"
#include "export/export_job_json.h"
#include "export/export_recipes.h"
#include "export/export_redaction.h"
#include "export/export_run.h"
#include "export/export_source_resolution.h"
#include "export/grade_text.h"
#include "platform/folders.h"
#include "platform/regular_file_reader.h"
#include "foundation/json_text.h"
#include "foundation/number_text.h"

using nlohmann::json;

namespace {

bool StartsWithDashes(const std::string& text) { return text.rfind("--", 0) == 0; }

// What follows "--export" is its job file unless it is an option: "-o" is
// the output flag, never a file to read.
bool CanBeJobFile(const std::string& text) { return !text.starts_with('-'); }

// The exit statuses of a refused command line: the line itself could not be
// read, or the export's checks refused the job it describes.
constexpr int kCommandLineRefused = 2;
// The same value HeadlessExitStatus gives when every job was refused, so a script sees one status
// whether the refusal came before the run or from it.
constexpr int kJobRefused = 1;

// Walks the arguments with the flag table; a flag's value is the next
// argument, whatever it is.
class FlagWalk {
public:
    // Keeps references to all three, so they must outlive the walk. The job may already hold
    // values from presets and job files, which the flags then overwrite.
    FlagWalk(const std::vector<std::string>& arguments, ExportJob& job, std::vector<std::string>& errors)
        : args_(arguments), job_(job), errors_(errors) {}

    // The format is taken from the output name after the whole walk, because --output and --format
    // may come in either order. An explicit --format keeps the name from deciding.
    void Run() {
        for (i_ = 0; i_ < args_.size(); ++i_) Apply(args_[i_]);
        if (!format_given_) job_.FormatFromOutput();
    }

private:
    // Moves i_ onto the value, so the loop in Run goes on after it. A flag in the last place adds
    // an error and leaves the target alone. The value is not examined: in "--output --in" the
    // output becomes "--in".
    bool Take(std::string& value) {
        if (i_ + 1 >= args_.size()) {
            errors_.push_back(args_[i_] + " needs a value");
            return false;
        }
        value = args_[++i_];
        return true;
    }

    // The first path fills source and later ones go to sources. When a job file or preset has
    // already set source, a path on the command line is added to it and makes a batch.
    void AddSource(const std::string& path) {
        if (job_.source.empty()) {
            job_.source = path;
        } else {
            job_.sources.push_back(path);
        }
    }

    // Take has already reported a missing value, so a second message is added only for a name the
    // parser does not know.
    void Named(bool (*parse)(const std::string&, int32_t&), int32_t& target, const char* what) {
        std::string value;
        if (Take(value) && !parse(value, target))
            errors_.push_back(std::string("unknown ") + what + " '" + value + "'");
    }

    // A number is the whole value: "12abc" is refused, where the C library
    // would export from frame 12.
    template <typename Number>
    bool TakeNumber(Number& target) {
        // Copied before Take moves i_, after which args_[i_] is the value and the message would
        // name the wrong thing.
        const std::string flag = args_[i_];
        std::string value;
        if (!Take(value)) return false;
        if constexpr (std::is_integral_v<Number>) {
            if (const auto number = ReadWholeInteger(value)) {
                target = *number;
                return true;
            }
            errors_.push_back(flag + " '" + value + "' is not a whole number");
        } else {
            if (const auto number = ReadWholeDecimal(value)) {
                target = static_cast<Number>(*number);
                return true;
            }
            errors_.push_back(flag + " '" + value + "' is not a number");
        }
        return false;
    }

    void Int(int32_t& target) { TakeNumber(target); }

    void Text(std::string& target) {
        std::string value;
        if (Take(value)) target = value;
    }

    void Resize() {
        std::string value;
        if (!Take(value)) return;
        // "1920x1080" is cut at index 4 into 1920 and 1080. Without a separator, as in "1280", the
        // whole text is the width and the height becomes 0.
        const std::size_t cut = value.find_first_of("xX*");
        const auto width = ReadWholeInteger(std::string_view(value).substr(0, cut));
        const auto height = cut == std::string::npos ? std::optional<int32_t>(0)
                                                     : ReadWholeInteger(std::string_view(value).substr(cut + 1));
        // Both numbers are read before either is stored, so a bad height does not leave a new
        // width behind.
        if (!width || !height) {
            errors_.push_back("--resize '" + value + "' is not WxH");
            return;
        }
        job_.resize_w = *width;
        job_.resize_h = *height;
    }

    void BurnIn() {
        job_.burn_in = true;
        // The slot text is optional. The next argument is taken as one only if it holds an equals
        // sign and does not start with two dashes, so in "--burn-in clip.mov" the clip stays a
        // source.
        if (i_ + 1 >= args_.size() || StartsWithDashes(args_[i_ + 1]) || args_[i_ + 1].find('=') == std::string::npos)
            return;
        // Starts from the empty spec, so slots given on the command line replace those of a preset
        // or job file instead of mixing with them.
        job_.burn_in_spec = BurnInSpec::Empty();
        for (const std::string& item : ParseBurnInSpecText(args_[++i_], job_.burn_in_spec))
            errors_.push_back("burn-in: unknown slot '" + item + "'");
        job_.burn_in_spec_given = true;
    }

    void Grade() {
        std::string value;
        if (!Take(value)) return;
        for (const std::string& item : ParseGradeText(value, job_.cc))
            errors_.push_back("cc: unknown key '" + item + "'");
        // Grade values would have no place in source colour, so that mode gives way to custom;
        // another mode is kept. Flags act in order, so a later --color still decides.
        if (job_.color == kColorSource) job_.color = kColorCustom;
    }

    // Handles one argument and, through the helpers, the value behind it. What this chain does not
    // know goes to ApplyWatermarkOrSwitch, and what that does not know is either an unknown flag
    // or a source path.
    void Apply(const std::string& a) {
        std::string value;
        if (a == "--export") {
            // ParseExportFlags has already read the job file, so its name is only stepped over
            // here. Otherwise it would be added as a source. The test must match the one used
            // there.
            if (i_ + 1 < args_.size() && CanBeJobFile(args_[i_ + 1])) ++i_;
        } else if (a == "--preset") {
            // Steps over the preset's name for the same reason: the preset was applied before this
            // walk.
            ++i_;
        } else if (a == "--source") {
            if (Take(value)) AddSource(value);
        } else if (a == "--output" || a == "-o") {
            Text(job_.output);
        } else if (a == "--in") {
            Int(job_.in);
        } else if (a == "--out") {
            Int(job_.out);
        } else if (a == "--step") {
            Int(job_.step);
        } else if (a == "--format") {
            Named(ParseFormatName, job_.format, "format");
            format_given_ = true;
        } else if (a == "--codec") {
            Named(ParseCodecName, job_.codec, "codec");
        } else if (a == "--crf") {
            Int(job_.crf);
        } else if (a == "--bitrate") {
            Int(job_.bitrate_kbps);
        } else if (a == "--audio") {
            Named(ParseAudioName, job_.audio, "audio");
        } else if (a == "--fps") {
            TakeNumber(job_.fps);
        } else if (a == "--color") {
            Named(ParseColorModeName, job_.color, "color mode");
        } else if (a == "--cc") {
            Grade();
        } else if (a == "--input-space") {
            Text(job_.input_space);
        } else if (a == "--display-space") {
            Text(job_.display_space);
        } else if (a == "--layer") {
            Text(job_.layer);
        } else if (a == "--compression") {
            Text(job_.compression);
        } else if (a == "--temporal-gop") {
            Int(job_.temporal_gop);
        } else if (a == "--bc6h") {
            job_.bc6h = true;
        } else if (a == "--bit-depth") {
            Int(job_.bit_depth);
        } else if (a == "--quality") {
            Int(job_.quality);
        } else if (a == "--start-number") {
            Int(job_.start_number);
            // A number given by hand must also switch off the automatic choice of the first
            // number.
            job_.start_number_auto = false;
        } else if (a == "--padding") {
            Int(job_.padding);
        } else if (a == "--proxy-scale") {
            TakeNumber(job_.proxy_scale);
        } else if (a == "--resize") {
            Resize();
        } else if (a == "--burn-in") {
            BurnIn();
        } else if (a == "--no-burn-in") {
            job_.burn_in = false;
        } else if (!ApplyWatermarkOrSwitch(a)) {
            if (StartsWithDashes(a)) {
                errors_.push_back("unknown export flag '" + a + "'");
            } else {
                AddSource(a);
            }
        }
    }

    // The second half of the flag chain. It returns true for a flag it knows even when the value
    // was missing or bad, since that error is already recorded; false means the argument still has
    // to be judged by Apply.
    bool ApplyWatermarkOrSwitch(const std::string& a) {
        std::string value;
        ExportWatermark& mark = job_.watermark;
        if (a == "--watermark") {
            mark.enabled = true;
        } else if (a == "--no-watermark") {
            mark.enabled = false;
        } else if (a == "--watermark-text") {
            if (Take(value)) {
                mark.text = value;
                // Giving a watermark detail also turns the watermark on. Order counts:
                // --no-watermark after it turns it off again and keeps the text.
                mark.enabled = true;
            }
        } else if (a == "--watermark-position") {
            if (Take(value)) {
                const auto position = WatermarkPositionFromName(value);
                if (position) mark.position = *position;
                else
                    errors_.push_back("unknown watermark position '" + value + "'");
                mark.enabled = true;
            }
        } else if (a == "--watermark-opacity") {
            if (TakeNumber(mark.opacity)) mark.enabled = true;
        } else if (a == "--watermark-size") {
            if (TakeNumber(mark.size)) mark.enabled = true;
        } else if (a == "--recipient") {
            Text(job_.identity.recipient);
        } else if (a == "--studio") {
            Text(job_.identity.studio);
        } else if (a == "--annotations" || a == "--no-annotations") {
            // Both spellings share a branch, and the comparison gives the value: true for
            // --annotations, false for --no-annotations.
            job_.annotations = a == "--annotations";
        } else if (a == "--frame-offset") {
            Int(job_.frame_offset);
            job_.frame_offset_given = true;
        } else if (a == "--chroma") {
            Text(job_.chroma);
        } else if (a == "--hardware" || a == "--no-hardware") {
            job_.hardware = a == "--hardware";
        } else if (a == "--smart-tier" || a == "--no-smart-tier") {
            job_.smart_tier = a == "--smart-tier";
        } else {
            return false;
        }
        return true;
    }

    const std::vector<std::string>& args_;
    ExportJob& job_;
    std::vector<std::string>& errors_;
    // Index of the argument being handled. Take, BurnIn and the skips in Apply move it forward
    // past what they use up.
    std::size_t i_ = 0;
    bool format_given_ = false;
};

// Removes white space everywhere in the key, so " scale " and "sca le" both become "scale". The
// cast is needed because isspace is undefined for negative char values.
std::string TrimmedKey(const std::string& text) {
    std::string key;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) key += c;
    }
    return key;
}

// A progress count left without its line feed (a run that stopped early).
bool progress_line_open = false;

// Ends a half-written progress count so that the next output starts on its own line. Does nothing
// when no count is open, so it can be called before any stdout line.
void CloseProgressLine() {
    if (progress_line_open) std::printf("\n");
    progress_line_open = false;
}

// Writes one JSON line; text that is not UTF-8 shows U+FFFD.
void PrintJsonLine(const json& summary) {
    CloseProgressLine();
    const std::string line = JsonText(summary);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void PrintExportProgress(int32_t done, int32_t total) {
    // The carriage return lets the next count overwrite this one. The line counts as open until
    // done reaches total, when the line feed is printed here.
    std::printf("export: frame %d/%d\r", done, total);
    progress_line_open = done != total;
    if (done == total) std::printf("\n");
    std::fflush(stdout);
}

// Takes the output name from the job and the rest from the result. RunOne, and RunEach with its
// totals, both use it, so their JSON lines share these keys.
json SummaryJson(const ExportResult& summary, const ExportJob& job) {
    return {{"ok", summary.ok},
            {"error", summary.error},
            {"warnings", summary.warnings},
            {"frames_written", summary.frames_written},
            {"width", summary.width},
            {"height", summary.height},
            {"seconds", summary.seconds},
            {"output", job.output},
            {"decode_tier", static_cast<double>(summary.decode_tier)},
            {"encoder", summary.encoder},
            {"encoder_options", summary.encoder_options},
            {"outputs", ShortenOutputList(summary.outputs, 5)}};
}

// 0 when every job exported, 1 when every job was refused before it wrote
// anything, 2 when an export ran and failed.
int HeadlessExitStatus(const std::vector<ExportResult>& results) {
    // The order of the tests matters for mixtures: one clip exported and one refused match neither
    // test and give 2. An empty list gives 0, because all_of holds for no elements.
    if (std::all_of(results.begin(), results.end(), [](const ExportResult& r) { return r.ok; })) return 0;
    if (std::all_of(results.begin(), results.end(), [](const ExportResult& r) { return r.refused; })) return 1;
    return 2;
}

int Refuse(const std::vector<std::string>& messages, int status) {
    for (const std::string& message : messages) std::fprintf(stderr, "export: %s\n", message.c_str());
    // The usage text is printed when the line could not be read; a job refused by the checks gets
    // its messages alone.
    if (status == kCommandLineRefused) std::fputs(kExportUsage, stderr);
    std::fflush(stderr);
    return status;
}

std::string OutputDescription(const ExportJob& job) {
    return IsMovieExportFormat(job.format) ? ExportCodecKey(job.codec) : ExportFormatKey(job.format);
}

int RunOne(ExportJob& job) {
    TakeSourceBurnInFacts(job);
    std::printf("export: %s -> %s (%s)\n", job.source.c_str(), job.output.c_str(), OutputDescription(job).c_str());
    std::fflush(stdout);
    ExportProgress progress;
    ExportResult result = RunExportJob(job, &progress, PrintExportProgress);
    // The scrub comes before the first use of the result, so the error, warnings and JSON line
    // below all show the scrubbed text.
    ScrubExportResult(result, job.identity);
    if (!result.ok && !result.error.empty()) std::fprintf(stderr, "export: %s\n", result.error.c_str());
    for (const std::string& warning : result.warnings) std::fprintf(stderr, "export: warning: %s\n", warning.c_str());
    std::fflush(stderr);
    PrintJsonLine(SummaryJson(result, job));
    return HeadlessExitStatus({result});
}

// Makes one job per clip from the shared settings, checks them together and runs them as a batch.
// The totals go into one ExportResult so that SummaryJson can print them, with a list of the
// single clips added.
int RunEach(const ExportJob& job) {
    std::vector<std::string> clips{job.source};
    clips.insert(clips.end(), job.sources.begin(), job.sources.end());
    // A movie is one file, so without <clip> in the name the clips would all ask for the same
    // output. Other formats pass on to the clash check below.
    if (IsMovieExportFormat(job.format) && job.output.find("<clip>") == std::string::npos)
        return Refuse({"several sources need <clip> in the output name"}, kJobRefused);
    std::vector<ExportJob> jobs;
    for (const std::string& clip : clips) {
        ExportJob one = job;
        one.source = clip;
        // Each copy stands for a single clip; left in place, the list would carry the whole batch
        // into each job.
        one.sources.clear();
        TakeSourceBurnInFacts(one);
        jobs.push_back(std::move(one));
    }
    // Checked on the complete list before the batch starts, so a clash is refused before any clip
    // is exported.
    if (const std::string clash = FindExportOutputClash(jobs); !clash.empty()) return Refuse({clash}, kJobRefused);
    std::printf("export: %zu clips -> %s\n", jobs.size(), job.output.c_str());
    std::fflush(stdout);
    ExportProgress progress;
    const ExportBatchResult batch = RunExportBatch(jobs, &progress, PrintExportProgress);
    ExportResult summary;
    summary.ok = batch.ok;
    summary.seconds = batch.seconds;
    json entries = json::array();
    // Results are matched to clips and jobs by index, so the three lists must keep the same order.
    for (std::size_t i = 0; i < batch.results.size(); ++i) {
        ExportResult result = batch.results[i];
        ScrubExportResult(result, jobs[i].identity);
        summary.frames_written += result.frames_written;
        // Frames add up over the batch, while width and height end as those of the last result.
        // The encoder is the last one named and the error the first one met.
        summary.width = result.width;
        summary.height = result.height;
        if (!result.encoder.empty()) {
            summary.encoder = result.encoder;
            summary.encoder_options = result.encoder_options;
        }
        if (!result.ok && summary.error.empty()) summary.error = clips[i] + ": " + result.error;
        summary.outputs.insert(summary.outputs.end(), result.outputs.begin(), result.outputs.end());
        entries.push_back({{"source", clips[i]},
                           {"ok", result.ok},
                           {"error", result.error},
                           {"frames_written", result.frames_written}});
        CloseProgressLine();
        std::printf("export: %s %s\n", result.ok ? "done " : "FAILED", clips[i].c_str());
    }
    json line = SummaryJson(summary, job);
    // The summary keeps the keys of a single export and gains this list, one entry per clip.
    line["jobs"] = entries;
    PrintJsonLine(line);
    return HeadlessExitStatus(batch.results);
}

struct RecipeArguments {
    std::string recipe_path;
    std::vector<std::string> clips;
    ExportIdentity identity;
};

// Reads the short flag set of a recipe run. Each known flag points target at the string to fill,
// and the shared end of the loop takes the value. Bare words become clips, and --export is skipped
// without a value.
void WalkRecipeArguments(const std::vector<std::string>& arguments, RecipeArguments& walked,
                         std::vector<std::string>& errors) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string* target = nullptr;
        if (a == "--export") continue;
        if (a == "--recipe") target = &walked.recipe_path;
        if (a == "--recipient") target = &walked.identity.recipient;
        if (a == "--studio") target = &walked.identity.studio;
        if (a == "--session") target = &walked.identity.session;
        std::string clip;
        // Points at a local string, so that --source can use the common value step and still add
        // to a list. Repeating --source adds a clip each time, while the other flags keep their
        // last value.
        if (a == "--source") target = &clip;
        if (target == nullptr) {
            if (StartsWithDashes(a)) {
                errors.push_back("a recipe run takes --recipe, --source, --recipient, --studio and --session, not " +
                                 a);
            } else {
                walked.clips.push_back(a);
            }
            continue;
        }
        if (i + 1 >= arguments.size()) {
            errors.push_back(a + " needs a value");
            continue;
        }
        *target = arguments[++i];
        if (!clip.empty()) walked.clips.push_back(clip);
    }
}

// Messages may quote arguments or paths that hold the recipient's name, so they are scrubbed when
// one was given. Unlike Refuse, it prints the usage text for both statuses.
int RefuseRecipe(const std::vector<std::string>& errors, const std::string& recipient, int status) {
    for (const std::string& error : errors)
        std::fprintf(stderr, "export: %s\n", (recipient.empty() ? error : ScrubRecipient(error, recipient)).c_str());
    std::fputs(kRecipeExportUsage, stderr);
    std::fflush(stderr);
    return status;
}

// Reads the line and the recipe file, checks them, expands the recipe over the clips into jobs and
// runs these one after another. Problems found in the reading stage return 2, those found in the
// checks 1, and both leave before a job has started.
int RunHeadlessRecipe(const std::vector<std::string>& arguments) {
    RecipeArguments walked;
    std::vector<std::string> errors;
    WalkRecipeArguments(arguments, walked, errors);
    ExportRecipe recipe;
    if (walked.recipe_path.empty()) {
        errors.push_back("--recipe needs the recipe's file");
    } else {
        json value;
        if (!ReadJsonFile(walked.recipe_path, value)) {
            errors.push_back("cannot read the recipe file '" + walked.recipe_path + "'");
        } else {
            ReadExportRecipe(value, recipe, errors, LoadUserExportPresets());
        }
    }
    // Leaves early so that the checks below see a recipe that was read completely. From here the
    // error list is empty, which the next tests rely on.
    if (!errors.empty()) return RefuseRecipe(errors, walked.identity.recipient, kCommandLineRefused);
    if (walked.clips.empty()) errors.push_back("a recipe names no clip: give them with --source");
    if (errors.empty()) {
        const std::string problem =
            CheckRecipeOutputs(recipe, static_cast<int32_t>(walked.clips.size()), !walked.identity.recipient.empty());
        if (!problem.empty()) errors.push_back(problem);
    }
    if (!errors.empty()) return RefuseRecipe(errors, walked.identity.recipient, kJobRefused);

    // The clock is read once for the run, so all jobs carry the same date and time even when the
    // exports take long.
    BurnInValues stamp;
    BurnInValues::StampNow(stamp);
    walked.identity.date = stamp.date;
    walked.identity.time = stamp.time;
    std::vector<ExportJob> jobs = ExpandRecipeJobs(recipe, walked.clips, walked.identity);
    bool told_custom = false;
    for (ExportJob& job : jobs) {
        job.program_folder = ExecutableFolder();
        TakeSourceBurnInFacts(job);
        // Both modes need something to look at, a viewer or a playlist clip, and there is none
        // here. Each such job is changed, but the message is printed once.
        if (job.color == kColorViewer || job.color == kColorClip) {
            job.color = kColorCustom;
            if (!told_custom)
                std::fputs("export: no window or playlist in headless mode, 'grade as shown' becomes 'custom' color\n",
                           stderr);
            told_custom = true;
        }
    }
    // Must follow the expansion, since the output names to compare exist only in the finished
    // jobs.
    if (const std::string clash = FindExportOutputClash(jobs); !clash.empty())
        return RefuseRecipe({clash}, walked.identity.recipient, kJobRefused);

    std::printf(
        "export: recipe %s: %s\n", recipe.name.c_str(),
        RecipeCountSummary(static_cast<int32_t>(walked.clips.size()), static_cast<int32_t>(recipe.outputs.size()))
            .c_str());
    bool ok = true;
    double seconds = 0.0;
    json entries = json::array();
    std::vector<ExportResult> results;
    // A failed job does not stop the rest; it clears ok and keeps its error in its entry.
    for (const ExportJob& job : jobs) {
        std::printf("export: %s -> %s\n", job.source.c_str(), job.output.c_str());
        std::fflush(stdout);
        ExportProgress progress;
        ExportResult result = RunExportJob(job, &progress, PrintExportProgress);
        ScrubExportResult(result, job.identity);
        ok = ok && result.ok;
        seconds += result.seconds;
        CloseProgressLine();
        std::printf("export: %s %s\n", result.ok ? "done " : "FAILED", job.source.c_str());
        entries.push_back({{"source", job.source},
                           {"output", job.output},
                           {"preset", job.preset},
                           {"ok", result.ok},
                           {"error", result.error},
                           {"frames_written", result.frames_written},
                           {"encoder", result.encoder},
                           {"outputs", ShortenOutputList(result.outputs, 3)}});
        // The result is moved away, so this has to stay after the entry and the totals have read
        // it.
        results.push_back(std::move(result));
    }
    PrintJsonLine({{"recipe", recipe.name},
                   {"ok", ok},
                   {"clips", walked.clips.size()},
                   {"outputs", recipe.outputs.size()},
                   {"files", jobs.size()},
                   {"seconds", seconds},
                   {"jobs", entries}});
    return HeadlessExitStatus(results);
}

}  // namespace

// Reads "key=value" items separated by semicolons and returns those it could not use. The first
// equals sign divides an item, so a value may hold more of them, and the value's spaces are kept.
// Slots the text does not name are left as the caller set them.
std::vector<std::string> ParseBurnInSpecText(const std::string& text, BurnInSpec& spec) {
    std::vector<std::string> unknown;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            unknown.push_back(item);
            continue;
        }
        const std::string key = TrimmedKey(item.substr(0, equals));
        const std::string value = item.substr(equals + 1);
        if (const int slot = BurnInSlotIndex(key); slot >= 0) {
            spec.slots[static_cast<std::size_t>(slot)] = value;
        } else if (key == "scale") {
            const auto scale = ReadWholeDecimal(value);
            // Held between 0.25 and 4: "scale=10" gives 4 and "scale=0.1" gives 0.25. Text that is
            // not a number leaves the scale alone and is reported.
            if (scale) spec.scale = std::clamp(static_cast<float>(*scale), 0.25f, 4.0f);
            else
                unknown.push_back(item);
        } else if (key == "background" || key == "bg") {
            // On unless the value is one of these four words, so "bg=1" and an empty "bg=" both
            // turn it on.
            spec.background = !(value == "0" || value == "false" || value == "off" || value == "no");
        } else {
            unknown.push_back(key);
        }
    }
    return unknown;
}

// Returns false for every failure, but fills error only when the text was read and is not JSON.
// The caller can thus tell a bad file from one that could not be opened, was too large or did not
// read. On failure value is not assigned.
bool ReadJsonFile(const std::string& path, json& value, std::string* error) {
    // Job and recipe files are named by scripts and requests: a FIFO or a
    // device under the name must not hold the thread, nor a huge file its memory.
    RegularFileReader reader;
    // The size is tested before the buffer is made, because the next line allocates that many
    // bytes at once.
    if (!reader.Open(path) || reader.Size() > kMaxJsonFileBytes) return false;
    std::string text(static_cast<std::size_t>(reader.Size()), '\0');
    if (!reader.ReadExactAt(0, text.data(), text.size())) return false;
    try {
        value = json::parse(text);
    } catch (const json::exception& failure) {
        if (error) *error = "job file '" + path + "' is not valid JSON: " + failure.what();
        return false;
    }
    return true;
}

// Fills the job in three passes: presets, then job files, then the flags. The order of the passes
// decides, not the place on the line, so "--crf 18 --preset x" still ends with 18. Errors from all
// passes are gathered, so the user sees them together.
bool ParseExportFlags(const std::vector<std::string>& arguments, const JobFileReader& read_job_file,
                      const std::vector<ExportPreset>& presets, ExportJob& job, std::vector<std::string>& errors) {
    // The list may hold earlier messages, so success means that this call, the reader included,
    // added none.
    const std::size_t before = errors.size();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--preset") continue;
        if (i + 1 == arguments.size()) {
            errors.push_back("--preset needs a name; the presets: " + ExportPresetNamesText(presets));
            break;
        }
        const std::string& name = arguments[++i];
        if (!FindExportPreset(name, presets, job))
            errors.push_back("unknown preset '" + name + "'; the presets: " + ExportPresetNamesText(presets));
    }
    // The bound leaves out an --export in last place, which has no job file behind it.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--export" || !CanBeJobFile(arguments[i + 1])) continue;
        const std::string& path = arguments[++i];
        json value;
        if (!read_job_file(path, value)) {
            errors.push_back("cannot read job file '" + path + "'");
            continue;
        }
        // An array or a bare number is valid JSON but has no keys to read a job from.
        if (!value.is_object()) {
            errors.push_back("job file '" + path + "' does not hold a JSON object");
            continue;
        }
        ExportJobFromJson(value, job, errors);
    }
    FlagWalk(arguments, job, errors).Run();
    return errors.size() == before;
}

int RunHeadlessExport(int argc, char** argv) {
    std::vector<std::string> arguments;
    // A null entry becomes an empty string, as std::string cannot be built from a null pointer.
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return RunHeadlessExport(arguments);
}

int RunHeadlessExport(const std::vector<std::string>& all) {
    // Drops the program's name. An empty list is tested first, because stepping past its begin
    // would be undefined.
    const std::vector<std::string> arguments(all.empty() ? all.begin() : all.begin() + 1, all.end());
    // Found anywhere on the line, --recipe hands over all of it; presets, job files and the
    // ordinary flags are then not read.
    if (std::find(arguments.begin(), arguments.end(), "--recipe") != arguments.end())
        return RunHeadlessRecipe(arguments);
    ExportJob job;
    std::vector<std::string> errors;
    const std::vector<ExportPreset> presets = LoadUserExportPresets();
    // Writes into the same list that ParseExportFlags receives and counts, so a message added here
    // makes that call fail even though the reader returned true.
    const auto read_job_file = [&errors](const std::string& path, json& value) {
        std::string error;
        if (ReadJsonFile(path, value, &error)) return true;
        // A file that opens but holds no JSON says so; the caller adds the
        // cannot-read line only for a file that does not open.
        if (!error.empty()) {
            errors.push_back(error);
            // An empty object passes the caller's object test and sets nothing, which avoids a
            // second message about the same file.
            value = json::object();
            return true;
        }
        return false;
    };
    if (!ParseExportFlags(arguments, read_job_file, presets, job, errors)) return Refuse(errors, kCommandLineRefused);
    job.program_folder = ExecutableFolder();
    // Changed before the checks, so they judge the colour mode the export will really use.
    if (job.color == kColorViewer || job.color == kColorClip) {
        std::fprintf(stderr,
                     "export: no window or playlist in headless mode, color '%s' becomes 'custom' (the --cc values and "
                     "named spaces)\n",
                     ExportColorModeKey(job.color).c_str());
        job.color = kColorCustom;
    }
    if (const std::vector<std::string> problems = CheckExportJob(job, true); !problems.empty())
        return Refuse(problems, kJobRefused);
    // One source takes the single run with its plain summary; any further source makes it a batch.
    return job.sources.empty() ? RunOne(job) : RunEach(job);
}
