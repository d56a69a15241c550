/*
 * Builds the relay block's pages from the gauge's attributes and runs the set-point wizard.
 * planRelayPages decides the kind and number of each page. The constructor creates the pages in
 * that order, keeps switch-point and hysteresis pages in lists for the wizard, and connects
 * Factory Default to each page. The wizard is filled from the pages' current values. When it is
 * accepted, it puts its results back into the page widgets only, and nothing is sent to the gauge
 * here.
 */
#include "device_settings_relay.h"

#include "device_settings_hysteresis.h"
#include "device_settings_relayv2.h"
#include "device_settings_sp_wizard.h"
#include "device_settings_switchpoint.h"
#include "helptextbuilder.h"
#include "lmconf.h"
#include "relaypageutil.h"
#include "ui_ui_device_settings_relay.h"

#include <QDebug>

QList<relayPagePlan> planRelayPages(const devAttributes_t& attr)
{
    QList<relayPagePlan> plan;
    // A RelayV2 attribute wins over any controller type. For example, RelayCount 3 gives V1, V2
    // and V3.
    if (attr.RelayV2 != 0) {
        for (int i = 1; i <= attr.RelayCount; ++i)
            plan.append({'V', i});
        return plan;
    }
    switch (attr.ControllerType) {
    case 0:
        for (int i = 1; i <= attr.RelayCount; ++i)
            plan.append({'S', i});
        break;
    // Each relay gets its switch point followed by its hysteresis. For example, RelayCount 2 gives
    // S1, H1, S2, H2.
    case 2:
        for (int i = 1; i <= attr.RelayCount; ++i) {
            plan.append({'S', i});
            plan.append({'H', i});
        }
        break;
    case 3:
        // Set point k drives the relay pair 2k-1, 2k; each hysteresis page has a number (and a
        // profile key) of its own.
        for (int k = 1; k <= attr.RelayCount / 2; ++k) {
            plan.append({'S', k});
            plan.append({'H', 2 * k - 1});
            plan.append({'H', 2 * k});
        }
        break;
    // Controller types other than 0, 2 and 3 get no relay pages at all.
    default:
        break;
    }
    return plan;
}

ui_device_settings_relay::ui_device_settings_relay(QPointer<device> d, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_relay), dev(std::move(d))
{
    ui->setupUi(this);
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    // Without a gauge or attributes the block stays empty, with no pages, no help text and
    // controllerType left at 0.
    if (!attr)
        return;
    controllerType = attr->ControllerType;
    const QList<relayPagePlan> plan = planRelayPages(*attr);
    if (attr->RelayV2 != 0)
        ui->pushButtonWizard->hide();
    for (const relayPagePlan& p : plan) {
        QWidget* page = nullptr;
        switch (p.kind) {
        case 'V':
            page = new ui_device_settings_relayV2(dev, p.number, this);
            break;
        case 'S': {
            auto* sp = new ui_device_settings_switchpoint(dev, p.number, this);
            switchpointPages.append(sp);
            page = sp;
            break;
        }
        // The plan only contains 'V', 'S' and 'H', so this branch receives the 'H' entries.
        default: {
            auto* h = new ui_device_settings_hysteresis(dev, p.number, this);
            hysteresisPages.append(h);
            page = h;
            break;
        }
        }
        ui->verticalLayout_2->addWidget(page);
        // One connection per page, so a single click resets every page. The string form is checked
        // only at run time.
        connect(ui->factoryDefaultPushButton, SIGNAL(clicked(bool)), page, SLOT(setFactoryDefaults()));
    }
    // Relay V2 uses help mode 1. Other controller types get no What's This text.
    if (attr->RelayV2 != 0)
        setHelpTexts(1);
    else if (controllerType == 0 || controllerType == 2 || controllerType == 3)
        setHelpTexts(controllerType);
}

ui_device_settings_relay::~ui_device_settings_relay() = default;

// Mode 0, 2 or 3 follows the controller type, and mode 1 is relay V2. Any other mode returns
// before setWhatsThis, leaving the help text as it was.
void ui_device_settings_relay::setHelpTexts(int mode)
{
    HelpTextBuilder help;
    const QString switchpoints = tr("Set switchpoint values to decide when a relay should turn on and off.");
    const QString wizardTitle = tr("Wizard:");
    const QString wizardText = tr("Opens the graphic wizard to select the switchpoints.");
    const QString factoryTitle = tr("Factory Default:");
    const QString factoryText = tr("Set the default switchpoint values.");
    switch (mode) {
    case 0:
        help.setHeader(tr("Relay Settings"), switchpoints);
        help.addItem(wizardTitle, wizardText);
        help.addItem(tr("Relay n:"), tr("Select value for switchpoint n. When the pressure drops below this value, "
                                        "relay n turns on."));
        break;
    case 1:
        help.setHeader(tr("Relay Settings"),
                       tr("Select settings for each relay to decide when it should turn on and off."));
        help.addItem(tr("Relay n:"), tr("Select the switch mode for relay n."));
        help.addItem(tr("Switch on:"), tr("Pressure value at which the specific relay turns on."));
        help.addItem(tr("Switch off:"), tr("Pressure value at which the specific relay turns off."));
        break;
    case 2:
        help.setHeader(tr("Relay Settings"), switchpoints);
        help.addItem(wizardTitle, wizardText);
        help.addItem(tr("Relay n:"), tr("Select value for setpoint n."));
        help.addItem(tr("Hysteresis n:"), tr("+/- hysteresis for setpoint n."));
        break;
    case 3:
        help.setHeader(tr("Relay Settings"), switchpoints);
        help.addItem(wizardTitle, wizardText);
        help.addItem(tr("Relay 1:"), tr("Select value for setpoint 1."));
        help.addItem(tr("Hysteresis 1:"), tr("+ hysteresis for relay 1."));
        help.addItem(tr("Hysteresis 2:"), tr("- hysteresis for relay 2."));
        break;
    default:
        return;
    }
    help.addItem(factoryTitle, factoryText);
    ui->groupBox->setWhatsThis(help.toHtml());
}

