/*
 * A QTextEdit child of a QwtPlot. edit() lays it over the title or footer label with that label's
 * geometry, font and alignment, and stores the choice in target. Its own event filter applies the
 * text on Return or keypad Enter through applyText and then closes. Escape or losing focus closes
 * without applying. With WA_DeleteOnClose, each close destroys the editor, so one instance serves
 * one edit.
 */
#include "texteditor.h"

#include <qwt_plot.h>
#include <qwt_text.h>
#include <qwt_text_label.h>

#include <QDebug>
#include <QKeyEvent>

TextEditor::TextEditor(QWidget* parent)
    : QTextEdit(parent)
{
    // Without a parent no plot can be found, so the editor is left unconfigured.
    if (!parent) {
        qDebug() << Q_FUNC_INFO << "*parent==nullptr";
        return;
    }
    setVisible(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWordWrapMode(QTextOption::NoWrap);
    setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    // Filtering its own events lets the editor see key presses before QTextEdit handles them.
    installEventFilter(this);
}

QwtPlot* TextEditor::plot() const
{
    // Null when the parent is no QwtPlot; edit and applyText then do nothing.
    return qobject_cast<QwtPlot*>(parentWidget());
}

void TextEditor::editTitle()
{
    edit(Title);
}

void TextEditor::editFooter()
{
    edit(Footer);
}

void TextEditor::edit(int which)
{
    QwtPlot* p = plot();
    if (!p) {
        qDebug() << Q_FUNC_INFO << "*plot==nullptr";
        return;
    }
    QwtTextLabel* label = which == Title ? p->titleLabel() : p->footerLabel();
    const QwtText text = which == Title ? p->title() : p->footer();
    setGeometry(label->geometry());
    setFont(text.font());
    // A QwtText's render flags carry Qt alignment flags, so the label's alignment carries over.
    setAlignment(Qt::Alignment(text.renderFlags()));
    setStatusTip(which == Title ? tr("RETURN = apply new title, ESC = close")
                                : tr("RETURN = apply new footer, ESC = close"));
    // Inserted at the cursor; in a fresh, empty editor this is the whole current text.
    insertPlainText(text.text());
    target = which;
    setVisible(true);
    show();
    setFocus(Qt::OtherFocusReason);
}

void TextEditor::applyText(int which)
{
    QwtPlot* p = plot();
    if (!p || (which != Title && which != Footer))
        return;
    const QwtText old = which == Title ? p->title() : p->footer();
    // AutoText lets Qwt judge plain or rich text from the content; the old font and color are kept
    // so only the words change.
    QwtText text(toPlainText(), QwtText::AutoText);
    text.setFont(old.font());
    text.setColor(old.color());
    if (which == Title)
        p->setTitle(text);
    else
        p->setFooter(text);
    // A Return with unchanged text emits nothing.
    if (text.text() != old.text())
        Q_EMIT textApplied();
}

bool TextEditor::eventFilter(QObject* object, QEvent* event)
{
    if (object == this && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Return counts bare or with Shift; keypad Enter carries KeypadModifier, with or without
        // Shift. Other modifier combinations reach the editor untouched.
        const bool returnKey = key->key() == Qt::Key_Return
                               && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
        const bool enterKey = key->key() == Qt::Key_Enter
                              && (mods == Qt::KeypadModifier
                                  || mods == (Qt::KeypadModifier | Qt::ShiftModifier));
        if (returnKey || enterKey) {
            applyText(target);
            close();
        } else if (key->key() == Qt::Key_Escape) {
            close();
        }
    }
    // The key event is not consumed and still reaches the editor.
    return QTextEdit::eventFilter(object, event);
}

void TextEditor::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    close();
}
