#pragma once
// Base64 in the forms the player needs: standard and URL-safe encoders, a
// lenient decoder for values the player wrote itself, and a strict decoder for
// keys and other secrets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Standard alphabet ("+", "/"), padded with "=" to a multiple of four.
std::string Base64Encode(std::string_view bytes);
std::string Base64EncodeBytes(const std::uint8_t* data, std::size_t length);

// "-" and "_" in place of "+" and "/", and no padding.
std::string Base64UrlEncode(std::string_view bytes);

// Reads up to the first "=" and ignores every byte outside the standard
// alphabet (line breaks, spaces, URL-safe characters). Never fails.
std::string Base64Decode(std::string_view text);

// Accepts only canonical padded Base64 that decodes to at most maxBytes.
// On refusal the output is empty and the work buffer has been wiped, so no
// partial secret stays behind in freed memory.
bool Base64DecodeStrict(std::string_view text, std::size_t maxBytes, std::vector<std::uint8_t>& out);
