/*
 * Builds the set-point wizard: a log-scale pressure plot with an example pump-down curve above a
 * relay plot, both handed to a PlotMatrix, and a scrollable column of relay editors. Each of
 * addSwitchpoint, addSetpoint2p and addSetpoint3p grows the relay plot and gives the new editor
 * both plots and the current pressure range, so setPressureRange has to come before the adds for
 * them to use it. The get methods return the edited values by kind and by position among editors
 * of that kind. buttonClicked acts only on Reset. On first show the dialog sizes itself to the
 * screen, and the relay plot's height is fixed after its first visible resize.
 */
#include "device_settings_sp_wizard.h"

#include "helptextbuilder.h"
#include "lmhelp.h"
#include "plotmatrix.h"
#include "screenroom.h"
#include "ui_ui_device_settings_sp_wizard.h"

#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QScrollBar>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

namespace {
// Horizontal lines follow the y axis and vertical lines the x axis; each enabled direction gets
// both major and minor lines.
QwtPlotGrid* makeGrid(bool horizontal, bool vertical)
{
    auto* grid = new QwtPlotGrid;
    grid->enableX(vertical);
    grid->enableXMin(vertical);
    grid->enableY(horizontal);
    grid->enableYMin(horizontal);
    grid->setMajorPen(Qt::darkGray, 0, Qt::SolidLine);
    grid->setMinorPen(Qt::gray, 0, Qt::DotLine);
    return grid;
}
}  // namespace

ui_device_settings_sp_wizard::ui_device_settings_sp_wizard(QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_device_settings_sp_wizard)
{
    ui->setupUi(this);
    pressurePlot = new QwtPlot(this);
    relaisPlot = new QwtPlot(this);
    setupPlot(pressurePlot);
    setupPlot(relaisPlot);

    pressurePlot->setAxisTitle(QwtPlot::yLeft, tr("Pressure") + QStringLiteral(" [mbar]"));
    pressurePlot->setAxisScaleDraw(QwtPlot::yLeft, new SPLogScaleDraw);
    pressurePlot->setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine(10));
    pressurePlot->setAxisMaxMajor(QwtPlot::yLeft, 14);
    pressurePlot->setAxisMaxMinor(QwtPlot::yLeft, 10);
    // Auto scaling is switched off so the axis holds this range until setPressureRange replaces
    // it.
    pressurePlot->setAxisScale(QwtPlot::yLeft, 1e-10, 2000);
    pressurePlot->setAxisAutoScale(QwtPlot::yLeft, false);
    makeGrid(true, false)->attach(pressurePlot);
    makeGrid(false, true)->attach(pressurePlot);
    exampleCurve = new QwtPlotCurve(tr("Pressure"));
    exampleCurve->setPen(Qt::black, 2.0, Qt::SolidLine);
    exampleCurve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    exampleCurve->attach(pressurePlot);
    updateExampleCurve();

    relaisPlot->setAxisTitle(QwtPlot::yLeft, tr("Relay"));
    relaisPlot->setAxisScaleDraw(QwtPlot::yLeft, new SPScaleDraw);
    relaisPlot->setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine(10));
    // Three axis units per relay; count is still 0 here, so the axis stays empty until the first
    // editor is added.
    relaisPlot->setAxisMaxMajor(QwtPlot::yLeft, 3 * count);
    relaisPlot->setAxisMaxMinor(QwtPlot::yLeft, 0);
    relaisPlot->setAxisScale(QwtPlot::yLeft, 0, 3 * count, 1);
    relaisPlot->setAxisAutoScale(QwtPlot::yLeft, false);
    relaisPlot->setAxisTitle(QwtPlot::xBottom, tr("Example Time [s]"));
    makeGrid(false, true)->attach(relaisPlot);
    pressurePlot->replot();
    relaisPlot->replot();

    // A plot's own size policy makes its size hint, tall for a log axis of many decades, its
    // minimum: the wizard could then not open within a small screen.
    for (QwtPlot* plot : {pressurePlot, relaisPlot})
        plot->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    plotMatrix = new PlotMatrix(pressurePlot, relaisPlot, ui->gridLayout, false, this);
    ui->scrollAreaLayout->addStretch();
    // Opened no taller than the screen allows, the editors of many relays may not all fit.
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets eventFilter refit the right column whenever the scroll bar appears or disappears.
    ui->scrollArea->verticalScrollBar()->installEventFilter(this);
    ui->groupBoxOptions->hide();
    QwtScaleWidget* bottom = pressurePlot->axisWidget(QwtPlot::xBottom);
    bottom->scaleDraw()->enableComponent(QwtAbstractScaleDraw::Backbone, false);
    bottom->scaleDraw()->enableComponent(QwtAbstractScaleDraw::Ticks, false);
    bottom->scaleDraw()->enableComponent(QwtAbstractScaleDraw::Labels, false);
    bottom->setMargin(0);
    bottom->setSpacing(0);
    plotMatrix->updateLayout();
    // Lets eventFilter catch the relay plot's first visible resize.
    relaisPlot->installEventFilter(this);
    ui->frame->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Switchpoint Plot"), tr("This plot shows the switchpoints that determine when a relay switches on and off "
                                   "again, depending on the entered pressure value and the hysteresis.")));
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_device_settings_sp_wizard::buttonClicked);
}

