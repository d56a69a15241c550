#pragma once
// One user marker of a plot as the measurement file keeps it. Lives with the plot, which builds
// and takes back these records; the file layer above includes it from here.

#include <QList>
#include <QMetaType>
#include <QtGlobal>

struct lmwMarker
{
    qint32 labelX = 0;    // canvas pixel x of the marker's anchor (informative only)
    qint32 labelY = 0;    // canvas pixel y of the marker's anchor (informative only)
    double pointX = 0.0;  // time in seconds on the plot's time axis
    double pointY = 0.0;  // pressure in mbar
};

Q_DECLARE_METATYPE(lmwMarker)
