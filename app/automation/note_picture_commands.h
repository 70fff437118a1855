#pragma once
// "note-attach" and "note-detach": pictures of a row's note added from files
// or taken off again by automation. The outcome of an attach arrives later,
// in the status member "note_attachments".
#include <string>

struct CommandTable;
class IpcRequest;
struct MainLoopState;
struct PlayerServices;
struct CommandHooks;

void RegisterNotePictureCommands(CommandTable& table);

// The replies (one line of compact JSON); a refusal names its reason.
std::string HandleNoteAttachCommand(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&);
std::string HandleNoteDetachCommand(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&);
