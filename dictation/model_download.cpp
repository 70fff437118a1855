/*
 * Brings missing speech models to disk and reports how that went. StartDictationModelFetch turns
 * the missing models into plans, and ModelFetcher works through them in order on its own thread.
 * For one plan, RunModelDownload starts or resumes a part file, fills it through ModelRangeGet,
 * hashes the bytes as they pass and renames the file once size and digest match. The thread and
 * its callers share one record per run: a snapshot under a mutex and two atomic flags.
 * LogModelFetchEnd logs a run after its end.
 */
#include "foundation/build_version.h"
#include "dictation/model_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "dictation/dictation_service.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/url_helpers.h"
#include "net/http_types.h"
#include "net/http_url.h"
#include "net/httplib_transport.h"
#include "platform/main_thread.h"
#include "platform/threads.h"
#include "ui/toolkit/hex_digest.h"
#include "foundation/text.h"

namespace ModelDownload {
namespace {

constexpr size_t kResumeBlock = 1048576;
constexpr size_t kWriteBlock = 1048576;
constexpr int kMostFailures = 5;

bool IsRedirect(int32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool WriteAll(int fd, const char* data, size_t length);

// The part file and the digest of the bytes in it.
struct PartFile {
    std::string path;
    int fd = -1;
    // Bytes accepted so far, those in `pending` included, so it can run ahead of the file until
    // Flush or Close.
    uint64_t done = 0;
    std::unique_ptr<Sha256Stream> digest = std::make_unique<Sha256Stream>();
    bool digest_usable = true;

    // Bytes gathered before they are written: the transport hands over small blocks.
    std::string pending;

    ~PartFile() { Close(); }
    bool Flush();
    bool Write(const char* data, size_t length) {
        pending.append(data, length);
        // True also when the block is merely gathered, so a disk error may show up only at a later
        // Write or at Close.
        return pending.size() < kWriteBlock || Flush();
    }
    bool Close() {
        if (fd < 0) return true;
        // Flush and fsync come before close because a full disk may be reported only there; the
        // descriptor is given up even when they fail.
        const bool flushed = Flush();
        const bool synced = flushed && fsync(fd) == 0;
        const bool closed = close(fd) == 0;
        fd = -1;
        return synced && closed;
    }
    bool Open(bool append) {
        Close();
        pending.clear();
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
        return fd >= 0;
    }
    void RestartDigest() {
        digest = std::make_unique<Sha256Stream>();
        digest_usable = digest->IsOpen();
    }
    void Reset() {
        // Cleared before Close, so that bytes about to be thrown away are not written first.
        pending.clear();
        Close();
        unlink(path.c_str());
        done = 0;
        RestartDigest();
    }
    std::string Hex() { return digest_usable ? digest->FinishHex() : ""; }
};

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t wrote = write(fd, data, length);
        if (wrote < 0 && errno == EINTR) continue;
        // A short write goes round the loop with the rest; a result of 0 counts as failure, which
        // keeps the loop from spinning.
        if (wrote <= 0) return false;
        data += wrote;
        length -= static_cast<size_t>(wrote);
    }
    return true;
}

bool PartFile::Flush() {
    const bool wrote = pending.empty() || WriteAll(fd, pending.data(), pending.size());
    // Dropped even after a failed write; the caller then has to give up the transfer, because
    // `done` already counts these bytes.
    pending.clear();
    return wrote;
}

// Hashes an earlier part file; false when it was cut short or cancelled.
bool HashPart(PartFile& part, uint64_t size, const std::atomic<bool>& cancel, bool& cancelled) {
    // The bytes go into the part's running digest, which the download then continues, so a resumed
    // model needs no second reading at the end.
    const int fd = open(part.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<char> block(kResumeBlock);
    uint64_t read_bytes = 0;
    while (read_bytes < size) {
        if (cancel.load()) {
            cancelled = true;
            break;
        }
        const ssize_t got = read(fd, block.data(), block.size());
        if (got <= 0) break;
        if (!part.digest->Update(block.data(), static_cast<size_t>(got))) part.digest_usable = false;
        read_bytes += static_cast<uint64_t>(got);
    }
    close(fd);
    return read_bytes == size;
}

std::string FreeSpaceRefusal(const std::string& folder, uint64_t still_needed) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return "";
    const uint64_t free_bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    // One tenth is added as a margin: 50000000 bytes still needed ask for 55000000 free. f_bavail
    // counts the blocks open to ordinary users, without the reserve of root.
    const uint64_t wanted = still_needed + still_needed / 10;
    if (free_bytes >= wanted) return "";
    return "it needs " + FormatMegabytes(wanted) + " with room to spare and " + FormatMegabytes(free_bytes) +
           " are free";
}

}  // namespace

