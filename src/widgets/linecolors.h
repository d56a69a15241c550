#pragma once
// The curve colours of the configuration as colours.

#include <QColor>
#include <QList>

class lmConf;

// One colour per configured line colour text, in order; a text that names no colour gives an
// invalid colour. Empty without a configuration.
QList<QColor> lineColors(const lmConf* conf);
