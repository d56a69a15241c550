/*
 * The dialog owns both axis pages through unique_ptrs. setPlot reads the left axis's current
 * bounds and scale-engine type, fills the matching page and adds it to the layout. Restore
 * Defaults goes to the shown page, and done flushes both pages' pending redraws before closing. A
 * page never added to the layout has no parent and is freed only by its unique_ptr.
 */
#include "axisrangedialog.h"

#include "linaxispage.h"
#include "logaxispage.h"
#include "plotdialogservices.h"
#include "ui_ui_plotaxes.h"

#include <QDebug>
#include <QAbstractButton>
#include <QIcon>
#include <QKeyEvent>
#include <typeinfo>
#include <qwt_plot.h>
#include <qwt_scale_engine.h>

ui_plotaxes::ui_plotaxes(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::ui_plotaxes),
      logarithmicPage(new ui_axis_pressure_log),
      linearPage(new ui_axis_pressure_lin)
{
    if (!parent)
        qDebug() << "ui_plotaxes::ui_plotaxes(QWidget*)" << "*parent==nullptr";
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_plotaxes::buttonClicked);
}

ui_plotaxes::~ui_plotaxes()
{
    // The pages go before the form they may sit in.
    logarithmicPage.reset();
    linearPage.reset();
}

void ui_plotaxes::setPlot(QwtPlot* p)
{
    if (!p)
        return;
    plot = p;
    // updateAxes brings the scale division up to date before its bounds are read.
    p->updateAxes();
    const QwtScaleDiv div = p->axisScaleDiv(QwtPlot::yLeft);
    const double lower = div.lowerBound();
    const double upper = div.upperBound();
    const QwtScaleEngine* engine = p->axisScaleEngine(QwtPlot::yLeft);
    // Scale engines are no QObjects: their C++ type name tells them apart.
    const QString engineName = engine ? QString::fromLatin1(typeid(*engine).name()) : QString();
    if (engineName.contains(QLatin1String("LogScaleEngine"))) {
        // The factor is set before setPlot and setRange, so both see it.
        logarithmicPage->setScaleFactor(scaleFactor);
        logarithmicPage->setPlot(p);
        logarithmicPage->setRange(lower, upper);
        ui->verticalLayoutWidgets->addWidget(logarithmicPage.get());
        logPageShown = true;
        setWindowTitle(tr("Logarithmic Axis Range"));
        setWindowIcon(QIcon(QStringLiteral(":/images/Axis/AxisYLog.svg")));
    }
    // An engine of neither kind shows no page and leaves both flags false, so Restore Defaults
    // then does nothing.
    if (engineName.contains(QLatin1String("LinearScaleEngine"))) {
        linearPage->setScaleFactor(scaleFactor);
        linearPage->setPlot(p);
        linearPage->setRange(lower, upper);
        linPageShown = true;
        ui->verticalLayoutWidgets->addWidget(linearPage.get());
        setWindowTitle(tr("Linear Axis Range"));
        setWindowIcon(QIcon(QStringLiteral(":/images/Axis/AxisYLin.svg")));
    }
}

void ui_plotaxes::buttonClicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Cancel:
        break;
    // Only a page that setPlot showed is reset.
    case QDialogButtonBox::RestoreDefaults:
        if (logPageShown)
            logarithmicPage->restoreDefaults();
        if (linPageShown)
            linearPage->restoreDefaults();
        break;
    default:
        qDebug() << "void ui_plotaxes::buttonClicked(QAbstractButton*)" << ui->buttonBox->standardButton(button)
                 << "button not handled";
        break;
    }
}

void ui_plotaxes::done(int result)
{
    // The last slider step may still wait for its frame; draw it before the opener looks.
    logarithmicPage->flushReplot();
    linearPage->flushReplot();
    QDialog::done(result);
}

void ui_plotaxes::keyPressEvent(QKeyEvent* event)
{
    // QDialog::keyPressEvent is not called, so default dialog key handling happens only through
    // the helper.
    plotdialogs::handleDialogKey(event);
}
