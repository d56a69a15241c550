/*
 * Builds and runs the modal settings dialog of one gauge. openFor first lets waitForDetails wait
 * for the identification reads. The constructor then takes a reference on the gauge and fills the
 * information group and its counters. If the attributes or I/O description are missing, it hides
 * the actions, warns and queues a close; otherwise it creates and lays out the pages and sizes
 * itself with the group collapsed. A disconnect or the gauge's destruction closes child windows,
 * the pages and the dialog without the unsaved-changes question.
 */
#include "device_settings.h"

#include "device_settings_baseclass.h"
#include "gaugecounters.h"
#include "helptextbuilder.h"
#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"
#include "ui_ui_device_settings.h"
#include "userprompt.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QStyle>
#include <QProgressDialog>
#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

ui_device_settings::ui_device_settings(QPointer<device> d, QWidget* parent)
    : QDialog(parent), ui(new Ui::ui_device_settings), dev(std::move(d))
{
    setWindowIcon(QIcon(QStringLiteral(":/images/settings21.svg")));
    ui->setupUi(this);
    // Single shot: the timeout fires once per start and ends the wait for pages that have not
    // answered.
    answerTimer.setSingleShot(true);
    connect(&answerTimer, &QTimer::timeout, this, &ui_device_settings::answersTimedOut);

    if (dev) {
        // The reference is released in the destructor, and only if the gauge still exists then.
        dev->addReference();
        buildInformationGroup();
        // A report of true is ignored by deviceDisconnected. A disconnect followed by destruction
        // runs the handling only once, because deviceDisconnected sets disconnectHandled.
        connect(dev.data(), &device::connection_status_changed, this,
                [this](bool connected, QPointer<device>) { deviceDisconnected(connected); });
        // Removing the interface deletes the gauge regardless of holders.
        connect(dev.data(), &QObject::destroyed, this, [this] { deviceDisconnected(false); });
    }

    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    QString missing;
    // The first missing piece decides the message: no gauge, then no attributes, then no I/O
    // description.
    if (!dev) {
        qWarning() << Q_FUNC_INFO << "device is nullptr";
        missing = tr("No device description found");
    } else if (!attr) {
        qWarning() << Q_FUNC_INFO << "deviceAttributes is nullptr";
        missing = tr("No device description found");
    } else if (!dev->getIoDescription()) {
        qWarning() << Q_FUNC_INFO << "ioDescription is nullptr";
        missing = tr("No device I/O description found");
    }
    if (!missing.isEmpty()) {
        for (QPushButton* b : {ui->pushButtonRead, ui->pushButtonWrite, ui->pushButtonFactoryReset,
                               ui->pushButtonSaveProfile, ui->pushButtonLoadProfile})
            b->hide();
        ui->groupBoxProfileInfo->hide();
        UserPrompt::instance()->tell(this, QMessageBox::Warning, missing, missing + QLatin1Char('.'));
        // The constructor runs before exec, so a direct close would come before the dialog is
        // shown. Queued, the close runs once exec's loop starts.
        QMetaObject::invokeMethod(this, &QDialog::close, Qt::QueuedConnection);
        return;
    }

    if (attr->SensorTypeID.isEmpty()) {
        ui->labelCurrentPressure->hide();
        ui->labelCurrentPressureValue->hide();
    }
    setWindowTitle(tr("Device Settings for") + QLatin1Char(' ') + dev->getName());
    ui->labelDeviceName->setText(dev->getName());

    // The checks above guarantee attributes here, which createPages dereferences.
    createPages();
    layoutPages();

    adjustSize();
    // This applies the group's initial checked state. Since the dialog is not visible yet, the
    // handler only sets labels and margins and leaves sizing to the constructor.
    on_groupBoxDeviceInformation_clicked();
    ui->groupBoxProfileInfo->hide();
    // Example: with a size hint height of 1200, a screenLimit of 900 and a height of 700 after
    // adjustSize, the dialog is resized to 900.
    if (scrolledTabs) {
        fitScrolledTabs();
        adjustSize();
        // adjustSize() stops at two thirds of the screen; the tabs may have what the screen allows.
        resize(width(), qMax(height(), qMin(sizeHint().height(), screenLimit)));
    } else {
        // Sized collapsed, not with the room of the expanded group as an empty band below the pages.
        measureGroupsAsShown();
        layout()->invalidate();
        adjustSize();
    }
    // With no pages there is nothing to read, write or save; only Close remains.
    if (pages.isEmpty()) {
        for (QPushButton* b : {ui->pushButtonRead, ui->pushButtonWrite, ui->pushButtonFactoryReset,
                               ui->pushButtonSaveProfile, ui->pushButtonLoadProfile})
            b->hide();
    }
    setHelpTexts();
    // Later readings come from sNewReadingCombi; updatePressure ignores the flags.
    ui->labelCurrentPressureValue->setText(dev->getCurrentReadingString(device::combi));
    connect(dev.data(), &device::sNewReadingCombi, this,
            [this](QString reading, device::errorFlg_t flags) { updatePressure(reading, uchar(flags)); });
}

