/*
 * Plots an analog output characteristic over pressure with Qwt. initialParameters keeps what the
 * caller passed and is restored by Reset. currentParameters follows the editors through
 * readEditors, and curveParameters is the copy the drawn curve was computed from. A change in a
 * spin box runs readEditors and recompute; a change of scale type rebuilds the axis, samples,
 * curve and markers. Choosing a predefined device from lmConf writes its values into the editors
 * while applyingPredefined holds back the per-box handler, followed by one recompute.
 */
#include "page_aowizard.h"
#include "ui_ui_device_settings_analog_output.h"

#include "aowizardplot.h"
#include "helptextbuilder.h"
#include "lmconf.h"
#include "lmhelp.h"
#include "pagecommon.h"
#include "screenroom.h"

#include <QGuiApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Tick labels of the logarithmic pressure axis: 1E+03, 0.5, 1E-04.
class AOCLogScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double v) const override
    {
        // Values of 0.1 and above use general format with 3 significant digits; smaller ones use
        // exponent form without decimals, so 0.05 becomes "5E-02".
        return QwtText(v >= 0.1 ? QString::number(v, 'G', 3) : QString::number(v, 'E', 0));
    }
};

// Tick labels of the linear pressure axis, all in the format the largest one needs.
class AOCLinearScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double v) const override
    {
        // The format is derived from the current major ticks on every call, so all labels of one
        // scale share it.
        const aoPlot::TickFormat f = aoPlot::linearTickFormat(scaleDiv().ticks(QwtScaleDiv::MajorTick));
        return QwtText(aoPlot::tickLabel(v, f, QLocale()));
    }
};

// Points handed to the curve: enough for any screen, so a change never stalls the GUI.
constexpr int DrawBuckets = 4000;

QwtPlotMarker* makeLine(QwtPlot* plot, const QString& title, const QColor& c, Qt::PenStyle style,
                        Qt::Alignment align)
{
    // The marker is a horizontal line only; updateMarkers sets its height.
    auto* m = new QwtPlotMarker(title);
    m->setLineStyle(QwtPlotMarker::HLine);
    m->setLinePen(c, 2, style);
    QwtText t(title);
    t.setColor(c);
    t.setFont(QFont(QStringLiteral("Helvetica"), 10, QFont::Bold));
    m->setLabel(t);
    m->setLabelAlignment(align);
    m->attach(plot);
    return m;
}
}  // namespace

ui_device_settings_analog_output::ui_device_settings_analog_output(QString unit,
                                                                   const AnalogOutputParameter& parameters,
                                                                   QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_device_settings_analog_output)
{
    initialParameters = parameters;
    ui->setupUi(this);
    // The spacer gets the width of the gain box.
    ui->horizontalSpacerParameters->changeSize(ui->doubleSpinBoxGain->sizeHint().width(), 1);
    ui->labelFormulaDescription->setText(tr("Output") + " [" + unit + "]\n" + tr("Gain") + " [" + unit +
                                         "/mbar]\n" + tr("p [mbar]") + "\n" + tr("Offset") + " [" + unit + "]");
    for (QDoubleSpinBox* b : {ui->doubleSpinBoxOffset, ui->doubleSpinBoxLowerBound, ui->doubleSpinBoxUpperBound,
                              ui->doubleSpinBoxError, ui->doubleSpinBoxUnderrange, ui->doubleSpinBoxOverrange})
        b->setSuffix(QLatin1Char(' ') + unit);
    AnalogOutputParameter::registerMetaType();
    outputUnit = unit;
    pressureUnitFactor = pageCommon::unitFactor();
    pressureUnitName = pageCommon::unitName();
    applyingPredefined = false;
    plot = new QwtPlot(this);
    setupPlot();
    ui->layoutPlot->addWidget(plot);
    // The canvas is watched for resizes; eventFilter then updates which value dots fit apart.
    plot->canvas()->installEventFilter(this);
    setHelpTexts();
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_device_settings_analog_output::buttonClicked);

    fitToScreen();
    setParameters(parameters);
}

