#pragma once
// One relay of a gauge with the newer relay operations: its function (switch by pressure, by one
// sensor's reading, by relative pressure, or on error, underrange, overrange or cathode states),
// the measuring channel it is bound to, and for pressure-dependent functions the switch-on and
// switch-off pressures (mbar, shown in the display unit).

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "device.h"
#include "valuepage.h"

struct devAttributes_t;
namespace Ui {
class ui_device_settings_relayV2;
}

// One entry of the function selector.
struct relayFunction
{
    qint32 code;
    QString text;
};

// The functions a gauge offers, in selector order. Pure: feature set, gauge type and configuration.
QList<relayFunction> relayV2Functions(const devAttributes_t& attr, const QString& gaugeType);
// Whether a function code has switch values (and so the value row).
inline bool relayV2HasValues(qint32 code)
{
    return code == 1 || (code >= 256 && code <= 265);
}

class ui_device_settings_relayV2 : public ValuePage
{
    Q_OBJECT

public:
    ui_device_settings_relayV2(QPointer<device> dev, int relay, QWidget* parent);
    ~ui_device_settings_relayV2() override;

    void write() override;

public Q_SLOTS:
    // Also before the first read, as the other relay pages.
    void setFactoryDefaults() override;
    void on_comboBoxFunc_currentIndexChanged(int index);
    void on_comboBoxChannel_currentIndexChanged(int index);

private:
    // The relay's setting as the widgets hold it; one answer of the gauge carries all of it.
    struct setting
    {
        int functionIndex;  // row of the function selector, -1 for none
        qint8 channel;      // 0 while the channel selector is empty
        double on;
        double off;
    };

    std::optional<setting> showAnswer(int code, double on, double off, signed char channel);
    setting shown() const;
    static bool differs(const setting& now, const setting& last);
    bool restore(qint32 code, double on, double off, qint8 channel);
    void setValues(qint32 function, float on, float off);
    void checkRelativeSupport();
    void addFunction(qint32 code, const QString& text);
    qint32 functionCode(int index) const;
    qint32 currentCode() const;
    qint8 currentChannel() const;
    int functionIndexOf(qint32 code) const;

    std::unique_ptr<Ui::ui_device_settings_relayV2> ui;
    int relay;
    QMap<int, QPair<double, double>> functionLimits;
    QList<QPointer<device>> portDevices;
};
