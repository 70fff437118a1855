#include "stream-companion/byte_streams.h"

ReadExact ReadFully(ByteSource& source, void* buffer, size_t size, std::string& error) {
    size_t done = 0;
    while (done < size) {
        const long n = source.Read(static_cast<char*>(buffer) + done, size - done, error);
        if (n < 0) return ReadExact::failed;
        if (n == 0) {
            error = "unexpected end of stream";
            return done == 0 ? ReadExact::end_at_start : ReadExact::end_inside;
        }
        done += static_cast<size_t>(n);
    }
    return ReadExact::ok;
}
