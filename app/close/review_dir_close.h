#pragma once
// The close of a player started on a review folder: the "review-exporting"
// and "review-exported" events and the status the process ends with.
#include <string>

class IpcServer;

// First step of the shutdown: "review-exporting" when a review folder is set
// and the playlist has rows.
void SendReviewExporting(IpcServer* ipc, const std::string& folder);

// The close step: writes and publishes the review folder (waiting at most
// about 290 s), sends "review-exported" and records the status the process
// ends with.
void PublishReviewDirAtClose(IpcServer* ipc, const std::string& folder);

// 0 unless a review folder was left incomplete or unpublished.
int CloseExitStatus();
