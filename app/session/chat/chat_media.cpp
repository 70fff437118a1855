/*
 * Turns citations in chat text into names, display text and pictures, stores attached files, and
 * writes the history out as text. The citation functions look for the same opening and take the
 * next "]" as its end, so they agree on what a citation is. A cited name becomes a path through an
 * ordered list of candidates, of which the first that exists is taken. Attaching checks the
 * source, copies it to a part file and renames that into place, while the export writes each
 * message and sends its cited names through the same lookup. File trouble comes back as text for
 * the user or goes to the log.
 */
#include "app/session/chat/chat_media.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "media/kinds/media_kinds.h"
#include "platform/folder_tree_copy.h"
#include "platform/folders.h"
#include "platform/made_file_modes.h"

namespace {

namespace fs = std::filesystem;

// Shared by the code that writes citations and the code that finds them. The space after the colon
// is part of the match, so "[File:a.png]" is ordinary text.
constexpr std::string_view kCitationOpen = "[File: ";
constexpr const char* kBlank = " \t\r\n";

// Text of blanks alone gives an empty string; without the early return, substr would throw on
// npos. In " a b " the first kept index is 1 and the last is 3, so three characters stay.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// "." and ".." are refused because joined to a folder they name a folder, and a "/" would lead to
// somewhere other than directly inside it.
bool IsBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// "a/b.png" gives "b.png" and "a/" gives an empty string, which the callers test for.
std::string FileNamePart(const std::string& name) { return fs::path(name).filename().string(); }

// With the error code form, a path that cannot be examined counts as absent instead of throwing.
bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

// A fresh name beside `target` for the copy that then replaces it in one rename.
std::string PartName(const std::string& target) {
    // One generator per thread, so copies running at the same time on different threads share no
    // state here.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // ".part-" takes 6 characters, the number 16 hex digits and the end 1: 23 of the 24.
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".part-%016llx", static_cast<unsigned long long>(random()));
    return target + suffix;
}

std::string ReactionsLine(const ChatMessage& entry) {
    std::string line = "  Reactions: ";
    for (const ChatReaction& reaction : entry.reactions)
        line += reaction.emoji_name + " (" + std::to_string(reaction.sender_ids.size()) + ") ";
    return line;
}

}  // namespace

bool IsChatImageExtension(const std::string& name) { return EndsWithExtensionWithRole(name, kChatPicture); }

std::string FileCitationText(const std::string& name) { return std::string(kCitationOpen) + name + "] "; }

std::string AppendWithSpace(const std::string& text, const std::string& addition) {
    if (text.empty() || text.back() == ' ') return text + addition;
    return text + " " + addition;
}

std::string MentionText(const std::string& name) { return "@" + name + " "; }

std::vector<std::string> CitedFileNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    // The search goes on after the "]", so an opening inside a name belongs to that name: "[File:
    // a[File: b]" gives the single name "a[File: b". Repeated names are kept.
    while ((at = text.find(kCitationOpen, at)) != std::string::npos) {
        const std::size_t start = at + kCitationOpen.size();
        const std::size_t end = text.find(']', start);
        if (end == std::string::npos) break;
        names.push_back(text.substr(start, end - start));
        at = end + 1;
    }
    return names;
}

std::string ChatDisplayText(const std::string& text) {
    std::string shown = text;
    std::size_t at = 0;
    // `at` stays put after an erase, since the text that moved there may start with another
    // citation; each erase shortens the string, so the loop ends. In "see [File: a.png] now" the
    // citation starts at 4, `end` becomes 18 with the space, and "see now" is left.
    while ((at = shown.find(kCitationOpen, at)) != std::string::npos) {
        std::size_t end = shown.find(']', at + kCitationOpen.size());
        if (end == std::string::npos) break;
        ++end;
        if (end < shown.size() && shown[end] == ' ') ++end;
        shown.erase(at, end - at);
    }
    return Trimmed(shown);
}

std::string ComposeChatText(const std::string& input, const std::string& attachment) {
    std::string text = Trimmed(input);
    if (attachment.empty()) return text;
    if (!text.empty()) text += ' ';
    // No space follows the "]", unlike in FileCitationText, because the message ends here.
    return text + std::string(kCitationOpen) + attachment + "]";
}

std::string ChatPictureNameOf(const std::string& text) {
    // The citation opening alone is 7 characters, so a shorter text cannot hold one.
    if (text.size() <= 6) return {};
    const std::size_t at = text.find(kCitationOpen);
    if (at == std::string::npos) return {};
    const std::size_t start = at + kCitationOpen.size();
    const std::size_t end = text.find(']', start);
    if (end == std::string::npos) return {};
    // Only the first citation counts: a document cited before a picture means that no picture is
    // shown. A folder in the cited name is dropped.
    const std::string name = FileNamePart(text.substr(start, end - start));
    return !name.empty() && IsChatImageExtension(name) ? name : std::string();
}

std::string ChatMediaFolder() {
    std::string folder, error;
    FindProfileFolder(folder, error);
    // If `folder` stays empty, the result is the relative path "chat_media".
    return (fs::path(folder) / "chat_media").string();
}