const char* ModelFetchStateWord(int32_t state) {
    switch (state) {
        case 1: return "running";
        case 2: return "done";
        case 3: return "failed";
        case 4: return "cancelled";
        default: return "idle";
    }
}

std::string PrepareModelFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path path(folder);
    std::filesystem::create_directories(path.parent_path(), error);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "the models' folder cannot be made";
    struct stat info {};
    // lstat does not follow a link, so a symbolic link at this path is refused even when it points
    // to a directory.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return "the models' folder is not a folder of this user";
    // Any right for group or others is taken away: 0755 & 0077 leaves 0055, so the folder is set
    // to 0700.
    if ((info.st_mode & 0077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return "the models' folder cannot be kept private";
    return "";
}

bool ReplaceFileDurably(const std::string& part, const std::string& target) {
    const int fd = open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // The data must be on disk before the rename, or a crash could leave the model's name on a
    // file with missing content.
    const bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced || rename(part.c_str(), target.c_str()) != 0) return false;
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

std::string ResolveRedirectLocation(const std::string& current, const std::string& location) {
    if (location.empty()) return "";
    // Blanks, control characters and DEL refuse the whole location, so no line break can get into
    // the next request.
    for (const char c : location)
        if (static_cast<unsigned char>(c) <= 32 || c == 127) return "";
    const std::string scheme = SchemeOf(current);
    if (scheme.empty()) return "";
    // A location without a scheme but with a host of its own is refused; this must come before the
    // test for a single slash.
    if (location.rfind("//", 0) == 0) return "";
    if (location[0] == '/') {
        const std::string host = UrlHostPart(current);
        return host.empty() ? "" : scheme + "://" + host + location;
    }
    const std::string target = SchemeOf(location);
    // An https address may not lead to another scheme, while http may lead to https.
    if (target.empty() || (scheme == "https" && target != "https")) return "";
    const std::string host = UrlHostPart(location);
    if (host.empty() || host.find('@') != std::string::npos) return "";
    return location;
}

UpdateInstall::RangeResult ModelRangeGet(const std::string& first_url, uint64_t offset,
                                         const UpdateInstall::RangeSink& sink, const std::string& user_agent,
                                         const std::atomic<bool>& cancel) {
    UpdateInstall::RangeResult result;
    std::string url = first_url;
    // Each hop gets a transport of its own, because the base URL is tied to one origin and a
    // redirect may change it.
    for (int hop = 0;; ++hop) {
        const HttpUrl parsed = ParseHttpUrl(url);
        if (!parsed.ok) {
            result.error = "not an http:// or https:// URL";
            return result;
        }
        HttpTransportConfig config;
        config.base_url = parsed.Origin();
        config.proxy = IsLoopbackHost(parsed.host) ? "direct" : "";
        config.connect_timeout_s = 15;
        config.read_timeout_s = 60;
        config.write_timeout_s = 60;
        config.total_timeout_s = 0;  // a model may take long; the read time-out catches a stalled site
        config.raw_paths = hop > 0 ? 1 : 0;
        std::string factory_error;
        const std::unique_ptr<ITransport> transport = MakeHttplibTransport(config, &factory_error);
        if (!transport) {
            result.error = factory_error;
            return result;
        }
        HttpRequest request;
        request.url = parsed.path.empty() ? "/" : parsed.path;
        request.content_type.clear();
        // identity asks for uncompressed bytes, since offsets, sizes and the digest count those of
        // the file itself.
        request.headers = {{"User-Agent", user_agent}, {"Accept-Encoding", "identity"}};
        // Sent again on each hop, as the resume offset must reach the server that finally answers:
        // offset 1000 gives bytes=1000-, open to the end.
        if (offset > 0) request.headers.emplace_back("Range", "bytes=" + std::to_string(offset) + "-");
        // Kept apart from response.status because a callback that stops the transfer may leave
        // that one at 0.
        int32_t recorded = 0;
        std::string location;
        request.on_response = [&](int32_t status, const HttpHeaders& headers) {
            recorded = status;
            std::string content_range;
            for (const auto& [name, value] : headers) {
                const std::string lower = LowercaseAscii(name);
                if (lower == "content-range") content_range = value;
                if (lower == "location") location = value;
            }
            if (IsRedirect(status)) return false;
            return !sink.on_status || sink.on_status(status, content_range);
        };
        request.on_chunk = [&](const char* data, size_t size) { return !sink.on_data || sink.on_data(data, size); };
        request.cancelled = [&cancel] { return cancel.load(); };
        const HttpResponse response = transport->Send(request);
        if (!IsRedirect(recorded) && !IsRedirect(response.status)) {
            result.status = response.status != 0 ? response.status : recorded;
            if (response.status == 0)
                result.error = (response.error_kind.empty() ? std::string("network") : response.error_kind) +
                               (response.error_message.empty() ? "" : ": " + response.error_message);
            return result;
        }
        const std::string next = ResolveRedirectLocation(url, location);
        // Five redirects are followed: hop 4 gives 5 and passes, hop 5 gives 6 and ends the chain.
        // RunModelDownload compares this error text, so both places must change together.
        if (next.empty() || hop + 1 > 5) {
            result.status = 0;
            result.error = "redirect refused";
            return result;
        }
        url = next;
    }
}

ModelResult RunModelDownload(const ModelPlan& plan, const RangeGet& get, const std::atomic<bool>& cancel,
                             const std::function<void(uint64_t)>& progress, int32_t retry_pause_ms) {
    ModelResult result;
    // ModelResult starts as kLocalFailure, so the returns in this function that set no code report
    // a local failure.
    if (plan.model == nullptr || plan.url.empty() || plan.path.empty()) return result;
    const uint64_t size = plan.model->size;
    const std::string folder = std::filesystem::path(plan.path).parent_path().string();
    if (const std::string refusal = PrepareModelFolder(folder); !refusal.empty()) {
        result.detail = refusal;
        return result;
    }
    PartFile part;
    part.path = plan.path + ".part";
    part.RestartDigest();
    const auto move_into_place = [&](uint64_t bytes) {
        // The file is closed before the rename. If the rename fails, the part file stays and a
        // later run can move it without a request.
        part.Close();
        result.code = ReplaceFileDurably(part.path, plan.path) ? kDownloaded : kLocalFailure;
        result.bytes = bytes;
        if (result.code == kDownloaded) progress(bytes);
        return result;
    };
    struct stat info {};
    if (lstat(part.path.c_str(), &info) != 0) {
        part.Reset();
    } else if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > size) {
        part.Reset();
        result.discarded = true;
    } else if (info.st_size == 0) {
        part.Reset();
    } else {
        const auto part_size = static_cast<uint64_t>(info.st_size);
        bool cancelled = false;
        const bool whole = HashPart(part, part_size, cancel, cancelled);
        if (cancelled) {
            result.code = kCancelled;
            result.bytes = part_size;
            return result;
        }
        if (!whole) {
            part.Reset();
            result.discarded = true;
        } else if (part_size == size) {
            // A complete part needs no request: it is renamed if the digest fits, and otherwise
            // deleted and fetched anew from byte 0.
            if (MatchesSpeechModel(*plan.model, part_size, part.Hex())) {
                result.resumed_from = part_size;
                return move_into_place(part_size);
            }
            part.Reset();
            result.discarded = true;
        } else {
            part.done = result.resumed_from = part_size;
        }
    }
    // part.done is at most `size` here, so the subtraction cannot wrap; longer files were reset
    // above.
    if (const std::string refusal = FreeSpaceRefusal(folder, size - part.done); !refusal.empty()) {
        result.detail = refusal;
        result.bytes = part.done;
        return result;
    }
    progress(part.done);
    // Counts failures over the whole download; bytes that arrive in between do not set it back.
    int fails = 0;
    while (part.done < size) {
        if (cancel.load()) {
            result.code = kCancelled;
            result.bytes = part.done;
            return result;
        }
        if (!part.Open(part.done > 0)) {
            result.bytes = part.done;
            return result;
        }
        bool refused = false, overflow = false, write_error = false;
        int32_t status = 0;
        uint64_t percent = part.done * 100 / size;
        const uint64_t asked_from = part.done;
        ++result.requests;
        UpdateInstall::RangeSink sink;
        sink.on_status = [&](int32_t answered, const std::string& content_range) {
            status = answered;
            bool accepted = false;
            if (asked_from > 0) {
                // A 206 must start exactly where the part ends, or the bytes would be joined with
                // a gap or an overlap.
                if (answered == 206) {
                    accepted = ParseContentRangeStart(content_range) == static_cast<int64_t>(asked_from);
                } else if (answered == 200) {
                    // A 200 to a ranged request carries the file from its first byte, so the part
                    // is emptied, and count and digest go back to the start before data arrives.
                    accepted = part.Open(false);
                    part.done = 0;
                    part.RestartDigest();
                    ++result.restarts;
                }
            } else {
                accepted = answered == 200;
            }
            if (!accepted) refused = true;
            return accepted;
        };
        sink.on_data = [&](const char* data, size_t length) {
            if (cancel.load()) return false;
            // Tested before the write, so a block that would pass `size` is not stored at all: at
            // 900 of 1000 bytes a block of 101 is refused.
            if (part.done + length > size) {
                overflow = true;
                return false;
            }
            if (!part.Write(data, length)) {
                write_error = true;
                return false;
            }
            if (part.digest_usable && !part.digest->Update(data, length)) part.digest_usable = false;
            part.done += length;
            // Progress is told only when the whole percent changes, not for each small block: with
            // 1000 bytes, 10 more are needed to get from 30 to 31 percent.
            if (part.done * 100 / size != percent) {
                percent = part.done * 100 / size;
                progress(part.done);
            }
            return true;
        };
        const UpdateInstall::RangeResult answer = get(plan.url, asked_from, sink, cancel);
        if (!part.Close()) write_error = true;
        result.bytes = part.done;
        // The order of these tests matters: a callback that returned false may also end the
        // transfer with an error, which must not be taken for a network failure and retried.
        if (overflow) {
            part.Reset();
            result.bytes = 0;
            result.code = kOverflow;
            return result;
        }
        if (write_error) {
            result.code = kLocalFailure;
            return result;
        }
        // Back to the loop's head, which returns kCancelled. If the last byte had already arrived
        // the loop ends instead, and the finished file is still checked and moved.
        if (cancel.load()) continue;
        if (refused) {
            // 416 says that the offset does not suit the server's file, so the next request asks
            // from byte 0. A 416 to that one is final, as asked_from is then 0.
            if (status == 416 && asked_from > 0 && fails + 1 < kMostFailures) {
                ++fails;
                part.Reset();
                result.discarded = true;
                continue;
            }
            result.code = kStatusRefused;
            result.detail = "HTTP " + std::to_string(status);
            return result;
        }
        if (answer.error == "redirect refused") {
            result.code = kRedirectRefused;
            return result;
        }
        // An answer that ends early without an error is a failure too. The next round resumes at
        // part.done; the fifth failure gives up and keeps the part.
        if (!answer.error.empty() || part.done < size) {
            if (++fails >= kMostFailures) {
                result.code = kTransportFailed;
                result.detail = answer.error.empty() ? "the connection ended early" : answer.error;
                return result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(retry_pause_ms));
        }
    }
    struct stat final_info {};
    // The digest covers the bytes handed to Write; comparing the size on disk ties it to the file
    // that will be renamed.
    if (lstat(part.path.c_str(), &final_info) == 0 && static_cast<uint64_t>(final_info.st_size) == part.done &&
        MatchesSpeechModel(*plan.model, part.done, part.Hex()))
        return move_into_place(part.done);
    part.Reset();
    result.bytes = 0;
    result.code = kDigestRefused;
    return result;
}

