/*
 * Turns the interface's layout into text and back, and moves that text to and from files. Loading
 * a file during a session does not touch the interface: the text has its window names updated and
 * waits in PendingLayoutText until the stash applies it at a frame start. Only the start-up load
 * goes directly into the interface. Writes go through WriteLayoutFile and reads through
 * ReadLayoutFile, so replacement and size rules hold for all of them.
 */
#include "ui/layout/layout_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "ui/layout/layout_files.h"
#include "ui/toolkit/path_compare.h"

namespace {

// `old_text` must not be empty, because an empty search text is found at every position and the
// loop would not end.
std::string ReplaceAllInText(std::string text, const std::string& old_text, const std::string& new_text) {
    std::size_t at = 0;
    while ((at = text.find(old_text, at)) != std::string::npos) {
        text.replace(at, old_text.size(), new_text);
        // Continuing after the inserted text keeps a replacement that contains the old text from
        // being replaced again.
        at += new_text.size();
    }
    return text;
}

bool EndsWithIniIgnoringCase(const std::string& text) {
    if (text.size() < 4) return false;
    std::string tail = text.substr(text.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for the negative values that plain
    // char can give for non-ASCII bytes.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".ini";
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::string MigrateLayoutWindowNames(std::string text) {
    // The closing bracket is part of the match, so "[Window][Inspector & Tools]" is not taken for
    // "[Window][Inspector]" and a second run changes nothing.
    text = ReplaceAllInText(std::move(text), "[Window][Session]", "[Window][Media & Session]");
    text = ReplaceAllInText(std::move(text), "[Window][Inspector]", "[Window][Inspector & Tools]");
    return ReplaceAllInText(std::move(text), "[Window][Timeline]", "[Window][Timeline & Version Board]");
}

// Returns the slot itself: callers assign to it to queue a layout, replacing one still waiting,
// and the stash empties it.
std::string& PendingLayoutText() {
    static std::string text;
    DOVRANE_MAIN_THREAD_STATIC(text);
    return text;
}

std::string CurrentLayoutIniText() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Before the first frame the settings may not be loaded yet, and saving then would give a text
    // without the user's layout. Setting the flag keeps the first frame from loading them again.
    if (!g.SettingsLoaded) {
        if (g.IO.IniFilename != nullptr) ImGui::LoadIniSettingsFromDisk(g.IO.IniFilename);
        g.SettingsLoaded = true;
    }
    std::size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    // The returned pointer belongs to the interface context and its buffer is reused by the next
    // save, so the text is copied.
    return std::string(text, size);
}

bool WriteLayoutFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // The temporary file lies beside the target, because rename replaces a file in one step only
    // within one file system.
    const std::filesystem::path temporary = path.string() + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fflush hands the buffered bytes to the system and fsync then pushes them to the disk. Doing
    // both before the rename keeps the final name from pointing at data that was never stored.
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    // Closed even after a failed write, so the handle is not leaked; closing can itself report a
    // late write error.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        error = "the file could not be written whole";
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is read before the removal below, which could change errno.
        error = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadLayoutFile(const std::filesystem::path& path, std::string& text) {
    text.clear();
    // O_NONBLOCK lets the open of a pipe without a writer return at once; the type check below
    // then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat facts {};
    // Type and size are taken from the open descriptor, not the path, so they describe the very
    // file that is read even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) &&
              static_cast<std::uintmax_t>(facts.st_size) <= kMostCopiedLayoutBytes;
    if (ok) {
        text.resize(static_cast<std::size_t>(facts.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            // A signal interrupted the read before any byte arrived; it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank after the size was taken ends early, and the unused zero bytes are
        // cut off.
        text.resize(got);
    }
    ::close(fd);
    // An empty regular file also gives true, with empty text, so callers that need a layout test
    // for that as well.
    return ok;
}

std::string EnsureIniExtension(const std::string& path) {
    // "Mix.INI" stays as it is and "mix" becomes "mix.ini"; an empty path stays empty, which
    // FinishSaveLayout takes as nothing chosen.
    if (path.empty() || EndsWithIniIgnoringCase(path)) return path;
    return path + ".ini";
}

bool IsPathInFolder(const std::string& path, const std::string& folder) {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string own = NormalisePathForCompare(cut == std::string::npos ? std::string() : path.substr(0, cut));
    const std::string other = NormalisePathForCompare(folder);
    // Empty folders are excluded so that a bare file name does not match an unset folder.
    return !own.empty() && !other.empty() && EqualIgnoringAsciiCase(own, other);
}

std::vector<std::string> SavedLayoutNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code failed;
    // Advancing through the error code avoids an exception; a failure midway ends the walk with
    // the names found so far.
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        // The length test leaves out a file called just ".ini", which has no name to show.
        if (name.size() >= 5 && EndsWithIniIgnoringCase(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path SavedLayoutsFolder(const std::filesystem::path& profile_folder) {
    return profile_folder / kSavedLayoutsFolderName;
}

std::string FinishSaveLayout(const std::vector<std::string>& paths, const std::string& text,
                             const std::string& layouts_folder) {
    const std::string path = EnsureIniExtension(paths.empty() ? std::string() : paths.front());
    if (path.empty()) return {};
    std::string error;
    if (!WriteLayoutFile(path, text, error)) {
        WriteErrorLog("[Window] the layout could not be saved to " + path + ": " + error);
        return "The layout could not be saved to " + path;
    }
    WriteInfoLog("[Window] layout saved to " + path);
    // A file in the layouts folder appears in the menu by itself, so a notice is needed only for
    // one saved elsewhere.
    if (IsPathInFolder(path, layouts_folder)) return {};
    return "Layout saved to " + path +
           ". Window > Layouts lists its own folder only: open this one with Load Layout from File...";
}

std::string FinishLoadLayout(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    std::string text;
    // Empty text counts as a failure, since an empty pending slot means that no layout is waiting.
    if (!ReadLayoutFile(paths.front(), text) || text.empty()) return "No layout could be read from " + paths.front();
    PendingLayoutText() = MigrateLayoutWindowNames(std::move(text));
    WriteInfoLog("[Window] layout loaded from " + paths.front());
    return {};
}

void SetLayoutAsDefault(const std::filesystem::path& profile_folder, const std::filesystem::path& file) {
    std::string text, error;
    // The text is copied with its window names unchanged; LoadInterfaceLayoutAtStart updates them
    // when it reads the file.
    if (ReadLayoutFile(file, text)) WriteLayoutFile(profile_folder / kLayoutFileName, text, error);
    WriteLayoutFile(profile_folder / kDefaultLayoutChoiceFileName, file.string(), error);
    // The running interface must take over this layout too, or its next save would write the old
    // arrangement over the file copied above.
    if (ReadLayoutFile(file, text) && !text.empty()) PendingLayoutText() = MigrateLayoutWindowNames(std::move(text));
    WriteInfoLog("[Window] default layout set: " + file.string());
}

void SaveInterfaceLayoutIfWanted(const std::filesystem::path& path) {
    ImGuiIO& io = ImGui::GetIO();
    if (!io.WantSaveIniSettings || path.empty()) return;
    // The interface library leaves clearing this flag to the application. It is cleared before the
    // write, so a failing disk is not tried again every frame, only after the next save request.
    io.WantSaveIniSettings = false;
    std::string error;
    if (!WriteLayoutFile(path, CurrentLayoutIniText(), error))
        WriteWarningLog("[Window] the layout could not be kept in " + path.string() + ": " + error);
}

void LoadInterfaceLayoutAtStart(const std::filesystem::path& path) {
    std::string text;
    if (ReadLayoutFile(path, text) && !text.empty()) {
        text = MigrateLayoutWindowNames(std::move(text));
        ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
    }
    // Set even when nothing was loaded, so that neither the first frame nor CurrentLayoutIniText
    // loads settings over this result.
    ImGui::GetCurrentContext()->SettingsLoaded = true;
}
