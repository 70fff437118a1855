#pragma once
// The request habits every connector shares: logged sends with secrets
// masked, the waits between read retries, and the hint a lost creation gets.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/http_types.h"
#include "tracker/tracker_records.h"

// The transport of a site at `base_url`, through the site's proxy and with
// its CA file; null with `error` set for a URL or proxy it cannot use.
// `raw_paths` sends paths exactly as given (signed storage URLs).
std::shared_ptr<ITransport> MakeSiteTransport(const TrackerSiteConfig& site, const std::string& base_url,
                                              std::string* error, bool raw_paths = false);

// The most an API answer may hold; a larger one is refused as "bad_response"
// before it fills the memory.
constexpr std::size_t kLargestTrackerAnswer = 64u << 20;

// Sends through `transport` (an answerless "network" response without one)
// and logs one line for the request, `log_url` as its address, each secret
// masked. An answer read into memory stops at kLargestTrackerAnswer. A raised
// `cancel` breaks the request in flight (kind "cancelled").
HttpResponse SendAndLog(ITransport* transport, const HttpRequest& request, const std::string& log_url,
                        const std::function<void(const std::string&)>& log, const std::vector<std::string>& secrets,
                        const std::atomic<bool>* cancel = nullptr);

// The longest a preview or movie download may take in all.
constexpr int32_t kMediaDownloadSeconds = 3600;

// How long to wait before sending a failed read again after `attempt` (1 or
// 2): 1 s then 2 s, or the site's Retry-After up to 30 s; -1 when the read
// is not sent again (a third attempt, another kind, a longer Retry-After).
int RetryDelayMs(const TrackerError& error, int attempt);

// Sleeps in 50 ms steps; false as soon as `cancelled` says so.
bool WaitUnlessCancelled(int milliseconds, const std::function<bool()>& cancelled);

// A creating request that got no answer may have been carried out: the
// message says so, so the reviewer checks before publishing again.
TrackerError WithMayExistHint(TrackerError error);

// The whole file, or false when it cannot be opened.
bool ReadWholeFileBytes(const std::string& path, std::string& bytes);
