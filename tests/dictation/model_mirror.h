#pragma once
// The studio mirror of the speech models for the tests (model_mirror.py): a
// python3 HTTPS server on 127.0.0.1 with a CA made by openssl at test time,
// which the tests trust through SSL_CERT_FILE.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace testsupport {

class ModelMirror {
public:
    // Serves `file` under any path ending with its name; `work` holds the keys.
    ModelMirror(const std::filesystem::path& file, const std::filesystem::path& work) : work_(work), file_(file) {
        const std::string w = work.string();
        ShellOutput("cd '" + w +
                    "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=StudioTestCA "
                    "-keyout ca.key -out ca.pem >/dev/null 2>&1 && "
                    "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout site.key -out site.csr "
                    ">/dev/null 2>&1 && printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext && "
                    "openssl x509 -req -in site.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile ext "
                    "-out site.pem >/dev/null 2>&1");
        const std::string script = std::string(kSourceDir) + "/tests/dictation/model_mirror.py";
        const std::string port_file = w + "/port";
        pid_ = fork();
        if (pid_ == 0) {
            execl("/usr/bin/python3", "python3", script.c_str(), (w + "/site.pem").c_str(), (w + "/site.key").c_str(),
                  file.c_str(), port_file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(port_file);
            in >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    ~ModelMirror() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ModelMirror(const ModelMirror&) = delete;
    ModelMirror& operator=(const ModelMirror&) = delete;

    bool Ready() const { return port_ != 0; }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (work_ / "ca.pem").string(); }
    // Sets the behaviour of the following requests (see model_mirror.py).
    bool SetMode(const std::string& mode) const {
        return RunProgram({"curl", "-sf", "--cacert", CaFile(), Base() + "/_mode/" + mode}) == 0;
    }
    // The requests seen, one "GET PATH RANGE" line each.
    std::string Requests() const {
        std::ifstream in(file_.string() + ".log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path work_;
    std::filesystem::path file_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
