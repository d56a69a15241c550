#pragma once
// What picks the interval of a start from the channels it measures (a window's interval dialog).

#include <QList>

#include "measurecfg.h"

class intervalChooser
{
public:
    virtual ~intervalChooser() = default;
    virtual qint32 intervalFor(const QList<measureCfg>& channels) = 0;
};
