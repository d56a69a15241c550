/*
 * Edits one PlotCurve live: every widget slot writes its change straight to the curve through the
 * QPointer in PrivateData and redraws when the curve sits in a plot. setCurvePointer first copies
 * the curve's look and reduction state into PrivateData and then loads the widgets from that copy.
 * Until a curve is set, the curve-editing slots return early and only widget states change.
 * applySnapshot writes the copy back for Cancel, and restoreDefaults overwrites both the copy and
 * the curve. setNumOfSamples decides which reduction factors can be chosen.
 */
#include "curvesettingsdialog.h"

#include "axisrange.h"
#include "helptextbuilder.h"
#include "plotcurve.h"
#include "plotdialogservices.h"
#include "ui_ui_curve_settings.h"

#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <qwt_symbol.h>

struct ui_curve_settings::PrivateData
{
    QPointer<PlotCurve> curve;  // the row owns it; never used once gone
    // Zero when setNumOfSamples got less than 1; then the reduction check box and combo box are
    // disabled.
    qint32 numOfSamples = 0;
    // The snapshot: what Cancel gives back.
    qint32 curveStyle = QwtPlotCurve::Lines;
    QPen pen = QPen(QBrush(Qt::black), 2, Qt::SolidLine);
    QBrush brush;
    qint32 symbolStyle = QwtSymbol::NoSymbol;
    QBrush symbolBrush;
    QPen symbolPen;
    // Stays as it was when the snapshotted curve has no symbol object; applySnapshot still passes
    // it to the NoSymbol symbol it builds.
    QSize symbolSize;
    bool symbolIntervalAutomatic = false;
    qint32 symbolInterval = 1;
    bool dataReduction = false;
    qint32 dataReductionFactor = 1;
};

namespace {
// findData gives -1 for a value with no entry, which leaves the box with no selection; slots that
// get index -1 must cope with that.
void selectByData(QComboBox* box, int value)
{
    box->setCurrentIndex(box->findData(value));
}
} // namespace

ui_curve_settings::ui_curve_settings(QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_curve_settings), d(new PrivateData)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Curve/Curve-Settings.svg")));
    // Filled before the connects below, so the first item each addItem selects does not reach the
    // slots.
    fillComboBoxes();
    // Show all four groups at once where the screen allows; scroll only on small screens.
    ui->scrollArea->setMinimumHeight(qMin(ui->scrollAreaWidgetContents->sizeHint().height(), 560));
    // Only grows the height up to the size hint; the width stays as the form set it.
    resize(width(), qMax(height(), sizeHint().height()));

    connect(ui->comboBoxCurveStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_curve_settings::curveStyleChanged);
    connect(ui->comboBoxLineStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_curve_settings::lineStyleChanged);
    connect(ui->sBoxLineWidth, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ui_curve_settings::lineWidthChanged);
    connect(ui->groupBoxSymbol, &QGroupBox::toggled, this, &ui_curve_settings::symbolToggled);
    connect(ui->comboBoxSymbol, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_curve_settings::symbolChanged);
    connect(ui->spinBoxSymbolSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ui_curve_settings::symbolSizeChanged);
    connect(ui->checkBoxSymbolAutomatic, &QCheckBox::toggled, this,
            &ui_curve_settings::symbolIntervalAutomaticToggled);
    connect(ui->spinBoxSymbolInterval, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ui_curve_settings::symbolIntervalChanged);
    connect(ui->checkBoxDataReduction, &QCheckBox::toggled, this, &ui_curve_settings::dataReductionToggled);
    connect(ui->comboBoxDataReduction, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_curve_settings::dataReductionFactorChanged);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_curve_settings::buttonClicked);

    // The same help text serves the curve, line and symbol groups.
    const QString look = HelpTextBuilder::createHtmlSingleItem(tr("Curve Settings"),
                                                    tr("Select the measurement curve's representation style."),
                                                    tr("Symbol:"), tr("Change the look of the measured values."));
    ui->groupBoxCurve->setWhatsThis(look);
    ui->groupBoxLine->setWhatsThis(look);
    ui->groupBoxSymbol->setWhatsThis(look);
    ui->groupBoxOptions->setWhatsThis(HelpTextBuilder::createHtmlSingleItem(
        tr("Options"), QString(), tr("Data Reduction:"),
        tr("Sometimes measurements contain lots of data points. In this case it might not be necessary to "
           "display every measured value. Applying this operation less or more of the measured values will be "
           "shown in the plot, depending on the selected modulo value on the right.")));
}

