/*
 * Widens and elides a line edit by hand. sizeHint asks for the text width plus margins and slack,
 * and textRect computes the area the text is drawn in. shownText uses that width to decide whether
 * to elide. paintEvent draws the text itself only when the shown text differs from the full text,
 * and event() shows the full text as a tool tip in that same case.
 */
#include "lineedit.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyleOptionFrame>

namespace {
// QLineEdit's own gap between the contents rectangle and the text.
constexpr int horizontalMargin = 2;
}

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The preferred width changes with the text.
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

LineEdit::~LineEdit() = default;

QSize LineEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins cm = contentsMargins();
    const QMargins tm = textMargins();
    // Adds the margins on both sides plus three 'x' widths and 4 pixels of spare room to the text
    // width. The height is left to the base class.
    const int w = fm.horizontalAdvance(text()) + cm.left() + cm.right() + tm.left() + tm.right() +
                  3 * fm.horizontalAdvance(QLatin1Char('x')) + 4;
    return QSize(w, QLineEdit::sizeHint().height());
}

QRect LineEdit::textRect() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins());
    // Example: a contents rectangle 200 pixels wide with no text margins leaves 196 pixels for the
    // text.
    r.adjust(horizontalMargin, 0, -horizontalMargin, 0);
    return r;
}

QString LineEdit::shownText() const
{
    // With focus, or with any echo mode other than Normal, the full text is returned, so editing
    // sees every character and masked text is never elided.
    if (hasFocus() || echoMode() != QLineEdit::Normal)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect().width());
}

void LineEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    // Text that fits is painted by the base class, with its cursor and selection. Only elided text
    // is drawn here, and the frame panel is drawn first.
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QRect r = textRect();
    p.setClipRect(r);
    p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}

bool LineEdit::event(QEvent* event)
{
    // A cut text shows whole as its tool tip.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLineEdit::event(event);
}
