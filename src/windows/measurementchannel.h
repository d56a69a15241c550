#pragma once
// One channel of a measurement document: one data source of a gauge, or one stored curve, with
// what the document shows and saves of it (colour, title, ticked, shown, state, its samples and
// its leakage-rate marking). No widgets: the row, its plot curve and its table column are views
// that change the channel and follow its signals.
//
// While it exists a channel holds a reference on its gauge (and on the pass-through interface
// devices of the gauge's port), so the gauge stays, and keeps the gauge polling its reading.
//
// The channel decides whether it takes part in a measurement: it holds its gauge's data source
// while it is ticked (a tick of any other channel of that source, in any document, is refused
// until the holder lets go), follows the gauge's readings (a sensor error of its own source
// unticks a channel that has nothing to keep and keeps it out of a start) and comes back ticked
// after a measurement that gave it samples. Its row only shows that.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "device.h"
#include "measurecfg.h"
#include "measuredata.h"

class MeasurementDocument;

class MeasurementChannel : public QObject
{
    Q_OBJECT
public:
    // Where the channel stands towards measurements. staticCurve (a stored curve) and KX8Loaded
    // (a data-logger read-out) are final.
    enum State {
        activeMeasure = 0,      // measured by its document's running measurement
        inactiveMeasure = 1,    // its document measures, this channel does not take part
        inactive = 2,
        otherActiveMeasure = 3, // another document measures this gauge
        staticCurve = 4,
        KX8Loaded = 5
    };
    Q_ENUM(State)

    using LeakageRate = std::array<double, 5>;  // volume (l), x, y, width, height; NaN volume: none
    static LeakageRate noLeakageRate() { return {{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0, 0.0}}; }

    // Binds the gauge (a reference, a reading user, its connection state) and takes its first
    // state: otherActiveMeasure while it is captured elsewhere, else inactive.
    MeasurementChannel(device* gauge, device::dataSource_t source, QObject* parent);
    ~MeasurementChannel() override;

    MeasurementDocument* document() const;
    QPointer<device> gauge() const { return m_gauge; }
    device::dataSource_t source() const { return m_source; }
    measureCfg cfg() const { return measureCfg{m_gauge, m_source}; }
    // A measure's series of this gauge and source is this channel's.
    bool isChannelOf(const measureCfg& c) const { return m_gauge && c.device == m_gauge && c.dataSource == m_source; }
    // Another sensor of a multi-sensor gauge, added by the user and removable again; extraOf is
    // the channel it was split from, if known.
    bool isExtra() const { return m_extra; }
    MeasurementChannel* extraOf() const { return m_extraOf; }
    void setExtraOf(MeasurementChannel* from)
    {
        m_extra = true;
        m_extraOf = from;
    }
    QList<QPointer<device>> passthroughDevices() const { return m_passthrough; }

    QColor colour() const { return m_colour; }
    // An invalid colour is ignored.
    void setColour(const QColor& colour);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The title the channel was given, which an emptied title falls back to.
    QString defaultTitle() const { return m_defaultTitle; }
    void setDefaultTitle(const QString& title);
    void restoreDefaultTitleIfEmpty();

