#include "measurementchannel.h"

#include <QDebug>

#include "dev_manager.h"
#include "deviceloadeddata.h"
#include "lmconf.h"
#include "measurementdocument.h"

namespace {
// Interface kinds that carry further gauges behind one port through pass-through addresses.
bool isPassthroughKind(qint32 ioType) { return ioType == 105 || ioType == 203 || ioType == 205 || ioType == 103; }
}  // namespace

MeasurementChannel::MeasurementChannel(device* gauge, device::dataSource_t source, QObject* parent)
    : QObject(parent), m_gauge(gauge), m_source(source)
{
    if (!gauge)
        return;
    gauge->addReference();
    gauge->addReadingUser(m_source);
    connect(gauge, &device::connection_status_changed, this, [this](bool on, QPointer<device>) {
        m_connected = on;
        updateTickAllowed();
        Q_EMIT connectedChanged(on);
        Q_EMIT changed();
    });
    connect(gauge, &device::capturingStatusChanged, this, &MeasurementChannel::captureChanged);
    connect(gauge, &QObject::destroyed, this, &MeasurementChannel::updateTickAllowed);
    connect(gauge, &device::devItemEnabled, this, &MeasurementChannel::gaugeClaimsChanged);
    m_connected = gauge->isConnected();
    setState(gauge->isCapturing() ? otherActiveMeasure : inactive);

    // A pass-through interface device on the same port stays as long as this channel: every one
    // of them is held.
    for (const QPointer<device>& other : dev_manager::knownDevices()) {
        if (!other || !other->getDevAttributes() || other->getDevAttributes()->ioTypeID.isEmpty())
            continue;
        if (isPassthroughKind(other->getDevAttributes()->ioTypeID.first()) &&
            other->getPortName() == gauge->getPortName()) {
            other->addReference();
            m_passthrough.append(other);
        }
    }
}

MeasurementChannel::~MeasurementChannel()
{
    if (m_gauge) {
        m_gauge->disconnect(this);
        // A holder that goes frees the source for the others.
        if (m_holdsSource)
            m_gauge->itemEnabled(false, m_source);
        m_gauge->removeReadingUser(m_source);
        m_gauge->releaseReference();
    }
    m_ownData.reset();  // before the pass-through references go
    for (const QPointer<device>& p : qAsConst(m_passthrough))
        if (p)
            p->releaseReference();
}

MeasurementDocument* MeasurementChannel::document() const { return qobject_cast<MeasurementDocument*>(parent()); }

void MeasurementChannel::setColour(const QColor& colour)
{
    if (!colour.isValid() || colour == m_colour)
        return;
    m_colour = colour;
    Q_EMIT colourChanged(colour);
    Q_EMIT changed();
}

void MeasurementChannel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged(title);
    Q_EMIT changed();
}

void MeasurementChannel::setDefaultTitle(const QString& title) { m_defaultTitle = title; }

void MeasurementChannel::restoreDefaultTitleIfEmpty()
{
    if (m_title.isEmpty())
        setTitle(m_defaultTitle);
}

bool MeasurementChannel::setActive(bool on)
{
    if (on == m_active)
        return true;
    if (on && isSourceClaimed() && !isFinal()) {
        qDebug() << Q_FUNC_INFO << "refused: another channel holds" << m_source;
        updateTickAllowed();
        return false;
    }
    m_active = on;
    const bool take = on && m_gauge && !isSourceClaimed();
    const bool release = !on && m_holdsSource;
    m_holdsSource = take;
    updateTickAllowed();
    Q_EMIT activeChanged(on);
    Q_EMIT changed();
    // Announced after the views show the tick.
    if (take || release)
        m_gauge->itemEnabled(take, m_source);
    return true;
}

bool MeasurementChannel::inSensorError() const
{
    return m_gauge && isSensorError(m_gauge->getCurrentErrorFlag(m_source));
}

bool MeasurementChannel::readyToStart() const
{
    return m_active && m_connected && m_gauge && !isFinal() && !inSensorError();
}

bool MeasurementChannel::takesPart() const
{
    return m_state == activeMeasure ? m_active : readyToStart();
}

