/*
 * Measures one clip and packs the findings into a result that echoes the job's request fields.
 * RunClipProbeJob takes the currently installed services, lets ProbeClip do the measuring and
 * moves the result into the delivery callback. The steps run in a fixed order, file list, frame
 * count, then attributes, because the later ones reuse the list that an earlier one left in the
 * result. A service is tested before it is called, so a job still yields a result when some are
 * absent.
 */
#include "media/readers/picture_attributes_probe.h"

#include <memory>

#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_library.h"
#include "media/readers/installed_hooks.h"
#include "platform/file_identity.h"

namespace {

InstalledHooks<ClipProbeServices>& InstalledServices() {
    static InstalledHooks<ClipProbeServices> services;
    return services;
}

SequenceLogic::ClipProbeResult ResultStartedFrom(const ClipProbeJob& job) {
    SequenceLogic::ClipProbeResult result;
    result.request_id = job.request_id;
    result.request_tag = job.request_tag;
    result.path = job.path;
    result.is_movie = job.is_movie;
    return result;
}

void ListFiles(const std::string& path, const ClipProbeServices& services, SequenceLogic::ClipProbeResult& result) {
    if (services.list_sequence_files) result.files = services.list_sequence_files(path);
    // Set even when no listing service is installed: the list is then empty, and a still clip
    // counts as 0 frames with a valid count.
    result.files_listed = true;
}

// Reads pixel aspect and resolution from the picture's header. Anything that
// is not a regular file is never opened.
void ReadAttributes(const std::string& file, SequenceLogic::ClipProbeResult& result) {
    if (ReadFileIdentity(file).type != FileEntryType::RegularFile) return;
    std::string error;
    std::unique_ptr<ImageReader> reader = OpenImageFile(file, error);
    // An unreadable header leaves attributes_read false and the defaults (aspect 1.0, resolution
    // 0) in place.
    if (!reader) return;
    const ImageHeader& header = reader->Header();
    result.pixel_aspect = header.pixel_aspect;
    result.x_resolution = header.x_resolution;
    result.y_resolution = header.y_resolution;
    result.attributes_read = true;
    reader->Close();
}

}  // namespace

void SetClipProbeServices(ClipProbeServices services) { InstalledServices().Install(std::move(services)); }

SequenceLogic::ClipProbeResult ProbeClip(const ClipProbeJob& job, const ClipProbeServices& services) {
    SequenceLogic::ClipProbeResult result = ResultStartedFrom(job);
    if (job.list_files && !job.is_movie) ListFiles(job.path, services, result);
    if (job.count_frames) {
        if (job.is_movie) {
            // Without this service a movie's count_valid stays false.
            if (services.probe_clip_frames) {
                const ClipFrameCount count = services.probe_clip_frames(job.path);
                result.count_valid = count.valid;
                result.frame_count = count.frame_count;
                result.fps = count.fps;
            }
        } else {
            // A list made by the step above is reused, so one job lists the files at most once.
            if (!result.files_listed) ListFiles(job.path, services, result);
            result.count_valid = true;
            result.frame_count = static_cast<int32_t>(result.files.size());
            if (result.frame_count == 1 && services.picture_orientation) {
                result.orientation = services.picture_orientation(job.path);
            }
        }
    }
    if (job.read_attributes && !job.is_movie) {
        // Falls back on the job's own path when no step listed the files or the list came out
        // empty; front() needs at least one entry.
        const bool from_first = job.attributes_from_first_file && result.files_listed && !result.files.empty();
        const std::string& file = from_first ? result.files.front() : job.path;
        if (services.probe_delay) services.probe_delay();
        // The program's own pictures carry their aspect in their own header,
        // read elsewhere; the image library does not know them.
        if (!EndsWithExtensionWithRole(file, kOwnPicture)) ReadAttributes(file, result);
    }
    return result;
}

void RunClipProbeJob(const ClipProbeJob& job) {
    // Holding the shared pointer for the whole run keeps this set of services alive even if
    // another set is installed meanwhile.
    const std::shared_ptr<const ClipProbeServices> services = InstalledServices().Current();
    SequenceLogic::ClipProbeResult result = ProbeClip(job, *services);
    if (services->deliver_result) services->deliver_result(std::move(result));
}
