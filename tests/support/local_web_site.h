#pragma once
// A real web server (lighttpd) on 127.0.0.1 serving one folder, with real
// Range answers: the stand-in for the maker's update site.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

class LocalWebSite {
public:
    // Serves `root`; its configuration goes into `work`. Ready when built
    // (Ready() says whether it answers).
    LocalWebSite(const std::filesystem::path& root, const std::filesystem::path& work);
    ~LocalWebSite();
    LocalWebSite(const LocalWebSite&) = delete;
    LocalWebSite& operator=(const LocalWebSite&) = delete;

    bool Ready() const { return ready_; }
    std::string Url(const std::string& path) const;

private:
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace testsupport