bool MeasurementChannel::isTickAllowed() const
{
    if (!m_gauge || !m_connected || isFinal() || m_state == activeMeasure)
        return false;
    if (m_active)
        return true;
    if (isSourceClaimed())
        return false;
    // A sensor error leaves nothing to measure; samples already taken may still be kept.
    return !inSensorError() || hasSamples();
}

void MeasurementChannel::updateTickAllowed() { Q_EMIT tickAllowed(isTickAllowed()); }

// Some channel took or freed one of the gauge's sources.
void MeasurementChannel::gaugeClaimsChanged()
{
    updateTickAllowed();
    Q_EMIT claimsChanged();
}

void MeasurementChannel::takeReading(const QString& reading, device::errorFlg_t flags)
{
    // A sensor error before any sample: nothing to measure and nothing to keep.
    if (isSensorError(flags) && m_state != activeMeasure && !hasSamples())
        setActive(false);
    updateTickAllowed();
    Q_EMIT readingTaken(reading, flags);
}

void MeasurementChannel::showInView()
{
    if (!m_gauge || m_inView)
        return;
    m_inView = true;
    connect(m_gauge, device::getNewCurrentReadingStringSignal(m_source), this, &MeasurementChannel::takeReading);
    if (m_source == device::combi)
        takeReading(m_gauge->getCurrentReadingString(0), m_gauge->getCurrentErrorFlag(0));
    else
        m_gauge->measure({}, m_source);
}

void MeasurementChannel::setShown(bool on)
{
    if (on == m_shown)
        return;
    m_shown = on;
    Q_EMIT shownChanged(on);
    Q_EMIT changed();
}

MeasurementChannel::LeakageRate MeasurementChannel::currentLeakageRate() const
{
    if (m_leakageSource)
        if (const std::optional<LeakageRate> now = m_leakageSource())
            return *now;
    return m_leakageRate;
}

void MeasurementChannel::setData(measureData* data)
{
    m_data = data;
    updateTickAllowed();
    Q_EMIT dataChanged(data);
    Q_EMIT changed();
}

void MeasurementChannel::setState(State state)
{
    qDebug() << "Change State:" << m_state << ">>" << state;
    if (isFinal())
        return;
    m_state = state;
    // Only a measure that measures the channel makes it activeMeasure (a start takes what is
    // ready, a restart what the ended segment measured), so the state itself unticks nothing:
    // the tick is locked while measured.
    updateTickAllowed();
    // A stored curve brings its samples and its marking with it.
    if (state == staticCurve && m_gauge && m_gauge->getClassType() == device::storedData) {
        auto* stored = static_cast<deviceLoadedData*>(m_gauge.data());
        m_leakageRate = stored->getLeakageRateData();
        setData(stored->getMeasureData());
    }
    Q_EMIT stateChanged(state);
    // Back from a measurement: samples to show keep it ticked, none leave it unticked.
    if (state == inactive && m_inView) {
        if (hasSamples()) {
            if (!m_active && !isSourceClaimed())
                setActive(true);
        } else if (m_active) {
            setActive(false);
        }
    }
    // A stored curve and a read-out are always part of their document and drawn.
    if (state == staticCurve || state == KX8Loaded) {
        setActive(true);
        setShown(true);
    }
    Q_EMIT changed();
    if (state == KX8Loaded)
        startLoggerReadout();
}

void MeasurementChannel::startLoggerReadout()
{
    m_ownData = std::make_unique<measureData>();
    connect(m_ownData.get(), &measureData::loggerReadoutEnded, this,
            [this](measureData::LoggerReadout, const QString& title, const QString& text) {
                Q_EMIT loggerReadoutEnded(title, text);
            });
    m_ownData->readKX8DataLogger(m_gauge);
    setData(m_ownData.get());
}

// Another document's measurement took or gave back this gauge.
void MeasurementChannel::captureChanged(bool capturing)
{
    if (capturing) {
        if (m_state != activeMeasure)
            setState(otherActiveMeasure);
        return;
    }
    if (m_state == otherActiveMeasure)
        setState(inactive);
    if (m_measureRunning)
        setState(inactiveMeasure);
}
