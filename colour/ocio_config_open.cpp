/*
 * Turns a configuration file, or text in memory, into a listing and a shared handle, or into one
 * short error text. OpenOcioConfig refuses what the library cannot open, reads the file under a
 * size limit and passes the text to CheckOcioConfig, which parses, validates and lists it.
 * Exceptions from the library end there, worded by the stage that was under way. Messages logged
 * meanwhile reach the result through a thread-local pointer, so loads on different threads do not
 * mix their lines.
 */
#include "colour/ocio_config_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "colour/ocio_builtin_twins.h"
#include "colour/ocio_config_choice.h"
#include "colour/ocio_config_handle.h"
#include "colour/ocio_error_text.h"
#include "foundation/name_checks.h"

namespace OCIO = OCIO_NAMESPACE;

namespace {

// The log lines of the load running on this thread; null when none runs.
thread_local std::vector<std::string>* ocio_log_sink = nullptr;

// Being a scope object, it clears the pointer even when parsing throws, so no later message is
// written to a vector that is gone. Scopes must not nest on one thread: the destructor sets null
// and does not restore an earlier sink.
struct LogSinkScope {
    explicit LogSinkScope(std::vector<std::string>& lines) { ocio_log_sink = &lines; }
    ~LogSinkScope() { ocio_log_sink = nullptr; }
};

// The library's C strings may be null, from which a std::string must not be built.
std::string Text(const char* text) { return text ? text : ""; }

// A transform this library does not know (the ACES 2.0 ones came with 2.4):
// the user is told which library the player has.
std::string LibraryVersionHint(std::string_view message) {
    if (message.find("built-in transform style") == std::string_view::npos) return {};
    return std::string(" (this build has OpenColorIO ") + OCIO_NAMESPACE::GetVersion() + ")";
}

// The path itself, not a link's target, must be a regular file.
bool CheckConfigStatus(const std::string& path, std::string& error) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        error = "the file was not found";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "it is not a file";
        return false;
    }
    return true;
}

// The file's bytes, read through a descriptor that never follows a link and
// never waits on a FIFO or device; false with `error` set.
bool ReadConfigFile(const std::string& path, std::string& text, std::string& error) {
    struct stat status {};
    // O_NOFOLLOW makes open fail with ELOOP when the path is a link, the case singled out below.
    // O_NONBLOCK lets a FIFO open at once instead of waiting for a writer; fstat then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP ? "it is not a file" : "the file was not found";
        return false;
    }
    // What was opened is checked again: the path may have changed since lstat.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        error = "it is not a file";
        return false;
    }
    // Exactly 16777216 bytes pass; one more is refused here before anything is read.
    if (status.st_size > kLargestOcioConfigBytes) {
        close(fd);
        error = "it is larger than 16 MiB, too large for a config";
        return false;
    }
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal can interrupt a read with nothing wrong in the file, so it is tried again. A
        // return of 0 is the end of the file and the only way this function succeeds.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            close(fd);
            if (got < 0) error = "it cannot be read";
            return got == 0;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (static_cast<int64_t>(text.size()) > kLargestOcioConfigBytes) {
            close(fd);
            error = "it is larger than 16 MiB, too large for a config";
            return false;
        }
    }
}

// The path is made absolute first because a bare `config.ocio` has an empty parent. With the
// process in /a, `b/config.ocio` gives /a/b. If that fails, the parent of the path as given is
// used.
std::string FolderOfConfig(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? std::filesystem::path(path) : absolute).parent_path().string();
}

void ListDisplays(const OCIO::Config& config, OcioConfigListing& listing) {
    for (int d = 0; d < config.getNumDisplays(); ++d) {
        OcioConfigListing::Display display;
        display.name = Text(config.getDisplay(d));
        for (int v = 0; v < config.getNumViews(display.name.c_str()); ++v) {
            display.views.push_back(Text(config.getView(display.name.c_str(), v)));
        }
        listing.displays.push_back(std::move(display));
    }
}

// builtin_twins, colour_spaces and aliases run in parallel: entry i of each belongs to the same
// colour space, so every pass of the loop must append to all three. A name that fails
// IsValidNameText keeps its place, with -1 for its twin.
OcioConfigListing ListOcioConfig(const OCIO::Config& config) {
    OcioConfigListing listing;
    listing.name = FirstLineClipped(Text(config.getName()));
    for (int i = 0; i < config.getNumColorSpaces(); ++i) {
        const std::string name = Text(config.getColorSpaceNameByIndex(i));
        std::vector<std::string> aliases;
        if (OCIO::ConstColorSpaceRcPtr space = config.getColorSpace(name.c_str()))
            for (std::size_t a = 0; a < space->getNumAliases(); ++a) aliases.push_back(Text(space->getAlias(a)));
        listing.builtin_twins.push_back(IsValidNameText(name) ? BuiltinTwinOfOcioSpace(name, aliases) : -1);
        listing.colour_spaces.push_back(name);
        listing.aliases.push_back(std::move(aliases));
    }
    ListDisplays(config, listing);
    for (int i = 0; i < config.getNumLooks(); ++i) listing.looks.push_back(Text(config.getLookNameByIndex(i)));
    for (int i = 0; i < config.getNumRoles(); ++i)
        listing.roles.emplace_back(Text(config.getRoleName(i)), Text(config.getRoleColorSpace(i)));
    listing.default_display = Text(config.getDefaultDisplay());
    // The default view belongs to a display, so it is asked for only when there is one, and stays
    // empty otherwise.
    if (!listing.default_display.empty())
        listing.default_view = Text(config.getDefaultView(listing.default_display.c_str()));
    listing.cache_id = Text(config.getCacheID());
    return listing;
}

