// Growable array: never shrinks, grows to the requested size plus 16 elements.
#pragma once

#include <utility>

template <typename T> class tcGVector
{
public:
    T* data = nullptr;
    int size = 0;
    int cap = 0;

    tcGVector() = default;
    tcGVector(const tcGVector& other) { assign_from(other); }
    tcGVector(tcGVector&& other) noexcept : data(other.data), size(other.size), cap(other.cap)
    {
        other.data = nullptr;
        other.size = other.cap = 0;
    }
    tcGVector& operator=(const tcGVector& other)
    {
        if (this != &other)
        {
            clear();
            assign_from(other);
        }
        return *this;
    }
    tcGVector& operator=(tcGVector&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            std::swap(data, other.data);
            std::swap(size, other.size);
            std::swap(cap, other.cap);
        }
        return *this;
    }
    ~tcGVector() { clear(); }

    // Nothing for n < 1 or n < size; reallocates to n + 16 when n reaches cap.
    void resize(int n)
    {
        if (n < 1 || n < size) return;
        if (n >= cap)
        {
            T* d = new T[n + 16];
            for (int i = 0; i < size; i++)
                d[i] = data[i];
            delete[] data;
            data = d;
            cap = n + 16;
        }
        size = n;
    }

    void append(const T& v)
    {
        T copy(v); // v may live inside data, which resize can free
        resize(size + 1);
        data[size - 1] = copy;
    }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + size; }
    const T* begin() const { return data; }
    const T* end() const { return data + size; }
    int count() const { return size; }
    bool empty() const { return size == 0; }

    // Moves the later elements down one place; cap is unchanged.
    void remove_at(int pos)
    {
        if (pos < 0 || pos >= size) return;
        for (int i = pos; i + 1 < size; i++)
            data[i] = data[i + 1];
        size--;
        data[size] = T();
    }

    int index_of(const T& v) const
    {
        for (int i = 0; i < size; i++)
            if (data[i] == v) return i;
        return -1;
    }

    // Removes the first element equal to v; true when one was found.
    bool remove_first(const T& v)
    {
        int i = index_of(v);
        if (i < 0) return false;
        remove_at(i);
        return true;
    }

    // Removes every element equal to v; the number removed.
    int remove_all(const T& v)
    {
        int n = 0;
        for (int i = size - 1; i >= 0; i--)
            if (data[i] == v)
            {
                remove_at(i);
                n++;
            }
        return n;
    }

    void clear()
    {
        delete[] data;
        data = nullptr;
        size = cap = 0;
    }

private:
    void assign_from(const tcGVector& other)
    {
        if (other.size > 0)
        {
            resize(other.size);
            for (int i = 0; i < other.size; i++)
                data[i] = other.data[i];
        }
    }
};
