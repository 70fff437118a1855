#pragma once
// Lower-case hexadecimal text of bytes, and a streaming SHA-256 digest that
// downloads feed piece by piece and close once.
#include <cstddef>
#include <cstdint>
#include <string>

// Two lower-case digits per byte, high nibble first; "" for null or 0 bytes.
std::string HexLower(const uint8_t* data, size_t length);

class Sha256Stream {
public:
    Sha256Stream();  // open, unless the digest could not be set up
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    bool IsOpen() const { return open_; }
    // Feeds bytes; false (and the stream closed) when the digest step fails
    // or the stream is already closed.
    bool Update(const void* data, size_t length);
    // Closes the stream and gives its digest as 64 lower-case hex digits; ""
    // when the stream was already closed or the last step failed.
    std::string FinishHex();

private:
    void* context_ = nullptr;  // EVP_MD_CTX, kept out of this header
    bool open_ = false;
};
