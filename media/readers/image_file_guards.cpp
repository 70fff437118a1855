/*
 * Reads one head from the file and lets its leading bytes choose the format's guard, which gets
 * the open file and that head and answers with a broken rule or nothing. The rule is then wrapped
 * in a sentence that can be recognised later by its fixed parts.
 */
#include "media/readers/image_file_guards.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/paths.h"
#include "media/readers/cineon/cineon_guard.h"
#include "media/readers/dpx/dpx_guard.h"
#include "media/readers/image_guard_bytes.h"
#include "media/readers/openexr/exr_header_guard.h"
#include "media/readers/photoshop/photoshop_guard.h"
#include "media/readers/rla/rla_guard.h"
#include "media/readers/sgi/sgi_guard.h"
#include "media/readers/softimage/softimage_guard.h"

namespace {

// Shared by the text's builder and its recogniser, so a change of wording keeps both in step.
constexpr const char* kDamagedStart = "The picture \"";
constexpr const char* kDamagedMiddle = "\" is damaged: ";

}  // namespace

std::string DamagedPictureText(const std::string& path, const std::string& rule) {
    return std::string(kDamagedStart) + FileNameOf(path) + kDamagedMiddle + rule + ".";
}

std::string DamagedPictureRefusal(const std::string& path) {
    const std::string rule = ImageFileGuardRefusal(path);
    return rule.empty() ? rule : DamagedPictureText(path, rule);
}

bool IsDamagedPictureText(std::string_view text) {
    return text.substr(0, std::string_view(kDamagedStart).size()) == kDamagedStart &&
           text.find(kDamagedMiddle) != std::string_view::npos;
}

std::string ImageFileGuardRefusal(const std::string& path) {
    using namespace image_guard;
    FileBytes file(path);
    // Read gives nothing when asked past the end, so a short file is asked for its own size. An
    // unopened file has size 0, matches no magic below and is not refused by one.
    const std::vector<uint8_t> head = file.Read(0, std::min<uint64_t>(file.Size(), kRlaHeaderBytes));
    const auto starts = [&](const char* magic, std::size_t bytes) {
        return head.size() >= bytes && std::memcmp(head.data(), magic, bytes) == 0;
    };
    if (head.size() >= kSgiHeaderBytes && starts("\x01\xDA", 2)) return SgiRefusal(file, head);
    if (head.size() >= kPsdHeaderBytes && starts("8BPS", 4)) return PsdRefusal(file, head);
    // Either byte order is accepted. A 30-byte file starting with "SDPX" is too short for this
    // guard and goes on to the later tests.
    if (head.size() >= 36 && (starts("SDPX", 4) || starts("XPDS", 4))) return DpxRefusal(file, head);
    if (head.size() >= 8 && starts("\x76\x2F\x31\x01", 4)) return ExrRefusal(file, head);
    if (head.size() >= 20 && (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4))) {
        return CineonRefusal(file, head);
    }
    if (head.size() >= kSoftimageHeaderBytes && starts("\x53\x80\xF6\x34", 4)) return SoftimageRefusal(file, head);
    // Tried last, so a file that matched a magic and its length above never reaches this test.
    if (LooksLikeRla(head)) return RlaRefusal(file, head);
    return {};
}
