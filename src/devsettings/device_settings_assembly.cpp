// Which pages the settings dialog gets and how they are laid out: one column, or "Basic" and
// "Advanced" tabs once there are more than four widgets.

#include "device_settings.h"

#include "device_settings_baseclass.h"
#include "lmconf.h"
#include "screenroom.h"
#include "settingspagefactory.h"
#include "ui_ui_device_settings.h"

#include <QDebug>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace {
enum class widgetRole { page, group, immediate };

widgetRole roleOf(settingsPageKind kind)
{
    switch (kind) {
    case settingsPageKind::adjust:
    case settingsPageKind::degas:
    case settingsPageKind::controllerStatus:
    case settingsPageKind::panelLock:
        return widgetRole::immediate;
    case settingsPageKind::relay:
    case settingsPageKind::gasCorrectionFactor:
    case settingsPageKind::operatingHours:
        return widgetRole::group;
    default:
        return widgetRole::page;
    }
}

// Depth first, children in creation order.
void collectPages(QObject* parent, QList<ui_device_settings_baseclass*>& out)
{
    for (QObject* child : parent->children()) {
        if (auto* page = qobject_cast<ui_device_settings_baseclass*>(child))
            out.append(page);
        collectPages(child, out);
    }
}

// Re-emits a widget's parameterless notification as the dialog's own signal of the same name.
void forwardSignal(QWidget* from, const char* signal, QObject* to)
{
    if (from->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal + 1)) < 0) {
        qWarning() << Q_FUNC_INFO << from->metaObject()->className() << "has no" << (signal + 1);
        return;
    }
    QObject::connect(from, signal, to, signal);
}

}  // namespace

int ui_device_settings::availableScreenHeight()
{
    return screenRoom::availableHeight();
}

void ui_device_settings::createPages()
{
    const devAttributes_t* attr = dev->getDevAttributes();
    const QList<settingsPagePlan> plan = planSettingsPages(*attr, dev->getSerialNumber(), dev->isUnitV2Available(),
                                                           dev->isOperatingHoursAvailable());
    for (const settingsPagePlan& p : plan) {
        QWidget* w = settingsPageFactory::create(p.kind, dev, p.channel, this);
        if (!w) {
            qDebug() << Q_FUNC_INFO << "no page registered for kind" << int(p.kind);
            continue;
        }
        switch (roleOf(p.kind)) {
        case widgetRole::page:
            if (auto* page = qobject_cast<ui_device_settings_baseclass*>(w))
                pages.append(page);
            break;
        case widgetRole::group:
            collectPages(w, pages);
            break;
        case widgetRole::immediate:
            widgets.append(w);
            break;
        }
        if (p.kind == settingsPageKind::adjust) {
            forwardSignal(w, SIGNAL(resetLastZeroAdjCounter()), this);
            forwardSignal(w, SIGNAL(resetPiraniWear()), this);
        } else if (p.kind == settingsPageKind::operatingHours) {
            forwardSignal(w, SIGNAL(resetCounters()), this);
        } else if (p.kind == settingsPageKind::aoc) {
            // Locked until its first answer, so nothing is written or closed over unknown values.
            w->setEnabled(false);
            ui->pushButtonWrite->setEnabled(false);
            ui->pushButtonClose->setEnabled(false);
            if (auto* page = qobject_cast<ui_device_settings_baseclass*>(w))
                connect(page, &ui_device_settings_baseclass::readStatus, this, &ui_device_settings::unlockAOC);
        }
        ui->layout->addWidget(w);
        basicFlags.append(p.basic);
    }
}

void ui_device_settings::layoutPages()
{
    if (ui->layout->count() <= 4)
        return;
    auto* tabs = new QTabWidget(this);
    auto* basic = new QWidget;
    auto* advanced = new QWidget;
    auto* basicRow = new QHBoxLayout(basic);
    auto* advancedRow = new QHBoxLayout(advanced);
    auto* basicColumn = new QVBoxLayout;
    auto* advancedColumn = new QVBoxLayout;
    for (bool isBasic : qAsConst(basicFlags)) {
        QLayoutItem* item = ui->layout->itemAt(0);
        QWidget* w = item ? item->widget() : nullptr;
        if (!w)
            break;
        ui->layout->removeWidget(w);
        (isBasic ? basicColumn : advancedColumn)->addWidget(w);
    }
    for (QVBoxLayout* column : {basicColumn, advancedColumn})
        column->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    basicRow->addLayout(basicColumn);
    advancedRow->addLayout(advancedColumn);

    const int frame = ui->infoLayout->sizeHint().height() + ui->horizontalLayout_2->sizeHint().height();
    const int limit = screenRoom::dialogHeightLimit();
    const bool scroll = basicColumn->sizeHint().height() + frame > limit ||
                        advancedColumn->sizeHint().height() + frame > limit;
    auto wrap = [scroll](QWidget* w) -> QWidget* {
        if (!scroll)
            return w;
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(w);
        return area;
    };
    tabs->addTab(wrap(basic), tr("Basic"));
    tabs->addTab(wrap(advanced), tr("Advanced"));
    if (scroll) {
        scrolledTabs = tabs;
        screenLimit = limit;
        fitScrolledTabs();
    }
    // The tabs, not the spacer below them, take what height the dialog has.
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ui->verticalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    ui->layout->addWidget(tabs);
}

void ui_device_settings::measureGroupsAsShown()
{
    ensurePolished();  // style sheet fonts decide the sizes
    // Collapsing or expanding the groups reaches the cached layout sizes only through the event
    // loop; measure them as they are now, or the dialog gets the room of the expanded groups.
    ui->layoutGroupBoxDeviceInformation->invalidate();
    ui->formLayout->invalidate();
    ui->groupBoxDeviceInformation->updateGeometry();
    ui->groupBoxProfileInfo->updateGeometry();
    ui->infoLayout->invalidate();
}

void ui_device_settings::fitScrolledTabs()
{
    if (!scrolledTabs)
        return;
    measureGroupsAsShown();
    // A scroll area asks for little room whatever it holds: the tabs need their own hint with the
    // tallest page whole in place of the areas' hints.
    int areaHint = 0;
    int content = 0;
    for (int i = 0; i < scrolledTabs->count(); ++i) {
        auto* area = qobject_cast<QScrollArea*>(scrolledTabs->widget(i));
        if (!area || !area->widget())
            continue;
        areaHint = qMax(areaHint, area->sizeHint().height());
        content = qMax(content, area->widget()->sizeHint().height() + 2 * area->frameWidth());
    }
    const int tallest = scrolledTabs->sizeHint().height() - areaHint + content;
    const int frame = ui->infoLayout->sizeHint().height() + ui->horizontalLayout_2->sizeHint().height() +
                      layout()->contentsMargins().top() + layout()->contentsMargins().bottom() +
                      2 * layout()->spacing();
    scrolledTabs->setMinimumHeight(qMax(0, qMin(tallest, screenLimit - frame)));
}

void ui_device_settings::refitAfterInformationChange()
{
    fitScrolledTabs();
    layout()->activate();
    // Not the size hint: for tabs in scroll areas it asks for more than the screen has.
    const QSize wanted = size().expandedTo(minimumSizeHint());
    if (wanted != size())
        resize(wanted);
}
