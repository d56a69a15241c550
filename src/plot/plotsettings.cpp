#include "plotsettings.h"

#include "settingsmanager.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString kPlotPrefix = QStringLiteral("/PlotSettings/Pressure/");

QPen gridPen(Qt::GlobalColor color, Qt::PenStyle style)
{
    QPen pen(QBrush(color, Qt::SolidPattern), 1.0, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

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

void PlotSettings::save(settingsManager& manager, const PlotSettings& s)
{
    const PlotSettings d;
    QSettings* store = manager.store();
    const QString lang = manager.getLanguage();
    const QString& P = kPlotPrefix;
    // A text that is empty or the built-in default is not a custom text: drop what was stored,
    // so that the language's default shows again.
    auto storeText = [&](const QString& key, const QString& text, const QString& defaultText) {
        if (text.isEmpty() || text == defaultText)
            store->remove(key);
        else
            store->setValue(key, text);
    };
    store->setValue(P + QStringLiteral("Title/enabled"), s.titleEnabled);
    storeText(P + QStringLiteral("Title/text") + lang, s.titleText, d.titleText);
    store->setValue(P + QStringLiteral("Title/font"), s.titleFont);
    store->setValue(P + QStringLiteral("Title/color"), s.titleColor);
    store->setValue(P + QStringLiteral("Footer/enabled"), s.footerEnabled);
    storeText(P + QStringLiteral("Footer/text") + lang, s.footerText, d.footerText);
    store->setValue(P + QStringLiteral("Footer/font"), s.footerFont);
    store->setValue(P + QStringLiteral("Footer/color"), s.footerColor);
    store->setValue(P + QStringLiteral("Legend/enabled"), s.legendEnabled);
    store->setValue(P + QStringLiteral("Legend/alignment"), s.legendAlignment);
    store->setValue(P + QStringLiteral("Legend/columns"), s.legendColumns);
    store->setValue(P + QStringLiteral("Legend/font"), s.legendFont);
    store->setValue(P + QStringLiteral("Legend/colortext"), s.legendTextColor);
    store->setValue(P + QStringLiteral("Legend/borderenabled"), s.legendBorderEnabled);
    store->setValue(P + QStringLiteral("Legend/colorborder"), s.legendBorderColor);
    store->setValue(P + QStringLiteral("Legend/backgroundenabled"), s.legendBackgroundEnabled);
    store->setValue(P + QStringLiteral("Legend/colorbackground"), s.legendBackgroundColor);
    store->setValue(P + QStringLiteral("Grid/xmajorenabled"), s.gridXMajorEnabled);
    store->setValue(P + QStringLiteral("Grid/xmajorpen"), s.gridXMajorPen);
    store->setValue(P + QStringLiteral("Grid/xminorenabled"), s.gridXMinorEnabled);
    store->setValue(P + QStringLiteral("Grid/xminorpen"), s.gridXMinorPen);
    store->setValue(P + QStringLiteral("Grid/ymajorenabled"), s.gridYMajorEnabled);
    store->setValue(P + QStringLiteral("Grid/ymajorpen"), s.gridYMajorPen);
    store->setValue(P + QStringLiteral("Grid/yminorenabled"), s.gridYMinorEnabled);
    store->setValue(P + QStringLiteral("Grid/yminorpen"), s.gridYMinorPen);
}

PlotSettings PlotSettings::load(settingsManager& manager)
{
    // Queued connections carry it by name.
    static const int registered = qRegisterMetaType<PlotSettings>("PlotSettings");
    Q_UNUSED(registered)
    PlotSettings r;
    QSettings* store = manager.store();
    const QString lang = manager.getLanguage();
    const QString& P = kPlotPrefix;

    // Older stores kept one text for every language: move it to the current language.
    auto convertOld = [&](const QString& oldKey, const QString& newKey, const QString& defaultText) {
        if (!store->contains(oldKey))
            return;
        const QString t = store->value(oldKey).toString();
        if (t != defaultText)
            store->setValue(newKey, t);
        store->remove(oldKey);
    };
    convertOld(P + QStringLiteral("Title/text"), P + QStringLiteral("Title/text") + lang, r.titleText);
    convertOld(P + QStringLiteral("Footer/text"), P + QStringLiteral("Footer/text") + lang, r.footerText);

    auto get = [&](const QString& key, const auto& def) {
        using T = std::decay_t<decltype(def)>;
        return store->value(P + key, QVariant::fromValue(def)).template value<T>();
    };
    r.titleEnabled = get(QStringLiteral("Title/enabled"), r.titleEnabled);
    r.titleText = get(QStringLiteral("Title/text") + lang, r.titleText);
    r.titleFont = get(QStringLiteral("Title/font"), r.titleFont);
    r.titleColor = get(QStringLiteral("Title/color"), r.titleColor);
    r.footerEnabled = get(QStringLiteral("Footer/enabled"), r.footerEnabled);
    r.footerText = get(QStringLiteral("Footer/text") + lang, r.footerText);
    r.footerFont = get(QStringLiteral("Footer/font"), r.footerFont);
    r.footerColor = get(QStringLiteral("Footer/color"), r.footerColor);
    r.legendEnabled = get(QStringLiteral("Legend/enabled"), r.legendEnabled);
    r.legendAlignment = get(QStringLiteral("Legend/alignment"), r.legendAlignment);
    r.legendColumns = get(QStringLiteral("Legend/columns"), r.legendColumns);
    r.legendFont = get(QStringLiteral("Legend/font"), r.legendFont);
    r.legendTextColor = get(QStringLiteral("Legend/colortext"), r.legendTextColor);
    r.legendBorderEnabled = get(QStringLiteral("Legend/borderenabled"), r.legendBorderEnabled);
    r.legendBorderColor = get(QStringLiteral("Legend/colorborder"), r.legendBorderColor);
    r.legendBackgroundEnabled = get(QStringLiteral("Legend/backgroundenabled"), r.legendBackgroundEnabled);
    r.legendBackgroundColor = get(QStringLiteral("Legend/colorbackground"), r.legendBackgroundColor);
    r.gridXMajorEnabled = get(QStringLiteral("Grid/xmajorenabled"), r.gridXMajorEnabled);
    r.gridXMajorPen = get(QStringLiteral("Grid/xmajorpen"), r.gridXMajorPen);
    r.gridXMinorEnabled = get(QStringLiteral("Grid/xminorenabled"), r.gridXMinorEnabled);
    r.gridXMinorPen = get(QStringLiteral("Grid/xminorpen"), r.gridXMinorPen);
    r.gridYMajorEnabled = get(QStringLiteral("Grid/ymajorenabled"), r.gridYMajorEnabled);
    r.gridYMajorPen = get(QStringLiteral("Grid/ymajorpen"), r.gridYMajorPen);
    r.gridYMinorEnabled = get(QStringLiteral("Grid/yminorenabled"), r.gridYMinorEnabled);
    r.gridYMinorPen = get(QStringLiteral("Grid/yminorpen"), r.gridYMinorPen);
    return r;
}