ui_curve_settings::~ui_curve_settings() = default;

void ui_curve_settings::fillComboBoxes()
{
    ui->comboBoxCurveStyle->addItem(tr("Lines"), int(QwtPlotCurve::Lines));
    ui->comboBoxCurveStyle->addItem(tr("Steps"), int(QwtPlotCurve::Steps));

    ui->comboBoxLineStyle->addItem(tr("Solid"), int(Qt::SolidLine));
    ui->comboBoxLineStyle->addItem(tr("Dash"), int(Qt::DashLine));
    ui->comboBoxLineStyle->addItem(tr("Dot"), int(Qt::DotLine));
    ui->comboBoxLineStyle->addItem(tr("Dash Dot"), int(Qt::DashDotLine));
    ui->comboBoxLineStyle->addItem(tr("Dash Dot Dot"), int(Qt::DashDotDotLine));

    // QT_TR_NOOP only marks the names for translation; tr() translates them when the items are
    // added.
    const QPair<const char*, int> symbols[] = {
        {QT_TR_NOOP("Circle"), QwtSymbol::Ellipse},       {QT_TR_NOOP("Rectangular"), QwtSymbol::Rect},
        {QT_TR_NOOP("Diamond"), QwtSymbol::Diamond},      {QT_TR_NOOP("Cross"), QwtSymbol::Cross},
        {QT_TR_NOOP("X Cross"), QwtSymbol::XCross},       {QT_TR_NOOP("Star"), QwtSymbol::Star1},
        {QT_TR_NOOP("Triangle"), QwtSymbol::Triangle},    {QT_TR_NOOP("Triangle up"), QwtSymbol::UTriangle},
        {QT_TR_NOOP("Triangle down"), QwtSymbol::DTriangle}, {QT_TR_NOOP("Triangle left"), QwtSymbol::LTriangle},
        {QT_TR_NOOP("Triangle right"), QwtSymbol::RTriangle},
    };
    for (const auto& s : symbols)
        ui->comboBoxSymbol->addItem(tr(s.first), s.second);

    // Factor f is stored at index f - 1, so index 0 holds 1 and index 9 holds 10;
    // updateDisabledItemsQComboBox relies on that mapping.
    for (int f = 1; f <= 10; ++f) {
        QString text = QString::number(f);
        if (f == 1)
            text += QStringLiteral(" (") + tr("no reduction") + QLatin1Char(')');
        else if (f == 2)
            text += QStringLiteral(" (") + tr("low reduction") + QLatin1Char(')');
        else if (f == 10)
            text += QStringLiteral(" (") + tr("high reduction") + QLatin1Char(')');
        ui->comboBoxDataReduction->addItem(text, f);
    }
}

void ui_curve_settings::setNumOfSamples(int n)
{
    // Below one sample no factor makes sense, so both widgets are disabled and the item flags are
    // left untouched.
    if (n < 1) {
        d->numOfSamples = 0;
        ui->checkBoxDataReduction->setEnabled(false);
        ui->comboBoxDataReduction->setEnabled(false);
        return;
    }
    d->numOfSamples = n;
    ui->checkBoxDataReduction->setEnabled(true);
    ui->comboBoxDataReduction->setEnabled(true);
    updateDisabledItemsQComboBox();
}

