/*
 * Edits one title or footer through a checkable group box, a text field, and font and colour
 * buttons, with the enabled flag, remembered text, font and colour kept in PrivateData. The
 * setters and choosers update that state and call refreshPreview, which redraws the field in the
 * chosen font and colour, centred. text() reads the field itself, not the remembered text.
 */
#include "titlefooterpage.h"

#include "plotdialogservices.h"
#include "ui_ui_plot_titlefooter.h"

#include <QSignalBlocker>

struct ui_plot_titlefooter::PrivateData
{
    bool enabled = false;
    QString text;
    QColor color = Qt::black;
    QFont font = QFont(QStringLiteral("MS Shell Dlg 2"), 14, QFont::Bold);
};

ui_plot_titlefooter::ui_plot_titlefooter(QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_plot_titlefooter), d(new PrivateData)
{
    ui->setupUi(this);
    connect(ui->pushButtonSelectFont, &QPushButton::clicked, this, &ui_plot_titlefooter::showFontDialog);
    connect(ui->pushButtonSelectColor, &QPushButton::clicked, this, &ui_plot_titlefooter::showColorDialog);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &ui_plot_titlefooter::textChanged);
    connect(ui->groupBox, &QGroupBox::toggled, this, &ui_plot_titlefooter::textGroupBoxToggled);
    setWhatsThis(tr("The plot's title and footer can be entered and configured here.") + QStringLiteral("\n\n")
                 + tr("Keyboard: RETURN = new line"));
}

ui_plot_titlefooter::~ui_plot_titlefooter() = default;

void ui_plot_titlefooter::setGroupTitle(const QString& title) { ui->groupBox->setTitle(title); }

void ui_plot_titlefooter::setItemEnabled(bool on)
{
    d->enabled = on;
    // setChecked emits toggled when the state changes, and textGroupBoxToggled then sets the same
    // flag again.
    ui->groupBox->setChecked(on);
}

bool ui_plot_titlefooter::isItemEnabled() const { return d->enabled; }

void ui_plot_titlefooter::setText(const QString& text)
{
    // An empty text is ignored: the field and the remembered text keep what they had, which lets a
    // reused page keep its text across openings.
    if (!text.isEmpty()) {
        d->text = text;
        ui->textEdit->setPlainText(text);
    }
    refreshPreview();
}

QString ui_plot_titlefooter::text() const
{
    // Read from the field, so text typed but not yet stored counts; empty while the item is
    // switched off.
    return d->enabled ? ui->textEdit->toPlainText() : QString();
}

QString ui_plot_titlefooter::rememberedText() const { return d->text; }

void ui_plot_titlefooter::setTextColor(const QColor& color)
{
    d->color = color;
    refreshPreview();
}

QColor ui_plot_titlefooter::textColor() const { return d->color; }

void ui_plot_titlefooter::setTextFont(const QFont& font)
{
    d->font = font;
    refreshPreview();
}

QFont ui_plot_titlefooter::textFont() const { return d->font; }

void ui_plot_titlefooter::textChanged()
{
    const QString t = ui->textEdit->toPlainText();
    // At most two line breaks, so three lines; the edit that adds a third break is undone. \n and
    // \r are counted separately, so \r\n counts as two.
    if (t.count(QLatin1Char('\n')) + t.count(QLatin1Char('\r')) > 2)
        ui->textEdit->undo();
}

void ui_plot_titlefooter::textGroupBoxToggled(bool on) { d->enabled = on; }

void ui_plot_titlefooter::showColorDialog()
{
    QColor c = d->color;
    // ShowAlphaChannel lets the user pick a transparent colour; a cancelled choice changes
    // nothing.
    if (PlotDialogChooser::instance()->chooseColor(c, this, QString(), QColorDialog::ShowAlphaChannel)) {
        d->color = c;
        refreshPreview();
    }
}

void ui_plot_titlefooter::showFontDialog()
{
    QFont f = d->font;
    if (PlotDialogChooser::instance()->chooseFont(f, this)) {
        d->font = f;
        refreshPreview();
    }
}

// The field's own text goes back in (a text colour applies only to text set after it), so
// whatever was typed since the last setText survives a font or colour choice.
void ui_plot_titlefooter::refreshPreview()
{
    const QString current = ui->textEdit->toPlainText();
    ui->textEdit->setTextColor(d->color);
    ui->textEdit->setFont(d->font);
    {
        // Re-setting the same text is no edit: keep it out of the undo history and the
        // line-count rule.
        const QSignalBlocker block(ui->textEdit);
        ui->textEdit->setPlainText(current);
        // Selecting everything first makes setTextColor recolour the existing text and not only
        // text typed later.
        ui->textEdit->selectAll();
        ui->textEdit->setTextColor(d->color);
        ui->textEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        QTextCursor c = ui->textEdit->textCursor();
        c.clearSelection();
        // The cursor goes to the end, so typing carries on after the existing text.
        c.movePosition(QTextCursor::End);
        ui->textEdit->setTextCursor(c);
    }
}
