/*
 * Decodes one named pass of a picture at full resolution, calling itself on the referenced picture
 * when the pass has flagged chunks, and reports which visible layers share chunks. Both entry
 * points look in a process-wide cache first, open a reader of their own on a miss and store the
 * result at the end. A decoded picture also carries its depth and camera, because a later picture
 * predicted from it needs them as the reference side.
 */
#include "codec/kvor_reconstruction.h"

#include <sys/stat.h>

#include <filesystem>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "codec/kvor_half.h"
#include "codec/kvor_passes.h"
#include "codec/kvor_reader.h"
#include "codec/kvor_result_text.h"
#include "platform/main_thread.h"

namespace kvor {

namespace {

constexpr size_t kReconstructionsKept = 24;
constexpr size_t kEquivalencesKept = 64;
// Depths 0 to 64 are accepted, so one call can follow at most 65 pictures that are not cached.
constexpr int kDeepestChain = 64;

// A small most-recently-used list under its own lock.
template <typename Value>
class RecentCache {
public:
    explicit RecentCache(size_t limit) : limit_(limit) {}

    // The value is copied out under the lock, so the caller keeps a valid result even if another
    // thread then evicts the entry.
    bool Find(const std::string& key, Value& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first != key) continue;
            // splice relinks the node to the front without copying the key or value.
            entries_.splice(entries_.begin(), entries_, it);
            value = entries_.front().second;
            return true;
        }
        return false;
    }

    // An existing entry for the key is not replaced. The new one goes in front, so Find meets it
    // first and the older one ages out. This happens when two threads miss on the same key and
    // both decode it.
    void Put(const std::string& key, Value value) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_front(key, std::move(value));
        while (entries_.size() > limit_) entries_.pop_back();
    }

private:
    std::mutex mutex_;
    std::list<std::pair<std::string, Value>> entries_;
    size_t limit_;
};

RecentCache<std::shared_ptr<const KvbxRecon>>& Reconstructions() {
    // Allocated once and never freed, so the cache stays usable while other static objects are
    // destroyed at exit.
    static auto* const cache = new RecentCache<std::shared_ptr<const KvbxRecon>>(kReconstructionsKept);
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return *cache;
}

RecentCache<KvbxLayerEquivalence>& Equivalences() {
    static auto* const cache = new RecentCache<KvbxLayerEquivalence>(kEquivalencesKept);
    return *cache;
}

std::string FailureText(const std::string& path, KvorResult result) { return path + ": " + kvorErrorMessage(result); }

}  // namespace

KvorCamera KvorCameraFromAttributes(const KvorAttributes& attributes, bool& valid) {
    KvorCamera camera;
    const auto matrix = attributes.getMatrix("cam.world_to_camera");
    const auto focal = attributes.getNumber("cam.focal");
    const auto aperture = attributes.getVec2("cam.aperture");
    // Only the matrix, focal length or aperture make a camera. A picture holding just frame.time
    // gives valid = false and a default camera; the optional fields below are not read.
    valid = matrix || focal || aperture;
    if (!valid) return camera;
    camera.valid = 1;
    if (matrix) camera.matrix = *matrix;
    if (focal) camera.focal_length = static_cast<float>(*focal);
    if (aperture) {
        camera.horizontal_aperture = (*aperture)[0];
        camera.vertical_aperture = (*aperture)[1];
    }
    if (const auto offset = attributes.getVec2("cam.film_offset")) {
        camera.horizontal_offset = (*offset)[0];
        camera.vertical_offset = (*offset)[1];
    }
    if (const auto f_stop = attributes.getNumber("cam.fnumber")) camera.f_stop = static_cast<float>(*f_stop);
    if (const auto focus = attributes.getNumber("cam.focus_distance"))
        camera.focusDistance = static_cast<float>(*focus);
    if (const auto clip = attributes.getVec2("cam.near_far")) {
        camera.near_clip = (*clip)[0];
        camera.far_clip = (*clip)[1];
    }
    if (const auto aspect = attributes.getNumber("cam.pixel_aspect")) camera.pixelAspect = static_cast<float>(*aspect);
    if (const auto time = attributes.getNumber("frame.time")) camera.time = *time;
    return camera;
}

// The first one-channel half or float layer that counts as depth decides the result. If reading it
// fails, the answer is empty and no later layer is tried, so callers see failure and absence
// alike.
std::vector<float> ReadDepthPass(KvorReader& reader) {
    for (const KvbxLayerRecord& layer : reader.layers) {
        const bool depth_kind = layer.kind == 2 || ClassifyPass(layer.NameView()) == 2;
        if (layer.channels != 1 || !depth_kind || (layer.data_type != 1 && layer.data_type != 2)) continue;
        std::vector<uint8_t> samples(reader.layerByteSizeFull(layer));
        if (reader.readAov(layer.id, 0, samples) != KvorResult::Ok) return {};
        std::vector<float> plane(samples.size() / layer.SampleBytes());
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = layer.data_type == 1 ? kvorHalfToFloat(LoadLe<uint16_t>(&samples[i * 2]))
                                            : LoadFloatLe(&samples[i * 4]);
        return plane;
    }
    return {};
}

