#include "seriesbin.h"

#include <QThreadPool>

namespace {
// Below this the hand-over costs more than the freeing.
constexpr int kBlocksFreedInPlace = 8;
}

void seriesBin::take(sampleSeries<double>& s)
{
    m_blocks += s.blockCount();
    m_held->doubles.emplace_back();
    m_held->doubles.back().swap(s);
}

void seriesBin::take(sampleSeries<int>& s)
{
    m_blocks += s.blockCount();
    m_held->ints.emplace_back();
    m_held->ints.back().swap(s);
}

void seriesBin::empty()
{
    std::shared_ptr<held> h = std::move(m_held);
    m_held = std::make_shared<held>();
    const int blocks = m_blocks;
    m_blocks = 0;
    if (blocks <= kBlocksFreedInPlace)
        return;
    // Moved into the task, so the last hold is dropped there and not in this thread.
    QThreadPool::globalInstance()->start([h = std::move(h)]() mutable { h.reset(); });
}
