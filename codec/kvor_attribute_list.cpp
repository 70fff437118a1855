/*
 * Keeps named values as little-endian bytes in the order they were first set, and turns the list
 * into one block and back. Setters find or add the entry through EntryFor and replace its type and
 * bytes together; typed getters go through find and check type and length before decoding, so a
 * value of another type reads as absent. serialize and parse must agree on the layout: a header
 * with three sizes, fixed-size entries, the names, then the values, with offsets counted from the
 * start of their own area.
 */
#include "codec/kvor_attribute_list.h"

#include <cstring>

#include "codec/kvor_format.h"

namespace kvor {

namespace {

// Three 32-bit numbers fill the first 12 bytes: entry count, names size and values size. serialize
// leaves the last 4 zero.
constexpr uint32_t kBlockHeaderBytes = 16;
// Name hash at 0, name offset at 4, type at 8, and at 12 either the value itself or its offset.
constexpr uint32_t kEntryBytes = 16;

// Bytes of the value of a type kept in the values area (text excepted); 0 when unknown.
uint32_t FixedValueBytes(uint16_t type) {
    // Types 1, 3 and 5 also give 0 here, but parse deals with them before it asks.
    switch (type) {
        case 2:
        case 4:
        case 6: return 8;
        case 7: return 12;
        case 8: return 16;
        case 9: return 64;
        case 10: return 24;
        case 11: return 20;
        case 12: return 108;
        default: return 0;
    }
}

template <typename T>
std::vector<uint8_t> LittleEndianBytes(T value) {
    std::vector<uint8_t> bytes(sizeof(T));
    StoreLe(bytes.data(), value);
    return bytes;
}

}  // namespace

uint32_t AttributeNameHash(std::string_view name) {
    uint32_t hash = 0x811C9DC5u;
    // The cast matters for bytes above 0x7F: where char is signed they would extend to 32 bits and
    // change the upper bits of the hash.
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// The reference holds only until the list next grows or is cleared, so setters fill it at once. A
// new entry has type 0 and no bytes until then.
KvorAttribute& KvorAttributes::EntryFor(std::string_view name) {
    for (KvorAttribute& entry : list_)
        if (entry.name == name) return entry;
    list_.push_back(KvorAttribute{std::string(name), 0, {}});
    return list_.back();
}

const KvorAttribute* KvorAttributes::find(std::string_view name) const {
    for (const KvorAttribute& entry : list_)
        if (entry.name == name) return &entry;
    return nullptr;
}

void KvorAttributes::setInt(std::string_view name, int32_t value) {
    KvorAttribute& entry = EntryFor(name);
    entry.type = 1;
    entry.value = LittleEndianBytes(static_cast<uint32_t>(value));
}

void KvorAttributes::setFloat(std::string_view name, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    KvorAttribute& entry = EntryFor(name);
    entry.type = 3;
    entry.value = LittleEndianBytes(bits);
}

void KvorAttributes::setDouble(std::string_view name, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    KvorAttribute& entry = EntryFor(name);
    entry.type = 4;
    entry.value = LittleEndianBytes(bits);
}

void KvorAttributes::setString(std::string_view name, std::string_view value) {
    KvorAttribute& entry = EntryFor(name);
    entry.type = 5;
    entry.value.assign(value.begin(), value.end());
    // Even empty text is thus one byte long, which getString and parse both rely on.
    entry.value.push_back(0);
}

// The caller must pair type and count, since parse takes the length from the type alone: type 6
// needs 2 floats (8 bytes), type 9 needs 16 (64 bytes).
void KvorAttributes::setFloats(std::string_view name, uint16_t type, const float* values, size_t count) {
    KvorAttribute& entry = EntryFor(name);
    entry.type = type;
    entry.value.assign(count * 4, 0);
    for (size_t i = 0; i < count; ++i) StoreFloatLe(&entry.value[i * 4], values[i]);
}

void KvorAttributes::setVec2(std::string_view name, float x, float y) {
    const float values[2] = {x, y};
    setFloats(name, 6, values, 2);
}

void KvorAttributes::setMatrix(std::string_view name, const std::array<float, 16>& values) {
    setFloats(name, 9, values.data(), values.size());
}

std::optional<int32_t> KvorAttributes::getInt(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    // The length is checked as well as the type, because setFloats can store any type with any
    // count.
    if (entry == nullptr || entry->type != 1 || entry->value.size() < 4) return std::nullopt;
    return static_cast<int32_t>(LoadLe<uint32_t>(entry->value.data()));
}

std::optional<float> KvorAttributes::getFloat(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    if (entry == nullptr || entry->type != 3 || entry->value.size() < 4) return std::nullopt;
    return LoadFloatLe(entry->value.data());
}

// Takes a double or widens a float; an int32 entry gives no value.
std::optional<double> KvorAttributes::getNumber(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    if (entry == nullptr) return std::nullopt;
    if (entry->type == 4 && entry->value.size() >= 8) {
        const uint64_t bits = LoadLe<uint64_t>(entry->value.data());
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    if (entry->type == 3 && entry->value.size() >= 4) return static_cast<double>(LoadFloatLe(entry->value.data()));
    return std::nullopt;
}

std::optional<std::string_view> KvorAttributes::getString(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    if (entry == nullptr || entry->type != 5 || entry->value.empty()) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(entry->value.data());
    // The view points into the entry's own bytes, so it lasts only until that entry is changed or
    // the list is altered. Text with a zero byte inside ends there.
    return std::string_view(text, ::strnlen(text, entry->value.size()));
}

std::optional<std::array<float, 2>> KvorAttributes::getVec2(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    if (entry == nullptr || entry->type != 6 || entry->value.size() < 8) return std::nullopt;
    return std::array<float, 2>{LoadFloatLe(&entry->value[0]), LoadFloatLe(&entry->value[4])};
}

std::optional<std::array<float, 16>> KvorAttributes::getMatrix(std::string_view name) const {
    const KvorAttribute* entry = find(name);
    if (entry == nullptr || entry->type != 9 || entry->value.size() < 64) return std::nullopt;
    std::array<float, 16> values{};
    for (size_t i = 0; i < 16; ++i) values[i] = LoadFloatLe(&entry->value[i * 4]);
    return values;
}

std::vector<std::string_view> KvorAttributes::names() const {
    std::vector<std::string_view> out;
    out.reserve(list_.size());
    for (const KvorAttribute& entry : list_) out.emplace_back(entry.name);
    return out;
}

void KvorAttributes::serialize(std::vector<uint8_t>& out) const {
    out.clear();
    // An empty list becomes no bytes at all, not a header of zeros; parse accepts size 0 as the
    // same empty list.
    if (list_.empty()) return;
    std::vector<uint8_t> entries(list_.size() * kEntryBytes, 0);
    std::vector<uint8_t> names;
    std::vector<uint8_t> values;
    for (size_t i = 0; i < list_.size(); ++i) {
        const KvorAttribute& attribute = list_[i];
        uint8_t* entry = &entries[i * kEntryBytes];
        StoreLe(entry, AttributeNameHash(attribute.name));
        // Taken before the name is appended, so it is where the name will start: "ab" then "c" get
        // offsets 0 and 3.
        StoreLe(entry + 4, static_cast<uint32_t>(names.size()));
        StoreLe(entry + 8, attribute.type);
        names.insert(names.end(), attribute.name.begin(), attribute.name.end());
        names.push_back(0);
        // Values of up to 4 bytes sit in the entry itself. Text always goes to the values area,
        // even "hi" with its 3 bytes, because parse reads the word of a type 5 entry as an offset.
        if (attribute.value.size() > 4 || attribute.type == 5) {
            StoreLe(entry + 12, static_cast<uint32_t>(values.size()));
            values.insert(values.end(), attribute.value.begin(), attribute.value.end());
        } else {
            std::memcpy(entry + 12, attribute.value.data(), attribute.value.size());
        }
    }
    out.assign(kBlockHeaderBytes, 0);
    StoreLe(&out[0], static_cast<uint32_t>(list_.size()));
    StoreLe(&out[4], static_cast<uint32_t>(names.size()));
    StoreLe(&out[8], static_cast<uint32_t>(values.size()));
    out.insert(out.end(), entries.begin(), entries.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), values.begin(), values.end());
}

KvorResult KvorAttributes::parse(const uint8_t* bytes, size_t size) {
    // Cleared first, so a refused header leaves an empty list, not the old one.
    list_.clear();
    if (size == 0) return KvorResult::Ok;
    if (size < kBlockHeaderBytes) return KvorResult::CorruptHeader;
    const uint64_t count = LoadLe<uint32_t>(bytes);
    const uint64_t names_size = LoadLe<uint32_t>(bytes + 4);
    const uint64_t values_size = LoadLe<uint32_t>(bytes + 8);
    // Summed in 64 bits: in 32 bits a huge count wraps to a small total.
    if (uint64_t{size} < kBlockHeaderBytes + kEntryBytes * count + names_size + values_size)
        return KvorResult::CorruptHeader;
    const uint8_t* entries = bytes + kBlockHeaderBytes;
    const uint8_t* names_area = entries + kEntryBytes * count;
    const uint8_t* values_area = names_area + names_size;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + kEntryBytes * i;
        const uint64_t name_offset = LoadLe<uint32_t>(entry + 4);
        // A name offset outside the names area ends the reading, keeps the entries so far and
        // still returns Ok. The failed checks further down drop just their own entry and go on.
        if (name_offset >= names_size) break;
        const uint16_t type = LoadLe<uint16_t>(entry + 8);
        const uint64_t value_word = LoadLe<uint32_t>(entry + 12);
        const char* name_start = reinterpret_cast<const char*>(names_area + name_offset);
        const size_t name_length = ::strnlen(name_start, names_size - name_offset);
        // strnlen returns its limit when it meets no zero byte.
        if (name_length == names_size - name_offset) continue;  // no zero byte inside the names area
        KvorAttribute attribute{std::string(name_start, name_length), type, {}};
        if (type == 1 || type == 3) {
            attribute.value.assign(entry + 12, entry + 16);
        } else if (type == 5) {
            if (value_word >= values_size) continue;
            const char* text = reinterpret_cast<const char*>(values_area + value_word);
            const size_t length = ::strnlen(text, values_size - value_word);
            if (length == values_size - value_word) continue;  // no zero byte inside the values area
            // The extra byte keeps the closing zero, as setString stores it.
            attribute.value.assign(values_area + value_word, values_area + value_word + length + 1);
        } else if (const uint32_t bytes_needed = FixedValueBytes(type); bytes_needed != 0) {
            // The sum is in 64 bits and cannot wrap. A matrix at offset 40 of a 100-byte area ends
            // at 104 and is dropped.
            if (value_word + bytes_needed > values_size) continue;
            attribute.value.assign(values_area + value_word, values_area + value_word + bytes_needed);
        }
        // An entry of unknown type is kept with its name and type but no bytes. Repeated names are
        // kept too.
        list_.push_back(std::move(attribute));
    }
    return KvorResult::Ok;
}

}  // namespace kvor
