/*
 * Selects which reading the gauge's own display shows. Combo rows carry data-source codes as item
 * data, so a row's position is not its code. Reading, writing, the profile and the defaults all go
 * through that item data. Rows are Combi first, then, when DisplayDS is set, one per sensor type
 * with a configured description, carrying its measure channel.
 */
#include "page_display_datasource.h"
#include "ui_ui_device_settings_display_datasource.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"

#include <QComboBox>

// Gives 0 when nothing is selected or when the row's data is not a number.
static qint32 currentCode(const QComboBox* c)
{
    if (c->currentIndex() < 0)
        return 0;
    bool ok = false;
    const int v = c->currentData().toInt(&ok);
    return ok ? v : 0;
}

ui_device_settings_display_datasource::ui_device_settings_display_datasource(QPointer<device> dev,
                                                                             QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_display_datasource)
{
    ui->setupUi(this);
    ui->comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_displaydatasource");
    QComboBox* box = ui->comboBox;
    // dserror is a failed read: nothing is shown from it and nothing counts as changed. A source
    // that no row carries is shown as unknown.
    const valueWidgets::Unknowns unknowns;
    const auto showRow = unknowns.rowWithData(box);
    // The answer is turned into an int so rowWithData can find the row whose data equals it.
    addValue(DeviceValue::reads(&device::readDisplayDataSource, "DisplayDataSource: ",
                                [showRow](device::dataSource_t c) { return showRow(int(c)); })
                 .writes(&device::writeDisplayDataSource, nullptr,
                         [](qint32 code) { return device::dataSource_t(code); })
                 .holding([box]() -> DeviceValue::Code {
                     if (box->currentIndex() < 0)
                         return {};  // unknown: nothing to send
                     return currentCode(box);
                 })
                 .onFailedRead(unknowns.failed()));
    setProfile<qint32>(
        1, [box] { return currentCode(box); },
        [box](qint32 code) {
            const int row = box->findData(int(code));
            if (row < 0)
                return false;  // a source this gauge does not have
            box->setCurrentIndex(row);
            return true;
        });
    // Defaults choose row 0, which is the Combi entry, and only while the box is enabled.
    setDefaults([box] {
        if (box->count() > 0 && box->isEnabled())
            box->setCurrentIndex(0);
    });
    read();
    // Combi is added first, so it is always row 0.
    ui->comboBox->addItem(tr("Combi"), int(device::combi));
    const devAttributes_t* attr = m_device->getDevAttributes();
    if (attr->DisplayDS) {
        const lmConf* conf = pageCommon::config();
        for (qint32 id : attr->SensorTypeID) {
            const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
            if (!s)
                continue;  // a sensor without a description has no channel to offer
            // Each sensor's row shows its translated name and carries its measure channel as the
            // code.
            ui->comboBox->addItem(device::translateSensorName(s->name), s->measureChannel);
        }
    }
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(tr("Display Data Source"),
                                                           tr("Select which data source should be displayed.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_display_datasource::setFactoryDefaults);
}

ui_device_settings_display_datasource::~ui_device_settings_display_datasource() = default;
