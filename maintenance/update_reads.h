#pragma once
// The update's two ways of reading: one GET that names the updater as its
// user agent, and a bounded read of a small file (the test key, the last
// install's result, the restore marker) that never takes more than asked.
// Internal to the update files (update_*.cpp); others use update_install.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "net/http_types.h"

namespace update_detail {

// At most `limit` bytes of the file; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path, std::size_t limit);

// One GET of `url`; the body goes to `on_body` when given.
HttpResponse Get(const std::string& url, const HttpHeaders& headers,
                 std::function<bool(const char*, std::size_t)> on_body = {},
                 std::function<bool(int32_t, const HttpHeaders&)> on_response = {});

}  // namespace update_detail
