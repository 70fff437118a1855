#pragma once
// Stand-ins for the desktop's programs (xdg-open, terminals) in tests: small
// shell scripts on a PATH of their own that write down how they were started
// instead of opening anything.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

// How one fake program was started.
struct FakeInvocation {
    std::string program;                 // the script's file name
    std::vector<std::string> arguments;  // after argv[0]
    std::string folder;                  // its working folder, links resolved
    std::string stdin_target, stdout_target, stderr_target;
    long session = 0;
};

// A folder of fake programs, made the whole of PATH for the life of the object.
class FakeProgramFolder {
public:
    FakeProgramFolder() : path_("PATH", (temp_ / "bin").string()) {
        std::filesystem::create_directories(temp_ / "bin");
        std::filesystem::create_directories(temp_ / "records");
    }

    std::filesystem::path Bin() const { return temp_ / "bin"; }

    // Adds `name`, which writes one record per start and exits.
    void AddRecorder(const std::string& name) {
        const std::string records = (temp_ / "records").string();
        WriteScript(name,
                    "#!/bin/sh\n"
                    "PATH=/usr/bin:/bin\n"
                    "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)\n"
                    "record='" +
                        records +
                        "'/$$\n"
                        "{\n"
                        "  printf 'program=%s\\n' \"$(basename \"$0\")\"\n"
                        "  printf 'folder=%s\\n' \"$(readlink /proc/$$/cwd)\"\n"
                        "  printf 'stdin=%s\\nstdout=%s\\nstderr=%s\\n' \"$in\" \"$out\" \"$err\"\n"
                        "  printf 'session=%s\\n' \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
                        "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
                        "} > \"$record.tmp\"\n"
                        "mv \"$record.tmp\" \"$record\"\n");
    }

    // Adds `name` as a file that exists and is executable but cannot be run.
    void AddBroken(const std::string& name) { WriteScript(name, "#!/nonexistent/interpreter\n"); }

    // The records written so far.
    std::vector<FakeInvocation> Invocations() const {
        std::vector<FakeInvocation> found;
        for (const auto& entry : std::filesystem::directory_iterator(temp_ / "records")) {
            if (entry.path().extension() == ".tmp") continue;
            found.push_back(Parse(entry.path()));
        }
        return found;
    }

    // Waits (up to ten seconds) until `count` records were written.
    std::vector<FakeInvocation> WaitForInvocations(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<FakeInvocation> found = Invocations();
        while (found.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            found = Invocations();
        }
        return found;
    }

private:
    void WriteScript(const std::string& name, const std::string& text) {
        const std::filesystem::path script = temp_ / "bin" / name;
        WriteWholeFile(script, text);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    static FakeInvocation Parse(const std::filesystem::path& record) {
        FakeInvocation invocation;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
            if (key == "program") invocation.program = value;
            if (key == "folder") invocation.folder = value;
            if (key == "stdin") invocation.stdin_target = value;
            if (key == "stdout") invocation.stdout_target = value;
            if (key == "stderr") invocation.stderr_target = value;
            if (key == "session") invocation.session = std::stol(value);
            if (key == "arg") invocation.arguments.push_back(value);
        }
        return invocation;
    }

    TempDir temp_;
    ScopedEnv path_;
};

}  // namespace testsupport
