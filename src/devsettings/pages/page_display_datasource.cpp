#include "page_display_datasource.h"
#include "ui_ui_device_settings_display_datasource.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_display_datasource::ui_device_settings_display_datasource(QPointer<device> dev,
                                                                             QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_display_datasource), m_device(dev)
{
    ui->setupUi(this);
    ui->comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_displaydatasource");
    read();
    ui->comboBox->addItem(tr("Combi"), int(device::combi));
    const devAttributes_t* attr = m_device->getDevAttributes();
    if (attr->DisplayDS) {
        const lmConf* conf = pageCommon::config();
        for (qint32 id : attr->SensorTypeID) {
            const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
            if (!s)
                continue;  // a sensor without a description has no channel to offer
            ui->comboBox->addItem(device::translateSensorName(s->name), s->measureChannel);
        }
    }
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(tr("Display Data Source"),
                                                           tr("Select which data source should be displayed.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_display_datasource::setFactoryDefaults);
}

ui_device_settings_display_datasource::~ui_device_settings_display_datasource()
{
    delete ui;
}

static qint32 currentCode(const QComboBox* c)
{
    if (c->currentIndex() < 0)
        return 0;
    bool ok = false;
    const int v = c->currentData().toInt(&ok);
    return ok ? v : 0;
}

void ui_device_settings_display_datasource::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_display_datasource> self(this);
    m_device->readDisplayDataSource([self](device::dataSource_t c) {
        LM_PAGE_GUARD(self);
        // dserror is a failed read: nothing is shown from it and nothing counts as changed.
        bool ok = false;
        if (c != device::dserror) {
            const int row = self->ui->comboBox->findData(int(c));
            if (row >= 0) {
                self->ui->comboBox->setCurrentIndex(row);
                self->m_last = qint32(c);
                self->m_readOk = true;
                ok = true;
            }
        }
        qDebug() << Q_FUNC_INFO << "DisplayDataSource: " << c;
        emit self->readStatus(!ok, QString());
    });
}

void ui_device_settings_display_datasource::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_display_datasource> self(this);
    m_device->writeDisplayDataSource(device::dataSource_t(currentCode(ui->comboBox)), [self](qint32 r) {
        LM_PAGE_GUARD(self);
        emit self->writeStatus(r != 0, QString());
        self->read();
    });
}

bool ui_device_settings_display_datasource::isChanged()
{
    return m_readOk && currentCode(ui->comboBox) != m_last;
}

QByteArray ui_device_settings_display_datasource::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << currentCode(ui->comboBox);
    return b;
}

bool ui_device_settings_display_datasource::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 code = 0;
    s >> version >> code;
    if (!pageCommon::streamOk(s) || version != 1)
        return false;
    const int row = ui->comboBox->findData(int(code));
    if (row < 0)
        return false;  // a source this gauge does not have
    ui->comboBox->setCurrentIndex(row);
    return true;
}

void ui_device_settings_display_datasource::setFactoryDefaults()
{
    if (m_readOk && ui->comboBox->count() > 0 && ui->comboBox->isEnabled())
        ui->comboBox->setCurrentIndex(0);
}
