/*
 * Keeps secrets by target and user, either in the desktop keyring through libsecret or in a JSON
 * file that its owner alone may read. Opening probes the keyring once and settles the backend;
 * later calls follow that choice, though an erase on the keyring also cleans the plain file. Each
 * keyring call runs beside a watcher thread that cancels it at a time limit, so a silent service
 * ends in an error instead of a hang. Plain file calls share one mutex and the same steps: check
 * the folder, load the whole list, then search it or save a changed copy. Failures come back as
 * false or nullopt with a text in `message`.
 */
#include "net/credential_store.h"

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/secret_memory.h"
#include "foundation/json_text.h"
#include "foundation/truthy_text.h"

namespace {

// The store, lookup and clear calls pass this one schema, so an entry is found by the same two
// text attributes everywhere. The pair with a null name ends the attribute list. The schema is
// static because callers get its address.
const SecretSchema* Schema() {
    // Matched by attributes only, so entries seeded by other tools (secret-tool) are found too.
    static const SecretSchema schema = {"org.dovrane.Review.Credential",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Stands in for GLib's own text when the deadline passed or a failed call left no error to quote.
constexpr const char* kNoAnswer = "the credential store did not answer";

// A keyring that holds the bus name but never replies must not hold the
// caller: the call is cancelled once its time is up.
class AnswerDeadline {
public:
    // The thread starts in the body, when the mutex, the condition and the flag it uses are
    // already built. It holds `this`, which is why the object can be neither copied nor moved.
    explicit AnswerDeadline(std::chrono::milliseconds limit) : cancellable_(g_cancellable_new()) {
        // Not a pool job: queued behind another watch, the keyring call could outrun its limit.
        watcher_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            // wait_for gives back the flag's state: true when the destructor set it, false when
            // the limit ran out first, and the false case alone cancels. Testing the flag also
            // covers a call that ended before this thread began to wait, and wakeups without a
            // cause.
            if (!wake_.wait_for(lock, limit, [this] { return finished_; })) g_cancellable_cancel(cancellable_);
        });
    }
    // Ends the watch early, so a call answered in 20 ms does not cost the whole limit. The order
    // matters: the flag is set under the mutex, the watcher woken and joined, and the cancellable
    // released last, because the watcher may use it until it has been joined.
    ~AnswerDeadline() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        g_object_unref(cancellable_);
    }
    AnswerDeadline(const AnswerDeadline&) = delete;
    AnswerDeadline& operator=(const AnswerDeadline&) = delete;

    GCancellable* Cancellable() const { return cancellable_; }
    // Stays true once the watcher has cancelled, even when the keyring call itself had just
    // succeeded. Callers count such a late result as no answer.
    bool Passed() const { return g_cancellable_is_cancelled(cancellable_); }

private:
    GCancellable* cancellable_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread watcher_;
};

// Takes over the error and frees it, so the caller must not touch it afterwards. A passed deadline
// wins over GLib's text, which would speak of a cancelled operation.
std::string TakeError(GError* error, const AnswerDeadline& deadline) {
    std::string text = deadline.Passed() || error == nullptr || error->message == nullptr ? kNoAnswer : error->message;
    if (error != nullptr) g_error_free(error);
    return text;
}

// Without a session bus GLib would try to start one through X11; we only use
// a bus that is already there.
bool SessionBusNamed() {
    // A named address is enough; whether a bus answers there is left to the probe.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat facts {};
    // The fallback is the usual socket of the user's session: with XDG_RUNTIME_DIR=/run/user/1000
    // it looks at /run/user/1000/bus. A plain file or folder of that name does not count.
    return runtime != nullptr && ::stat((std::string(runtime) + "/bus").c_str(), &facts) == 0 &&
           S_ISSOCK(facts.st_mode);
}

// Every keyring entry of the target and user, whichever tool made it.
bool ClearKeyringEntries(const std::string& target, const std::string& user, std::chrono::milliseconds limit,
                         std::string& message) {
    const AnswerDeadline deadline(limit);
    GError* error = nullptr;
    // The returned value says whether something was removed, so it is not looked at: clearing a
    // pair that has no entry is a success. The attributes are name and value pairs ended by a
    // null.
    secret_password_clear_sync(Schema(), deadline.Cancellable(), &error, "target", target.c_str(), "user", user.c_str(),
                               nullptr);
    if (error == nullptr && !deadline.Passed()) return true;
    message = TakeError(error, deadline);
    return false;
}

