// The one list of the media kinds the readers take. A reader declares its
// kinds in its folder's `media_kind.inc`; adding a reader adds its line here.
// These includes run against the libraries' link order (the readers and
// decoders link media_kinds), which is safe because each `.inc` is data that
// includes nothing: media_kinds links neither of them.
// The content check tries the kinds' signatures in this order, so a kind whose
// bytes could also start a file of another kind stands after it.
#include <span>
#include <string_view>

#include "media/kinds/media_kinds.h"

namespace {

using namespace std::string_view_literals;

constexpr MediaKind kDeclaredMediaKinds[] = {
#include "media/readers/openexr/media_kind.inc"
#include "media/readers/dpx/media_kind.inc"
#include "media/readers/png/media_kind.inc"
#include "media/readers/jpeg/media_kind.inc"
#include "media/readers/tiff/media_kind.inc"
#include "media/readers/gif/media_kind.inc"
#include "media/decode/quicktime/media_kind.inc"
#include "media/decode/matroska/media_kind.inc"
#include "media/decode/avi/media_kind.inc"
#include "media/decode/mxf/media_kind.inc"
#include "media/readers/kvor/media_kind.inc"
#include "media/readers/bmp/media_kind.inc"
#include "media/readers/cineon/media_kind.inc"
#include "media/readers/radiance_hdr/media_kind.inc"
#include "media/readers/targa/media_kind.inc"
#include "media/readers/photoshop/media_kind.inc"
#include "media/readers/camera_stills/media_kind.inc"
#include "media/readers/sgi/media_kind.inc"
#include "media/readers/rla/media_kind.inc"
#include "media/readers/softimage/media_kind.inc"
#include "media/readers/iff/media_kind.inc"
#include "media/readers/portable_pixmap/media_kind.inc"
#include "media/readers/icon/media_kind.inc"
#include "media/readers/webp/media_kind.inc"
#include "media/readers/direct_draw_surface/media_kind.inc"
#include "media/readers/heif/media_kind.inc"
#include "media/decode/mpeg_program/media_kind.inc"
#include "media/decode/transport_stream/media_kind.inc"
#include "media/decode/windows_media/media_kind.inc"
#include "media/decode/flash_video/media_kind.inc"
#include "media/decode/dvd_video/media_kind.inc"
#include "media/decode/ogg_video/media_kind.inc"
#include "media/decode/camera_raw/red_raw/media_kind.inc"
#include "media/decode/camera_raw/blackmagic_raw/media_kind.inc"
#include "media/decode/camera_raw/arriraw/media_kind.inc"
#include "media/decode/flash/media_kind.inc"
};

}  // namespace

std::span<const MediaKind> MediaKinds() { return kDeclaredMediaKinds; }
