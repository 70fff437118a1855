#pragma once
// A row switch's peers as a test sees them: the threads, file reads and clock
// record each request and time stands where the test puts it; the GPU's
// textures are only deleted.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/clip_switch/row_switch_peers.h"
#include "media/readers/picture_attributes_probe.h"
#include "model/frame_data.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "viewer/frame_textures.h"

namespace testsupport {

// The row switch's threads, file reads and clock as a test sees them: each
// request is recorded and time stands where the test puts it.
class FakeRowSwitchPeers final : public RowSwitchPeers {
public:
    void StartClipProbe(const ClipProbeJob& job) override { probes.push_back(job); }
    void ApplyProbeFacts(int32_t row, const std::string&, const ClipProbeFacts& facts) override {
        facts_rows.push_back(row);
        last_facts = facts;
        // As the content check does when the file's bytes contradict its name.
        if (kind_found && row >= 0 && static_cast<uint64_t>(row) < Playlist().size()) {
            std::lock_guard lock(Playlist().RowMutex);
            Playlist().at(static_cast<uint64_t>(row)).is_video = *kind_found;
        }
    }
    void StartPinCheck(const std::string& path) override { pin_checks.push_back(path); }
    void WaitForProbeUntil(double until_seconds) override { waits.push_back(until_seconds); }
    double SecondsSinceStart() override { return now; }

    std::vector<ClipProbeJob> probes;
    std::vector<int32_t> facts_rows;
    ClipProbeFacts last_facts;
    std::optional<bool> kind_found;  // the kind the probe finds, when it differs from the name's
    std::vector<std::string> pin_checks;
    std::vector<double> waits;
    double now = 10.0;
};

class DeletedTextures final : public FrameTextures {
public:
    bool Upload(TrackTexture&, const FrameData&) override { return false; }
    bool TakeFailedUpload(uint32_t) override { return false; }
    void Delete(uint32_t texture) override { deleted.push_back(texture); }
    uint32_t RingTexture(const FrameData&) override { return 0; }
    void ReleaseUploadBuffers() override {}

    std::vector<uint32_t> deleted;
};

}  // namespace testsupport
