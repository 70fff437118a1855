// libFuzzer target for the production trackers' answers: each connector
// (Kitsu, ftrack, Flow) talks to a site that answers every request with the
// same fuzzed body and status 200, through sign-in, listings, a playlist's
// rows, links to versions and tasks, the statuses, a note with a status
// change and a preview's download. Nothing may crash or loop without end;
// whatever the body, each call comes back with a result or an error, and a
// download never hands over more bytes than it counts.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

#include "net/http_types.h"
#include "tracker/flow_connector.h"
#include "tracker/ftrack_connector.h"
#include "tracker/kitsu_connector.h"

namespace {

class FuzzedSite final : public ITransport {
public:
    explicit FuzzedSite(std::string body) : body_(std::move(body)) {}
    HttpResponse Send(const HttpRequest& request) override {
        // A site that keeps answering is cut off, as a paging loop must end.
        if (++calls_ > 64) return HttpResponse{0, {}, {}, "network", "enough"};
        HttpResponse response;
        response.status = 200;
        response.headers = {{"Content-Type", "application/json"}};
        response.body = body_;
        if (request.on_response && !request.on_response(response.status, response.headers)) return response;
        if (request.on_chunk) request.on_chunk(body_.data(), body_.size());
        return response;
    }

private:
    std::string body_;
    int calls_ = 0;
};

TrackerSiteConfig Site(const char* kind) {
    TrackerSiteConfig site;
    site.id = "fuzz";
    site.kind = kind;
    site.base_url = "https://tracker.example.com";
    site.user = "fuzz@example.com";
    return site;
}

void Walk(TrackerConnector& connector) {
    connector.SignIn();
    connector.ListProjects();
    connector.ListPlaylists("1");
    connector.GetPlaylistItems("1");
    connector.OpenVersionLink({"1"});
    connector.OpenTaskLink({"1"});
    connector.ListStatuses();
    TrackerNote note;
    note.version_id = "1";
    note.task_id = "1";
    note.text = "fuzz";
    note.status = "wip";
    connector.PublishNote(note);
    connector.SetStatus("1", "wip");
    int64_t received = 0;
    const auto counted = connector.Download(
        "https://tracker.example.com/api/preview.mp4", [&] { received = 0; },
        [&](const char*, std::size_t bytes) {
            received += static_cast<int64_t>(bytes);
            return true;
        });
    if (const int64_t* total = std::get_if<int64_t>(&counted); total != nullptr && *total != received) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto quiet = [](const std::string&) {};
    KitsuConnector kitsu(Site("kitsu"), "secret", std::make_shared<FuzzedSite>(body), quiet);
    Walk(kitsu);
    FtrackConnector ftrack(Site("ftrack"), "key", std::make_shared<FuzzedSite>(body), quiet);
    Walk(ftrack);
    FlowConnector flow(Site("flow"), "key", std::make_shared<FuzzedSite>(body), quiet);
    Walk(flow);
    return 0;
}
