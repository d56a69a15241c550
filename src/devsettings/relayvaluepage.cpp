#include "relayvaluepage.h"

#include "qscaledsciencespinbox.h"
#include "relaypageutil.h"

#include <cmath>

relayValuePage::relayValuePage(int n, QWidget* parent) : ui_device_settings_baseclass(parent), number(n) {}

float relayValuePage::getValue() const
{
    return float(valueBox->value());
}

void relayValuePage::setValue(float value)
{
    if (std::isfinite(value))
        valueBox->setValue(value);
}

QByteArray relayValuePage::getData()
{
    return relayPageUtil::packValue(valueBox->value());
}
