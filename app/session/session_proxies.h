#pragma once
// Proxies of the clips a hosted review session streams: when the host chose
// "Transcode proxies for cloud upload (needs ffmpeg on PATH)" in the New
// review session dialog, every row of the playlist gets its proxy once per
// session, rows added during the session included. Main thread.
#include <string>

#include <nlohmann/json_fwd.hpp>

// The host's choice (off at start); the dialog's checkbox edits it.
bool& TranscodeProxiesForUpload();

// Each turn: while this player hosts a session and the choice is on, the rows
// not yet queued for this session go to the proxy worker.
void QueueHostedSessionProxies(bool hosting, const std::string& session_id);

// "proxies" of "session-status": the choice, rows queued this session, and the worker's counts.
nlohmann::json SessionProxiesJson();
