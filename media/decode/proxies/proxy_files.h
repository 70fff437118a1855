#pragma once
// Where the proxy transcodes of a hosted review session are written: one
// file per source in the profile's private "proxies" folder, named after the
// session and the source. A session id is outside input (it comes over the
// network), so it is checked before it enters a name: 1 to 64 of A-Z, a-z,
// 0-9, '_' and '-'. The file is created new (never through a link, never over
// an existing file) and a job removes only the file it created.
#include <cstdint>
#include <string>

// True for a session id that may enter a proxy's file name.
bool IsSafeProxySessionId(const std::string& session_id);

// folder + "/" + session id + "_" + the source's stem (every character other
// than an ASCII letter, a digit, '-' or '.' becomes '_'; "clip" when empty)
// + ".mp4"; empty when the session id is refused.
std::string ProxyOutputPath(const std::string& folder, const std::string& session_id, const std::string& source);

// The file a proxy job writes: created by CreateProxyFile, removed by RemoveProxyFile.
struct ProxyFile {
    std::string path;
    uint64_t device = 0;  // the identity it was created with
    uint64_t inode = 0;
    int fd = -1;
};

// Makes `folder` private (0700) when needed and creates the proxy's file in
// it with O_CREAT | O_EXCL | O_NOFOLLOW (mode 0600). False with a sentence
// when the id is refused, the folder is not private or the file exists.
bool CreateProxyFile(const std::string& folder, const std::string& session_id, const std::string& source,
                     ProxyFile& file, std::string& error);

// Closes the file and removes it, but only while the path still names the
// very file the job created (a file put there since is left alone).
void RemoveProxyFile(ProxyFile& file);
