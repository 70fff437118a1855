#pragma once
// The answers the loop hands the automation server at the head of its turns,
// for the commands that asked alone only read (kAloneOnlyReads): the server
// answers such a request from them at once rather than wait for the loop's
// turn (automation/ipc_read_answers.h). Written only for the commands scripts
// asked since the last ones, or, paused, lately; the server withdraws them as
// the loop takes a line or tells its clients anything.
struct PlayerLoop;

void PublishReadsBeforeSleep(PlayerLoop& loop);