// What each text says of the part file has to match RunModelDownload: it deletes the part for
// kDigestRefused and kOverflow, and keeps it for kTransportFailed and kCancelled.
std::string ModelResultText(const SpeechModel* model, int32_t code, const std::string& detail) {
    const std::string start = "The speech model " + (model ? model->name : std::string());
    switch (code) {
        case kDownloaded: return start + " is downloaded and checked.";
        case kDigestRefused:
            return start +
                   " was refused: the file received is not the expected one (its SHA-256 differs). It was deleted; "
                   "nothing was kept.";
        case kOverflow:
            return start +
                   " was refused: the server sent more bytes than the model has. It was deleted; nothing was kept.";
        case kTransportFailed:
            return start + " could not be downloaded" + (detail.empty() ? "." : " (" + detail + ").") +
                   " What arrived is kept: the next try resumes it.";
        case kStatusRefused:
            return start + " could not be downloaded: the server answered " + (detail.empty() ? "an error" : detail) +
                   ".";
        case kRedirectRefused:
            return start + " was not downloaded: the server sent it elsewhere, to an address that is refused.";
        case kLocalFailure:
            return start + " could not be written in the models' folder" +
                   (detail.empty() ? "." : " (" + detail + ").");
        case kCancelled: return start + "'s download was stopped. What arrived is kept: the next try resumes it.";
        default: return start + ".";
    }
}