// Validates and lists a parsed configuration into the result.
void CheckAndList(OCIO::ConstConfigRcPtr config, std::string_view& stage, OcioConfigLoadResult& result) {
    // `stage` refers to the caller's variable, which its catch block reads. It is therefore set
    // before the call that may throw: an exception from validate is reported as \"it is not
    // valid\", one from the listing as \"it cannot be listed\".
    stage = "it is not valid";
    config->validate();
    stage = "it cannot be listed";
    result.listing = ListOcioConfig(*config);
    // This failure throws nothing: `ok` stays false and no handle is made, so the caller has to
    // test `ok` as well.
    if (result.listing.colour_spaces.empty()) {
        result.error = "it has no active color space";
        return;
    }
    result.ok = true;
    result.handle =
        std::make_shared<const OcioConfigLogic::OcioConfigHandle>(OcioConfigLogic::OcioConfigHandle{config});
}

}  // namespace

void RouteOcioLogOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_WARNING);
        // The sink is looked up on the thread that logs, so a message raised elsewhere during a
        // load goes to standard error and not into that load's lines.
        OCIO::SetLoggingFunction([](const char* message) {
            const std::string text = Text(message);
            if (ocio_log_sink != nullptr) ocio_log_sink->push_back(text);
            else
                std::fputs(text.c_str(), stderr);
        });
    });
}

OcioConfigLoadResult CheckOcioConfig(std::string_view text, const std::string& folder, std::string_view first_stage,
                                     uint64_t request_id) {
    OcioConfigLoadResult result;
    result.request_id = request_id;
    RouteOcioLogOnce();
    std::vector<std::string> lines;
    {
        LogSinkScope sink(lines);
        std::string_view stage = first_stage;
        try {
            std::istringstream stream{std::string(text)};
            // The parsed configuration is const, so an editable copy is needed to set the working
            // folder. That has to happen before CheckAndList, which stores this same object in the
            // handle.
            OCIO::ConfigRcPtr editable = OCIO::Config::CreateFromStream(stream)->createEditableCopy();
            editable->setWorkingDir(folder.c_str());
            CheckAndList(editable, stage, result);
        } catch (const std::exception& error) {
            // The exception may come after part of the result was filled in, so it starts afresh,
            // and the id must be set again for the result to match its request.
            result = OcioConfigLoadResult{};
            result.request_id = request_id;
            result.error = OcioStageErrorText(stage, error.what()) + LibraryVersionHint(error.what());
        }
    }
    // The sink scope has closed by now, so nothing can still write to `lines` as it is moved away.
    result.log_lines = std::move(lines);
    return result;
}

OcioConfigLoadResult OpenOcioConfig(const OcioConfigChoice& choice, uint64_t request_id) {
    OcioConfigLoadResult result;
    result.request_id = request_id;
    result.error = CheckOcioConfigChoice(choice);
    if (!result.error.empty()) return result;
    // This build's OpenColorIO (2.1) carries no built-in configurations and
    // reads no archives: both are refused with the reason.
    if (choice.source == "builtin") {
        result.error = std::string("OCIO has no such built-in config: ") + kOcioBuiltinsNeedNewerLibrary;
        return result;
    }
    if (!CheckConfigStatus(choice.path, result.error)) return result;
    // An empty path never gets here, since lstat fails on it, so back() has a character to read.
    // The last letter alone decides: `show.ocioz` is refused as an archive, `show.ocio` goes on.
    if (choice.path.back() == 'z' || choice.path.back() == 'Z') {
        result.error = std::string("it cannot be read: ") + kOcioArchivesNeedNewerLibrary;
        return result;
    }
    std::string text;
    if (!ReadConfigFile(choice.path, text, result.error)) return result;
    result = CheckOcioConfig(text, FolderOfConfig(choice.path), "it cannot be read", request_id);
    if (result.ok) return result;
    // The shown error loses the path, while the full text is kept as a log line. When nothing was
    // hidden the two are equal and no line is added.
    const std::string cleaned = HidePathsInOcioError(result.error, {choice.path}, false);
    if (cleaned != result.error) {
        result.log_lines.push_back("load error: " + result.error);
        result.error = cleaned;
    }
    return result;
}

OcioFileRuleMatch OcioFileRuleSpace(const OcioHandlePtr& handle, const std::string& path) {
    if (!handle || !handle->config || path.empty()) return {};
    try {
        OcioFileRuleMatch match;
        match.space = Text(handle->config->getColorSpaceFromFilepath(path.c_str()));
        match.only_default = handle->config->filepathOnlyMatchesDefaultRule(path.c_str());
        return match;
    } catch (const std::exception&) {
        return {};
    }
}
