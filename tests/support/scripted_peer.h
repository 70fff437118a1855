#pragma once
// A scripted peer of a review session (tests/support/scripted_peers.py, run by
// the python3 that has python3-websockets) running beside a test: a hostile
// seat, a flooding room or a TLS room. Stopped when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class ScriptedPeer {
public:
    // The mode and its arguments, as the script reads them.
    explicit ScriptedPeer(std::vector<std::string> arguments);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace testsupport