// Factors that would leave fewer than about two points per curve are not offered.
void ui_curve_settings::updateDisabledItemsQComboBox()
{
    // Indices largest..9 hold factors largest+1..10, so factors up to largest stay enabled; with
    // largest = 4, factors 5 to 10 are disabled, and with largest ≥ 10 the loop does not run.
    const int largest = axisrange::largestReductionFactor(d->numOfSamples);
    // The cast is null for any model that is not a QStandardItemModel; then each pass of the loop
    // only logs.
    auto* model = qobject_cast<QStandardItemModel*>(ui->comboBoxDataReduction->model());
    for (int i = largest; i <= 9; ++i) {
        if (!model) {
            qDebug() << "void ui_curve_settings::updateDisabledItemsQComboBox()" << "*model==nullptr";
            continue;
        }
        if (QStandardItem* item = model->item(i))
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
}

void ui_curve_settings::setCurvePointer(PlotCurve* curve)
{
    // A null curve is refused and any earlier curve stays in use.
    if (!curve) {
        qDebug() << "void ui_curve_settings::setCurvePointer(PlotCurve*)" << "*curve==nullptr";
        return;
    }
    d->curve = curve;
    // The snapshot must come first: snapshotToWidgets reads it, and the slots it leaves unblocked
    // already write to the curve.
    takeSnapshot();
    snapshotToWidgets();
}

void ui_curve_settings::takeSnapshot()
{
    // Called only after setCurvePointer checked the pointer, so c is not null here.
    PlotCurve* c = d->curve;
    d->curveStyle = c->style();
    d->pen = c->pen();
    d->brush = c->brush();
    // A curve without a symbol object is recorded as NoSymbol, and the symbol brush, pen and size
    // keep their previous values.
    if (const QwtSymbol* s = c->symbol()) {
        d->symbolStyle = s->style();
        d->symbolBrush = s->brush();
        d->symbolPen = s->pen();
        d->symbolSize = s->size();
    } else {
        d->symbolStyle = QwtSymbol::NoSymbol;
    }
    d->symbolIntervalAutomatic = c->isSymbolIntervalAutomatic();
    d->symbolInterval = c->getSymbolInterval();
    d->dataReductionFactor = c->getDataReductionFactor();
    d->dataReduction = c->isDataReductionEnabled();
}

void ui_curve_settings::snapshotToWidgets()
{
    {
        // Only these five are quiet; the rest run their slots, as a user's change would.
        const QSignalBlocker b1(ui->comboBoxCurveStyle), b2(ui->comboBoxLineStyle), b3(ui->sBoxLineWidth),
            b4(ui->comboBoxSymbol), b5(ui->spinBoxSymbolSize);
        selectByData(ui->comboBoxCurveStyle, d->curveStyle);
        selectByData(ui->comboBoxLineStyle, int(d->pen.style()));
        // Fractional widths are truncated and out-of-range ones clamped, e.g. 2.7 becomes 2, so
        // the widget can differ from the stored pen.
        ui->sBoxLineWidth->setValue(qBound(ui->sBoxLineWidth->minimum(), int(d->pen.widthF()),
                                           ui->sBoxLineWidth->maximum()));
        // Unchecking runs symbolToggled(false) if the box was checked, which gives the curve a
        // NoSymbol symbol; the symbol widgets keep their old values.
        if (d->symbolStyle == QwtSymbol::NoSymbol) {
            ui->groupBoxSymbol->setChecked(false);
        } else {
            ui->groupBoxSymbol->setChecked(true);
            selectByData(ui->comboBoxSymbol, d->symbolStyle);
            // Only the width is read, because every symbol this dialog builds is square.
            ui->spinBoxSymbolSize->setValue(d->symbolSize.width());
            // These two setters are not blocked: a change runs symbolIntervalAutomaticToggled and
            // symbolIntervalChanged, which write to the curve.
            ui->checkBoxSymbolAutomatic->setChecked(d->symbolIntervalAutomatic);
            ui->spinBoxSymbolInterval->setValue(d->symbolInterval);
        }
        // Reduction is read from the curve itself, not from the snapshot fields, so after
        // restoreDefaults it shows the values just written.
        if (d->curve) {
            const bool reduced = d->curve->isDataReductionEnabled();
            const int factor = d->curve->getDataReductionFactor();
            // A change of the check runs dataReductionToggled, which also emits dataReduced.
            ui->checkBoxDataReduction->setChecked(reduced);
            ui->comboBoxDataReduction->setEnabled(reduced);
            // Runs dataReductionFactorChanged when the index changes; a factor with no entry gives
            // index -1, which that slot ignores.
            selectByData(ui->comboBoxDataReduction, factor);
        }
    }
}

void ui_curve_settings::redraw()
{
    // A curve not attached to a plot is left undrawn.
    if (d->curve && d->curve->plot())
        d->curve->updatePlot();
}

void ui_curve_settings::curveStyleChanged(int index)
{
    if (!d->curve)
        return;
    d->curve->setStyle(QwtPlotCurve::CurveStyle(ui->comboBoxCurveStyle->itemData(index).toInt()));
    redraw();
}

void ui_curve_settings::lineStyleChanged(int index)
{
    if (!d->curve)
        return;
    // Works on a copy of the curve's pen, so colour and width are kept and only the style changes.
    QPen p = d->curve->pen();
    p.setStyle(Qt::PenStyle(ui->comboBoxLineStyle->itemData(index).toInt()));
    d->curve->setPen(p);
    redraw();
    // Unlike a width change, a style change is announced through curvePenChanged.
    Q_EMIT curvePenChanged(p);
}

void ui_curve_settings::lineWidthChanged(int width)
{
    if (!d->curve)
        return;
    QPen p = d->curve->pen();
    p.setWidth(width);
    d->curve->setPen(p);
    redraw();
}

void ui_curve_settings::symbolToggled(bool on)
{
    if (!d->curve)
        return;
    // Switching on rebuilds the symbol from the shape in the combo box, then reads back the
    // interval the curve works out; that setValue runs symbolIntervalChanged when the value
    // differs.
    if (on) {
        symbolChanged(ui->comboBoxSymbol->currentIndex());
        d->curve->updateSymbolInterval();
        ui->spinBoxSymbolInterval->setValue(d->curve->getCurrentSymbolInterval());
    } else {
        // Switching off installs a NoSymbol symbol rather than none, so symbol() stays non-null;
        // QwtPlotCurve takes ownership of each new QwtSymbol.
        d->curve->setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
    }
    redraw();
}

void ui_curve_settings::symbolChanged(int index)
{
    if (!d->curve)
        return;
    const QwtSymbol* current = d->curve->symbol();
    QBrush brush;
    QPen pen;
    QSize size;
    if (!current || current->style() == QwtSymbol::NoSymbol) {
        // First symbol of a curve: filled with the curve's colour, outlined with its width.
        brush = QBrush(d->curve->pen().color(), Qt::SolidPattern);
        // The outline width follows the line-width spin box, not the curve's pen.
        pen = QPen(brush, ui->sBoxLineWidth->value(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        size = QSize(ui->spinBoxSymbolSize->value(), ui->spinBoxSymbolSize->value());
    } else {
        // An existing symbol keeps its brush, pen and size, so only the shape changes.
        brush = current->brush();
        pen = current->pen();
        size = current->size();
    }
    const auto style = QwtSymbol::Style(ui->comboBoxSymbol->itemData(index).toInt());
    d->curve->updateSymbolInterval();
    d->curve->setSymbol(new QwtSymbol(style, brush, pen, size));
    redraw();
}

void ui_curve_settings::symbolSizeChanged(int size)
{
    if (!d->curve)
        return;
    const QwtSymbol* current = d->curve->symbol();
    // Without a symbol object nothing is resized; a NoSymbol object still receives the new size.
    if (!current)
        return;
    d->curve->setSymbol(new QwtSymbol(current->style(), current->brush(), current->pen(), QSize(size, size)));
    redraw();
}

void ui_curve_settings::symbolIntervalAutomaticToggled(bool on)
{
    // Automatic mode disables manual entry; the curve redraws before its current interval is read,
    // so the spin box shows the value it uses.
    if (on) {
        ui->spinBoxSymbolInterval->setEnabled(false);
        if (d->curve) {
            d->curve->setSymbolIntervalAutomatic(true);
            redraw();
            ui->spinBoxSymbolInterval->setValue(d->curve->getCurrentSymbolInterval());
        }
        return;
    }
    // Leaving automatic mode starts again from 1; if the value changes, symbolIntervalChanged
    // sends 1 to the curve.
    ui->spinBoxSymbolInterval->setValue(1);
    ui->spinBoxSymbolInterval->setEnabled(true);
    if (d->curve) {
        d->curve->setSymbolIntervalAutomatic(false);
        redraw();
    }
}

void ui_curve_settings::symbolIntervalChanged(int size)
{
    if (!d->curve)
        return;
    d->curve->setSymbolInterval(size);
    redraw();
}

void ui_curve_settings::dataReductionToggled(bool on)
{
    // Runs even without a curve, so the combo box follows the check box.
    ui->comboBoxDataReduction->setEnabled(on);
    if (!d->curve)
        return;
    // The curve's stored factor is selected before reduction is switched on; a different index
    // runs dataReductionFactorChanged first.
    if (on)
        selectByData(ui->comboBoxDataReduction, d->curve->getDataReductionFactor());
    d->curve->setDataReductionEnabled(on);
    redraw();
    Q_EMIT dataReduced();
}

void ui_curve_settings::dataReductionFactorChanged(int index)
{
    // Index -1 comes from a selection with no matching factor.
    if (!d->curve || index < 0)
        return;
    // No redraw here; listeners of dataReduced are left to refresh the data.
    d->curve->setDataReductionFactor(ui->comboBoxDataReduction->itemData(index).toInt());
    Q_EMIT dataReduced();
}

void ui_curve_settings::applySnapshot()
{
    // Widgets are not reloaded; only the curve and listeners of curvePenChanged get the old state.
    PlotCurve* c = d->curve;
    if (!c)
        return;
    c->setStyle(QwtPlotCurve::CurveStyle(d->curveStyle));
    c->setPen(d->pen);
    Q_EMIT curvePenChanged(d->pen);
    c->setBrush(d->brush);
    // The symbol is rebuilt even for NoSymbol, so a curve that had no symbol object gets one after
    // Cancel.
    c->setSymbol(new QwtSymbol(QwtSymbol::Style(d->symbolStyle), d->symbolBrush, d->symbolPen, d->symbolSize));
    c->setSymbolIntervalAutomatic(d->symbolIntervalAutomatic);
    c->setSymbolInterval(d->symbolInterval);
    c->setDataReductionFactor(d->dataReductionFactor);
    c->setDataReductionEnabled(d->dataReduction);
    redraw();
}

void ui_curve_settings::restoreDefaults()
{
    // The snapshot fields are reset as well, so a Cancel after this gives back the defaults, not
    // the look the curve had on arrival.
    d->curveStyle = QwtPlotCurve::Lines;
    d->symbolStyle = QwtSymbol::NoSymbol;
    d->dataReduction = false;
    d->symbolInterval = 1;
    d->symbolIntervalAutomatic = false;
    d->dataReductionFactor = 1;
    // Only width and style are reset; the pen colour and fill brush come from the snapshot, and
    // the symbol brush, pen and size are left as they were.
    d->pen.setWidth(2);
    d->pen.setStyle(Qt::SolidLine);
    if (PlotCurve* c = d->curve) {
        c->setStyle(QwtPlotCurve::Lines);
        c->setPen(d->pen);
        c->setBrush(d->brush);
        Q_EMIT curvePenChanged(d->pen);
        c->setSymbol(new QwtSymbol(QwtSymbol::NoSymbol));
        c->setSymbolIntervalAutomatic(false);
        c->setSymbolInterval(1);
        c->setDataReductionFactor(1);
        c->setDataReductionEnabled(false);
        redraw();
    }
    // Runs even without a curve, reloading the widgets from the reset fields.
    snapshotToWidgets();
}

void ui_curve_settings::buttonClicked(QAbstractButton* button)
{
    // standardButton gives NoButton for a button that is not a standard one, which ends in the
    // default branch.
    const QDialogButtonBox::StandardButton which = ui->buttonBox->standardButton(button);
    switch (which) {
    case QDialogButtonBox::Ok:
        // Nothing to do: every change already reached the curve.
        break;
    case QDialogButtonBox::Cancel:
        applySnapshot();
        break;
    case QDialogButtonBox::RestoreDefaults:
        restoreDefaults();
        break;
    default:
        qDebug() << "void ui_curve_settings::buttonClicked(QAbstractButton*)" << which << "button not handled";
        break;
    }
}

void ui_curve_settings::keyPressEvent(QKeyEvent* event)
{
    // QDialog::keyPressEvent is not called, so all key handling is left to handleDialogKey.
    plotdialogs::handleDialogKey(event);
}
