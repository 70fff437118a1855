#pragma once
// A list held by a playlist row whose every write is counted, so reports
// built over the rows' note pictures can be kept while the count stands.
// Reads go through the const members; any non-const access counts as a
// write, whoever makes it (a writer cannot forget to count). Copies made to
// read a row count nothing.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Moves on every write to a row's note pictures (its attachments and its
// guests' notes). Any thread; the rows' lock orders it with the writes.
inline std::atomic<uint64_t>& RowNotePictureWrites() {
    static std::atomic<uint64_t> writes{0};
    return writes;
}

template <class T>
class WriteCountedList {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using size_type = typename std::vector<T>::size_type;

    WriteCountedList() = default;
    WriteCountedList(std::vector<T> items) : items_(std::move(items)) {}  // NOLINT: a list in place of a vector
    WriteCountedList(std::initializer_list<T> items) : items_(items) {}
    WriteCountedList(const WriteCountedList&) = default;
    WriteCountedList(WriteCountedList&&) noexcept = default;
    WriteCountedList& operator=(const WriteCountedList& other) {
        Count();
        items_ = other.items_;
        return *this;
    }
    WriteCountedList& operator=(WriteCountedList&& other) noexcept {
        Count();
        items_ = std::move(other.items_);
        return *this;
    }
    WriteCountedList& operator=(std::vector<T> items) {
        Count();
        items_ = std::move(items);
        return *this;
    }

    WriteCountedList& operator=(std::initializer_list<T> items) {
        Count();
        items_ = items;
        return *this;
    }

    operator const std::vector<T>&() const { return items_; }  // NOLINT: read as the vector it holds
    const std::vector<T>& items() const { return items_; }
    // The vector itself, for a writer that needs one; counted as a write.
    std::vector<T>& Edit() {
        Count();
        return items_;
    }

    bool empty() const { return items_.empty(); }
    size_type size() const { return items_.size(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const_iterator cbegin() const { return items_.cbegin(); }
    const_iterator cend() const { return items_.cend(); }
    const T& operator[](size_type i) const { return items_[i]; }
    const T& at(size_type i) const { return items_.at(i); }
    const T& front() const { return items_.front(); }
    const T& back() const { return items_.back(); }

    iterator begin() { return Edit().begin(); }
    iterator end() { return Edit().end(); }
    T& operator[](size_type i) { return Edit()[i]; }
    T& at(size_type i) { return Edit().at(i); }
    T& front() { return Edit().front(); }
    T& back() { return Edit().back(); }
    void push_back(const T& item) { Edit().push_back(item); }
    void push_back(T&& item) { Edit().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return Edit().emplace_back(std::forward<Args>(args)...);
    }
    template <class... Args>
    iterator insert(Args&&... args) {
        return Edit().insert(std::forward<Args>(args)...);
    }
    template <class... Args>
    iterator erase(Args&&... args) {
        return Edit().erase(std::forward<Args>(args)...);
    }
    void clear() { Edit().clear(); }
    void reserve(size_type n) { items_.reserve(n); }
    void resize(size_type n) { Edit().resize(n); }

    bool operator==(const WriteCountedList& other) const { return items_ == other.items_; }
    bool operator==(const std::vector<T>& other) const { return items_ == other; }

private:
    static void Count() { RowNotePictureWrites().fetch_add(1, std::memory_order_relaxed); }
    std::vector<T> items_;
};