std::vector<std::string> ChatMediaCandidates(const std::string& name, bool allow_name) {
    std::vector<std::string> candidates;
    // Names come from other seats' messages: only a bare file name is looked up in the folders.
    if (IsBareFileName(name)) {
        const fs::path program = ExecutableFolder();
        // The chat media folder comes first, so an attached file wins over an icon of the same
        // name.
        candidates = {(fs::path(ChatMediaFolder()) / name).string(), (fs::path("icons") / "chat_media" / name).string(),
                      (fs::path("icons") / name).string()};
        // An empty program folder would only repeat the relative "icons" paths above.
        if (!program.empty()) {
            candidates.push_back((program / "icons" / "chat_media" / name).string());
            candidates.push_back((program / "icons" / name).string());
        }
    }
    // The name is added as given, even when it holds folders, so `allow_name` decides whether a
    // full path can be resolved.
    if (allow_name) candidates.push_back(name);
    return candidates;
}

std::string ResolveChatMediaPath(const std::string& name, bool allow_name) {
    if (name.empty()) return {};
    for (const std::string& candidate : ChatMediaCandidates(name, allow_name))
        if (Exists(candidate)) return candidate;
    return {};
}

ChatMediaCopy CopyToChatMedia(const std::string& path, const std::string& folder) {
    ChatMediaCopy copy;
    std::error_code error;
    // Links are resolved first, so the copy takes the name of the file a link leads to, not the
    // link's own.
    const fs::path source = fs::canonical(path, error);
    if (error) return {{}, "cannot find " + path + ": " + error.message()};
    const fs::file_status status = fs::status(source, error);
    if (error || !fs::is_regular_file(status)) return {{}, path + " is not a regular file"};
    const std::uintmax_t size = fs::file_size(source, error);
    if (error) return {{}, "cannot read " + path + ": " + error.message()};
    // A file of exactly 536870912 bytes still passes; the shift by 20 turns that limit into the
    // 512 of the message.
    if (size > kChatMediaCopyLimitBytes)
        return {{},
                source.filename().string() + " is over the " + std::to_string(kChatMediaCopyLimitBytes >> 20) +
                    " MiB a chat attachment may have"};
    fs::create_directories(folder, error);
    if (error) return {{}, "cannot create " + folder + ": " + error.message()};
    const std::string name = source.filename().string();
    const std::string target = (fs::path(folder) / name).string();
    // The part file lies in the target's own folder, so the rename stays within one file system
    // and a reader finds the old file or the whole new one, not half a copy.
    const std::string part = PartName(target);
    uint64_t bytes = 0;
    std::string why;
    if (CopyRegularFileOwnerOnly(source.string(), part, bytes, why) != FileCopyOutcome::Copied) {
        // A failed copy may have left a partial file behind; whether removing it works does not
        // change the result.
        fs::remove(part, error);
        return {{}, why.empty() ? path + " is not a regular file" : why};
    }
    fs::rename(part, target, error);
    if (error) {
        fs::remove(part, error);
        return {{}, "cannot replace " + target + ": " + error.message()};
    }
    // Set only after the rename, so a name in the result means that the file is in place.
    copy.name = name;
    return copy;
}

std::string ChatHistoryText(const std::string& session_id) {
    return "=== Dovrane Review Chat History ===\nSession ID: " + session_id + "\n\n";
}

std::string ChatExportLine(const ChatMessage& entry) {
    std::string line = "[" + entry.time_of_day + "] " + entry.sender_name + ": " + entry.text + "\n";
    if (!entry.reactions.empty()) line += ReactionsLine(entry) + "\n";
    return line;
}

void CopyCitedFileForExport(const std::string& cited, const std::string& folder) {
    // Reduced to its last part, the name can neither lead the lookup out of its folders nor the
    // copy out of `folder`.
    const std::string name = FileNamePart(cited);
    if (name.empty()) return;
    const std::string source = ResolveChatMediaPath(name, false);
    if (source.empty()) return;
    const fs::path target = fs::path(folder) / name;
    std::error_code error;
    // When the export goes into the folder the file was found in, source and target are one file,
    // and there is nothing to copy.
    if (fs::equivalent(source, target, error)) return;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) WriteErrorLog("[Export] Could not copy referenced file " + target.string() + ": " + error.message());
}

ChatExportResult WriteChatExport(const std::string& path, const std::string& session_id,
                                 const std::deque<ChatMessage>& history) {
    // Path and string work can throw; the catch below turns that into a failure notice for the
    // user.
    try {
        std::ofstream out(path, std::ios::trunc);
        if (!out) return {false, "Failed to open file for export"};
        const std::string folder = fs::path(path).parent_path().string();
        out << ChatHistoryText(session_id);
        for (const ChatMessage& entry : history) {
            out << ChatExportLine(entry);
            // An export path without a folder has an empty parent, so the cited files then go to
            // ".". A file that fails to copy is logged and does not fail the export.
            for (const std::string& cited : CitedFileNames(entry.text))
                CopyCitedFileForExport(cited, folder.empty() ? "." : folder);
        }
        // Closing writes out what is still buffered, so a full disk may only show here; the stream
        // is tested after it.
        out.close();
        if (!out) return {false, "Export failed: cannot write " + path};
        std::string mode_error;  // the user's export: the mode their umask gives
        if (!GiveUserMode(path, mode_error)) return {false, "Export failed: " + path + ": " + mode_error};
        return {true, "Chat exported successfully!"};
    } catch (const std::exception& error) {
        return {false, std::string("Export failed: ") + error.what()};
    }
}
