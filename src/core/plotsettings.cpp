/*
 * Default values and equality for a plot's look: title, footer, legend and the four grid pens. The
 * constructor fills the texts from translated defaults, the fonts with a fixed family at set sizes
 * and weights, the colors, and one pen per grid line kind through a shared helper. operator==
 * compares every listed field one by one, so two settings objects are equal only when each of them
 * matches.
 */
#include "plotsettings.h"

#include <QCoreApplication>

namespace {

// Only color and line style vary among the four grid pens; width 1.0, square caps and bevel joins
// are the same for each.
QPen gridPen(Qt::GlobalColor color, Qt::PenStyle style)
{
    QPen pen(QBrush(color, Qt::SolidPattern), 1.0, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

// The text depends on the translator installed when this runs, under the "QObject" context, so the
// catalogue must list it there.
QString PlotSettings::defaultTitleText()
{
    return QCoreApplication::translate("QObject", "Title");
}

QString PlotSettings::defaultFooterText()
{
    return QCoreApplication::translate("QObject", "Footer");
}

PlotSettings::PlotSettings()
    : titleText(defaultTitleText()),
      titleFont(QStringLiteral("MS Shell Dlg 2"), 14, QFont::Bold, false),
      titleColor(Qt::black),
      footerText(defaultFooterText()),
      footerFont(QStringLiteral("MS Shell Dlg 2"), 10, QFont::Normal, false),
      footerColor(Qt::black),
      legendFont(QStringLiteral("MS Shell Dlg 2"), 10, QFont::Normal, false),
      legendTextColor(Qt::black),
      legendBorderColor(Qt::lightGray),
      legendBackgroundColor(Qt::white),
      gridXMajorPen(gridPen(Qt::darkGray, Qt::SolidLine)),
      gridXMinorPen(gridPen(Qt::gray, Qt::DotLine)),
      gridYMajorPen(gridPen(Qt::darkGray, Qt::SolidLine)),
      gridYMinorPen(gridPen(Qt::gray, Qt::DotLine))
{
}

// QPen equality covers brush, width, style, cap and join, so a grid pen differing only in its cap
// makes the settings unequal.
bool PlotSettings::operator==(const PlotSettings& o) const
{
    return titleEnabled == o.titleEnabled && titleText == o.titleText && titleFont == o.titleFont &&
           titleColor == o.titleColor && footerEnabled == o.footerEnabled && footerText == o.footerText &&
           footerFont == o.footerFont && footerColor == o.footerColor && legendEnabled == o.legendEnabled &&
           legendColumns == o.legendColumns && legendAlignment == o.legendAlignment && legendFont == o.legendFont &&
           legendTextColor == o.legendTextColor && legendBorderEnabled == o.legendBorderEnabled &&
           legendBorderColor == o.legendBorderColor && legendBackgroundEnabled == o.legendBackgroundEnabled &&
           legendBackgroundColor == o.legendBackgroundColor && gridXMajorEnabled == o.gridXMajorEnabled &&
           gridXMajorPen == o.gridXMajorPen && gridXMinorEnabled == o.gridXMinorEnabled &&
           gridXMinorPen == o.gridXMinorPen && gridYMajorEnabled == o.gridYMajorEnabled &&
           gridYMajorPen == o.gridYMajorPen && gridYMinorEnabled == o.gridYMinorEnabled &&
           gridYMinorPen == o.gridYMinorPen;
}
