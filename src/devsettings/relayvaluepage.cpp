/*
 * Builds a relay value page from a kind. setUp() sets the box's unit, caption, key and limits,
 * declares the page's one device value with its read, write and current-value steps, sets the
 * profile block and reads once when a gauge is kept. The constructor drops the gauge when it has
 * no feature set, so m_device is then null and setUp() neither limits the box nor reads.
 * getValue() and setValue() go straight to the box that setUp() stores, so they need setUp()
 * first.
 */
#include "relayvaluepage.h"

#include "qscaledsciencespinbox.h"
#include "relaypageutil.h"

#include <QDebug>
#include <QLabel>
#include <cmath>

namespace {
QPointer<device> withFeatureSet(const QPointer<device>& dev)
{
    return dev && dev->getDevAttributes() ? dev : QPointer<device>();
}
}  // namespace

relayValuePage::relayValuePage(QPointer<device> dev, int n, QWidget* parent)
    : ValuePage(withFeatureSet(dev), parent), number(n)
{
}

void relayValuePage::setUp(QScaledScienceSpinBox* box, QLabel* caption, QLabel* unit, const kind& k)
{
    valueBox = box;
    relayPageUtil::setupUnit(box, unit);
    // The caption is changed in place before it is copied, so name holds "<caption> <number>".
    caption->setText(caption->text() + QLatin1Char(' ') + QString::number(number));
    name = caption->text();
    key = QLatin1String(k.keyStem) + QString::number(number);
    if (m_device) {
        const auto range = relayPageUtil::pressureRange(m_device);
        box->setMinimum(range.first);
        box->setMaximum(range.second);
        box->setDecimals(2);
    }
    // These are copied out of k so that the lambdas below carry their own values rather than a
    // reference to the kind.
    const char* failedRead = k.failedReadLog;
    const bool asAnswered = k.lastAsAnswered;
    const auto write = k.write;
    const int n = number;
    addValue(DeviceValue::reads(k.read, n, "Setpoint: ",
                                [box, failedRead, asAnswered](float v) -> std::optional<double> {
                                    // An undecodable or failed read keeps what the page showed and
                                    // is never written back.
                                    if (!std::isfinite(v)) {
                                        qDebug() << failedRead;
                                        return {};
                                    }
                                    box->setValue(v);
                                    // With lastAsAnswered the raw answer becomes the last value.
                                    // Otherwise the last value is what the box shows after its
                                    // limits and decimals have acted on the answer.
                                    return asAnswered ? double(v) : box->value();
                                })
                 .writes("Save switchpoint failed",
                         [write, n](device& dev, double v, const DeviceValue::Answered& done) {
                             write(dev, n, float(v), done);
                         })
                 .holding([box]() -> std::optional<double> { return box->value(); }));
    const bool refuseOutside = k.refuseOutside;
    setProfile<double>(
        1, [box] { return box->value(); },
        [box, refuseOutside](double v) {
            if (!std::isfinite(v))
                return false;
            // The check compares v times the box's scale with the box's limits, while setValue()
            // below is given v unscaled.
            const double shown = v * box->scale();
            if (refuseOutside && (shown < box->minimum() || shown > box->maximum()))
                return false;
            box->setValue(v);
            return true;
        });
    if (m_device)
        read();
}

float relayValuePage::getValue() const
{
    return float(valueBox->value());
}

void relayValuePage::setValue(float value)
{
    if (std::isfinite(value))
        valueBox->setValue(value);
}
