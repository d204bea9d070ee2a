#pragma once
// The game's growable array: a typed block that starts with room for 16
// elements and doubles when full. An append that cannot grow the block
// keeps every element and drops the new one, so running out of memory in a
// list costs that one entry, never the program. Elements are plain records
// (copied bytewise on growth).
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>

constexpr int array_initial_capacity = 16;

template <class T>
struct growable_array {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved bytewise");

    T* data = nullptr;
    int capacity = 0;
    int count = 0;

    growable_array() = default;
    growable_array(const growable_array&) = delete;
    growable_array& operator=(const growable_array&) = delete;
    ~growable_array() { free(data); }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }
    std::span<T> items() { return {data, size_t(count)}; }
};

// Gives the array storage for `capacity` elements when it has none.
// 1 on success, 0 when memory runs out (the array stays without storage).
template <class T>
int array_init(growable_array<T>& a, int capacity = array_initial_capacity)
{
    if (a.data)
        return 1;
    a.data = static_cast<T*>(malloc(sizeof(T) * size_t(capacity)));
    if (!a.data)
        return 0;
    a.capacity = capacity;
    a.count = 0;
    return 1;
}

// Appends a copy of the element. 1 when stored; 0 when the array was full
// and could not grow (the array is unchanged).
template <class T>
int array_append(growable_array<T>& a, const T& value)
{
    if (a.count == a.capacity) {
        if (a.capacity > INT_MAX / 2)
            return 0;
        int grown = a.capacity ? a.capacity * 2 : array_initial_capacity;
        void* p = realloc(a.data, sizeof(T) * size_t(grown));
        if (!p)
            return 0;
        a.data = static_cast<T*>(p);
        a.capacity = grown;
    }
    memcpy(static_cast<void*>(&a.data[a.count]), &value, sizeof(T));
    a.count++;
    return 1;
}

// Forgets the elements, keeping the storage.
template <class T>
void array_clear(growable_array<T>& a)
{
    a.count = 0;
}
