#pragma once
// The automation channel joined to the player: the commands registered with
// the dispatcher, what the transport and loading commands reach of the loop,
// and the events sent to the connected script.

struct CommandTable;
class IpcServer;

// Every command the channel answers, registered with the table and
// offered to the console (its Tab and the questions it asks before sending a
// command that changes what cannot be taken back); it only stores handlers
// and names, so a test can list the table without a window.
void RegisterAutomationCommands(CommandTable& table);

// The table's names become the ones the console's Tab completes.
void OfferCommandNamesToConsole(const CommandTable& table);
// The table's entries that declare what they change become the commands the
// console asks about first.
void OfferAskFirstToConsole(const CommandTable& table);

// The events the compare's labels send go to the automation server's clients.
void ConnectEvents(IpcServer& server);
