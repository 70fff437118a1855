/*
 * Finds the upload script and a Python interpreter, runs the script on a finished proxy and cuts
 * the download address out of what it printed. UploadProxy drives the rest: it looks up both
 * programs, logs the command, runs it when both were found and then parses the output. If either
 * is lacking nothing runs, so the output and the address stay empty. The parser and the log filter
 * look for the same marker text, so both must follow a change to it.
 */
#include "export/proxy_upload.h"

#include <chrono>
#include <filesystem>

#include "foundation/debug_log.h"
#include "platform/folders.h"
#include "platform/program_output.h"
#include "platform/program_path.h"
#include "platform/test_hooks.h"
#include "platform/trusted_file.h"

namespace {

constexpr const char* kMarker = "PRE-SIGNED URL: ";
constexpr const char* kScriptName = "r2_upload.py";
// An upload of a large proxy over a slow line takes long; a script that hangs
// must still not hold the worker for good.
constexpr std::chrono::minutes kUploadTimeLimit{30};
constexpr std::size_t kMostOutputBytes = 64 * 1024;

bool IsRegularFile(const std::filesystem::path& path) {
    // The error_code overload turns a failed lookup into false in place of an exception.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string PythonInterpreter() {
    const std::string python = FindProgramOnPath("python");
    return python.empty() ? FindProgramOnPath("python3") : python;
}

}  // namespace

std::string ProxyUploadScriptIn(const std::string& program_folder) {
    if (program_folder.empty()) return {};
    const std::string script = (std::filesystem::path(program_folder) / kScriptName).string();
    if (!IsRegularFile(script)) return {};
    if (!FileSafeFromOtherAccounts(script)) {
        WriteWarningLog("[TranscodeWorker] Not running " + script + ": another account could have written it");
        return {};
    }
    return script;
}

std::string FindProxyUploadScript() {
    const std::string& named = ActiveTestHooks().proxy_upload_script;
    // A script named by the test hook replaces the search: if it is no regular file the result is
    // empty, with no fallback to the program's folder.
    if (!named.empty()) return IsRegularFile(named) ? named : std::string();
    return ProxyUploadScriptIn(ExecutableFolder());
}

std::string ProxyUploadAddress(const std::string& output) {
    const size_t marker = output.find(kMarker);
    // The marker is itself 16 bytes long, so a shorter output cannot hold it.
    if (output.size() < 16 || marker == std::string::npos) return {};
    std::string address = output.substr(marker + std::char_traits<char>::length(kMarker));
    while (!address.empty() &&
           (address.back() == '\r' || address.back() == '\n' || address.back() == ' ' || address.back() == '\t'))
        address.pop_back();
    return address;
}

std::string OutputWithoutAddress(const std::string& output) {
    std::string shown;
    size_t from = 0;
    while (from < output.size()) {
        size_t end = output.find('\n', from);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(from, end - from);
        const size_t marker = line.find(kMarker);
        shown += marker == std::string::npos ? line : line.substr(0, marker + std::char_traits<char>::length(kMarker));
        if (end < output.size()) shown += '\n';
        // Without a line end on the last line this lands one past the size, which still ends the
        // loop: for "a", a line end and "b", from goes 0, 2, 4.
        from = end + 1;
    }
    return shown;
}

ProxyUpload UploadProxy(const std::string& proxy_path, const std::string& session_id) {
    ProxyUpload upload;
    const std::string script = FindProxyUploadScript();
    const std::string python = PythonInterpreter();
    WriteInfoLog("[TranscodeWorker] Executing: " + (python.empty() ? std::string("python") : python) + " " +
                 (script.empty() ? std::string(kScriptName) : script) + " " + proxy_path + " " + session_id);
    if (!script.empty() && !python.empty()) {
        upload.ran = true;
        // Each text is one argument of its own: no shell ever sees them.
        RunProgramForOutput(python, {python, script, proxy_path, session_id}, kUploadTimeLimit, kMostOutputBytes,
                            upload.output);
    }
    // The log gets the filtered text, while the caller still receives the whole output.
    WriteInfoLog("[TranscodeWorker] R2 Upload Output:\n" + OutputWithoutAddress(upload.output));
    upload.address = ProxyUploadAddress(upload.output);
    return upload;
}
