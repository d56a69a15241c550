/*
 * Converts each configured colour name with QColor's name constructor, keeping order and count, so
 * index i matches the i-th name.
 */
#include "linecolors.h"

#include "lmconf.h"

QList<QColor> lineColors(const lmConf* conf)
{
    QList<QColor> colors;
    if (!conf)
        return colors;
    for (const QString& name : conf->application.lineColorNames)
        colors.append(QColor(name));
    return colors;
}
