/*
 * Makes the preferred width follow the text, and the layout re-asks for it on every text change.
 */
#include "lineedit.h"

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
    // The width is the text's advance plus the content and text margins, three 'x' widths and 4
    // pixels, so an empty text still gets that minimum.
    const int w = fm.horizontalAdvance(text()) + cm.left() + cm.right() + tm.left() + tm.right() +
                  3 * fm.horizontalAdvance(QLatin1Char('x')) + 4;
    return QSize(w, QLineEdit::sizeHint().height());
}