ui_device_settings_sp_wizard::~ui_device_settings_sp_wizard() = default;

void ui_device_settings_sp_wizard::setupPlot(QwtPlot* plot)
{
    auto* canvas = new QwtPlotCanvas;
    canvas->setLineWidth(1);
    canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    canvas->setPalette(QPalette(Qt::white));
    canvas->setAutoFillBackground(true);
    canvas->setContentsMargins(0, 0, 0, 0);
    plot->setCanvas(canvas);
    plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
    plot->enableAxis(QwtPlot::xTop, false);
    plot->enableAxis(QwtPlot::yRight, false);
    plot->enableAxis(QwtPlot::xBottom, false);
    plot->enableAxis(QwtPlot::yLeft, true);
}

// The example pressure falls from the top of the range to the bottom at 500 s and rises back at
// 1000 s.
void ui_device_settings_sp_wizard::updateExampleCurve()
{
    exampleCurve->setSamples(QVector<QPointF>{QPointF(0, maxPressure), QPointF(500, minPressure),
                                              QPointF(1000, maxPressure)});
    pressurePlot->replot();
}

// Only editors added after this call get the new range; editors already placed keep the one they
// were given.
void ui_device_settings_sp_wizard::setPressureRange(double min, double max)
{
    // mbar: the editors' values and ranges are in mbar too, so both agree whatever the display unit.
    minPressure = min;
    maxPressure = max;
    pressurePlot->setAxisScale(QwtPlot::yLeft, minPressure, maxPressure);
    updateExampleCurve();
}

// The height and the axis are recomputed from count on every call, and only this call's extra
// ticks are added. For example, a second editor added with grow(3, 125) gives a minimum height of
// 25 * 2 + 125 = 175 and an axis from 0 to 9.
void ui_device_settings_sp_wizard::grow(int extraTicks, int extraHeight)
{
    ++count;
    relaisPlot->setMinimumHeight(25 * count + extraHeight);
    relaisPlot->setAxisMaxMajor(QwtPlot::yLeft, 3 * count + extraTicks);
    relaisPlot->setAxisScale(QwtPlot::yLeft, 0, 3 * count + extraTicks, 1);
    relaisPlot->replot();
    fitRelayLabels();
}

// Every level of the relay axis carries a label, and the plot's minimum height leaves the levels
// closer than a label is high: the plot's row grows until each label has a line of its own.
void ui_device_settings_sp_wizard::fitRelayLabels()
{
    QwtScaleWidget* axis = relaisPlot->axisWidget(QwtPlot::yLeft);
    // Polishing first makes the font and style final before the label height is measured.
    axis->ensurePolished();
    // For example, an axis from 0 to 6 with labels 12 pixels high gives 6 levels and 14-pixel
    // lines, so the canvas needs at least 7 * 14 = 98 pixels.
    const int levels = qRound(relaisPlot->axisScaleDiv(QwtPlot::yLeft).range());
    const int line = axis->scaleDraw()->maxLabelHeight(axis->font()) + 2;
    // One level more than the axis has: the end labels reach half a line past the canvas.
    relaisPlot->canvas()->setMinimumHeight((levels + 1) * line);
    ui->gridLayout->setRowMinimumHeight(1, qMax(relaisPlot->minimumHeight(), relaisPlot->minimumSizeHint().height()));
}

void ui_device_settings_sp_wizard::place(QWidget* editor)
{
    ui->scrollAreaLayout->insertWidget(count, editor);
    // The column takes its width from the editor placed last.
    editorsWidth = editor->width();
    fitRightColumnWidth();
}

// The editors keep their width beside the scroll bar, when it shows, instead of being cut: the
// scroll area asks for no more than its content's width.
void ui_device_settings_sp_wizard::fitRightColumnWidth()
{
    ui->widgetRight->setMinimumWidth(editorsWidth);
    const QScrollBar* bar = ui->scrollArea->verticalScrollBar();
    // isVisibleTo judges the bar relative to the scroll area, so the result holds before the
    // dialog itself is shown.
    const int barWidth = bar->isVisibleTo(ui->scrollArea) ? bar->sizeHint().width() : 0;
    ui->scrollArea->setMinimumWidth(ui->scrollAreaColorLightGray->sizeHint().width() + barWidth);
}

