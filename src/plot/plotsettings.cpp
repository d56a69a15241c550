/*
 * Stores and restores the plot look through the settings manager's QSettings under one prefix. One
 * template, forEachKey, walks every field with its key in a fixed order, so save and load handle
 * the same keys and a new field needs adding only there. The title and footer texts have a key per
 * language: save skips empty ones and removes built-in ones, and load first moves an older
 * language-less text to the current language. The equality operators compare field by field.
 */
#include "plotsettings.h"

#include "settingsmanager.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const QString kPlotPrefix = QStringLiteral("/PlotSettings/Pressure/");

PlotSettings::GridLines gridLines(bool enabled, Qt::GlobalColor color, Qt::PenStyle style)
{
    // A 1.0 wide pen with the given color and style.
    return {enabled, QPen(QBrush(color, Qt::SolidPattern), 1.0, style, Qt::SquareCap, Qt::BevelJoin)};
}

// Every stored field with its key (below the prefix), in the stored order. `value` takes the key
// and the field; `text` also the built-in text, for the two texts kept per language.
template <typename Settings, typename Value, typename Text>
void forEachKey(Settings& s, const QString& lang, Value&& value, Text&& text)
{
    // For the group Title this gives Title/enabled, Title/text followed by the language,
    // Title/font and Title/color.
    const auto textItem = [&](const QString& group, auto& item, const QString& builtIn) {
        value(group + QStringLiteral("/enabled"), item.enabled);
        text(group + QStringLiteral("/text") + lang, item.text, builtIn);
        value(group + QStringLiteral("/font"), item.font);
        value(group + QStringLiteral("/color"), item.color);
    };
    textItem(QStringLiteral("Title"), s.title, PlotSettings::defaultTitleText());
    textItem(QStringLiteral("Footer"), s.footer, PlotSettings::defaultFooterText());

    auto& l = s.legend;
    value(QStringLiteral("Legend/enabled"), l.enabled);
    value(QStringLiteral("Legend/alignment"), l.alignment);
    value(QStringLiteral("Legend/columns"), l.columns);
    value(QStringLiteral("Legend/font"), l.font);
    value(QStringLiteral("Legend/colortext"), l.textColor);
    value(QStringLiteral("Legend/borderenabled"), l.borderEnabled);
    value(QStringLiteral("Legend/colorborder"), l.borderColor);
    value(QStringLiteral("Legend/backgroundenabled"), l.backgroundEnabled);
    value(QStringLiteral("Legend/colorbackground"), l.backgroundColor);

    // No slash between name and suffix: xmajor gives Grid/xmajorenabled and Grid/xmajorpen.
    const auto lines = [&](const QString& name, auto& set) {
        value(QStringLiteral("Grid/") + name + QStringLiteral("enabled"), set.enabled);
        value(QStringLiteral("Grid/") + name + QStringLiteral("pen"), set.pen);
    };
    lines(QStringLiteral("xmajor"), s.grid.xMajor);
    lines(QStringLiteral("xminor"), s.grid.xMinor);
    lines(QStringLiteral("ymajor"), s.grid.yMajor);
    lines(QStringLiteral("yminor"), s.grid.yMinor);
}

} // namespace

bool PlotSettings::Text::operator==(const Text& o) const
{
    return enabled == o.enabled && text == o.text && font == o.font && color == o.color;
}

bool PlotSettings::Legend::operator==(const Legend& o) const
{
    return enabled == o.enabled && columns == o.columns && alignment == o.alignment && font == o.font &&
           textColor == o.textColor && borderEnabled == o.borderEnabled && borderColor == o.borderColor &&
           backgroundEnabled == o.backgroundEnabled && backgroundColor == o.backgroundColor;
}

bool PlotSettings::Grid::operator==(const Grid& o) const
{
    return xMajor == o.xMajor && xMinor == o.xMinor && yMajor == o.yMajor && yMinor == o.yMinor;
}

bool PlotSettings::operator==(const PlotSettings& o) const
{
    return title == o.title && footer == o.footer && legend == o.legend && grid == o.grid;
}

QString PlotSettings::defaultTitleText()
{
    return QCoreApplication::translate("QObject", "Title");
}

QString PlotSettings::defaultFooterText()
{
    return QCoreApplication::translate("QObject", "Footer");
}

// Minor lines across the time axis start switched off, the other three sets on.
PlotSettings::PlotSettings()
    : title{false, defaultTitleText(), QFont(QStringLiteral("MS Shell Dlg 2"), 14, QFont::Bold, false), Qt::black},
      footer{false, defaultFooterText(), QFont(QStringLiteral("MS Shell Dlg 2"), 10, QFont::Normal, false),
             Qt::black},
      grid{gridLines(true, Qt::darkGray, Qt::SolidLine), gridLines(false, Qt::gray, Qt::DotLine),
           gridLines(true, Qt::darkGray, Qt::SolidLine), gridLines(true, Qt::gray, Qt::DotLine)}
{
}

void PlotSettings::save(settingsManager& manager, const PlotSettings& s)
{
    QSettings* store = manager.store();
    const QString& P = kPlotPrefix;
    forEachKey(
        s, manager.getLanguage(),
        [&](const QString& key, const auto& field) { store->setValue(P + key, QVariant::fromValue(field)); },
        // A switched-off item travels with an empty text: what is stored stays for when it is
        // switched on again. The built-in text is not a custom one: the language's default shows.
        [&](const QString& key, const QString& text, const QString& builtIn) {
            if (text.isEmpty())
                return;
            if (text == builtIn)
                store->remove(P + key);
            else
                store->setValue(P + key, text);
        });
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
    auto convertOld = [&](const QString& group, const QString& builtIn) {
        // The key older stores used, without the language suffix.
        const QString oldKey = P + group + QStringLiteral("/text");
        if (!store->contains(oldKey))
            return;
        const QString t = store->value(oldKey).toString();
        // A text equal to the built-in one is only removed, so the translated default shows in
        // every language.
        if (t != builtIn)
            store->setValue(oldKey + lang, t);
        // Removed in every case, so the conversion happens once.
        store->remove(oldKey);
    };
    convertOld(QStringLiteral("Title"), r.title.text);
    convertOld(QStringLiteral("Footer"), r.footer.text);

    // Each field holds its built-in default here, the value of a missing key.
    const auto get = [&](const QString& key, auto& field) {
        using T = std::decay_t<decltype(field)>;
        // The field's default goes in as the fallback, so a missing key leaves the field as it
        // was.
        field = store->value(P + key, QVariant::fromValue(field)).template value<T>();
    };
    // The built-in text is not needed here: a missing per-language key keeps the translated
    // default set by the constructor.
    forEachKey(r, lang, get, [&](const QString& key, QString& text, const QString&) { get(key, text); });
    return r;
}
