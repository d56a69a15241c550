#pragma once
// A sample series stored in fixed-size blocks. An append never moves or copies the samples
// already stored, so its cost does not grow with the series. A copy shares the blocks: full
// blocks are never written again, and the partly filled last block is copied (at most one
// block) by whichever side appends to it first. Blocks are reference counted atomically, so a
// copy may be read, and dropped, on another thread while the original keeps growing. Blocks
// come from a pool that maps their memory ahead, so starting one costs no page faults. A series
// whose length is known before it is filled (a loaded file) takes its blocks as one extent
// instead (grow()): one mapping, filled in one pass and given back in one call.

#include <QVector>
#include <QtGlobal>

#include "blockpool.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class sampleSeries
{
    static_assert(std::is_trivially_copyable<T>::value, "samples are copied as plain bytes");

    struct Block
    {
        T v[size_t(1) << 14];  // left uninitialised: pages are touched as samples arrive
    };

public:
    static constexpr int blockShift = 14;
    static constexpr int blockSize = 1 << blockShift;
    static constexpr int blockMask = blockSize - 1;
    static_assert(sizeof(Block) == sizeof(T) * size_t(blockSize), "block size");

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const sampleSeries* s, int i) : m_s(s), m_i(i) {}
        reference operator*() const { return (*m_s)[m_i]; }
        pointer operator->() const { return &(*m_s)[m_i]; }
        reference operator[](difference_type d) const { return (*m_s)[int(m_i + d)]; }
        const_iterator& operator++() { ++m_i; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++m_i; return t; }
        const_iterator& operator--() { --m_i; return *this; }
        const_iterator operator--(int) { const_iterator t = *this; --m_i; return t; }
        const_iterator& operator+=(difference_type d) { m_i += int(d); return *this; }
        const_iterator& operator-=(difference_type d) { m_i -= int(d); return *this; }
        friend const_iterator operator+(const_iterator a, difference_type d) { return a += d; }
        friend const_iterator operator+(difference_type d, const_iterator a) { return a += d; }
        friend const_iterator operator-(const_iterator a, difference_type d) { return a -= d; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_i - b.m_i; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_i == b.m_i; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_i != b.m_i; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.m_i < b.m_i; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.m_i > b.m_i; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.m_i <= b.m_i; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.m_i >= b.m_i; }
        int index() const { return m_i; }

    private:
        const sampleSeries* m_s = nullptr;
        int m_i = 0;
    };

    // Has blocks of this kind made ready, so that a channel's first samples find them waiting.
    static void prepareBlocks() { pool(); }

    sampleSeries() = default;
    sampleSeries(std::initializer_list<T> list) { append(list.begin(), int(list.size())); }
    // Copies the vector's samples (for readers and tests that build a series from a vector).
    sampleSeries(const QVector<T>& v) { append(v.constData(), v.size()); }
    sampleSeries(const sampleSeries&) = default;
    sampleSeries& operator=(const sampleSeries&) = default;
    sampleSeries(sampleSeries&& o) noexcept { swap(o); }
    sampleSeries& operator=(sampleSeries&& o) noexcept
    {
        sampleSeries(std::move(o)).swap(*this);
        return *this;
    }

    void swap(sampleSeries& o) noexcept
    {
        m_blocks.swap(o.m_blocks);
        m_data.swap(o.m_data);
        std::swap(m_size, o.m_size);
    }

    int size() const { return m_size; }
    int count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool empty() const { return m_size == 0; }

    const T& operator[](int i) const { return m_data[size_t(i >> blockShift)][i & blockMask]; }
    const T& at(int i) const { return (*this)[i]; }
    const T& first() const { return (*this)[0]; }
    const T& last() const { return (*this)[m_size - 1]; }
    T value(int i, T fallback = T()) const { return i >= 0 && i < m_size ? (*this)[i] : fallback; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_size); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void append(T v)
    {
        const int off = m_size & blockMask;
        T* dst = off == 0 ? newBlock() : writableBlock(int(m_blocks.size()) - 1);
        dst[off] = v;
        ++m_size;
    }
    void push_back(T v) { append(v); }
    sampleSeries& operator<<(T v)
    {
        append(v);
        return *this;
    }

    void append(const T* p, int n)
    {
        while (n > 0) {
            const int off = m_size & blockMask;
            T* dst = off == 0 ? newBlock() : writableBlock(int(m_blocks.size()) - 1);
            const int k = std::min(n, blockSize - off);
            std::copy_n(p, k, dst + off);
            m_size += k;
            p += k;
            n -= k;
        }
    }

    // Room for exactly n more samples in one piece, for a series whose length is known before it
    // is filled; the caller writes all n at the returned address before the series is read. The
    // series must end on a block border (an empty one does). More than a block's worth comes as
    // one extent whose blocks are shared, never written in place: an append after it starts from
    // a copy of the last block, as after a shared copy.
    T* grow(int n)
    {
        Q_ASSERT((m_size & blockMask) == 0 && n >= 0);
        if (n <= 0)
            return nullptr;
        if (n <= blockSize) {
            T* p = newBlock();
            m_size += n;
            return p;
        }
        const size_t blocks = size_t((n + blockMask) >> blockShift);
        std::shared_ptr<void> extent = mapSeriesExtent(blocks * sizeof(Block));
        T* const base = static_cast<T*>(extent.get());
        m_blocks.reserve(m_blocks.size() + blocks);
        m_data.reserve(m_data.size() + blocks);
        for (size_t b = 0; b < blocks; ++b) {
            T* const p = base + b * size_t(blockSize);
            m_blocks.emplace_back(extent, p);  // every block shares the extent's one count
            m_data.push_back(p);
        }
        m_size += n;
        return base;
    }

    // Drops this series' hold on its blocks; another series sharing them keeps its samples.
    void clear()
    {
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_data.clear();
        m_data.shrink_to_fit();
        m_size = 0;
    }

    // The first n samples, sharing the blocks that hold them.
    sampleSeries left(int n) const
    {
        sampleSeries s;
        n = std::max(0, std::min(n, m_size));
        const size_t blocks = size_t((n + blockMask) >> blockShift);
        s.m_blocks.assign(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(blocks));
        s.m_data.assign(m_data.begin(), m_data.begin() + std::ptrdiff_t(blocks));
        s.m_size = n;
        return s;
    }

    // Writes sample i; a block shared with another series is copied first.
    void set(int i, T v) { writableBlock(i >> blockShift)[i & blockMask] = v; }

    // Calls f(T&) on every sample; shared blocks are copied first.
    template <typename F>
    void transform(F f)
    {
        for (int b = 0; b < blockCount(); ++b) {
            T* p = writableBlock(b);
            const int n = blockLength(b);
            for (int k = 0; k < n; ++k)
                f(p[k]);
        }
    }

    // Contiguous spans for loops over many samples: block b holds samples
    // [b * blockSize, b * blockSize + blockLength(b)).
    int blockCount() const { return int(m_blocks.size()); }
    const T* blockData(int b) const { return m_data[size_t(b)]; }
    int blockLength(int b) const { return std::min(blockSize, m_size - b * blockSize); }
    // True when block b is held by this series alone (it is written in place).
    bool ownsBlock(int b) const { return m_blocks[size_t(b)].use_count() == 1; }

    QVector<T> toVector() const
    {
        QVector<T> v;
        v.reserve(m_size);
        for (int b = 0; b < blockCount(); ++b)
            std::copy_n(blockData(b), blockLength(b), std::back_inserter(v));
        return v;
    }

    friend bool operator==(const sampleSeries& a, const sampleSeries& b)
    {
        return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const sampleSeries& a, const sampleSeries& b) { return !(a == b); }

private:
    static blockPool& pool()
    {
        static blockPool& p = blockPool::forSize(sizeof(Block));
        return p;
    }

    T* newBlock()
    {
        // A chunk of its own size: the block's pages and nothing else. Left uninitialised, the
        // samples are written as they arrive.
        std::shared_ptr<void> blk = pool().take();
        T* const p = static_cast<Block*>(blk.get())->v;
        m_blocks.push_back(std::move(blk));
        m_data.push_back(p);
        return p;
    }

    T* writableBlock(int b)
    {
        std::shared_ptr<void>& blk = m_blocks[size_t(b)];
        if (blk.use_count() > 1) {
            std::shared_ptr<void> own = pool().take();
            T* const p = static_cast<Block*>(own.get())->v;
            std::copy_n(m_data[size_t(b)], blockLength(b), p);
            m_data[size_t(b)] = p;
            blk = std::move(own);
        }
        return m_data[size_t(b)];
    }

    // Holds block b's memory: a pool block of its own, or a share of an extent.
    std::vector<std::shared_ptr<void>> m_blocks;
    std::vector<T*> m_data;  // where block b's samples are, so indexing reads one table
    int m_size = 0;
};
