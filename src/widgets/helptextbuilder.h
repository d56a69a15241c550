#pragma once
// Builds the rich-text What's This help of settings pages and dialogs: an optional bold title with
// its text, then one paragraph per (subtitle, text) item. Texts go in unescaped, so markup in them
// takes effect.

#include <QList>
#include <QPair>
#include <QString>

class HelpTextBuilder
{
public:
    using Item = QPair<QString, QString>;

    HelpTextBuilder() = default;
    ~HelpTextBuilder() = default;

    void setHeader(QString title, QString text);
    void addItem(QString subtitle, QString text);
    QString toHtml() const;

    static QString createHtml(const QString& title, const QString& text, const QList<Item>* items = nullptr);
    static QString createHtmlSingleItem(QString title, QString text, QString subtitle, QString subtext);

private:
    QString m_title;
    QString m_text;
    QList<Item> m_items;
};
