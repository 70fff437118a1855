#include "dictation/speech_models.h"

#include <algorithm>
#include <cstdlib>

#include "dictation/speech_model_facts.h"
#include "foundation/url_helpers.h"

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

bool ValidHost(const std::string& host) {
    if (host.empty()) return false;
    for (const char c : host)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    size_t start = 0;
    for (;;) {
        const size_t dot = host.find('.', start);
        const std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
}

std::string WithoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

constexpr const char* kDefaultModelBase = "https://huggingface.co";

}  // namespace

const std::vector<SpeechModel>& SpeechModelCatalogue() {
    static const std::vector<SpeechModel> catalogue = [] {
        const SpeechModel english{0,
                                  "pocketsphinx en-us",
                                  "en-us.lm.bin",
                                  "cmusphinx/pocketsphinx-en-us",
                                  kSpeechLanguageModelRevision,
                                  kSpeechLanguageModelSize,
                                  kSpeechLanguageModelSha256};
        SpeechModel small = english;
        small.kind = 1;
        const SpeechModel voice{kVoiceActivityModelKind, "WebRTC voice detection", "", "", "", 0, ""};
        return std::vector<SpeechModel>{english, small, voice};
    }();
    return catalogue;
}

const SpeechModel& FindSpeechModel(int32_t kind) {
    for (const SpeechModel& model : SpeechModelCatalogue())
        if (model.kind == kind) return model;
    return SpeechModelCatalogue().front();
}

bool EqualHexDigests(const std::string& a, const std::string& b) {
    if (!IsHex(a, 64, false) || !IsHex(b, 64, false)) return false;
    for (size_t i = 0; i < 64; ++i)
        if (FoldHex(a[i]) != FoldHex(b[i])) return false;
    return true;
}

bool MatchesSpeechModel(const SpeechModel& model, uint64_t bytes, const std::string& sha256) {
    return bytes == model.size && EqualHexDigests(sha256, model.sha256);
}

MirrorUrl NormalizeMirrorUrl(const std::string& mirror) {
    size_t begin = mirror.find_first_not_of(" \t");
    if (begin == std::string::npos) return {"", true};
    const size_t end = mirror.find_last_not_of(" \t");
    const std::string text = mirror.substr(begin, end - begin + 1);
    const std::string scheme = SchemeOf(text);
    if (scheme.empty()) return {};
    std::string rest = text.substr(scheme.size() + 3);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return {};
    std::string host = rest, port;
    if (rest.find(':') != std::string::npos && rest.find(']') == std::string::npos) {
        host = rest.substr(0, rest.find(':'));
        port = rest.substr(rest.find(':') + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
        const long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) return {};
    }
    if (!ValidHost(host)) return {};
    return {scheme + "://" + host + (port.empty() ? "" : ":" + port), true};
}

std::string SpeechModelUrl(const SpeechModel& model, const std::string& base) {
    if (!IsHex(model.revision, 40, true) || base.empty() || model.file_name.empty()) return "";
    return base + "/" + model.repository + "/resolve/" + model.revision + "/" + model.file_name;
}

SpeechModelFileCheck CheckSpeechModelFile(const SpeechModel& model, const std::string& path, const ModelProbe& probe,
                                          const std::string& mirror) {
    SpeechModelFileCheck check;
    check.path = path;
    if (path.empty()) return check;
    if (probe.present && probe.size >= 0 && static_cast<uint64_t>(probe.size) == model.size) {
        if (probe.sha256.empty()) {
            check.status = kModelUndecided;
            return check;
        }
        if (EqualHexDigests(probe.sha256, model.sha256)) {
            check.status = kModelReady;
            return check;
        }
    }
    check.damaged = probe.present;
    const MirrorUrl normal = NormalizeMirrorUrl(mirror);
    if (!normal.valid) {
        check.status = kModelBadMirror;
        return check;
    }
    check.url = SpeechModelUrl(model, normal.base.empty() ? kDefaultModelBase : normal.base);
    check.status = check.url.empty() ? kModelNoAddress : check.damaged ? kModelDamaged : kModelMissing;
    return check;
}

MissingModelList& TheMissingModelList() {
    static MissingModelList list;
    return list;
}

std::vector<MissingModel> MissingSpeechModels() {
    MissingModelList& list = TheMissingModelList();
    std::lock_guard lock(list.mutex);
    return list.models;
}

std::string ModelFolderFor(const char* xdg_data_home, const char* home) {
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return WithoutTrailingSlashes(xdg_data_home) + "/dovrane-review/models";
    if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/share/dovrane-review/models";
    return "";
}

std::string ModelUrlHost(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = scheme + 3;
    const size_t end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string DictationModelFolder() { return ModelFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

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
