#pragma once
// Files in the session chat: pictures and documents attached to a message
// travel as a citation "[File: name]" in its text, and every seat finds the
// named file in its own chat media folder (or among the program's icons).
// Attached files are copied into that folder; the history can be written
// out as a text file with the cited files copied beside it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "app/shared_state/session/session_chat.h"

// A file bigger than this is not copied into the chat media folder.
inline constexpr std::uint64_t kChatMediaCopyLimitBytes = 512ull << 20;

// True for a name whose extension (from its last dot, any case) is a picture
// the chat shows: one a reader declares with kChatPicture.
bool IsChatImageExtension(const std::string& name);
// "[File: name] ".
std::string FileCitationText(const std::string& name);
// `text`, one space unless it is empty or already ends with one, `addition`.
std::string AppendWithSpace(const std::string& text, const std::string& addition);
// "@name ".
std::string MentionText(const std::string& name);
// The names between each "[File: " and the next "]", in order; an unclosed
// citation ends the list.
std::vector<std::string> CitedFileNames(const std::string& text);
// The text without its citations (each with one space after it) and trimmed.
std::string ChatDisplayText(const std::string& text);
// The next message's text: the trimmed input, then the pending attachment's
// citation (after one space when there is text).
std::string ComposeChatText(const std::string& input, const std::string& attachment);
// The picture a message shows: the first citation's file name when it is a
// picture, else empty.
std::string ChatPictureNameOf(const std::string& text);

// The profile folder's "chat_media".
std::string ChatMediaFolder();
// Where a name is looked for, in order: the chat media folder, the working
// folder's "icons/chat_media" and "icons", the program folder's
// "icons/chat_media" and "icons", and the name itself when `allow_name`.
std::vector<std::string> ChatMediaCandidates(const std::string& name, bool allow_name);
// The first candidate that exists, or empty.
std::string ResolveChatMediaPath(const std::string& name, bool allow_name);

struct ChatMediaCopy {
    std::string name;   // the copy's file name in the chat media folder; empty on failure
    std::string error;  // why nothing was copied
};
// Copies a regular file (links followed to their file, at most
// kChatMediaCopyLimitBytes) into `folder` under its own file name, replacing
// a file of that name. Blocking: run off the interface thread.
ChatMediaCopy CopyToChatMedia(const std::string& path, const std::string& folder);

// The export's first three lines.
std::string ChatHistoryText(const std::string& session_id);
// A message's line, then its reactions line when it has reactions.
std::string ChatExportLine(const ChatMessage& entry);
// Copies a cited file found in the chat media folder (never by its name
// alone) into `folder`; a failed copy goes to the debug log.
void CopyCitedFileForExport(const std::string& cited, const std::string& folder);
// Writes the history to `path` and copies its cited files beside it; the
// result is the notice to show and whether it tells of a failure.
struct ChatExportResult {
    bool ok = false;
    std::string notice;
};
ChatExportResult WriteChatExport(const std::string& path, const std::string& session_id,
                                 const std::deque<ChatMessage>& history);
