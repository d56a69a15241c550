/*
 * Builds What's This HTML from an escaped bold title and escaped text; when both are empty, only
 * the opening tags are returned.
 */
#include "exportsupport.h"

namespace exportsupport {

QString whatsThisHtml(const QString& title, const QString& text)
{
    QString html = QStringLiteral("<html><head/><body>");
    if (!title.isEmpty() || !text.isEmpty()) {
        html += QStringLiteral("<p>");
        if (!title.isEmpty())
            html += QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b><br/>");
        html += text.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html;
}

}  // namespace exportsupport