// The right column in one piece where the screen has the height for it, else in two columns side
// by side, and only where even those are too tall in a scroll area (the dialog then maximized).
void ui_device_settings_analog_output::fitToScreen()
{
    const int limit = screenRoom::dialogHeightLimit();
    // Measures the minimum height the dialog's layout needs with the widgets as they are placed
    // now.
    auto neededHeight = [this] {
        ensurePolished();
        // Nested layouts keep the sizes they had before the boxes moved: measure afresh.
        std::function<void(QLayoutItem*)> invalidate = [&invalidate](QLayoutItem* item) {
            item->invalidate();
            if (QLayout* l = item->layout())
                for (int i = 0; i < l->count(); ++i)
                    invalidate(l->itemAt(i));
        };
        ui->widgetRight->updateGeometry();
        invalidate(layout());
        return layout()->totalMinimumSize().height();
    };
    QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 0;
    // First option: a single column. The height lies between what is needed and the limit, and a
    // current height in between is kept. With limit 900, need 700 and height 600, the result is
    // max(700, min(600, 900)) = 700.
    const int oneColumn = neededHeight();
    if (oneColumn <= limit) {
        resize(width(), std::max(oneColumn, std::min(height(), limit)));
        return;
    }
    // The column width is measured before the split, so the dialog can be widened by exactly what
    // the split adds.
    const int columnWidth = ui->widgetRight->minimumSizeHint().width();
    splitRightColumn();
    const int twoColumns = neededHeight();
    if (twoColumns <= limit) {
        // The plot keeps its width beside the second column where the screen is wide enough.
        const int wider = width() + ui->widgetRight->minimumSizeHint().width() - columnWidth;
        resize(screenWidth > 0 ? std::min(wider, screenWidth) : wider, std::max(twoColumns, std::min(height(), limit)));
        return;
    }
    // Last option: the right column's layout moves into a widget inside a scroll area, and that
    // area becomes the column's only content.
    auto* area = new QScrollArea(ui->widgetRight);
    auto* inner = new QWidget;
    inner->setLayout(ui->widgetRight->layout());
    area->setWidget(inner);
    area->setWidgetResizable(true);
    auto* holder = new QVBoxLayout(ui->widgetRight);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(area);
    if (screen)
        ui->widgetRight->setMaximumWidth(int(0.6 * screen->geometry().width()));
    ui->comboBoxDevices->setFocusPolicy(Qt::NoFocus);
    resize(width(), limit);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void ui_device_settings_analog_output::splitRightColumn()
{
    QVBoxLayout* column = ui->layoutRight;
    QList<QWidget*> boxes;
    QVector<int> heights;
    for (int i = 0; i < column->count(); ++i) {
        if (QWidget* w = column->itemAt(i)->widget()) {
            boxes << w;
            heights << w->minimumSizeHint().height();
        }
    }
    const int spacing = std::max(0, column->spacing());
    // Boxes before index split go into the left column and the rest into the right one.
    const int split = screenRoom::balancedSplit(heights, spacing);
    // Deleting the layout items does not delete the widgets. The spacer item is deleted too, so
    // its pointer in ui is cleared.
    while (QLayoutItem* item = column->takeAt(0))
        delete item;  // the widgets stay, only their layout items and the spacer go
    ui->verticalSpacerRight = nullptr;
    auto* row = new QHBoxLayout;
    for (int c = 0; c < 2; ++c) {
        auto* part = new QVBoxLayout;
        // With 5 boxes and split 3, the left column gets boxes 0 to 2 and the right one boxes 3
        // and 4.
        for (int i = c == 0 ? 0 : split; i < (c == 0 ? split : boxes.size()); ++i)
            part->addWidget(boxes[i]);
        part->addStretch();
        row->addLayout(part);
    }
    column->addLayout(row);
}

ui_device_settings_analog_output::~ui_device_settings_analog_output() = default;

void ui_device_settings_analog_output::setupPlot()
{
    auto* canvas = new QwtPlotCanvas();
    canvas->setLineWidth(1);
    canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    plot->setCanvas(canvas);
    plot->setCanvasBackground(QBrush(Qt::white));
    plot->setContentsMargins(0, 0, 0, 0);
    plot->enableAxis(QwtPlot::xBottom, true);
    plot->enableAxis(QwtPlot::yLeft, true);
    plot->enableAxis(QwtPlot::xTop, false);
    plot->enableAxis(QwtPlot::yRight, false);

    const double f = pressureUnitFactor;
    QString unitTitle = QStringLiteral("[$UNIT]");
    unitTitle.replace(QLatin1String("$UNIT"), pressureUnitName);
    plot->setAxisTitle(QwtPlot::xBottom, tr("Pressure") + QLatin1Char(' ') + unitTitle);
    plot->setAxisScaleDraw(QwtPlot::xBottom, new AOCLogScaleDraw);
    plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    plot->setAxisMaxMajor(QwtPlot::xBottom, 14);
    plot->setAxisMaxMinor(QwtPlot::xBottom, 10);
    // This is a placeholder axis from 1e-12 to 3000 mbar in the display unit; updatePressureAxis
    // replaces it once parameters are set.
    plot->setAxisScale(QwtPlot::xBottom, 1e-12 * f, 3000 * f);
    plot->setAxisAutoScale(QwtPlot::xBottom, false);

    plot->setAxisTitle(QwtPlot::yLeft, tr("Analog Output") + QStringLiteral(" [") + outputUnit + QLatin1Char(']'));
    plot->setAxisScaleDraw(QwtPlot::yLeft, new QwtScaleDraw);
    plot->setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine(10));
    plot->setAxisMaxMinor(QwtPlot::yLeft, 10);
    // The extra 1.0 above outputMax leaves room for the top labels; a current output gets an axis
    // from 0 to 21.5.
    plot->setAxisScale(QwtPlot::yLeft, initialParameters.outputMin, initialParameters.outputMax + 1.0);
    plot->setAxisAutoScale(QwtPlot::yLeft, false);

    // Two grids: one draws only vertical lines and the other only horizontal ones.
    for (bool vertical : {true, false}) {
        auto* grid = new QwtPlotGrid;
        grid->enableX(vertical);
        grid->enableXMin(vertical);
        grid->enableY(!vertical);
        grid->enableYMin(!vertical);
        grid->setMajorPen(Qt::darkGray, 0, Qt::SolidLine);
        grid->setMinorPen(Qt::gray, 0, Qt::DotLine);
        grid->attach(plot);
    }
    limitMin = makeLine(plot, tr("Limit (min)"), Qt::black, Qt::DashLine, Qt::AlignRight | Qt::AlignTop);
    limitMax = makeLine(plot, tr("Limit (max)"), Qt::black, Qt::DotLine, Qt::AlignLeft | Qt::AlignTop);
    errorLine = makeLine(plot, tr("Error"), Qt::red, Qt::SolidLine, Qt::AlignRight | Qt::AlignTop);
    underrangeLine = makeLine(plot, tr("Underrange"), Qt::blue, Qt::SolidLine, Qt::AlignRight | Qt::AlignTop);
    overrangeLine = makeLine(plot, tr("Overrange"), Qt::blue, Qt::SolidLine, Qt::AlignLeft | Qt::AlignTop);

    curve = new QwtPlotCurve(QStringLiteral("Analog Out"));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setPen(Qt::black, 3);
    // A high z keeps the curve above the grids and the limit lines.
    curve->setZ(99);
    curve->setStyle(QwtPlotCurve::Steps);
    curve->attach(plot);

    QColor green(Qt::green);
    green.setAlpha(80);
    validRange = new QwtPlotShapeItem(QStringLiteral("ValidRange"));
    validRange->setBrush(QBrush(green, Qt::SolidPattern));
    validRange->setPen(QPen(green));
    validRange->attach(plot);
    // The green valid range and its label stay hidden until a predefined device is chosen.
    validRange->hide();
    validRangeText = new QwtPlotMarker(QStringLiteral("ValidRangeText"));
    QwtText t(QStringLiteral("Valid Measurement Range"));
    t.setFont(QFont(QStringLiteral("Helvetica"), 10, QFont::Bold));
    t.setColor(Qt::black);
    t.setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    t.setBorderPen(QPen(QBrush(Qt::white), 5.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    t.setBorderRadius(0);
    validRangeText->setLabel(t);
    validRangeText->setLabelAlignment(Qt::AlignRight | Qt::AlignBottom);
    validRangeText->attach(plot);
    validRangeText->hide();
    plot->replot();

    // Every parameter box feeds parameterChanged, which rereads all the boxes at once.
    for (QDoubleSpinBox* b : {ui->doubleSpinBoxGain, ui->doubleSpinBoxOffset, ui->doubleSpinBoxLowerBound,
                              ui->doubleSpinBoxUpperBound, ui->doubleSpinBoxError, ui->doubleSpinBoxUnderrange,
                              ui->doubleSpinBoxOverrange})
        connect(b, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &ui_device_settings_analog_output::parameterChanged);
    connect(ui->checkBoxOptionShowMarker, &QCheckBox::toggled, this, &ui_device_settings_analog_output::showMarker);
    connect(ui->checkBoxScaleLogarithmic, &QCheckBox::toggled, this,
            &ui_device_settings_analog_output::scaleTypeChanged);
    ui->labelOutputRangeMinPressure->clear();
    ui->labelOutputRangeMaxPressure->clear();
}

void ui_device_settings_analog_output::setHelpTexts()
{
    auto html = [](const QString& title, const QString& text, const QList<HelpTextBuilder::Item>& items = {}) {
        HelpTextBuilder h;
        h.setHeader(title, text);
        for (const auto& i : items)
            h.addItem(i.first, i.second);
        return h.toHtml();
    };
    ui->framePlot->setWhatsThis(html(
        tr("Pressure Plot"),
        tr("The plot shows the analog output signal over pressure. The black curve symbolizes the analog output "
           "signal depending on the pressure value. The plot contains four horizontal lines representing the "
           "\"Limit (min)\", the \"Limit (max)\", the \"Overrange\" value and the \"Underrange\" value. The two "
           "horizontal marker \"Limit (min)\" and \"Limit (max)\" can be moved vertically by \"Lower Bound\" and "
           "\"Upper Bound\".")));
    ui->groupBoxTransmitter->setWhatsThis(
        html(tr("Transmitter"), QString(),
             {{tr("Type:"), tr("Shows the type of transmitter.")},
              {tr("Range:"), tr("Shows the measurement range of the transmitter if available.")},
              {tr("Analog Out:"), tr("Shows the analog output signal corresponding to the measurement range.")}}));
    ui->groupBoxPredefinedParameter->setWhatsThis(
        html(tr("Predefined Parameters"), tr("Select the predefined analog output characteristic parameters from "
                                             "a list of various transmitters.")));
    ui->groupBoxTypeOfScale->setWhatsThis(
        html(tr("Type of Scale"), tr("The transmitter's analog output scale can be configured. You can switch "
                                     "between a linear or a logarithmic scale over pressure.")));
    ui->groupBoxFormula->setWhatsThis(
        html(tr("Formula"), tr("Formula to calculate the output signal depending on gain, pressure and offset.")));
    // The gain and offset help refer to current or voltage according to the output type.
    const bool current = initialParameters.isCurrent();
    ui->groupBoxParameters->setWhatsThis(html(
        tr("Parameters"), tr("The analog output characteristic can be configured using these parameters."),
        {{tr("Gain:"), current ? tr("The gain value is the current per pressure decade.")
                               : tr("The gain value is the voltage per pressure decade.")},
         {tr("Offset:"), current ? tr("The offset value is an offset from zero current.")
                                 : tr("The offset value is an offset from zero voltage.")},
         {tr("Lower/Upper Bound:"), tr("The lower and upper bound value limits the analog output signal.")}}));
    ui->groupBoxWarningError->setWhatsThis(html(
        tr("Warning/Error Signals"), tr("Set the values to signal warnings or errors."),
        {{tr("Error:"), tr("If any error occurs the output signal will be set to this value.")},
         {tr("Underrange:"), tr("If the measured pressure drops below the lower measurement range, the output "
                                "signal will be set to this value.")},
         {tr("Overrange:"), tr("If the measured pressure is higher than the upper measurement range, the output "
                               "signal will be set to this value.")}}));
    ui->groupBoxOptions->setWhatsThis(
        html(tr("Options"), QString(),
             {{tr("Show Values"), tr("The corresponding output signals can be shown or hidden in the plot.")}}));
    ui->buttonBox->setWhatsThis(html(
        QString(), QString(),
        {{tr("Reset:"), tr("Changes all values to their initial values that are currently stored in your "
                           "transmitter.")},
         {tr("Ok:"), tr("Accept the current settings.")},
         {tr("Cancel:"), tr("Cancel all settings.")}}));
}

void ui_device_settings_analog_output::setParameters(AnalogOutputParameter para)
{
    currentParameters = para;
    // gainPositive decides on which side of the dots the value labels go.
    gainPositive = para.gain > 0;
    ui->labelTypeValue->setText(para.name);
    const QLocale loc = QLocale::system();
    QString unit = QStringLiteral("[$UNIT]");
    unit.replace(QLatin1String("$UNIT"), pressureUnitName);
    ui->labelRangeValue->setText(loc.toString(para.rangeMin * pressureUnitFactor, 'E', 1) + QLatin1Char(' ') +
                                 tr("to") + QLatin1Char(' ') +
                                 loc.toString(para.rangeMax * pressureUnitFactor, 'E', 1) + QLatin1Char(' ') + unit);
    // A range starting at zero or below has no logarithmic scale, so the log choice and the
    // predefined list are disabled. Otherwise the scale follows scaleType, where 0 means log.
    if (para.rangeMin <= 0) {
        ui->checkBoxScaleLogarithmic->setEnabled(false);
        ui->comboBoxDevices->setEnabled(false);
    } else {
        scaleTypeChanged(para.scaleType == 0);
    }

    // Predefined list: descriptions of the same sensor family and output kind.
    const bool hasCathode = para.sensorTypes.contains(2) || para.sensorTypes.contains(3);
    predefinedDevices.clear();
    QStringList texts;
    if (const lmConf* conf = pageCommon::config()) {
        for (const aocDescription_t* d : conf->aocDescriptions) {
            const bool family = d->id.contains(QLatin1Char('2')) || d->id.contains(QLatin1Char('3'));
            if (family != hasCathode || d->outputType.unicode() != para.outputType)
                continue;
            const QString text = d->vendor + QLatin1Char(' ') + d->deviceName;
            texts.append(text);
            // Descriptions are looked up by their displayed text in comboBoxAOCDeviceChanged.
            predefinedDevices.insert(text, d);
        }
    }
    if (!texts.isEmpty()) {
        // The list is sorted naturally, and "Select..." is put at index 0, which means no
        // selection.
        std::sort(texts.begin(), texts.end(), aoPlot::naturalLessThan);
        texts.prepend(tr("Select..."));
        ui->comboBoxDevices->blockSignals(true);
        ui->comboBoxDevices->clear();
        for (const QString& t : texts)
            ui->comboBoxDevices->addItem(t, t);
        ui->comboBoxDevices->blockSignals(false);
    }
    // UniqueConnection keeps a repeated call from connecting the handler twice.
    connect(ui->comboBoxDevices, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_device_settings_analog_output::comboBoxAOCDeviceChanged, Qt::UniqueConnection);

    // The order matters. The markers are rebuilt for the new parameters, the editors are filled
    // and reread, and then the samples, curve and markers follow.
    rebuildValueMarkers();
    applyInitialParameters();
    updatePressureSamples();
    updateCurve();
    updateMarkers();
    plot->replot();
}

void ui_device_settings_analog_output::setScaleMode(bool log)
{
    // scaleType 0 is logarithmic and 1 is linear, the same as the page's combo indexes.
    currentParameters.scaleType = log ? 0 : 1;
    ui->doubleSpinBoxGain->setDecimals(log ? 3 : 6);
    ui->doubleSpinBoxGain->setSingleStep(log ? 0.1 : 0.0001);
    ui->labelFormula->setText(log ? tr("Output = Gain * log10(p) + Offset") : tr("Output = Gain * p + Offset"));
}

void ui_device_settings_analog_output::readEditors()
{
    AnalogOutputParameter& p = currentParameters;
    p.gain = ui->doubleSpinBoxGain->value();
    gainPositive = p.gain > 0;
    p.offset = ui->doubleSpinBoxOffset->value();
    p.lowerBound = ui->doubleSpinBoxLowerBound->value();
    p.upperBound = ui->doubleSpinBoxUpperBound->value();
    p.error = ui->doubleSpinBoxError->value();
    p.underrange = ui->doubleSpinBoxUnderrange->value();
    p.overrange = ui->doubleSpinBoxOverrange->value();
    // Decides on which sides updateMarkers puts the range and limit labels.
    overrangeAboveUnderrange = p.overrange > p.underrange;
}

void ui_device_settings_analog_output::recompute()
{
    // Without pressure samples there is no curve, so only a replot happens.
    if (curveComputed) {
        updateCurve();
        updateMarkers();
    }
    plot->replot();
}

void ui_device_settings_analog_output::parameterChanged(double)
{
    // While a predefined set is being written, each setValue would land here. The single
    // readEditors and recompute come at the end of comboBoxAOCDeviceChanged instead.
    if (applyingPredefined)
        return;
    // Editing a box by hand cancels the predefined selection and hides its valid range.
    if (!sender() || sender()->objectName() != QLatin1String("comboBoxDevices"))
        clearPredefinedSelection();
    readEditors();
    recompute();
}

void ui_device_settings_analog_output::showMarker(bool on)
{
    showValues = on;
    updateMarkers();
    plot->replot();
}

void ui_device_settings_analog_output::scaleTypeChanged(bool on)
{
    setScaleMode(on);
    // A manual scale change cancels a predefined selection, but not the scale change made while a
    // predefined set is applied.
    if (ui->comboBoxDevices->currentIndex() > 0 && !applyingPredefined)
        clearPredefinedSelection();
    rebuildValueMarkers();
    updatePressureAxis();
    updatePressureSamples();
    updateCurve();
    updateMarkers();
    plot->replot();
}

void ui_device_settings_analog_output::buttonClicked(QAbstractButton* button)
{
    // Only Reset is handled here; OK and Cancel go through accepted and rejected.
    if (button == ui->buttonBox->button(QDialogButtonBox::Reset))
        resetParameters();
}

void ui_device_settings_analog_output::comboBoxAOCDeviceChanged(int index)
{
    // Index 0 is "Select...", which clears the shown valid range.
    if (index == 0) {
        clearPredefinedSelection();
        plot->replot();
        return;
    }
    const aocDescription_t* d = predefinedDevices.value(ui->comboBoxDevices->itemText(index), nullptr);
    if (!d)
        return;
    applyingPredefined = true;
    // A description whose type contains "Log" (in any case) selects the logarithmic scale; any
    // other type selects linear. setScaleMode is also called directly, so the scale is set even
    // when the check box was already in place.
    if (d->type.contains(QLatin1String("Log"), Qt::CaseInsensitive)) {
        if (!ui->checkBoxScaleLogarithmic->isChecked())
            ui->checkBoxScaleLogarithmic->setChecked(true);
        setScaleMode(true);
    } else {
        if (!ui->checkBoxScaleLinear->isChecked())
            ui->checkBoxScaleLinear->setChecked(true);
        setScaleMode(false);
    }
    ui->doubleSpinBoxGain->setValue(d->gain);
    ui->doubleSpinBoxOffset->setValue(d->offset);
    ui->doubleSpinBoxLowerBound->setValue(d->vMin);
    ui->doubleSpinBoxUpperBound->setValue(d->vMax);
    ui->doubleSpinBoxError->setValue(d->error);
    ui->doubleSpinBoxUnderrange->setValue(d->underrange);
    ui->doubleSpinBoxOverrange->setValue(d->overrange);
    const double f = pressureUnitFactor;
    // The valid range is the overlap of the device range and the description range. 1e-3 to 1000
    // and 1e-2 to 2000 give 1e-2 to 1000, times the unit factor.
    const double lowP = std::max(currentParameters.rangeMin, d->rangeMin) * f;
    const double highP = std::min(currentParameters.rangeMax, d->rangeMax) * f;
    const QLocale loc = QLocale::system();
    ui->labelOutputRangeMinPressure->setText(loc.toString(lowP, 'E', 3) + " [" + pressureUnitName + "]");
    ui->labelOutputRangeMaxPressure->setText(loc.toString(highP, 'E', 3) + " [" + pressureUnitName + "]");
    // The rectangle spans the overlap in pressure and runs from underrange to overrange in output.
    validRange->setRect(QRectF(lowP, d->underrange, highP - lowP, d->overrange - d->underrange));
    // The label sits at twice the low pressure and 0.5 below the overrange line.
    validRangeText->setValue(2 * lowP, d->overrange - 0.5);
    validRange->show();
    validRangeText->show();
    applyingPredefined = false;
    readEditors();
    recompute();
}

void ui_device_settings_analog_output::clearPredefinedSelection()
{
    validRange->hide();
    validRangeText->hide();
    if (ui->comboBoxDevices->count() > 0)
        ui->comboBoxDevices->setCurrentIndex(0);
    ui->labelOutputRangeMinPressure->clear();
    ui->labelOutputRangeMaxPressure->clear();
}

void ui_device_settings_analog_output::applyInitialParameters()
{
    const AnalogOutputParameter& p = initialParameters;
    // Any scaleType other than 0 checks the linear box.
    if (p.scaleType != 0)
        ui->checkBoxScaleLinear->setChecked(true);
    else
        ui->checkBoxScaleLogarithmic->setChecked(true);
    ui->doubleSpinBoxGain->setValue(p.gain);
    ui->doubleSpinBoxOffset->setValue(p.offset);
    // The bounds are limited to the output span passed in, for example 0 to 20.5 for current.
    ui->doubleSpinBoxLowerBound->setRange(p.outputMin, p.outputMax);
    ui->doubleSpinBoxLowerBound->setValue(p.lowerBound);
    ui->doubleSpinBoxUpperBound->setRange(p.outputMin, p.outputMax);
    ui->doubleSpinBoxUpperBound->setValue(p.upperBound);
    ui->doubleSpinBoxError->setValue(p.error);
    ui->doubleSpinBoxUnderrange->setValue(p.underrange);
    ui->doubleSpinBoxOverrange->setValue(p.overrange);
    // Rereads all the boxes so currentParameters matches them before the axis is set.
    readEditors();
    updatePressureAxis();
    plot->replot();
}

void ui_device_settings_analog_output::resetParameters()
{
    // Reset repeats the work of setParameters for the initial values but keeps the predefined
    // list.
    currentParameters = initialParameters;
    gainPositive = currentParameters.gain > 0;
    ui->labelTypeValue->setText(currentParameters.name);
    rebuildValueMarkers();
    applyInitialParameters();
    updatePressureSamples();
    updateCurve();
    updateMarkers();
    plot->replot();
}

void ui_device_settings_analog_output::updatePressureAxis()
{
    const auto axis = aoPlot::pressureAxis(currentParameters, pressureUnitFactor);
    // The scale draw and the engine are both swapped so tick placement and label format fit the
    // scale type.
    if (currentParameters.isLog()) {
        plot->setAxisScaleDraw(QwtPlot::xBottom, new AOCLogScaleDraw);
        plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    } else {
        plot->setAxisScaleDraw(QwtPlot::xBottom, new AOCLinearScaleDraw);
        plot->setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
    }
    plot->setAxisScale(QwtPlot::xBottom, axis.min, axis.max);
}

void ui_device_settings_analog_output::updatePressureSamples()
{
    pressureSamples = aoPlot::pressureSamples(currentParameters, pressureUnitFactor);
    pressureSamplesRising = aoPlot::risingFrom(pressureSamples);
}

const QVector<double>& ui_device_settings_analog_output::samplesY() const
{
    // The output samples are computed only on first use after updateCurve, and from
    // curveParameters, the values the drawn curve shows.
    if (outputSamplesStale) {
        outputSamples = aoPlot::outputSamples(curveParameters, pressureSamples, pressureUnitFactor);
        outputSamplesStale = false;
    }
    return outputSamples;
}

void ui_device_settings_analog_output::updateCurve()
{
    curveParameters = currentParameters;
    // Empty pressure samples leave curveComputed false, so recompute and eventFilter skip the
    // curve and the markers.
    curveComputed = !pressureSamples.isEmpty();
    outputSamples.clear();
    outputSamplesStale = curveComputed;
    QVector<double> rx, ry;
    // The curve is drawn from the reduced point lists, not from every sample.
    aoPlot::reduceCharacteristic(curveParameters, pressureSamples, pressureSamplesRising, pressureUnitFactor,
                                 DrawBuckets, &rx, &ry);
    curve->setSamples(rx, ry);
    updateAnalogOutLabel();
}

void ui_device_settings_analog_output::rebuildValueMarkers()
{
    // The markers are deleted and created again, one per value dot of the current parameters.
    for (QwtPlotMarker* m : valueMarkers) {
        m->detach();
        delete m;
    }
    valueMarkers.clear();
    // Marker visibility follows the "Show Values" check box.
    showValues = ui->checkBoxOptionShowMarker->isChecked();
    const int n = aoPlot::valueDots(currentParameters, pressureUnitFactor).size();
    for (int i = 0; i < n; ++i) {
        auto* m = new QwtPlotMarker;
        m->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::black), QPen(Qt::black, 0), QSize(8, 8)));
        m->attach(plot);
        m->setVisible(showValues);
        valueMarkers.append(m);
    }
}

