#include "tests/fakes/fake_kitsu_site.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"

namespace testsupport {

FakeKitsuSite::FakeKitsuSite(const std::filesystem::path& folder, const std::string& password,
                             const std::filesystem::path& preview)
    : folder_(folder) {
    const LocalSite site =
        StartLocalSite(folder, kFakeKitsuScript,
                       {"--password", password, "--preview", preview.string(), "--upload-dir", UploadDir().string()},
                       "fake_kitsu.log");
    pid_ = site.pid;
    port_ = site.port;
}

FakeKitsuSite::~FakeKitsuSite() { EndGroup(pid_); }

nlohmann::json FakeKitsuSite::Control(const std::string& method, const std::string& path,
                                      const std::string& body) const {
    return AskLocalSite(port_, CaFile(), method, path, body);
}

nlohmann::json FakeKitsuSite::Comments() const { return Control("GET", "/_fake/comments"); }
nlohmann::json FakeKitsuSite::Requests() const { return Control("GET", "/_fake/requests"); }
void FakeKitsuSite::Hang() const { Control("POST", "/_fake/hang"); }
void FakeKitsuSite::Unhang() const { Control("POST", "/_fake/unhang"); }
bool FakeKitsuSite::Reset() const {
    const nlohmann::json answer = Control("POST", "/_fake/reset");
    return answer.is_object() && answer.value("reset", false);
}
void FakeKitsuSite::SetShotPath(const std::string& path) const { Control("POST", "/_fake/shot-path", path); }

PrivateKeyring::PrivateKeyring(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path address_file = folder / "bus-address";
    // dbus-daemon prints its address once it listens.
    bus_pid_ = SpawnWith(
        {"sh", "-c", "exec dbus-daemon --session --nofork --print-address=1 > '" + address_file.string() + "'"}, {},
        (folder / "dbus.log").string());
    const std::string address = WaitForFile(address_file);
    if (address.empty()) return;
    const std::string variable = "DBUS_SESSION_BUS_ADDRESS=" + address;
    // The keyring starts unlocked with an empty password: one empty line on its input.
    std::filesystem::create_directories(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
    const pid_t keyring = SpawnWith(
        {"sh", "-c", "echo | gnome-keyring-daemon --unlock --components=secrets"},
        {variable, "XDG_DATA_HOME=" + (folder / "data").string(), "XDG_RUNTIME_DIR=" + (folder / "run").string()},
        (folder / "keyring.log").string());
    int status = 0;
    waitpid(keyring, &status, 0);
    // The daemon registers on the bus after its starter returns. A request
    // before that would make the bus start a second, locked keyring of its
    // own, so the name is awaited without being activated.
    const std::string owned =
        "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true'";
    for (int tries = 0; tries < 100; ++tries) {
        const pid_t check = SpawnWith({"sh", "-c", owned}, {variable}, "/dev/null");
        waitpid(check, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            address_ = address;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

PrivateKeyring::~PrivateKeyring() { EndGroup(bus_pid_); }

bool PrivateKeyring::Pause(bool paused) const {
    const std::string command = std::string(
                                    "pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                    "/org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "
                                    "string:org.freedesktop.secrets | awk '/uint32/ {print $2}') && "
                                    "[ -n \"$pid\" ] && kill -") +
                                (paused ? "STOP" : "CONT") + " \"$pid\"";
    const pid_t pid = SpawnWith({"sh", "-c", command}, {"DBUS_SESSION_BUS_ADDRESS=" + address_}, "/dev/null");
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
