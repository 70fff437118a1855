#pragma once
// "note-attach" and "note-detach": pictures of a row's note added from files
// or taken off again by automation. The outcome of an attach arrives later,
// in the status member "note_attachments".
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"

class PlaylistManager;
class IpcRequest;
struct MainLoopState;
struct CommandContext;
struct PlayerServices;

std::vector<CommandEntry> NotePictureCommands();

// The replies (one line of compact JSON); a refusal names its reason.
// The checked members of "note-attach" against `rows` rows: "" and the row
// and paths, or the refusal, tested in the order the command documents.
std::string ParseRowPathsArgs(const CommandArgs& args, uint64_t rows, int32_t& row, std::vector<std::string>& paths);
// The checked members of "note-detach": "" and the row and the picture's
// index on it (by "index", else by "sha256"), or the refusal. Takes the
// playlist's lock.
std::string ParseNoteDetachArgs(const CommandArgs& args, PlaylistManager& playlist, int32_t& row, int32_t& index);

std::string HandleNoteAttachCommand(IpcRequest& request, const CommandContext&);
std::string HandleNoteDetachCommand(IpcRequest& request, const CommandContext&);
