#pragma once
// The ordered list of named, typed values every ".kvbx" picture carries, and
// its serialised form (the file's attribute block). Names compare byte for
// byte; only the first entry of a name is ever found.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/kvor_result.h"

namespace kvor {

struct KvorAttribute {
    std::string name;
    uint16_t type = 0;           // 1 int32, 2 eight bytes, 3 float, 4 double, 5 text, 6 two floats, 7..12 fixed blocks
    std::vector<uint8_t> value;  // little-endian; text carries its zero byte

    bool operator==(const KvorAttribute&) const = default;
};

class KvorAttributes {
public:
    void setInt(std::string_view name, int32_t value);
    void setFloat(std::string_view name, float value);
    void setDouble(std::string_view name, double value);
    void setString(std::string_view name, std::string_view value);
    void setVec2(std::string_view name, float x, float y);
    void setMatrix(std::string_view name, const std::array<float, 16>& values);
    void setFloats(std::string_view name, uint16_t type, const float* values, size_t count);

    std::optional<int32_t> getInt(std::string_view name) const;
    std::optional<float> getFloat(std::string_view name) const;
    std::optional<double> getNumber(std::string_view name) const;
    std::optional<std::string_view> getString(std::string_view name) const;
    std::optional<std::array<float, 2>> getVec2(std::string_view name) const;
    std::optional<std::array<float, 16>> getMatrix(std::string_view name) const;
    std::vector<std::string_view> names() const;

    const std::vector<KvorAttribute>& entries() const { return list_; }
    bool empty() const { return list_.empty(); }
    void clear() { list_.clear(); }

    void serialize(std::vector<uint8_t>& out) const;
    // Replaces the list with the block's attributes. A damaged block keeps the
    // attributes before the damage; nothing is ever read outside the block.
    KvorResult parse(const uint8_t* bytes, size_t size);

private:
    KvorAttribute& EntryFor(std::string_view name);
    const KvorAttribute* find(std::string_view name) const;

    std::vector<KvorAttribute> list_;
};

// 32-bit FNV-1a of a name, as the attribute block records it.
uint32_t AttributeNameHash(std::string_view name);

}  // namespace kvor