void ui_device_settings_sp_wizard::setVisible(bool visible)
{
    // Sized before QDialog places it, so the placement sees the size it opens with.
    if (visible && !fittedToScreen) {
        // The flag is set first so that this sizing happens only once; later shows keep whatever
        // size the dialog has.
        fittedToScreen = true;
        fitToScreen();
    }
    QDialog::setVisible(visible);
}

void ui_device_settings_sp_wizard::fitToScreen()
{
    ensurePolished();
    layout()->activate();
    const int limit = screenRoom::dialogHeightLimit();
    // For example, a size hint of 900 with a limit of 700 and a minimum of 400 gives 700; a
    // minimum of 800 gives 800, because the minimum wins over the screen.
    const int h = qMax(minimumSizeHint().height(), qMin(sizeHint().height(), limit));
    resize(qMax(width(), minimumSizeHint().width()), h);
}

void ui_device_settings_sp_wizard::addSwitchpoint(int index, SwitchpointParameter value)
{
    setWindowTitle(tr("Graphic Wizard for Switchpoints"));
    grow(0, 100);
    auto* editor = new ui_switchpoint(this);
    switchpoints.append(editor);
    editor->setPlotPointer(pressurePlot, relaisPlot);
    editor->setRange(minPressure, maxPressure);
    // Relays are numbered from 1, while index counts from 0.
    value.relay = index + 1;
    editor->setParameter(value);
    place(editor);
}

void ui_device_settings_sp_wizard::addSetpoint2p(int index, SetpointParameter2p value)
{
    setWindowTitle(tr("Graphic Wizard for Setpoints"));
    grow(0, 100);
    auto* editor = new ui_setpoint2p(this);
    setpoints2p.append(editor);
    editor->setPlotPointer(pressurePlot, relaisPlot);
    editor->setRange(minPressure, maxPressure);
    value.relay = index + 1;
    editor->setParameter(value);
    place(editor);
}

void ui_device_settings_sp_wizard::addSetpoint3p(int index, SetpointParameter3p value)
{
    setWindowTitle(tr("Graphic Wizard for Setpoints"));
    // Three-point set points get three more axis levels and more height than the other kinds.
    grow(3, 125);
    auto* editor = new ui_setpoint3p(this);
    setpoints3p.append(editor);
    editor->setPlotPointer(pressurePlot, relaisPlot);
    editor->setRange(minPressure, maxPressure);
    value.relay = index + 1;
    editor->setParameter(value);
    place(editor);
}

namespace {
// A position out of range returns the fallback and sets *ok to false; ok may be null.
template <class Record, class Editor>
Record fetch(const QList<Editor*>& list, int position, bool* ok, const Record& fallback)
{
    const bool found = position >= 0 && position < list.size();
    if (ok)
        *ok = found;
    return found ? list.at(position)->parameter() : fallback;
}
}  // namespace

SwitchpointParameter ui_device_settings_sp_wizard::getSwitchpoint(int position, bool* ok)
{
    return fetch(switchpoints, position, ok, SwitchpointParameter());
}

SetpointParameter2p ui_device_settings_sp_wizard::getSetpoint2p(int position, bool* ok)
{
    return fetch(setpoints2p, position, ok, SetpointParameter2p());
}

SetpointParameter3p ui_device_settings_sp_wizard::getSetpoint3p(int position, bool* ok)
{
    return fetch(setpoints3p, position, ok, SetpointParameter3p());
}

void ui_device_settings_sp_wizard::resetEditors()
{
    for (auto* e : qAsConst(switchpoints))
        e->reset();
    for (auto* e : qAsConst(setpoints2p))
        e->reset();
    for (auto* e : qAsConst(setpoints3p))
        e->reset();
}

void ui_device_settings_sp_wizard::buttonClicked(QAbstractButton* button)
{
    const auto which = ui->buttonBox->standardButton(button);
    switch (which) {
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Cancel:
        break;
    case QDialogButtonBox::Reset:
        resetEditors();
        break;
    default:
        // Any other standard button only logs.
        qDebug() << Q_FUNC_INFO << int(which) << "button not handled";
        break;
    }
}

bool ui_device_settings_sp_wizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->scrollArea->verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        fitRightColumnWidth();
    if (watched == relaisPlot && event->type() == QEvent::Resize && !relaisHeightFixed && relaisPlot->isVisible()) {
        // Later enlargements of the dialog go to the pressure plot only.
        relaisPlot->setMaximumHeight(relaisPlot->height());
        relaisHeightFixed = true;
    }
    return QDialog::eventFilter(watched, event);
}

void ui_device_settings_sp_wizard::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own key handling is not called here, so what a key does is left entirely to
    // lmhelp::handleDialogKey.
    lmhelp::handleDialogKey(event);
}