bool ModelFetcher::Start(std::vector<ModelPlan> plans, RangeGet get, std::function<void()> on_start,
                         std::function<void()> on_change, int32_t retry_pause_ms) {
    if (Snapshot().state == 1 || plans.empty()) return false;
    // A new record for each run: a thread still finishing an earlier run goes on writing to its
    // own, and cannot disturb the new snapshot.
    auto shared = std::make_shared<Shared>();
    {
        std::lock_guard lock(mutex_);
        shared->snapshot.state = 1;
        for (const ModelPlan& plan : plans) shared->snapshot.total += plan.model ? plan.model->size : 0;
        shared->snapshot.generation = ++generation_;
        current_ = shared;
    }
    // The thread holds `shared` and does not touch the ModelFetcher. The plans carry plain
    // pointers, so the SpeechModel records must outlive the run.
    StartOwnedThread("qj-dictate-fetch",
                     [shared, plans = std::move(plans), get = std::move(get), on_start = std::move(on_start),
                      on_change = std::move(on_change), retry_pause_ms] {
                         if (on_start) on_start();
                         // Called with the lock released, as on_change may ask for a Snapshot,
                         // which takes the same mutex.
                         const auto changed = [&] {
                             if (on_change) on_change();
                         };
                         // Sizes of the models already finished: after one of 300 bytes, 50 bytes
                         // of the next show as 350 received.
                         uint64_t before = 0;
                         bool all = true;
                         for (const ModelPlan& plan : plans) {
                             {
                                 std::lock_guard lock(shared->mutex);
                                 shared->snapshot.current = plan.model ? plan.model->name : "";
                             }
                             changed();
                             const ModelResult result = RunModelDownload(
                                 plan, get, shared->cancel,
                                 [&](uint64_t bytes) {
                                     {
                                         std::lock_guard lock(shared->mutex);
                                         shared->snapshot.received = before + bytes;
                                     }
                                     changed();
                                 },
                                 retry_pause_ms);
                             {
                                 std::lock_guard lock(shared->mutex);
                                 shared->snapshot.requests += result.requests;
                                 shared->snapshot.restarts += result.restarts;
                                 shared->snapshot.resumed_from += result.resumed_from;
                             }
                             changed();
                             if (result.code != kDownloaded) {
                                 {
                                     std::lock_guard lock(shared->mutex);
                                     shared->snapshot.state = result.code == kCancelled ? 4 : 3;
                                     shared->snapshot.message =
                                         plan.model ? ModelResultText(plan.model, result.code, result.detail) : "";
                                     shared->snapshot.current.clear();
                                 }
                                 all = false;
                                 break;
                             }
                             before += plan.model ? plan.model->size : 0;
                         }
                         if (all) {
                             std::lock_guard lock(shared->mutex);
                             shared->snapshot.state = 2;
                             shared->snapshot.received = before;
                             shared->snapshot.current.clear();
                             shared->snapshot.message = "The speech models are downloaded and checked.";
                         }
                         // Set after the final snapshot, so whoever sees it reads the end state;
                         // one more on_change call may still follow.
                         shared->finished.store(true);
                         changed();
                     });
    return true;
}

