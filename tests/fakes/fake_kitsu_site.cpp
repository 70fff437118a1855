#include "tests/fakes/fake_kitsu_site.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include <libsecret/secret.h>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"

namespace testsupport {

FakeKitsuSite::FakeKitsuSite(const std::filesystem::path& folder, const std::string& password,
                             const std::filesystem::path& preview)
    : LocalSite(folder, kFakeKitsuScript,
                {"--password", password, "--preview", preview.string(), "--upload-dir", (folder / "uploads").string()},
                "fake_kitsu.log") {}

nlohmann::json FakeKitsuSite::Comments() const { return Control("GET", "/_fake/comments"); }
nlohmann::json FakeKitsuSite::Requests() const { return Control("GET", "/_fake/requests"); }
void FakeKitsuSite::Hang() const { Control("POST", "/_fake/hang"); }
void FakeKitsuSite::Unhang() const { Control("POST", "/_fake/unhang"); }
bool FakeKitsuSite::Reset() const {
    const nlohmann::json answer = Control("POST", "/_fake/reset");
    return answer.is_object() && answer.value("reset", false);
}
void FakeKitsuSite::SetShotPath(const std::string& path) const { Control("POST", "/_fake/shot-path", path); }

namespace {

// Runs a shell command with the bus named; true when it exits 0.
bool OnBus(const std::string& address, const std::string& command, const std::string& output = "/dev/null") {
    const pid_t pid = SpawnWith({"sh", "-c", command}, {"DBUS_SESSION_BUS_ADDRESS=" + address}, output);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the keyring's name has an owner, asked without activating it: a
// request to the name itself would make the bus start a locked keyring.
bool KeyringOnBus(const std::string& address) {
    return OnBus(address,
                 "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                 "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true'");
}

// Polls every 100 ms until `done` holds; the minute only guards a hang, as a
// loaded machine can take many seconds to start a bus and its keyring.
template <typename Done>
bool WaitUntil(Done done) {
    for (int tries = 0; tries < 600; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// One session bus for the whole test process, ended at its exit. GLib keeps
// one session-bus connection per process, made on the bus named when it is
// first asked and never made again: the keyrings of a program's cases must
// come and go on that bus, or every case after the first reaches a closed one.
struct ProcessBus {
    std::filesystem::path folder;
    std::string address;
    pid_t pid = -1;

    ProcessBus() {
        char name[] = "/tmp/dovrane-bus.XXXXXX";
        if (mkdtemp(name) == nullptr) return;
        folder = name;
        // dbus-daemon prints its address once it listens.
        pid = SpawnWith(
            {"sh", "-c",
             "exec dbus-daemon --session --nofork --print-address=1 > '" + (folder / "address").string() + "'"},
            {}, (folder / "dbus.log").string());
        address = WaitForFile(folder / "address");
    }
    ~ProcessBus() {
        EndGroup(pid);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ProcessBus(const ProcessBus&) = delete;
    ProcessBus& operator=(const ProcessBus&) = delete;
};

const ProcessBus& TheProcessBus() {
    static const ProcessBus bus;
    return bus;
}

}  // namespace

PrivateKeyring::PrivateKeyring(const std::filesystem::path& folder) {
    const std::string& address = TheProcessBus().address;
    if (address.empty()) return;
    std::filesystem::create_directories(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    // The keyring starts unlocked with an empty password: one empty line on its input.
    const pid_t starter =
        SpawnWith({"sh", "-c", "echo | gnome-keyring-daemon --unlock --components=secrets"},
                  {"DBUS_SESSION_BUS_ADDRESS=" + address, "XDG_DATA_HOME=" + (folder / "data").string(),
                   "XDG_RUNTIME_DIR=" + (folder / "run").string()},
                  (folder / "keyring.log").string());
    int status = 0;
    waitpid(starter, &status, 0);
    // The daemon registers on the bus after its starter returns.
    if (!WaitUntil([&] { return KeyringOnBus(address); })) return;
    const std::filesystem::path pid_file = folder / "keyring.pid";
    OnBus(address,
          "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
          "org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ {print $2}'",
          pid_file.string());
    const std::string pid = WaitForFile(pid_file);
    keyring_pid_ = pid.empty() ? -1 : std::atoi(pid.c_str());
    address_ = address;
}

PrivateKeyring::~PrivateKeyring() {
    // The process's keyring proxy holds a session with this keyring: dropped,
    // so the next keyring of the process is asked afresh.
    secret_service_disconnect();
    if (keyring_pid_ <= 0) return;
    kill(keyring_pid_, SIGCONT);  // a paused keyring ends too
    kill(keyring_pid_, SIGTERM);
    WaitUntil([&] { return !KeyringOnBus(address_); });
}

bool PrivateKeyring::Pause(bool paused) const {
    return keyring_pid_ > 0 && kill(keyring_pid_, paused ? SIGSTOP : SIGCONT) == 0;
}

bool PrivateKeyring::Seed(const std::string& target, const std::string& user, const std::string& secret) const {
    const std::string command =
        "printf '%s' \"$SECRET\" | secret-tool store --label='seeded' target \"$TARGET\" user \"$ACCOUNT\"";
    // The keyring makes its login collection a moment after it starts: a
    // store before that fails, so the seed is tried until it holds.
    for (int tries = 0; tries < 100; ++tries) {
        const pid_t pid = SpawnWith(
            {"sh", "-c", command},
            {"DBUS_SESSION_BUS_ADDRESS=" + address_, "SECRET=" + secret, "TARGET=" + target, "ACCOUNT=" + user},
            "/dev/null");
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace testsupport
