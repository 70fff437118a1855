#pragma once
// The answers the loop hands the automation server before it sleeps, for the
// commands that asked alone only read (kAloneOnlyReads): the server answers
// such a request from them at once rather than wait for the loop's turn
// (automation/ipc_read_answers.h). Written only for the commands scripts
// asked since the last ones, or, paused, lately; withdrawn as the loop's turn
// begins, before anything they report can change.
struct PlayerLoop;

void PublishReadsBeforeSleep(PlayerLoop& loop);
void WithdrawPublishedReads(PlayerLoop& loop);