// A folder of our own for the plain file: made 0700, and used only when it is
// a real folder (no link) that this user owns and nobody else may enter.
bool PrivateFolderReady(const std::string& folder, std::string& message) {
    std::error_code ignored;
    // The parents' error is dropped because a missing parent makes the mkdir below fail, and that
    // is reported.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    // mkdir leaves the mode of an existing folder as it is, so EEXIST only means that the check
    // below decides.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        message = "the credentials folder could not be made";
        return false;
    }
    struct stat facts {};
    // lstat describes a link itself, so a link to a folder is not S_ISDIR. The mask 077 holds
    // every group and other bit: 0700 passes, while 0750 leaves 050 and is refused.
    if (::lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid() ||
        (facts.st_mode & 077) != 0) {
        message = "the credentials folder is not private to this user";
        return false;
    }
    return true;
}

// The plain file: {"entries":[{"target","user","secret"}]}, mode 0600. Read
// only when it is a regular file (never through a link) of this user that
// nobody else may read; a missing file reads as empty.
std::optional<nlohmann::json> LoadPlainCredentialEntries(const std::string& path, std::string& message) {
    // O_NOFOLLOW turns a link in the file's place into ELOOP, O_NONBLOCK keeps the open from
    // waiting on a pipe without a writer, and O_CLOEXEC keeps the descriptor from programs started
    // meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The empty object has no "entries"; callers ask for that key with an empty array as
        // default, so a first store starts from nothing.
        if (errno == ENOENT) return nlohmann::json::object();
        message = errno == ELOOP ? "the credentials file is not private to this user"
                                 : "the plain credential file cannot be read";
        return std::nullopt;
    }
    struct stat facts {};
    // The checks look at the open descriptor and not at the path, so they hold for the very file
    // that is read. The size limit, 1 << 22 or 4194304 bytes, bounds the buffer allocated below.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid() ||
        (facts.st_mode & 077) != 0 || facts.st_size > (1 << 22)) {
        ::close(fd);
        message = "the credentials file is not private to this user";
        return std::nullopt;
    }
    // Every stored secret passes through this buffer: it stays out of crash reports.
    SecretString text = MakeSecretString({});
    text.resize(static_cast<std::size_t>(facts.st_size), '\0');
    std::size_t done = 0;
    // A read may bring fewer bytes than asked for, so the loop goes on up to the size fstat gave.
    // An interrupted read is tried again; the end of the file or another error stops it, and the
    // text is cut to what came.
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(done);
    // With exceptions off, broken JSON gives a discarded value, which is no object and so falls
    // through to the refusal.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_object() && value.contains("entries") && value["entries"].is_array()) return value;
    // Never read as empty: the next write would drop whatever the file holds.
    message = "the plain credential file is not in the expected format";
    return std::nullopt;
}

// Says what it is: the no-keyring fallback, in clear. The file exists only
// while it holds an entry.
bool WritePlainCredentialFile(const std::string& path, const nlohmann::json& entries, std::string& message) {
    if (entries.empty()) {
        // Erasing the last entry removes the file, and one that is already gone counts as removed.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        message = "the credentials file could not be removed";
        return false;
    }
    const nlohmann::json value{{"encrypted", false}, {"entries", entries}, {"note", kPlainCredentialFileNote}};
    const FileReplaceResult written = ReplaceFileDurably(path, JsonText(value, 2) + "\n", FileAccess::OwnerOnly);
    if (written.Succeeded()) return true;
    message = written.failure == FileReplaceFailure::ReplaceTarget ? "the plain credential file cannot be replaced"
                                                                   : "the plain credential file cannot be written";
    return false;
}

// One mutex for every store in the process, made on first use. It has to be held from load to
// write: two stores that loaded the same list would otherwise each save it without the other's new
// entry.
std::mutex& PlainCredentialFileLock() {
    static std::mutex mutex;
    return mutex;
}

// Both names must match byte for byte, and a missing one reads as empty. Array items that are not
// objects match nothing, so a rewrite carries them over unchanged.
bool SameEntry(const nlohmann::json& entry, const std::string& target, const std::string& user) {
    return entry.is_object() && entry.value("target", "") == target && entry.value("user", "") == user;
}

}  // namespace

namespace {

// Absent means no bus, or a call that failed within the limit; Silent means that the limit passed
// first.
enum class ServiceProbe { Absent, Answers, Silent };

ServiceProbe ProbeSecretService(std::chrono::milliseconds limit) {
    if (!SessionBusNamed()) return ServiceProbe::Absent;
    const AnswerDeadline deadline(limit);
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.Cancellable(), &error);
    g_clear_error(&error);
    // The reference is given up at once, since the probe needs no service object. Below, the
    // pointer is only compared with null, never followed.
    if (service != nullptr) g_object_unref(service);
    if (deadline.Passed()) return ServiceProbe::Silent;
    return service != nullptr ? ServiceProbe::Answers : ServiceProbe::Absent;
}

}  // namespace