FetchSnapshot ModelFetcher::Snapshot() const {
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard lock(mutex_);
        shared = current_;
    }
    if (!shared) return {};
    std::lock_guard lock(shared->mutex);
    return shared->snapshot;
}

void ModelFetcher::Cancel() {
    std::lock_guard lock(mutex_);
    // Only asks: the thread looks at the flag between hashed blocks, before each request and at
    // each data block.
    if (current_) current_->cancel.exchange(true);
}

// Also true before the first Start. After false the thread keeps running on its own record, and
// may still call on_change.
bool ModelFetcher::CancelAndWait(int32_t deadline_ms) {
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard lock(mutex_);
        shared = current_;
        if (shared) shared->cancel.exchange(true);
    }
    if (!shared) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    while (!shared->finished.load()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ModelFetcher& TheModelFetcher() {
    // Made once and never destroyed: a fetch thread may outlive the exit path.
    static ModelFetcher* fetcher = new ModelFetcher;
    DOVRANE_MAIN_THREAD_STATIC(fetcher);
    return *fetcher;
}

}  // namespace ModelDownload

std::string StartDictationModelFetch() {
    const std::vector<MissingModel> missing = MissingSpeechModels();
    if (missing.empty()) return "no speech model is missing";
    std::vector<ModelDownload::ModelPlan> plans;
    for (const MissingModel& record : missing)
        plans.push_back({&FindSpeechModel(record.kind), record.url, record.path});
    const std::string user_agent = std::string("DovraneReview/") + kBuildVersion;
    const size_t count = plans.size();
    // The last two callbacks run on the fetch thread: one lowers its priority, the other wakes the
    // main loop at each change. Failed tries are 1000 ms apart.
    const bool started = ModelDownload::TheModelFetcher().Start(
        std::move(plans),
        [user_agent](const std::string& url, uint64_t offset, const UpdateInstall::RangeSink& sink,
                     const std::atomic<bool>& cancel) {
            return ModelDownload::ModelRangeGet(url, offset, sink, user_agent, cancel);
        },
        DictationThread::LowerCurrentThreadPriority, [] { RequestMainLoopWake(WakeReason::Other); }, 1000);
    if (!started) return "a download is already under way";
    WriteInfoLog("[Dictation] the user agreed: downloading " + std::to_string(count) + " speech model(s)");
    return "";
}

// Can be called again and again on the main thread: the generation last logged is remembered, so a
// finished run is logged once. Generation 0 means no run yet.
void LogModelFetchEnd(const std::function<void()>& restart_failed_dictation) {
    static uint64_t last_logged = 0;
    DOVRANE_MAIN_THREAD_STATIC(last_logged);
    const ModelDownload::FetchSnapshot snapshot = ModelDownload::TheModelFetcher().Snapshot();
    if (snapshot.generation == 0 || snapshot.generation == last_logged || snapshot.state == 1) return;
    last_logged = snapshot.generation;
    (snapshot.state == 3 ? WriteErrorLog : WriteInfoLog)(std::string("[Dictation] models' download ") +
                                                         ModelDownload::ModelFetchStateWord(snapshot.state) + ": " +
                                                         snapshot.message);
    if (snapshot.state == 2 && restart_failed_dictation) restart_failed_dictation();
}
