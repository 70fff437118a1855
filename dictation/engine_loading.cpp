/*
 * Finds the speech model on disk, checks it by size and SHA-256, and creates the Pocketsphinx
 * engine from it. LoadDictationEngine leads: ResolveSpeechModel returns a usable path or an empty
 * one with an error, and only a non-empty path gets as far as the engine. Hashing is skipped for a
 * file whose earlier check is remembered. That memory and the engine status are process-wide, each
 * behind its own mutex, while the cancel flag is tested between steps and between hashed blocks.
 */
#include "dictation/engine_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "foundation/url_helpers.h"
#include "dictation/sphinx_engine.h"
#include "foundation/debug_log.h"
#include "ui/toolkit/hex_digest.h"

namespace {

std::mutex& EngineStatusMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold EngineStatusMutex while using the returned reference; the two functions below do so and
// pass copies out.
EngineStatusRecord& EngineStatusSlot() {
    static EngineStatusRecord status;
    return status;
}

// Size and modification time of a file when it passed its check; if either differs later, the file
// is hashed again.
struct VerifiedFile {
    int64_t size = 0;
    int64_t mtime_ns = 0;
};

std::mutex& VerifiedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Keyed by path and guarded by VerifiedMutex. It lives in memory only, so each run of the program
// hashes a model at least once before using it.
std::map<std::string, VerifiedFile>& VerifiedModels() {
    static std::map<std::string, VerifiedFile> verified;
    return verified;
}

bool StatOf(const std::string& path, VerifiedFile& out) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the regular-file test just as a folder
    // does.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.size = info.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    out.mtime_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

}  // namespace

EngineStatusRecord ReadEngineStatus() {
    std::lock_guard lock(EngineStatusMutex());
    return EngineStatusSlot();
}

void SetEngineStatus(EngineStatusRecord status) {
    std::lock_guard lock(EngineStatusMutex());
    EngineStatusSlot() = std::move(status);
}

std::string EngineLabel() {
    // Cuts the leading "pocketsphinx " from the model name so that the label does not say it
    // twice. The name must be at least that long, or substr throws.
    return "pocketsphinx " + FindSpeechModel(kDictationModelKind).name.substr(std::string("pocketsphinx ").size()) +
           " cpu";
}

// Returns an empty string when the file cannot be opened, a read or the digest fails, or cancel is
// set, so an empty result never counts as a digest.
std::string Sha256OfFile(const std::string& path, const std::atomic<bool>& cancel) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return "";
    Sha256Stream digest;
    // Reads 1 MiB at a time, which keeps memory flat and lets a cancel take effect after at most
    // one block.
    std::vector<char> block(1 << 20);
    bool good = digest.IsOpen();
    while (good) {
        if (cancel.load()) {
            good = false;
            break;
        }
        const ssize_t got = read(fd, block.data(), block.size());
        if (got < 0) good = false;
        // Zero is the normal end and leaves good set; a negative count has just cleared it.
        if (got <= 0) break;
        good = digest.Update(block.data(), static_cast<size_t>(got));
    }
    close(fd);
    return good ? digest.FinishHex() : "";
}

ModelProbe ProbeModelFile(const SpeechModel& model, const std::string& path, const std::atomic<bool>& cancel) {
    ModelProbe probe;
    VerifiedFile facts;
    if (path.empty() || !StatOf(path, facts)) return probe;
    probe.present = true;
    probe.size = facts.size;
    // A wrong size already rules the file out, so the costly hash runs only on a match; otherwise
    // sha256 stays empty.
    if (static_cast<uint64_t>(probe.size) == model.size) probe.sha256 = Sha256OfFile(path, cancel);
    return probe;
}

std::string ResolveSpeechModel(const SpeechModel& model, const std::string& folder, std::string& error,
                               const std::atomic<bool>& cancel, const std::string& mirror,
                               std::vector<MissingModel>* missing) {
    const std::string path = ModelFilePath(folder, model.file_name);
    VerifiedFile facts;
    // The facts are taken before hashing. If the file changes meanwhile, its new time will not
    // match the remembered one and the next call hashes it again.
    const bool stated = !path.empty() && StatOf(path, facts);
    if (stated) {
        std::lock_guard lock(VerifiedMutex());
        const auto found = VerifiedModels().find(path);
        // The expected size is compared too, because the map knows only the path and not which
        // model was checked there.
        if (found != VerifiedModels().end() && found->second.size == facts.size &&
            found->second.mtime_ns == facts.mtime_ns && static_cast<uint64_t>(facts.size) == model.size)
            return path;
    }
    const ModelProbe probe = ProbeModelFile(model, path, cancel);
    const SpeechModelFileCheck check = CheckSpeechModelFile(model, path, probe, mirror);
    if (check.status == kModelReady) {
        if (stated) {
            std::lock_guard lock(VerifiedMutex());
            VerifiedModels()[path] = facts;
        }
        return path;
    }
    // With a list to fill, a missing or damaged file is recorded for download under one general
    // message; without one, the specific errors below apply.
    if ((check.status == kModelMissing || check.status == kModelDamaged) && missing != nullptr) {
        missing->push_back({model.kind, check.url, path});
        error = "Dictation needs its speech models: download them (the notes panel asks).";
        return "";
    }
    if (path.empty()) error = "Dictated notes have no folder for their speech models on this computer.";
    else if (check.status == kModelBadMirror)
        error =
            "The studio mirror of the speech models is not an http(s)://host[:port] address: nothing is downloaded.";
    else if (check.status == kModelNoAddress)
        error = "The speech model " + model.name + " has no fixed revision: it is not downloaded.";
    else if (check.damaged)
        error = "The speech model " + model.name + " in " + folder +
                " is not the expected file (its size or its SHA-256 differ).";
    else
        error =
            "The speech model " + model.name + " (" + FormatMegabytes(model.size) + ") is not in " + folder + " yet.";
    return "";
}

// Returns a result without an engine when the language is unsupported, the model is not usable or
// cancel is set; error stays empty if the cancel came after a good check.
DictationThread::LoadedEngine LoadDictationEngine(const std::string& folder, const std::string& mirror,
                                                  const std::string& language, int64_t generation,
                                                  const std::atomic<bool>& cancel) {
    DictationThread::LoadedEngine result;
    if (language != "auto" && language != "en") {
        // Never English words for another language.
        result.error = "Dictation in \"" + language +
                       "\" is not in this build: its speech engine knows English only (choose English or Auto).";
        return result;
    }
    DictationRuntime::InstallEngineLogHook();
    const SpeechModel& model = FindSpeechModel(kDictationModelKind);
    std::vector<MissingModel> missing;
    const std::string path = ResolveSpeechModel(model, folder, result.error, cancel, mirror, &missing);
    // A cancel during hashing leaves an empty digest, so the missing list cannot be relied on and
    // is dropped here.
    if (cancel.load()) return result;
    {
        MissingModelList& list = TheMissingModelList();
        std::lock_guard lock(list.mutex);
        // Tested under the list's lock: a load whose generation is no longer current must not add
        // its models to the newer list.
        if (!cancel.load() && list.generation == generation)
            list.models.insert(list.models.end(), missing.begin(), missing.end());
    }
    if (path.empty() || cancel.load()) return result;
    // Set before the engine is created, so status readers see its label while the model is still
    // loading.
    SetEngineStatus({EngineLabel(), "cpu", "", kDictationHangoverMs});
    WriteInfoLog("[Dictation] loading " + EngineLabel());
    result.engine = DictationRuntime::CreatePocketsphinxEngine(path, result.error, cancel);
    result.hangover_ms = kDictationHangoverMs;
    return result;
}
