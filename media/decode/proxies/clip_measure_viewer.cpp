/*
 * Combines the scales of the two viewer tracks into one and publishes the size of the still
 * picture on screen. ViewerProxyScale looks up each track that takes part; a track without a known
 * scale has its measurement requested and is reported as pending, so the caller can ask again.
 * PublishSourcePictureSize tries the measured sizes first, then the picture's header, and
 * publishes an empty size when neither answers.
 */
#include "media/decode/proxies/clip_measure_viewer.h"

#include <algorithm>
#include <utility>

#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/readers/file_kind.h"
#include "media/readers/image_sequence.h"
#include "media/readers/installed_hooks.h"
#include "media/readers/picture_reader_dimensions.h"
#include "platform/file_identity.h"
#include "platform/main_thread.h"

namespace {

InstalledHooks<std::function<bool()>>& TrackBActive() {
    static auto* const query = new InstalledHooks<std::function<bool()>>();
    DOVRANE_MAIN_THREAD_STATIC(query);
    return *query;
}

bool TrackBTakesPart(const std::string& path_b) {
    const auto query = TrackBActive().Current();
    // Without an installed query track B takes no part, and an empty path never reaches the query.
    return !path_b.empty() && *query && (*query)();
}

// The track's known scale; otherwise starts its measurement and reports none.
bool KnownScaleOf(const std::string& path, bool movie_hint, float& scale) {
    if (MeasuredProxyScaleOf(path, scale)) return true;
    ProxyScaleFor(path, movie_hint, false);
    return false;
}

}  // namespace

void SetTrackBActiveQuery(std::function<bool()> query) { TrackBActive().Install(std::move(query)); }

bool ViewerProxyScale(const std::string& path_a, bool movie_hint_a, const std::string& path_b, bool movie_hint_b,
                      float& scale, bool& pending) {
    float scale_a = 0.0f;
    const bool known_a = !path_a.empty() && KnownScaleOf(path_a, movie_hint_a, scale_a);
    const bool b_takes_part = TrackBTakesPart(path_b);
    float scale_b = 0.0f;
    const bool known_b = b_takes_part && KnownScaleOf(path_b, movie_hint_b, scale_b);

    bool have = known_a;
    float s = scale_a;
    if (known_b) {
        // An unknown fixed tier arrives as known with -1, so a scale of A that is not positive
        // gives way to B's.
        if (!have || s <= 0.0f) {
            s = scale_b;
        } else if (scale_b > 0.0f) {
            // The larger scale wins: 0.25 and 0.5 give 0.5, which a limit of 0.25 on track A's
            // clip then lowers to 0.25.
            s = std::max(s, scale_b);
        }
        have = true;
    }
    if (have && !path_a.empty()) {
        const float limit = ClipProxyScaleLimit(ClipPathKey(path_a));
        if (limit > 0.0f && limit < s) s = limit;
    }
    // This can be true beside a result: with A known and B not, A's scale is returned meanwhile.
    pending = (!path_a.empty() && !known_a) || (b_takes_part && !known_b);
    if (have) scale = s;
    return have;
}

void PublishSourcePictureSize(const std::string& path) {
    if (path.empty()) {
        SetPublishedSourcePictureSize({});
        return;
    }
    const std::string key = ClipPathKey(path);
    MeasuredClipSize size;
    if (FindMeasuredClipSize(key, size)) {
        SetPublishedSourcePictureSize(size);
        return;
    }
    // The header reader must never meet a pipe or device: opening one blocks.
    const bool readable = !IsWebAddress(path) && ReadFileIdentity(path).type != FileEntryType::Other;
    if (readable && PictureDimensions(path, size.width, size.height)) {
        // Kept under the clip's key so that the next call for this path need not read the header
        // again.
        StoreMeasuredClipSize(key, size);
        SetPublishedSourcePictureSize(size);
        return;
    }
    SetPublishedSourcePictureSize({});
}