// The store begins as a plain file store so that its paths and the forbidding flag are set
// whichever backend wins; an erase on the keyring needs those paths too. The probe may hold the
// caller for as long as `answer_limit`.
CredentialStore CredentialStore::Open(const std::string& profile_folder, std::chrono::milliseconds answer_limit) {
    CredentialStore store = OpenPlainFile(profile_folder);
    store.answer_limit_ = answer_limit;
    // A keyring that is there but silent stays the store: its secrets must not
    // move to the plain file because it was slow once.
    if (ProbeSecretService(answer_limit) != ServiceProbe::Absent) store.backend_ = CredentialBackend::SecretService;
    return store;
}

// An unset variable allows the file. A store keeps the answer it got when it was opened, so a
// later change reaches new stores only.
bool PlainSecretFileForbidden() {
    const char* value = std::getenv(kNoPlainSecretsVariable);
    return value != nullptr && IsTruthyText(value);
}

// Only works out paths: the profile folder "/p" gives "/p/secrets/credentials.json", and the disk
// is untouched until a call needs the file. With no profile folder both paths stay empty; then a
// plain store is refused, a read finds nothing and an erase has nothing to do.
CredentialStore CredentialStore::OpenPlainFile(const std::string& profile_folder) {
    CredentialStore store;
    store.backend_ = CredentialBackend::PlainFile;
    store.plain_forbidden_ = PlainSecretFileForbidden();
    if (profile_folder.empty()) return store;  // no file: never "/secrets" at the root
    store.folder_path_ = profile_folder + "/secrets";
    store.file_path_ = store.folder_path_ + "/credentials.json";
    return store;
}

bool CredentialStore::Store(const std::string& target, const std::string& user, const std::string& secret,
                            std::string& message) {
    if (target.empty()) {
        message = "no credential target";
        return false;
    }
    // Counted in bytes and checked before the backend is chosen, so both refuse alike; exactly
    // 2560 bytes still pass.
    if (secret.size() > kLargestStoredSecret) {
        message = "the secret is longer than " + std::to_string(kLargestStoredSecret) + " bytes";
        return false;
    }
    if (backend_ == CredentialBackend::SecretService) {
        // An entry another tool made for the same target and user carries
        // another schema name and would not be replaced: clear it first, so a
        // lookup never finds the old secret.
        if (!ClearKeyringEntries(target, user, answer_limit_, message)) return false;
        // The clear above had a deadline of its own, so with the default limit of 10 seconds one
        // store can take about 20.
        const AnswerDeadline deadline(answer_limit_);
        GError* error = nullptr;
        const std::string label = target + " (" + user + ")";
        const bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), deadline.Cancellable(), &error, "target",
                                                       target.c_str(), "user", user.c_str(), nullptr);
        if (stored && !deadline.Passed()) return true;
        message = TakeError(error, deadline);
        return false;
    }
    return StorePlainCredential(target, user, secret, message);
}

// A missing entry gives nullopt and leaves `message` as it was, while a failure gives nullopt and
// sets it. A caller who must tell the two apart has to pass an empty message.
std::optional<std::string> CredentialStore::Read(const std::string& target, const std::string& user,
                                                 std::string& message) {
    if (backend_ == CredentialBackend::SecretService) {
        const AnswerDeadline deadline(answer_limit_);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), deadline.Cancellable(), &error, "target", target.c_str(),
                                                   "user", user.c_str(), nullptr);
        if (error != nullptr || deadline.Passed()) {
            if (found != nullptr) secret_password_free(found);
            message = TakeError(error, deadline);
            return std::nullopt;
        }
        if (found == nullptr) return std::nullopt;
        // Copied first, because the free wipes and releases libsecret's buffer.
        std::string secret(found);
        secret_password_free(found);
        return secret;
    }
    return ReadPlainCredential(target, user, message);
}

bool CredentialStore::Erase(const std::string& target, const std::string& user, std::string& message) {
    if (backend_ == CredentialBackend::SecretService) {
        // A copy a run without keyring left in the plain file goes too; the
        // keyring's failure is the message that stays.
        const bool keyring = ClearKeyringEntries(target, user, answer_limit_, message);
        std::string file_message;
        // Runs even when the keyring failed, and with a text of its own so that it cannot
        // overwrite the keyring's message. Success needs both.
        const bool file = ErasePlainCredential(target, user, file_message);
        if (keyring && !file) message = file_message;
        return keyring && file;
    }
    return ErasePlainCredential(target, user, message);
}

