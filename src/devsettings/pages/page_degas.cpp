/*
 * Lets the user start and stop the gauge's degas process. Two inputs drive degasState: each
 * combined pressure reading, through degasAfterReading, which also refreshes whether pressure
 * permits degas; and each readDegas answer, through degasAfterAnswer together with that permit.
 * updateStatus turns the state into label text and button state, and runs a one-second timer that
 * re-reads while degas runs or its state is unknown. Every write answer triggers a fresh read.
 */
#include "page_degas.h"
#include "ui_ui_device_settings_degas.h"

#include "helptextbuilder.h"
#include "pagecodecs.h"
#include "pagecommon.h"

#include <cmath>

using namespace pageCodec;

ui_device_settings_degas::ui_device_settings_degas(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_degas), m_device(dev)
{
    ui->setupUi(this);
    degasState = DegasForbidden;
    // The current reading is applied before the first read, so m_pressurePermits is set when the
    // first degas answer is combined with it.
    new_current_reading(m_device->getCurrentReading(device::combi), m_device->getCurrentErrorFlag(device::combi));
    updateStatus();
    connect(m_device.data(), &device::dNewReadingCombi, this, &ui_device_settings_degas::new_current_reading);
    read();
    // The timer is only connected here; updateStatus is what starts and stops it.
    connect(&m_timer, &QTimer::timeout, this, &ui_device_settings_degas::read);
    setHelpTexts();
}

ui_device_settings_degas::~ui_device_settings_degas() = default;

void ui_device_settings_degas::setHelpTexts()
{
    ui->groupBoxDegas->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Degas"), tr("Cleans the sensor's anode of residues by heating.")));
}

void ui_device_settings_degas::new_current_reading(double p, device::errorFlg_t eflg)
{
    const unsigned flags = unsigned(eflg);
    // NaN without a flag is no reading yet: what was known stays.
    if (!(std::isnan(p) && flags == 0))
        m_pressurePermits = degasPressurePermits(p, flags);
    const int next = degasAfterReading(degasState, p, flags);
    // The status is redrawn only on a change of state, not on every reading.
    if (next != degasState) {
        degasState = next;
        updateStatus();
    }
}

void ui_device_settings_degas::updateStatus()
{
    switch (degasState) {
    case DegasRunning:
        ui->labelStatusValue->setText(QStringLiteral("Activ degas process."));
        ui->pushButtonDegasEnable->setText(tr("Disable Degas"));
        ui->pushButtonDegasEnable->setEnabled(true);
        // Checking isActive keeps the one-second interval from restarting on each redraw, since
        // QTimer::start restarts a running timer.
        if (!m_timer.isActive())
            m_timer.start(1000);
        break;
    case DegasPermitted:
        ui->labelStatusValue->setText(tr("No active degas process."));
        ui->pushButtonDegasEnable->setText(tr("Enable Degas"));
        ui->pushButtonDegasEnable->setEnabled(true);
        m_timer.stop();
        break;
    case DegasUnknown:
        ui->labelStatusValue->setText(tr("Degas state unknown: the gauge does not answer."));
        ui->pushButtonDegasEnable->setEnabled(false);
        // Degas may be running: keep asking until the gauge answers.
        if (!m_timer.isActive())
            m_timer.start(1000);
        break;
    default: {
        QString t = tr("Degas is not allowed with pressure greater than $VALUE $UNIT.");
        // The limit text comes from degasLimitValueText, scaled by the user's unit factor.
        t.replace(QLatin1String("$VALUE"), degasLimitValueText(pageCommon::unitFactor()));
        t.replace(QLatin1String("$UNIT"), pageCommon::unitName());
        ui->labelStatusValue->setText(t);
        ui->pushButtonDegasEnable->setEnabled(false);
        // A run that the gauge ended by itself needs no more polling.
        m_timer.stop();
        break;
    }
    }
}

void ui_device_settings_degas::read()
{
    if (!m_device)
        return;
    // A silent gauge takes longer than the poll tick: one read at a time.
    if (m_readPending)
        return;
    // m_readPending stays set until the answer arrives, so timer ticks in between do nothing.
    m_readPending = true;
    m_device->readDegas(guarded(this, Q_FUNC_INFO, [](ui_device_settings_degas* self, qint32 a) {
        self->m_readPending = false;
        // Each answer replaces the state outright, using the most recent pressure permit.
        self->degasState = degasAfterAnswer(a, self->m_pressurePermits);
        self->updateStatus();
        qDebug() << Q_FUNC_INFO << "Degas: " << a;
    }));
}

void ui_device_settings_degas::write(qint32 value)
{
    if (!m_device)
        return;
    m_device->writeDegas(value, guarded(this, Q_FUNC_INFO, [](ui_device_settings_degas* self, quint32 r) {
        // Success or refusal: the gauge's real state is shown at once.
        self->read();
        qDebug() << Q_FUNC_INFO << "Degas: " << r;
    }));
}

void ui_device_settings_degas::on_pushButtonDegasEnable_clicked()
{
    // The button is enabled only in the Running and Permitted states, so any state other than
    // Permitted here means Running, and it writes 0 to stop.
    write(degasState == DegasPermitted ? 1 : 0);
}
