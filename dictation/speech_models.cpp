/*
 * Judges a model file from facts gathered beforehand (present, size, digest) and works out where
 * to fetch it if it is unusable. The catalogue supplies the expected size and digest,
 * CheckSpeechModelFile compares them with the probe and builds the address. The disk and the
 * network are not touched here. The list of missing models is shared by the whole process and
 * guarded by its own mutex.
 */
#include "dictation/speech_models.h"

#include <algorithm>
#include <cstdlib>

#include "dictation/speech_model_facts.h"
#include "foundation/url_helpers.h"
#include "platform/folders.h"

namespace {

bool IsHex(const std::string& text, size_t length, bool lower_only) {
    if (text.size() != length) return false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'f';
        const bool upper = c >= 'A' && c <= 'F';
        if (!digit && !lower && !(upper && !lower_only)) return false;
    }
    return true;
}

char FoldHex(char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string WithoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

constexpr const char* kDefaultModelBase = "https://huggingface.co";

}  // namespace

// Built once on first use and kept until the program ends, so references into it from
// FindSpeechModel stay valid.
const std::vector<SpeechModel>& SpeechModelCatalogue() {
    static const std::vector<SpeechModel> catalogue = [] {
        const SpeechModel english{0,
                                  "pocketsphinx en-us",
                                  "en-us.lm.bin",
                                  "cmusphinx/pocketsphinx-en-us",
                                  kSpeechLanguageModelRevision,
                                  kSpeechLanguageModelSize,
                                  kSpeechLanguageModelSha256};
        // Kind 1 is a copy of kind 0 with only the number changed, so both kinds name the same
        // file, size and digest.
        SpeechModel small = english;
        small.kind = 1;
        const SpeechModel voice{kVoiceActivityModelKind, "WebRTC voice detection", "", "", "", 0, ""};
        return std::vector<SpeechModel>{english, small, voice};
    }();
    return catalogue;
}

// An unknown kind yields the first entry, kind 0, rather than an error; callers that must tell the
// difference have to compare the returned kind.
const SpeechModel& FindSpeechModel(int32_t kind) {
    for (const SpeechModel& model : SpeechModelCatalogue())
        if (model.kind == kind) return model;
    return SpeechModelCatalogue().front();
}

// Ignores letter case, but both sides must be exactly 64 hexadecimal digits. Two equal but
// malformed digests therefore count as different.
bool EqualHexDigests(const std::string& a, const std::string& b) {
    if (!IsHex(a, 64, false) || !IsHex(b, 64, false)) return false;
    for (size_t i = 0; i < 64; ++i)
        if (FoldHex(a[i]) != FoldHex(b[i])) return false;
    return true;
}

bool MatchesSpeechModel(const SpeechModel& model, uint64_t bytes, const std::string& sha256) {
    return bytes == model.size && EqualHexDigests(sha256, model.sha256);
}

SpeechModelFileCheck CheckSpeechModelFile(const SpeechModel& model, const std::string& path, const ModelProbe& probe,
                                          const std::string& mirror) {
    SpeechModelFileCheck check;
    check.path = path;
    // With no path the status keeps its initial value, kModelNoPath.
    if (path.empty()) return check;
    if (probe.present && probe.size >= 0 && static_cast<uint64_t>(probe.size) == model.size) {
        // The size fits but no digest has been computed yet, so the caller still has to hash the
        // file and ask again. A wrong size is settled without hashing.
        if (probe.sha256.empty()) {
            check.status = kModelUndecided;
            return check;
        }
        if (EqualHexDigests(probe.sha256, model.sha256)) {
            check.status = kModelReady;
            return check;
        }
    }
    // Reached when the file is absent or fails the size or digest test. The mirror is examined
    // only from here on, so a bad mirror setting does not disturb a file that is ready.
    check.damaged = probe.present;
    bool mirror_valid = false;
    const std::string base = NormalizeMirrorBaseUrl(mirror, mirror_valid);
    if (!mirror_valid) {
        check.status = kModelBadMirror;
        return check;
    }
    check.url =
        ModelFileUrl(model.repository, model.revision, model.file_name, base.empty() ? kDefaultModelBase : base);
    // A missing address outranks the state of the file; `damaged` still tells whether a file was
    // there.
    check.status = check.url.empty() ? kModelNoAddress : check.damaged ? kModelDamaged : kModelMissing;
    return check;
}

MissingModelList& TheMissingModelList() {
    static MissingModelList list;
    return list;
}

// Returns a copy taken under the lock, so the caller can walk it while another thread changes the
// list.
std::vector<MissingModel> MissingSpeechModels() {
    MissingModelList& list = TheMissingModelList();
    std::lock_guard lock(list.mutex);
    return list.models;
}

// A relative XDG_DATA_HOME is passed over in favour of the home folder, just like an unset one.
std::string ModelFolderFor(const char* xdg_data_home, const char* home) {
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return WithoutTrailingSlashes(xdg_data_home) + "/dovrane-review/models";
    if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/share/dovrane-review/models";
    return "";
}

std::string DictationModelFolder() { return ModelFolderFor(std::getenv("XDG_DATA_HOME"), UserHomeFolder({}).c_str()); }

// Rounds to tenths first, then to whole megabytes from 10 up: 9960000 bytes make 100 tenths and
// read "10 MB". Anything that rounds to zero tenths is shown as "0.1 MB".
std::string FormatMegabytes(uint64_t bytes) {
    uint64_t tenths = (bytes + 50000) / 100000;
    if (tenths < 100) {
        tenths = std::max<uint64_t>(tenths, 1);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    }
    return std::to_string((tenths + 5) / 10) + " MB";
}

std::string FormatMegabytesOf(uint64_t part, uint64_t whole) {
    return FormatMegabytes(part) + " of " + FormatMegabytes(whole);
}