ui_device_settings::~ui_device_settings()
{
    if (dev) {
        dev->releaseReference();
        qDebug() << Q_FUNC_INFO << "Delete";
        dev->unpauseReading();
    }
}

void ui_device_settings::openFor(QPointer<device> dev, QWidget* parent)
{
    // On cancel, a lost gauge or a null one, no dialog is built.
    if (!waitForDetails(dev, parent))
        return;
    ui_device_settings dialog(dev, parent);
    dialog.exec();
}

bool ui_device_settings::waitForDetails(QPointer<device> dev, QWidget* parent, int timeLimitMs)
{
    if (!dev)
        return false;
    // Details already read means no progress dialog and no wait.
    if (dev->areDetailsRead())
        return true;
    // A range of 0 to 0 makes the progress dialog a busy indicator with no percentage.
    QProgressDialog progress(tr("Reading the device identification..."), tr("Cancel"), 0, 0, parent);
    progress.setWindowTitle(tr("Device Settings for") + QLatin1Char(' ') + dev->getName());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The local loop quits on the first of: details read, gauge destroyed, disconnect (false
    // only), Cancel or the time limit.
    QEventLoop loop;
    connect(dev.data(), &device::detailsRead, &loop, &QEventLoop::quit);
    connect(dev.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(dev.data(), &device::connection_status_changed, &loop, [&loop](bool connected) {
        if (!connected)
            loop.quit();
    });
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeLimitMs);
    loop.exec();
    // The single-shot limit is inactive only after it fired, so this warns on a timeout while the
    // gauge still exists. The call still returns true, and the pages are built from the details
    // known so far.
    if (!limit.isActive() && dev && !dev->areDetailsRead())
        qWarning() << Q_FUNC_INFO << "time limit: the pages are built from what is known";
    return dev && !progress.wasCanceled();
}

QLabel* ui_device_settings::addInfoRow(const QString& caption, const QString& value)
{
    // Parented to the group box, so setLabelsVisible finds these rows and hides them on collapse.
    auto* label = new QLabel(value, ui->groupBoxDeviceInformation);
    ui->layoutGroupBoxDeviceInformation->addRow(caption, label);
    return label;
}

void ui_device_settings::buildInformationGroup()
{
    const devAttributes_t* attr = dev->getDevAttributes();
    const QString hw = dev->getHardwareVersion();
    // Only "*" hides a version row. An empty version is shown as "-" once setLabelsVisible expands
    // the group.
    if (hw == QLatin1String("*")) {
        ui->labelHWV->hide();
        ui->labelHWVValue->hide();
    } else {
        ui->labelHWVValue->setText(hw);
    }
    const QString fw = dev->getFirmwareVersion();
    if (fw == QLatin1String("*")) {
        ui->labelFWV->hide();
        ui->labelFWVValue->hide();
    } else {
        ui->labelFWVValue->setText(fw);
    }

    // The type text follows the same order as the information dialog: part number, then Name, then
    // type.
    if (!dev->getType().isEmpty()) {
        const QString part = dev->getPartNumber();
        QString text = dev->getType();
        if (!part.isEmpty() && part != QLatin1String("*"))
            text = part;
        else if (attr && !attr->Name.isEmpty() && attr->Name != QLatin1String("*"))
            text = attr->Name;
        addInfoRow(tr("Type:"), text);
    }
    if (dev->getSerialNumber() != QLatin1String("*"))
        addInfoRow(tr("Serial Number:"), dev->getSerialNumber());
    if (!attr)
        return;

    const bool hoursShown = attr->OperatingHours != -1 && dev->isOperatingHoursAvailable();
    if (hoursShown) {
        counters.hours = addInfoRow(tr("Operating Hours") + QLatin1Char(':'), QStringLiteral("-1"));
        const lmConf* conf = lmServices().configuration();
        if (attr->OperatingHours > 0 && conf) {
            // Unlike the information dialog, each matching sensor gets its own cathode row.
            for (qint32 id : attr->SensorTypeID) {
                const sensorDescription_t* s = conf->sensorDescription(id);
                if (s && s->name.contains(QLatin1String("Cathode")))
                    counters.cathodeHours.append(addInfoRow(
                        tr("Operating Hours") + QStringLiteral(" (") + tr("Cathode") + QStringLiteral("):"),
                        QStringLiteral("-1")));
            }
        }
        // resetCounters is forwarded from the operating-hours widget in createPages. The labels
        // are set to "0" here without reading the gauge again.
        connect(this, &ui_device_settings::resetCounters, this, [this] {
            counters.hours->setText(QStringLiteral("0"));
            for (const QPointer<QLabel>& l : qAsConst(counters.cathodeHours))
                l->setText(QStringLiteral("0"));
        });
        counters.readHours(*dev, this);
    }

    if (attr->PreventiveMaintenance.isEmpty())
        return;
    const bool pirani = attr->PreventiveMaintenance.contains(device::pirani);
    if (hoursShown)
        counters.sinceAdjust = addInfoRow(tr("Hours since last Adjust Zero") + QLatin1Char(':'), QStringLiteral("-"));
    if (pirani)
        counters.wear = addInfoRow(tr("Estimated Pirani Wear") + QLatin1Char(':'), QStringLiteral("-"));
    // The lambda can run from a signal after the gauge is gone, hence the check.
    auto readMaintenance = [this] {
        if (dev)
            counters.readMaintenance(*dev, this);
    };
    // Maintenance is read at the start only with a pirani entry. With hours shown but no pirani,
    // the since-adjust row keeps "-" until resetLastZeroAdjCounter fires.
    if (pirani) {
        connect(this, &ui_device_settings::resetPiraniWear, this, readMaintenance);
        readMaintenance();
    }
    if (hoursShown)
        connect(this, &ui_device_settings::resetLastZeroAdjCounter, this, readMaintenance);
}

void ui_device_settings::setHelpTexts()
{
    ui->groupBoxDeviceInformation->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Device Information"), tr("Shows the type of device and the current pressure if available.")));
}

void ui_device_settings::updatePressure(QString reading, uchar)
{
    ui->labelCurrentPressureValue->setText(reading);
}

void ui_device_settings::setLabelsVisible(QWidget* group, bool expanded)
{
    // This covers the captions too, since addRow creates them as labels of the group box.
    for (QLabel* label : group->findChildren<QLabel*>()) {
        if (expanded) {
            if (label->text().isEmpty())
                label->setText(QStringLiteral("-"));
            label->show();
        } else {
            label->hide();
        }
    }
}

void ui_device_settings::on_groupBoxDeviceInformation_clicked()
{
    const bool expanded = ui->groupBoxDeviceInformation->isChecked();
    // The size is recorded on the first expand while visible and cleared on collapse.
    if (expanded && isVisible() && !sizeBeforeExpand.isValid())
        sizeBeforeExpand = size();
    const int m = expanded ? 9 : 0;
    ui->layoutGroupBoxDeviceInformation->setContentsMargins(m, m, m, m);
    setLabelsVisible(ui->groupBoxDeviceInformation, expanded);
    // Collapsed, a group is its title line only, not an empty frame.
    auto titleLineOnly = [expanded](QGroupBox* group) {
        group->setFlat(!expanded);
        // Example: a font height of 16 and an indicator height of 13 give a collapsed maximum
        // height of 20.
        const int title = qMax(group->fontMetrics().height(), group->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        group->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : title + 4);
    };
    titleLineOnly(ui->groupBoxDeviceInformation);
    // The profile group follows only when a profile date is shown.
    if (!ui->labelProfileDateValue->text().isEmpty()) {
        ui->formLayout->setContentsMargins(m, m, m, m);
        setLabelsVisible(ui->groupBoxProfileInfo, expanded);
        titleLineOnly(ui->groupBoxProfileInfo);
    }
    if (!isVisible())
        return;  // the constructor sizes the dialog itself
    // This step only grows the dialog; shrinking back is done below.
    refitAfterInformationChange();
    if (!sizeBeforeExpand.isValid())
        return;
    // Tabs in scroll areas make room for the expanded groups within the dialog (showing the labels
    // may already have grown it); collapsed, the room the groups took goes back instead of staying
    // an empty band below the pages.
    if (!expanded || scrolledTabs) {
        layout()->activate();
        const QSize back = sizeBeforeExpand.expandedTo(minimumSizeHint());
        // Example: 600x400 before expanding and 600x700 expanded; collapsing resizes to 400 high
        // if the minimum hint allows. Width is restored only on collapse.
        if (back.height() < height() || (!expanded && back.width() < width()))
            resize(expanded ? width() : back.width(), back.height());
    }
    if (!expanded)
        sizeBeforeExpand = QSize();
}

void ui_device_settings::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}