// Linear search by page number. Returns null when no page has that number, as always on controller
// 0.
ui_device_settings_hysteresis* ui_device_settings_relay::hysteresisPage(int number) const
{
    for (ui_device_settings_hysteresis* h : hysteresisPages) {
        if (h->getNumber() == number)
            return h;
    }
    return nullptr;
}

void ui_device_settings_relay::on_pushButtonWizard_clicked()
{
    if (!dev)
        return;
    const devAttributes_t* attr = dev->getDevAttributes();
    // The QPointer member lets runningWizard and the check after exec see whether the wizard still
    // exists.
    ui_device_settings_sp_wizard* w = new ui_device_settings_sp_wizard(this);
    wizard = w;
    const auto range = relayPageUtil::pressureRange(dev);
    w->setPressureRange(range.first, range.second);
    // A missing hysteresis page is passed to the wizard as 0.0.
    auto hValue = [this](int number) {
        ui_device_settings_hysteresis* h = hysteresisPage(number);
        return h ? double(h->getValue()) : 0.0;
    };
    for (ui_device_settings_switchpoint* sp : qAsConst(switchpointPages)) {
        const int n = sp->getNumber();
        const double p = double(sp->getValue());
        // Controller 3 pairs set point n with hysteresis pages 2n-1 and 2n, for example n = 2 with
        // 3 and 4. Wizard slots are zero-based, so n-1 is used.
        if (controllerType == 3) {
            SetpointParameter3p r;
            r.setpoint = p;
            r.hysteresis1 = hValue(2 * n - 1);
            r.hysteresis2 = hValue(2 * n);
            w->addSetpoint3p(n - 1, r);
        } else if (controllerType == 2) {
            SetpointParameter2p r;
            r.setpoint = p;
            r.hysteresis = hValue(n);
            w->addSetpoint2p(n - 1, r);
        } else {
            SwitchpointParameter r;
            r.pressure = p;
            r.percentMode = true;
            r.hysteresisEditable = false;
            r.hysteresisAbsolute = 0.01;
            // The hysteresis is fixed to a percentage: FixHysteresis when it is nonzero, otherwise
            // 30, which also applies when the attributes are missing.
            r.hysteresisPercent = (attr && attr->FixHysteresis != 0) ? double(attr->FixHysteresis) : 30.0;
            w->addSwitchpoint(n - 1, r);
        }
    }
    // exec runs a nested event loop, so the gauge, the dialog or the wizard can go away before it
    // returns.
    const int result = w->exec();
    // The dialog may have gone with its gauge while the wizard ran; `this` is then being torn down
    // only after this handler returns, so the pages are still whole here.
    if (result == QDialog::Accepted && wizard) {
        for (ui_device_settings_switchpoint* sp : qAsConst(switchpointPages)) {
            const int n = sp->getNumber();
            bool ok = false;
            if (controllerType == 3) {
                const SetpointParameter3p r = w->getSetpoint3p(n - 1, &ok);
                // A slot the wizard reports as not ok leaves its switch point and hysteresis pages
                // unchanged.
                if (!ok)
                    continue;
                sp->setValue(float(r.setpoint));
                if (auto* h = hysteresisPage(2 * n - 1))
                    h->setValue(float(r.hysteresis1));
                if (auto* h = hysteresisPage(2 * n))
                    h->setValue(float(r.hysteresis2));
            } else if (controllerType == 2) {
                const SetpointParameter2p r = w->getSetpoint2p(n - 1, &ok);
                if (!ok)
                    continue;
                sp->setValue(float(r.setpoint));
                if (auto* h = hysteresisPage(n))
                    h->setValue(float(r.hysteresis));
            } else {
                const SwitchpointParameter r = w->getSwitchpoint(n - 1, &ok);
                if (ok)
                    sp->setValue(float(r.pressure));
            }
        }
    }
    // Deleting through the QPointer gives null when the wizard is already gone, and deleting null
    // does nothing.
    delete wizard.data();
}

ui_device_settings_sp_wizard* ui_device_settings_relay::runningWizard() const
{
    // Non-null only while the wizard's exec is running.
    return wizard.data();
}
