#pragma once
// A member that most playlist rows leave at its default (a grade, a CDL,
// tracker links): held on the heap only once a row sets it, so a long list
// whose rows were never graded or linked pays a pointer a row, not the whole
// record. Reads see the default while nothing is held; writes go through
// Edit() or an assignment, and assigning the default lets the value go.
// Copies are deep, as the member's own were.
#include <memory>
#include <utility>

// Whether a value is its type's default in every member, stored or not: only
// such a value may be let go. A type whose equality skips members it keeps
// gives its own overload beside it.
template <class T>
bool IsRareMemberDefault(const T& value) {
    return value == T{};
}

template <class T>
class RareMember {
public:
    RareMember() = default;
    RareMember(T value) { Set(std::move(value)); }  // NOLINT: stands where a plain member stood
    RareMember(const RareMember& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
    RareMember(RareMember&&) noexcept = default;
    RareMember& operator=(const RareMember& other) {
        if (this != &other) Set(other.Get());
        return *this;
    }
    RareMember& operator=(RareMember&&) noexcept = default;
    RareMember& operator=(T value) {
        Set(std::move(value));
        return *this;
    }

    const T& Get() const { return held_ ? *held_ : Default(); }
    operator const T&() const { return Get(); }  // NOLINT: read as the plain member was
    const T& operator*() const { return Get(); }
    const T* operator->() const { return &Get(); }

    // The value to change in place; from here on the row holds its own.
    T& Edit() {
        if (!held_) held_ = std::make_unique<T>();
        return *held_;
    }
    bool Held() const { return held_ != nullptr; }

    friend bool operator==(const RareMember& a, const RareMember& b) { return a.Get() == b.Get(); }
    friend bool operator==(const RareMember& a, const T& b) { return a.Get() == b; }

private:
    static const T& Default() {
        static const T value{};
        return value;
    }
    void Set(T value) {
        if (IsRareMemberDefault(value)) held_.reset();
        else if (held_)
            *held_ = std::move(value);
        else
            held_ = std::make_unique<T>(std::move(value));
    }

    std::unique_ptr<T> held_;
};
