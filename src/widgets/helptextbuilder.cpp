/*
 * Assembles help HTML by plain string concatenation. The builder stores a header and a list of
 * items. toHtml and both static helpers end in createHtml, which writes the document opening, one
 * paragraph for the header and then one paragraph per item, in list order.
 */
#include "helptextbuilder.h"

namespace {
const QLatin1String kDocOpen("<html><head/><body>");
const QLatin1String kParaOpen("<p>");
const QLatin1String kTitleSpan("<span style= \" font-weight:600;\">");
const QLatin1String kSubtitleSpan("<span style=\" text-decoration: underline;\">");
const QLatin1String kSpanCloseBreak("</span><br/>");
const QLatin1String kParaClose("</p>");

void appendParagraph(QString& out, const QLatin1String& span, const QString& heading, const QString& text)
{
    // A heading and text that are both empty write nothing, so an unset header adds no empty
    // paragraph. A heading without text still gets a paragraph of its own, ending in a line break.
    if (heading.isEmpty() && text.isEmpty())
        return;
    out += kParaOpen;
    if (!heading.isEmpty()) {
        out += span;
        out += heading;
        out += kSpanCloseBreak;
    }
    out += text;
    out += kParaClose;
}
}  // namespace

void HelpTextBuilder::setHeader(QString title, QString text)
{
    m_title = std::move(title);
    m_text = std::move(text);
}

void HelpTextBuilder::addItem(QString subtitle, QString text)
{
    m_items.append(qMakePair(std::move(subtitle), std::move(text)));
}

QString HelpTextBuilder::toHtml() const
{
    return createHtml(m_title, m_text, &m_items);
}

QString HelpTextBuilder::createHtml(const QString& title, const QString& text, const QList<Item>* items)
{
    // Example: title "Units", text "mbar" and no items give the opening, then <p>, the bold span
    // with "Units", </span><br/>, "mbar" and </p>.
    QString out = kDocOpen;
    appendParagraph(out, kTitleSpan, title, text);
    // items may be null; then only the header paragraph is written.
    if (items) {
        for (const Item& item : *items)
            appendParagraph(out, kSubtitleSpan, item.first, item.second);
    }
    return out;
}

QString HelpTextBuilder::createHtmlSingleItem(QString title, QString text, QString subtitle, QString subtext)
{
    const QList<Item> items{qMakePair(subtitle, subtext)};
    return createHtml(title, text, &items);
}
