/*
 * Turns a picture's EXIF orientation into clockwise quarter turns; the name and file type are
 * checked first, so that the image library opens only regular files.
 */
#include "playlist/picture_orientation.h"

#include <exception>
#include <memory>
#include <new>

#include <OpenImageIO/imageio.h>

#include "foundation/text.h"
#include "platform/file_identity.h"

int32_t PictureOrientation(const std::string& path) {
    if (EndsWithNoCase(path, ".kvbx")) return 0;
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) return 0;
    int orientation = 0;
    try {
        std::unique_ptr<OIIO::ImageInput> reader = OIIO::ImageInput::open(path);
        if (!reader) {
            (void)OIIO::geterror(true);
            return 0;
        }
        orientation = reader->spec().get_int_attribute("Orientation", 1);
        reader->close();
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler must come first, or running out of
        // memory would pass as 0 turns.
        throw;
    } catch (const std::exception&) {
        return 0;
    }
    switch (orientation) {
        case 6:
            return 1;
        case 3:
            return 2;
        case 8:
            return 3;
        default:
            return 0;
    }
}
