#pragma once
// The answers the loop hands the automation server for the commands that
// asked alone only read (kAloneOnlyReads): the server answers such a request
// from them at once rather than wait for the loop's turn
// (automation/ipc_read_answers.h). Written only for the commands scripts
// asked since the last ones, or, paused, lately. Each replaces the last
// one, which the server gives until then.
#include <string_view>

class AnswerSink;
struct CommandContext;
struct CommandTable;

// Before the loop sleeps or polls.
void PublishReadsBeforeSleep(const CommandTable& table, const CommandContext& context);
// Once the turn's state is settled, before its frame is drawn: those the
// server withdrew during the turn (a line taken, an event sent), so a read
// that comes while the frame is drawn need not wait for the turn's end.
void PublishWithdrawnReadsBeforeDraw(const CommandTable& table, const CommandContext& context);
// A lone read the server's thread could not answer from the published
// answers (a line or an event withdrew them, or they aged), handed to the
// loop: its answer is published before it is sent, and the reads its take
// withdrew after it when no line waits behind it, so the script's next ask,
// which may come before the turn's frame, is answered at once instead of
// waiting for the next turn. False, nothing sent, for any other line.
bool AnswerLoneReadByPublishing(const CommandTable& table, std::string_view line, AnswerSink& sink,
                                const CommandContext& context);