bool ui_device_settings::askDiscardChanges()
{
    UserPrompt::Question q;
    q.icon = QMessageBox::Warning;
    q.title = tr("Unsaved changes");
    q.text = tr("Some values have been changed and not saved. Do you really want to close this window and discard the "
                "changes?");
    q.defaultButton = QMessageBox::No;
    // Any answer other than No counts as discarding the changes.
    return UserPrompt::instance()->ask(this, q) != QMessageBox::No;
}

void ui_device_settings::closeEvent(QCloseEvent* event)
{
    // After a disconnect, noAskOnClose skips the question. An accepted close stops answerTimer, so
    // no timeout runs after closing.
    if (!noAskOnClose && isAnyPageChanged() && !askDiscardChanges()) {
        event->ignore();
        return;
    }
    answerTimer.stop();
    event->accept();
}

void ui_device_settings::on_pushButtonClose_clicked()
{
    close();
}

void ui_device_settings::deviceDisconnected(bool status)
{
    // A second report, such as destruction after a disconnect, returns here.
    if (status || disconnectHandled)
        return;
    disconnectHandled = true;
    noAskOnClose = true;
    answerTimer.stop();
    // Close what pages opened on top first (wizards, editors), then the pages, then the rest.
    auto closeDescendants = [](QWidget* w) {
        for (QWidget* child : w->findChildren<QWidget*>())
            child->close();
    };
    // Order: the immediate widgets' windows, then each page's windows and the page, then what
    // remains under the dialog, then the dialog itself.
    for (QWidget* w : qAsConst(widgets))
        closeDescendants(w);
    for (ui_device_settings_baseclass* p : qAsConst(pages)) {
        closeDescendants(p);
        p->close();
    }
    closeDescendants(this);
    close();
    UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Device disconnected"),
                                 tr("Device disconnected") + QLatin1Char('.'));
}

void ui_device_settings::unlockAOC()
{
    // The sender is the aoc page's readStatus, connected in createPages. This re-enables what
    // createPages disabled.
    if (auto* w = qobject_cast<QWidget*>(sender()))
        w->setEnabled(true);
    ui->pushButtonWrite->setEnabled(true);
    ui->pushButtonClose->setEnabled(true);
}
