#pragma once
// Writing a new file that only its owner may read, in a folder of the
// program's own (cache files). Nothing existing is ever opened or followed.
#include <string>
#include <cstddef>
#include <string_view>

// Creates `path` afresh (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600) and writes
// `head` then `body` whole; no fsync, so the file is as durable as the page
// cache makes it (right for caches that can be rebuilt). False with the
// system's message in `error` when the path already exists, the creation, a
// write or the close fails; a file this call created is removed then.
bool WriteNewOwnerOnlyFile(const std::string& path, std::string_view head, std::string_view body, std::string& error);

// Reads a secret file whole (at most `max_bytes`): opened without following a
// link, and refused unless it is a regular file of the effective user that
// neither group nor others may touch. False with the reason in `error`.
bool ReadOwnerOnlyFile(const std::string& path, size_t max_bytes, std::string& content, std::string& error);
