#pragma once
// A zenity stand-in for tests of the file choosers: a script on a PATH of its
// own that writes its arguments down (one a line), prints a fixed answer on
// its standard output and a complaint on its error output, and ends with a
// chosen exit status. With a hold file it first waits (up to ten seconds)
// until that file exists, so a test can keep the dialog "open".
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/fake_program.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class FakeZenity {
public:
    FakeZenity(const std::string& answer, int exit_status, const std::string& complaint = "", bool hold = false) {
        const std::filesystem::path script = fakes_.Bin() / "zenity";
        const std::string wait_for_release = hold ? "i=0; while [ ! -e '" + release_.string() +
                                                        "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                  : "";
        WriteWholeFile(script,
                       "#!/bin/sh\n"
                       "PATH=/usr/bin:/bin\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                           record_.string() +
                           ".tmp'\n"
                           "mv '" +
                           record_.string() + ".tmp' '" + record_.string() + "'\n" + wait_for_release +
                           "printf '%s' '" + answer + "'\n" + "printf '%s' '" + complaint + "' >&2\n" + "exit " +
                           std::to_string(exit_status) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // True once the script has started (its arguments are written down).
    bool Started() const { return std::filesystem::exists(record_); }

    // Waits (up to ten seconds) until the script has started.
    bool WaitUntilStarted() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Started() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Started();
    }

    // Lets a holding script answer.
    void Release() const { WriteWholeFile(release_, ""); }

    std::vector<std::string> Arguments() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(record_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    FakeProgramFolder fakes_;
    TempDir work_;
    std::filesystem::path record_ = work_ / "arguments";
    std::filesystem::path release_ = work_ / "release";
};

}  // namespace testsupport
