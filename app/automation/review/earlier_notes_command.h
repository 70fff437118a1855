#pragma once
// "earlier-notes": a pipeline tool's answer to "earlier-notes-request", read
// into the earlier-notes store of the shot it names.
struct CommandTable;

void RegisterEarlierNotesCommand(CommandTable& table);
