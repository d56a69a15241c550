#pragma once
// The look of a pressure plot: title, footer, legend and the four sets of grid lines.

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPen>
#include <QString>

class settingsManager;

class PlotSettings
{
public:
    // Every field takes its built-in default; the two texts are translated now, so a value
    // built after a change of language carries the texts of the new language.
    PlotSettings();

    bool operator==(const PlotSettings& other) const;
    bool operator!=(const PlotSettings& other) const { return !(*this == other); }

    bool titleEnabled = false;
    QString titleText;
    QFont titleFont;
    QColor titleColor;
    bool footerEnabled = false;
    QString footerText;
    QFont footerFont;
    QColor footerColor;
    bool legendEnabled = true;
    int legendColumns = 1;
    int legendAlignment = Qt::AlignRight | Qt::AlignBottom;  // 66
    QFont legendFont;
    QColor legendTextColor;
    bool legendBorderEnabled = true;
    QColor legendBorderColor;  // transparent: no border
    bool legendBackgroundEnabled = true;
    QColor legendBackgroundColor;  // transparent: no background
    bool gridXMajorEnabled = true;
    QPen gridXMajorPen;
    bool gridXMinorEnabled = false;
    QPen gridXMinorPen;
    bool gridYMajorEnabled = true;
    QPen gridYMajorPen;
    bool gridYMinorEnabled = true;
    QPen gridYMinorPen;

    // The default look kept in the manager's store under "/PlotSettings/Pressure/". Custom texts
    // are kept per language; an empty or built-in text is not stored.
    static PlotSettings load(settingsManager& manager);
    static void save(settingsManager& manager, const PlotSettings& settings);

    // The built-in default texts under the current language.
    static QString defaultTitleText();
    static QString defaultFooterText();
};

Q_DECLARE_METATYPE(PlotSettings)