    // Ticked: meant for the next measurement. A tick takes the gauge's data source for this
    // channel and is refused (false) while another channel holds it; an untick frees the source
    // only when this channel held it. A stored curve or a read-out is ticked in any case, and
    // holds the source only when it was free.
    bool isActive() const { return m_active; }
    bool setActive(bool on);
    // A reading's flags report a sensor error (error 1).
    static bool isSensorError(device::errorFlg_t flags) { return flags & device::Error1; }
    // Its gauge's last reading of the channel's own source reported a sensor error. The own
    // source is the one that counts: an extra sensor row measures its sensor whatever the
    // combined reading says.
    bool inSensorError() const;
    // The one rule for a start: ticked, live (not a stored curve or a read-out), its gauge there
    // and connected, and no sensor error. A start measures exactly these channels and unticks
    // any other it finds ticked.
    bool readyToStart() const;
    // Counts for its document's measurement: measured by the running one (a sensor error or a
    // lost gauge during the run does not take it out), or, with none running, ready to start.
    bool takesPart() const;
    // Another channel (of any document) holds this gauge's data source.
    bool isSourceClaimed() const { return m_gauge && !m_holdsSource && m_gauge->isItemEnabled(m_source); }
    // This channel holds its gauge's data source.
    bool holdsSource() const { return m_holdsSource; }
    // A reading of the data source arrived: it may untick the channel and decides whether it can
    // be ticked.
    void takeReading(const QString& reading, device::errorFlg_t flags);
    // Whether the user may change the tick now, worked out from the channel as it is: never while
    // it is measured, stored or its gauge is gone or lost; a ticked channel may be unticked; an
    // unticked one may be ticked while no other channel holds its source and its sensor reports
    // no error (or it has samples to keep). The row's box follows it alone.
    bool isTickAllowed() const;
    // A view shows the channel to the user, who ticks it: from now on it takes its gauge's readings
    // (the current one at once) and keeps its tick in step with its samples when it becomes
    // inactive. A channel nobody shows keeps the tick it was given.
    void showInView();
    // Its curve is drawn and listed in the table.
    bool isShown() const { return m_shown; }
    void setShown(bool on);
    // The gauge's last reported connection state.
    bool isConnected() const { return m_connected; }

    State state() const { return m_state; }
    // A stored curve or a read-out: part of its document for good.
    bool isFinal() const { return m_state == staticCurve || m_state == KX8Loaded; }
    // A final state keeps its place: a later change is only logged. Every other call announces
    // the state, even an unchanged one.
    void setState(State state);
    // Whether its document's measurement runs (decides where a gauge captured elsewhere goes back).
    bool isMeasureRunning() const { return m_measureRunning; }
    void setMeasureRunning(bool on) { m_measureRunning = on; }

    // The samples: a running or finished measure's series, a stored curve's, or the read-out's
    // own series (then owned by the channel).
    measureData* data() const { return m_data.data(); }
    void setData(measureData* data);
    bool hasSamples() const { return m_data && !m_data->values.isEmpty(); }

    // The marking a stored curve brought with it.
    LeakageRate leakageRate() const { return m_leakageRate; }
    // Where the marking is edited now (the view's curve); unset or answering nothing: the stored one.
    void setLeakageRateSource(std::function<std::optional<LeakageRate>()> source) { m_leakageSource = std::move(source); }
    LeakageRate currentLeakageRate() const;

Q_SIGNALS:
    void colourChanged(QColor colour);
    void titleChanged(QString title);
    void activeChanged(bool on);
    void shownChanged(bool on);
    void connectedChanged(bool connected);
    // After every change isTickAllowed depends on, with its value.
    void tickAllowed(bool on);
    // After a reading was taken.
    void readingTaken(QString reading, device::errorFlg_t flags);
    // A channel somewhere took or freed one of this gauge's data sources.
    void claimsChanged();
    void stateChanged(MeasurementChannel::State state);
    void dataChanged(measureData* data);
    // After any of the changes above.
    void changed();
    // A data-logger read-out ended; title and text are what the user is told.
    void loggerReadoutEnded(QString title, QString text);

private:
    void captureChanged(bool capturing);
    // Announces isTickAllowed; called after every change it depends on.
    void updateTickAllowed();
    void gaugeClaimsChanged();
    void startLoggerReadout();

    QPointer<device> m_gauge;
    device::dataSource_t m_source = device::combi;
    bool m_extra = false;
    QPointer<MeasurementChannel> m_extraOf;
    QList<QPointer<device>> m_passthrough;
    QColor m_colour = QColor(Qt::black);
    QString m_title;
    QString m_defaultTitle;
    bool m_active = false;
    bool m_holdsSource = false;
    bool m_shown = false;
    bool m_connected = true;
    State m_state = inactive;
    bool m_measureRunning = false;
    bool m_inView = false;
    QPointer<measureData> m_data;
    std::unique_ptr<measureData> m_ownData;  // a data-logger read-out's series
    LeakageRate m_leakageRate = noLeakageRate();
    std::function<std::optional<LeakageRate>()> m_leakageSource;
};
