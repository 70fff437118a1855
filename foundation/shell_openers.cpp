#include "foundation/shell_openers.h"

#include <filesystem>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/redaction.h"
#include "foundation/toasts.h"
#include "platform/desktop.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsBrowserAddress(std::string_view text) {
    return StartsWith(text, "http://") || StartsWith(text, "https://") || StartsWith(text, "mailto:");
}

// The path itself when it names a folder (links followed); in every other case
// (a file, a missing path, one whose status cannot be read) the folder that
// holds it by path grammar, empty for a bare file name.
std::string FolderToOpen(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return path;
    return std::filesystem::path(path).parent_path().string();
}

// The system's error number of a failed start, as the failure lines show it.
std::string FailureDetail(const DesktopLaunch& launch) { return "(" + std::to_string(launch.error_number) + ")"; }

// A failure the user asked for: a line of the log for whoever reads it later,
// and a notice now, since nothing else on screen would show it.
void ReportOpenerFailure(const std::string& log_line, const std::string& notice) {
    WriteErrorLog(log_line);
    PushToast(notice, kToastFailureColour);
}

}  // namespace

bool IsBrowserOpenable(std::string_view text, bool is_existing_file) {
    if (text.empty()) return false;
    if (IsBrowserAddress(text)) return true;
    if (!is_existing_file || text.front() != '/') return false;
    const std::string extension = LowerExtensionOf(text);
    return extension == "html" || extension == "htm";
}

bool IsShellSafePath(std::string_view text, bool allow_dollar_percent_ampersand) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == '"' || c == '`') return false;
        if (c == ';' || c == '<' || c == '>' || c == '^' || c == '|') return false;
        if (!allow_dollar_percent_ampersand && (c == '$' || c == '%' || c == '&')) return false;
    }
    return true;
}

std::string UrlForLog(std::string_view url) {
    const std::size_t query = url.find_first_of("?#");
    if (query == std::string_view::npos) return RedactSecrets(url);
    return RedactSecrets(url.substr(0, query)) + " (query not logged)";
}

void OpenURLInBrowser(const std::string& text) {
    if (text.empty()) return;
    std::error_code error;
    const bool is_existing_file = std::filesystem::is_regular_file(text, error);
    if (!IsBrowserOpenable(text, is_existing_file)) {
        ReportOpenerFailure(
            "[OpenURLInBrowser] Refused: expected an http/https/mailto URL or an absolute path to an existing "
            ".html/.htm file: " +
                UrlForLog(text),
            "The browser was not asked to open " + UrlForLog(text) +
                ": only web and mail addresses and existing .html files open there.");
        return;
    }
    const DesktopLaunch launch = IsBrowserAddress(text) ? OpenAddressWithDesktop(text) : OpenWithDesktop(text);
    if (!launch.started) {
        ReportOpenerFailure("[OpenURLInBrowser] xdg-open failed " + FailureDetail(launch) + ": " + UrlForLog(text) +
                                " - " + launch.error,
                            "Could not open the address in the browser: " + launch.error);
    }
}

void OpenExplorerAt(const std::string& path) {
    if (path.empty()) return;
    // A bare file name lies in the current folder, which OpenWithDesktop
    // gives for an empty path.
    const DesktopLaunch launch = OpenWithDesktop(FolderToOpen(path));
    if (!launch.started) {
        ReportOpenerFailure("[OpenExplorerAt] xdg-open failed " + FailureDetail(launch) + " - " + launch.error,
                            "Could not show the folder in the file manager: " + launch.error);
    }
}

const char* PlatformWord() { return "linux"; }

void OpenTerminalAt(const std::string& path) {
    if (path.empty()) return;
    const std::string folder = FolderToOpen(path);
    // The folder only ever becomes the terminal's working folder, never part
    // of a command; names full of shell metacharacters are refused all the
    // same, since the commands typed in that terminal would trip over them.
    if (!IsShellSafePath(folder, false)) {
        ReportOpenerFailure("[OpenTerminalAt] Refused: path contains unsafe characters: " + folder,
                            "No terminal was opened in " + folder +
                                ": its name holds a quote, a control character or one of $ % & ; < > ^ |, which "
                                "the commands typed there would trip over.");
        return;
    }
    const DesktopLaunch launch = StartTerminalIn(folder);
    if (!launch.started) {
        ReportOpenerFailure(
            "[OpenTerminalAt] no terminal could be started " + FailureDetail(launch) + " - " + launch.error,
            "Could not open a terminal: " + launch.error);
    }
}

void OpenFileWithDefaultApp(const std::string& path) {
    if (!IsAbsoluteNotesExportPath(path)) return;
    const DesktopLaunch launch = OpenWithDesktop(path);
    if (!launch.started) {
        ReportOpenerFailure("[NotesExport] no application opens " + path + " - " + launch.error,
                            "Could not open the exported notes: " + launch.error);
    }
}
