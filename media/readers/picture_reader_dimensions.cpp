#include "media/readers/picture_reader_dimensions.h"

#include <exception>
#include <memory>
#include <new>

#include <OpenImageIO/imageio.h>

#include "foundation/text.h"
#include "media/readers/picture_reader_kvbx.h"
#include "platform/file_identity.h"

bool PictureDimensions(const std::string& path, int32_t& width, int32_t& height) {
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) return false;
    if (EndsWithNoCase(path, ".kvbx")) return KvbxPictureDimensions(path, width, height);
    try {
        std::unique_ptr<OIIO::ImageInput> reader = OIIO::ImageInput::open(path);
        if (!reader) {
            (void)OIIO::geterror(true);
            return false;
        }
        const OIIO::ImageSpec& spec = reader->spec();
        width = spec.width;
        height = spec.height;
        reader->close();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}
