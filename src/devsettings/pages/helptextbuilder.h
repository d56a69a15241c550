/*
 * Builds the rich text for What's This help: a bold title over its text, then one paragraph per
 * item with an underlined heading. The instance methods collect a header and items and pass them
 * to the static createHtml, which the single-item helper also calls.
 */
#pragma once
// Stand-in until the settings framework lands; removed when it is merged.
#include <QList>
#include <QPair>
#include <QString>
class HelpTextBuilder
{
public:
    void setHeader(const QString& t, const QString& x) { title = t; text = x; }
    void addItem(const QString& s, const QString& x) { items.append({s, x}); }
    QString toHtml() const { return createHtml(title, text, items); }
    static QString createHtml(const QString& title, const QString& text, const QList<QPair<QString, QString>>& items = {})
    {
        QString h = "<html><head/><body>";
        // The header paragraph is left out only when both title and text are empty, and items with
        // neither part are skipped. All texts are inserted as given, so any markup in them is
        // kept.
        if (!title.isEmpty() || !text.isEmpty()) {
            h += "<p>";
            if (!title.isEmpty()) h += "<span style=\" font-weight:600;\">" + title + "</span><br/>";
            h += text + "</p>";
        }
        for (const auto& i : items) {
            if (i.first.isEmpty() && i.second.isEmpty()) continue;
            h += "<p>";
            if (!i.first.isEmpty()) h += "<span style=\" text-decoration: underline;\">" + i.first + "</span><br/>";
            h += i.second + "</p>";
        }
        return h;
    }
    static QString createHtmlSingleItem(const QString& t, const QString& x, const QString& s, const QString& sx)
    { return createHtml(t, x, {{s, sx}}); }
private:
    QString title, text;
    QList<QPair<QString, QString>> items;
};
