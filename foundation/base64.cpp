/*
 * Encodes through one routine that takes the alphabet and the padding as parameters, and decodes
 * in two ways. Both decoders look characters up in one table, built at compile time from the
 * standard alphabet. The lenient one streams bits and skips what it does not know; the strict one
 * works in groups of four characters and refuses the whole text at the first irregularity.
 */
#include "foundation/base64.h"

#include <array>
#include <limits>

#include <openssl/crypto.h>

namespace {

constexpr std::string_view kStandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafeAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr int kNoValue = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    table.fill(kNoValue);
    for (std::size_t i = 0; i < kStandardAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kStandardAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> kDecodeTable = MakeDecodeTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
int SextetOf(char c) { return kDecodeTable[static_cast<unsigned char>(c)]; }

std::string EncodeWith(const std::uint8_t* data, std::size_t length, std::string_view alphabet, bool pad) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out.push_back(alphabet[(group >> 18) & 0x3F]);
        out.push_back(alphabet[(group >> 12) & 0x3F]);
        out.push_back(alphabet[(group >> 6) & 0x3F]);
        out.push_back(alphabet[group & 0x3F]);
    }
    const std::size_t rest = length - i;
    if (rest == 0) {
        return out;
    }
    // One or two bytes remain, and the missing ones count as zero bits. The single byte "M" (0x4D)
    // gives the sextets 19 and 16, so "TQ", followed by "==" when padded.
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    if (rest == 2) {
        group |= std::uint32_t{data[i + 1]} << 8;
    }
    out.push_back(alphabet[(group >> 18) & 0x3F]);
    out.push_back(alphabet[(group >> 12) & 0x3F]);
    if (rest == 2) {
        out.push_back(alphabet[(group >> 6) & 0x3F]);
    }
    if (pad) {
        out.append(rest == 1 ? 2 : 1, '=');
    }
    return out;
}

const std::uint8_t* BytesOf(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Wipes and empties the work buffer of a refused strict decode.
bool Refuse(std::vector<std::uint8_t>& work) {
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about
    // to be freed.
    if (!work.empty()) {
        OPENSSL_cleanse(work.data(), work.size());
    }
    work.clear();
    return false;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    return EncodeWith(BytesOf(bytes), bytes.size(), kStandardAlphabet, true);
}

std::string Base64EncodeBytes(const std::uint8_t* data, std::size_t length) {
    return EncodeWith(data, length, kStandardAlphabet, true);
}

std::string Base64UrlEncode(std::string_view bytes) {
    return EncodeWith(BytesOf(bytes), bytes.size(), kUrlSafeAlphabet, false);
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t accumulator = 0;
    int waitingBits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const int sextet = SextetOf(c);
        if (sextet == kNoValue) {
            continue;
        }
        // At most 12 bits are waiting after this step, so older bits falling off the top do no
        // harm. Fewer than 8 bits left at the end are dropped.
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(sextet);
        waitingBits += 6;
        if (waitingBits >= 8) {
            waitingBits -= 8;
            out.push_back(static_cast<char>((accumulator >> waitingBits) & 0xFF));
        }
    }
    return out;
}

bool Base64DecodeStrict(std::string_view text, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    out.clear();
    const std::size_t n = text.size();
    if (n % 4 != 0) {
        return false;
    }
    const std::size_t groups = n / 4;
    const std::size_t upperBound = groups * 3;
    // The two bytes of slack allow for padding in the last group.
    if (maxBytes <= std::numeric_limits<std::size_t>::max() - 2 && upperBound > maxBytes + 2) {
        return false;
    }
    if (n == 0) {
        return true;
    }

    // Sized once up front so no reallocation leaves a copy of the secret behind.
    std::vector<std::uint8_t> work(upperBound, 0);
    std::size_t written = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string_view quad = text.substr(g * 4, 4);
        const bool last = g + 1 == groups;
        // Padding is recognised only at the end of the last group. Anywhere else "=" has no sextet
        // value and leads to refusal.
        const bool padOne = last && quad[3] == '=';
        const bool padTwo = padOne && quad[2] == '=';
        const std::size_t dataChars = padTwo ? 2 : (padOne ? 3 : 4);

        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int sextet = 0;
            if (k < dataChars) {
                sextet = SextetOf(quad[k]);
                if (sextet == kNoValue) {
                    return Refuse(work);
                }
            }
            group = (group << 6) | static_cast<std::uint32_t>(sextet);
        }
        // Only the canonical form is accepted: bits that padding leaves unused must be zero.
        if ((padTwo && (group & 0xFFFF) != 0) || (padOne && !padTwo && (group & 0xFF) != 0)) {
            return Refuse(work);
        }

        work[written++] = static_cast<std::uint8_t>(group >> 16);
        if (!padTwo) {
            work[written++] = static_cast<std::uint8_t>(group >> 8);
        }
        if (!padOne) {
            work[written++] = static_cast<std::uint8_t>(group);
        }
    }
    // The exact limit, needed because the early test lets up to two bytes too many through.
    if (written > maxBytes) {
        return Refuse(work);
    }
    work.resize(written);  // shrinking keeps the same buffer
    // Moving hands over the buffer itself, so no second copy of the bytes is made.
    out = std::move(work);
    return true;
}
