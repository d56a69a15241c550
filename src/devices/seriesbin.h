#pragma once
// Gathers sample series whose memory is to be given back, and gives it back on the thread
// pool: unmapping a long series takes the GUI thread tens of milliseconds.

#include <memory>
#include <vector>

#include "sampleseries.h"

class seriesBin
{
public:
    // Takes s's samples; s is left empty.
    void take(sampleSeries<double>& s);
    void take(sampleSeries<int>& s);
    // Frees what was taken: on the pool when it is more than a few blocks, else here.
    void empty();

private:
    struct held
    {
        std::vector<sampleSeries<double>> doubles;
        std::vector<sampleSeries<int>> ints;
    };
    std::shared_ptr<held> m_held = std::make_shared<held>();
    int m_blocks = 0;
};
