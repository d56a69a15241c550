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
#include <functional>
#include <optional>
#include <memory>

#include "device.h"
#include "device_settings_baseclass.h"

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

class ui_device_settings_relayV2 : public ui_device_settings_baseclass
{
    Q_OBJECT

public:
    ui_device_settings_relayV2(QPointer<device> dev, int relay, QWidget* parent);
    ~ui_device_settings_relayV2() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;
    void on_comboBoxFunc_currentIndexChanged(int index);
    void on_comboBoxChannel_currentIndexChanged(int index);

private:
    struct lastRead_t
    {
        int functionIndex;
        qint8 channel;
        double on;
        double off;
    };

    void setValues(qint32 function, float on, float off);
    void checkRelativeSupport();
    void addFunction(qint32 code, const QString& text);
    qint32 currentCode() const;
    qint8 currentChannel() const;
    int functionIndexOf(qint32 code) const;

    std::unique_ptr<Ui::ui_device_settings_relayV2> ui;
    int relay;
    std::optional<lastRead_t> last;  // unknown until the first answered read
    QPointer<device> dev;
    QMap<int, QPair<double, double>> functionLimits;
    QList<QPointer<device>> portDevices;
};
