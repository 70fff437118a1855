#pragma once
// "note-attach" and "note-detach": pictures of a row's note added from files
// or taken off again by automation. The outcome of an attach arrives later,
// in the status member "note_attachments".
struct CommandTable;

void RegisterNotePictureCommands(CommandTable& table);