std::shared_ptr<const KvbxRecon> KvbxReconstruction(const std::string& path, const std::string& pass,
                                                    std::string& error, int depth) {
    const std::string key = path + "|" + pass;
    std::shared_ptr<const KvbxRecon> cached;
    // This comes before the depth test, so a cached reference ends the recursion at any depth.
    if (Reconstructions().Find(key, cached)) return cached;
    // Also stops pictures that name each other in a circle: a picture enters the cache only once
    // fully decoded, so a circle never finds itself there.
    if (depth > kDeepestChain) {
        error = "temporal reference chain too long";
        return nullptr;
    }
    KvorReader reader;
    if (const KvorResult opened = reader.openFile(path); opened != KvorResult::Ok) {
        error = FailureText(path, opened);
        return nullptr;
    }
    const KvbxLayerRecord* layer = nullptr;
    for (const KvbxLayerRecord& record : reader.layers)
        if (record.NameView() == pass) {
            layer = &record;
            break;
        }
    if (layer == nullptr) {
        error = path + ": no pass '" + pass + "'";
        return nullptr;
    }
    auto recon = std::make_shared<KvbxRecon>();
    recon->channels = layer->channels;
    recon->data_type = layer->data_type;
    recon->width = reader.header.width;
    recon->height = reader.header.height;
    recon->camera = KvorCameraFromAttributes(reader.attributes, recon->has_camera);
    recon->samples.resize(reader.layerByteSizeFull(*layer));

    KvorResult decoded = KvorResult::Ok;
    if (reader.aovHasFlaggedChunks(layer->id)) {
        const auto reference_name = reader.attributes.getString("temporal.reference");
        if (!reference_name || reference_name->empty()) {
            error = path + ": P-frame without a reference name";
            return nullptr;
        }
        // The reference name is relative to the picture's own folder: "shots/f2.kvbx" naming
        // "f1.kvbx" leads to "shots/f1.kvbx".
        const std::string reference_path =
            (std::filesystem::path(path).parent_path() / std::string(*reference_name)).string();
        const auto reference = KvbxReconstruction(reference_path, pass, error, depth + 1);
        // The inner call has already set error, with the path of the picture that failed.
        if (!reference) return nullptr;
        // The prediction reads the reference samples with this frame's dimensions and type, so any
        // difference would misplace or overrun them.
        if (reference->width != recon->width || reference->height != recon->height ||
            reference->channels != recon->channels || reference->data_type != recon->data_type) {
            error = path + ": the reference does not match the frame";
            return nullptr;
        }
        // Depth is read before the pass here because the prediction takes it as input.
        recon->depth = ReadDepthPass(reader);
        KvorTemporalRef ref;
        ref.width = recon->width;
        ref.height = recon->height;
        ref.channels = recon->channels;
        ref.data_type = recon->data_type;
        // ref holds bare pointers into recon and reference. Both shared pointers outlive the
        // decode call, even if the cache drops the reference meanwhile.
        ref.pixels = reference->samples.data();
        ref.depth_tolerance = 0.02f;
        // Both depths and both cameras are handed over together or not at all.
        if (recon->has_camera && reference->has_camera && !recon->depth.empty() && !reference->depth.empty()) {
            ref.reference_depth = reference->depth.data();
            ref.current_depth = recon->depth.data();
            ref.reference_camera = &reference->camera;
            ref.current_camera = &recon->camera;
        }
        decoded = reader.readAovWithReference(layer->id, 0, recon->samples, true, &ref);
    } else {
        decoded = reader.readAov(layer->id, 0, recon->samples);
        // Nothing in this decode needs the depth; it is kept for pictures that will use this one
        // as their reference.
        recon->depth = ReadDepthPass(reader);
    }
    if (decoded != KvorResult::Ok) {
        error = FailureText(path, decoded);
        return nullptr;
    }
    // Reached only after a successful decode, so failures are not cached and a later call tries
    // again.
    Reconstructions().Put(key, recon);
    return recon;
}

KvbxLayerEquivalence KvbxLayerEquivalents(const std::string& path) {
    struct stat facts {};
    const bool known = ::stat(path.c_str(), &facts) == 0;
    // Size and modification time are part of the key, so a rewritten file with other values gets a
    // new entry. A path that stat cannot read becomes "path|-1|0".
    const std::string key = path + "|" + std::to_string(known ? static_cast<long long>(facts.st_size) : -1) + "|" +
                            std::to_string(known ? static_cast<long long>(facts.st_mtime) : 0);
    KvbxLayerEquivalence result;
    if (Equivalences().Find(key, result)) return result;
    KvorReader reader;
    if (reader.openFile(path) == KvorResult::Ok) {
        const std::vector<int32_t> visible = VisibleLayerIndices(reader.layers);
        std::unordered_map<uint32_t, int32_t> position_by_id;
        // Two numberings meet here: visible[j] is an index into reader.layers, while j is the
        // position among visible layers that same_as reports. emplace keeps the first position if
        // an id occurs twice.
        for (size_t j = 0; j < visible.size(); ++j) position_by_id.emplace(reader.layers[visible[j]].id, int32_t(j));
        result.levels = std::max<int32_t>(reader.header.mip_count, 1);
        for (int32_t level = 0; level < result.levels; ++level) {
            std::vector<int32_t> same(visible.size());
            for (size_t j = 0; j < visible.size(); ++j) {
                // Each layer starts as its own equivalent, and every continue below leaves it so.
                // With visible ids 10, 11, 12, content id 10 for layer 12 gives same = {0, 1, 0}.
                same[j] = static_cast<int32_t>(j);
                const KvbxLayerRecord& layer = reader.layers[visible[j]];
                const auto content = reader.contentIdOf(layer.id, static_cast<uint32_t>(level));
                if (!content || *content == layer.id) continue;
                const auto found = position_by_id.find(*content);
                if (found == position_by_id.end()) continue;
                const KvbxLayerRecord& other = reader.layers[visible[found->second]];
                // Shared chunks count only if both layers read them with the same channel count
                // and sample type.
                if (other.channels == layer.channels && other.data_type == layer.data_type) same[j] = found->second;
            }
            result.same_as.push_back(std::move(same));
        }
    }
    // A file that could not be opened is stored too, with levels 0 and no lists.
    Equivalences().Put(key, result);
    return result;
}

}  // namespace kvor