bool CredentialStore::StorePlainCredential(const std::string& target, const std::string& user,
                                           const std::string& secret, std::string& message) {
    if (plain_forbidden_) {
        message = kPlainSecretsForbidden;
        return false;
    }
    if (folder_path_.empty()) {
        message = "no folder for the plain credential file";
        return false;
    }
    std::lock_guard lock(PlainCredentialFileLock());
    if (!PrivateFolderReady(folder_path_, message)) return false;
    const std::optional<nlohmann::json> file = LoadPlainCredentialEntries(file_path_, message);
    if (!file) return false;
    nlohmann::json entries = nlohmann::json::array();
    // Leaving out every match and then adding the new entry also settles duplicates: two old
    // entries for the pair end as one.
    for (const auto& entry : file->value("entries", nlohmann::json::array()))
        if (!SameEntry(entry, target, user)) entries.push_back(entry);
    entries.push_back({{"secret", secret}, {"target", target}, {"user", user}});
    return WritePlainCredentialFile(file_path_, entries, message);
}

std::optional<std::string> CredentialStore::ReadPlainCredential(const std::string& target, const std::string& user,
                                                                std::string& message) {
    if (folder_path_.empty() || plain_forbidden_) return std::nullopt;
    std::lock_guard lock(PlainCredentialFileLock());
    if (!PrivateFolderReady(folder_path_, message)) return std::nullopt;
    const std::optional<nlohmann::json> file = LoadPlainCredentialEntries(file_path_, message);
    if (!file) return std::nullopt;
    // The first match whose secret is text wins; a match without one is passed over.
    for (const auto& entry : file->value("entries", nlohmann::json::array()))
        if (SameEntry(entry, target, user) && entry.contains("secret") && entry["secret"].is_string())
            return entry["secret"].get<std::string>();
    return std::nullopt;
}

bool CredentialStore::ErasePlainCredential(const std::string& target, const std::string& user, std::string& message) {
    // `plain_forbidden_` is deliberately not a condition here, since forbidding the file must not
    // keep an old one from being cleaned.
    if (folder_path_.empty()) return true;
    std::lock_guard lock(PlainCredentialFileLock());
    struct stat facts {};
    // Returning here keeps PrivateFolderReady from making the folder just to erase from it.
    if (::lstat(folder_path_.c_str(), &facts) != 0 && errno == ENOENT) return true;
    if (!PrivateFolderReady(folder_path_, message)) return false;
    const std::optional<nlohmann::json> file = LoadPlainCredentialEntries(file_path_, message);
    if (!file) return false;
    nlohmann::json entries = nlohmann::json::array();
    bool found = false;
    for (const auto& entry : file->value("entries", nlohmann::json::array())) {
        if (SameEntry(entry, target, user)) found = true;
        else
            entries.push_back(entry);
    }
    // Without a match the file is not rewritten. When the match was the last entry the list is
    // empty, and the writer removes the file.
    return !found || WritePlainCredentialFile(file_path_, entries, message);
}

const char* CredentialBackendName(CredentialBackend backend) {
    switch (backend) {
        case CredentialBackend::SecretService: return "Secret Service (libsecret)";
        case CredentialBackend::PlainFile: return "owner-only file (not encrypted)";
    }
    return "unknown";
}

// Site keys that differ only in ASCII case share one secret: "Acme" and "ACME" both give
// "DovraneReview/tracker/acme". The cast matters because tolower is undefined for negative values.
std::string TrackerSecretTarget(const std::string& site_key) {
    std::string target = "DovraneReview/tracker/";
    for (const char c : site_key) target += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return target;
}

// The id "studio-1" gives "DOVRANE_TRACKER_STUDIO_1_SECRET". Bytes are mapped one by one, so a
// two-byte UTF-8 letter becomes two underscores, and "a-b" and "a.b" share a name.
std::string TrackerSecretEnvName(const std::string& site_id) {
    std::string name = "DOVRANE_TRACKER_";
    for (const unsigned char c : site_id) name += c < 128 && std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name + "_SECRET";
}

std::optional<std::string> TrackerSecretFromEnvironment(const std::string& site_id) {
    // An empty id would otherwise look up "DOVRANE_TRACKER__SECRET", a name that belongs to no
    // site.
    if (site_id.empty()) return std::nullopt;
    const char* value = std::getenv(TrackerSecretEnvName(site_id).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}
