/*
 * Answers a picture's size from its header alone: a path that is no regular file stops first, the
 * program's own pictures go to their codec, and the rest are opened through the image library.
 */
#include "media/readers/picture_reader_dimensions.h"

#include <exception>
#include <memory>
#include <new>

#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_library.h"
#include "media/readers/kvor/picture_reader_kvbx.h"
#include "platform/file_identity.h"

bool PictureDimensions(const std::string& path, int32_t& width, int32_t& height) {
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) return false;
    if (EndsWithExtensionWithRole(path, kOwnPicture)) return KvbxPictureDimensions(path, width, height);
    try {
        std::string error;
        std::unique_ptr<ImageReader> reader = OpenImageFile(path, error);
        if (!reader) return false;
        width = reader->Header().width;
        height = reader->Header().height;
        reader->Close();
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the picture, so it passes on instead of
        // becoming false.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}
