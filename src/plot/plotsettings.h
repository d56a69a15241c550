#pragma once
// The look of a pressure plot: title, footer, legend and the four sets of grid lines, one group
// per tab of the plot settings dialog, so a tab's fields are reset, copied and compared at once.

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPen>
#include <QString>

class settingsManager;

class PlotSettings
{
public:
    // The title or the footer.
    struct Text
    {
        bool enabled = false;
        QString text;
        QFont font;
        QColor color;

        bool operator==(const Text& o) const;
        bool operator!=(const Text& o) const { return !(*this == o); }
    };

    struct Legend
    {
        bool enabled = true;
        int columns = 1;
        int alignment = Qt::AlignRight | Qt::AlignBottom;  // 66
        QFont font{QStringLiteral("MS Shell Dlg 2"), 10, QFont::Normal, false};
        QColor textColor{Qt::black};
        bool borderEnabled = true;
        QColor borderColor{Qt::lightGray};  // transparent: no border
        bool backgroundEnabled = true;
        QColor backgroundColor{Qt::white};  // transparent: no background

        bool operator==(const Legend& o) const;
        bool operator!=(const Legend& o) const { return !(*this == o); }
    };

    // One set of grid lines.
    struct GridLines
    {
        bool enabled = true;
        QPen pen;

        bool operator==(const GridLines& o) const { return enabled == o.enabled && pen == o.pen; }
        bool operator!=(const GridLines& o) const { return !(*this == o); }
    };

    // Lines across the time axis (x) and across the pressure axis (y).
    struct Grid
    {
        GridLines xMajor;
        GridLines xMinor;
        GridLines yMajor;
        GridLines yMinor;

        bool operator==(const Grid& o) const;
        bool operator!=(const Grid& o) const { return !(*this == o); }
    };

    // Every field takes its built-in default; the two texts are translated now, so a value
    // built after a change of language carries the texts of the new language.
    PlotSettings();

    bool operator==(const PlotSettings& o) const;
    bool operator!=(const PlotSettings& o) const { return !(*this == o); }

    Text title;
    Text footer;
    Legend legend;
    Grid grid;

    // The default look kept in the manager's store under "/PlotSettings/Pressure/". Custom texts
    // are kept per language; an empty or built-in text is not stored.
    static PlotSettings load(settingsManager& manager);
    static void save(settingsManager& manager, const PlotSettings& settings);

    // The built-in default texts under the current language.
    static QString defaultTitleText();
    static QString defaultFooterText();
};

Q_DECLARE_METATYPE(PlotSettings)