void ui_device_settings_analog_output::updateMarkers()
{
    // Labels go below the dots for a positive gain and above them for a negative one.
    const Qt::Alignment side = gainPositive ? Qt::AlignBottom : Qt::AlignTop;
    const Qt::Alignment other = gainPositive ? Qt::AlignTop : Qt::AlignBottom;
    const auto dots = aoPlot::valueDots(currentParameters, pressureUnitFactor);
    const QString unit = currentParameters.isCurrent() ? QStringLiteral("mA") : QStringLiteral("V");
    const QLocale loc = QLocale::system();
    const QFont font(QStringLiteral("Helvetica"), 10);
    // A range shown in a small unit places thousands of dots: only those the axis can show apart
    // are drawn and labelled (a label is about as wide as the widest output text).
    const QwtScaleMap map = plot->canvasMap(QwtPlot::xBottom);
    QVector<double> px(dots.size());
    for (int i = 0; i < dots.size(); ++i)
        px[i] = map.transform(dots[i].x);
    // Dots must lie at least the width of "-88.8mA" plus 8 pixels apart on the canvas to be drawn.
    const double apart = QFontMetrics(font).horizontalAdvance(QStringLiteral("-88.8mA")) + 8;
    const QVector<bool> drawn = aoPlot::dotsShownApart(px, apart);
    for (int i = 0; i < valueMarkers.size() && i < dots.size(); ++i) {
        // Dots that were not found keep their previous position and visibility.
        if (!dots[i].found)
            continue;
        QwtPlotMarker* m = valueMarkers[i];
        m->setValue(dots[i].x, dots[i].y);
        // Dots that are too close are still moved but hidden, so a wider canvas can show them
        // again.
        if (!drawn[i]) {
            m->setVisible(false);
            continue;
        }
        QwtText t(loc.toString(dots[i].y, 'G', 3) + unit);
        t.setFont(font);
        m->setLabel(t);
        m->setLabelAlignment(side | Qt::AlignRight);
        m->setVisible(showValues);
    }
    // In linear mode the last label moves to the other side and to the left of its dot.
    if (!currentParameters.isLog() && !valueMarkers.isEmpty())
        valueMarkers.last()->setLabelAlignment(other | Qt::AlignLeft);

    const AnalogOutputParameter& p = currentParameters;
    limitMin->setValue(0, p.lowerBound);
    limitMax->setValue(0, p.upperBound);
    errorLine->setValue(0, p.error);
    underrangeLine->setValue(0, p.underrange);
    overrangeLine->setValue(0, p.overrange);
    const bool o = overrangeAboveUnderrange;
    // A lower bound under 0.5 puts the min-limit label above its line.
    const Qt::Alignment vMin = p.lowerBound < 0.5 ? Qt::AlignTop : Qt::AlignBottom;
    // The label sides depend on whether overrange lies above underrange, so the labels of
    // neighbouring lines do not overlap.
    underrangeLine->setLabelAlignment(Qt::AlignLeft | (o ? Qt::AlignBottom : Qt::AlignTop));
    overrangeLine->setLabelAlignment(Qt::AlignRight | (o ? Qt::AlignTop : Qt::AlignBottom));
    errorLine->setLabelAlignment((o ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    limitMax->setLabelAlignment((o ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    limitMin->setLabelAlignment((o ? Qt::AlignRight : Qt::AlignLeft) | vMin);
}

void ui_device_settings_analog_output::updateAnalogOutLabel()
{
    AnalogOutputParameter p = currentParameters;
    // The scale type is taken from the linear check box, not from currentParameters.
    p.scaleType = ui->checkBoxScaleLinear->isChecked() ? 1 : 0;
    const auto r = aoPlot::analogOutRange(p);
    const QLocale loc = QLocale::system();
    ui->labelAnalogOutValue->setText(loc.toString(r.first, 'G', 3) + outputUnit + QLatin1Char(' ') + tr("to") +
                                     QLatin1Char(' ') + loc.toString(r.second, 'G', 3) + outputUnit);
}

bool ui_device_settings_analog_output::eventFilter(QObject* watched, QEvent* event)
{
    // A canvas resize changes how many dots fit apart, so the markers are placed again.
    if (watched == plot->canvas() && event->type() == QEvent::Resize) {
        // How many value dots fit apart depends on the canvas width.
        if (curveComputed)
            updateMarkers();
        plot->replot();
    }
    return QDialog::eventFilter(watched, event);
}

void ui_device_settings_analog_output::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help. Every key is accepted here and none reaches QDialog::keyPressEvent, so
    // Escape and Enter do not close the dialog.
    if (event->key() == Qt::Key_F1)
        lmhelp::openHtml();
    event->accept();
}
