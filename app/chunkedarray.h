#ifndef CHUNKEDARRAY_H
#define CHUNKEDARRAY_H

#include <cstddef>
#include <memory>
#include <vector>

// A growing array kept in fixed chunks of 2^Bits elements: appending never
// moves what is stored and never holds more than one chunk in reserve.
template <typename T, int Bits>
class ChunkedArray
{
public:
    static constexpr int ChunkSize = 1 << Bits;

    int size() const { return m_size; }
    const T &operator[](int i) const { return m_chunks[size_t(i) >> Bits][i & (ChunkSize - 1)]; }
    T &operator[](int i) { return m_chunks[size_t(i) >> Bits][i & (ChunkSize - 1)]; }

    void push_back(const T &value)
    {
        if ((m_size & (ChunkSize - 1)) == 0 && size_t(m_size >> Bits) == m_chunks.size())
            m_chunks.emplace_back(new T[ChunkSize]);
        (*this)[m_size] = value;
        ++m_size;
    }

    void clear()
    {
        m_chunks.clear();
        m_chunks.shrink_to_fit();
        m_size = 0;
    }

    size_t allocatedBytes() const
    {
        return m_chunks.size() * sizeof(T) * ChunkSize
               + m_chunks.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    int m_size = 0;
};

#endif
