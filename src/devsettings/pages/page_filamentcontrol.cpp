#include "page_filamentcontrol.h"
#include "ui_ui_device_settings_filamentcontrol.h"

#include "helptextbuilder.h"
#include "pagecodecs.h"
#include "pagecommon.h"

#include <QDataStream>

ui_device_settings_filamentcontrol::ui_device_settings_filamentcontrol(QPointer<device> dev, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_filamentcontrol), m_device(dev)
{
    ui->setupUi(this);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_filamentcontrol");
    ui->comboBox->addItem(pageCodec::filamentThresholdText(
        tr("Automatically toggle if pressure is greater than $VALUE $UNIT"), pageCommon::unitFactor(),
        pageCommon::unitName()));
    read();
    ui->groupBox->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Filament Control"), tr("Select which filament should be applied.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_filamentcontrol::setFactoryDefaults);
}

ui_device_settings_filamentcontrol::~ui_device_settings_filamentcontrol()
{
    delete ui;
}

void ui_device_settings_filamentcontrol::read()
{
    if (!m_device)
        return;
    QPointer<ui_device_settings_filamentcontrol> self(this);
    m_device->readFilamentControl([self](quint32 v) {
        LM_PAGE_GUARD(self);
        const bool ok = v < quint32(self->ui->comboBox->count());
        if (ok) {
            self->ui->comboBox->setCurrentIndex(int(v));
            self->m_last = qint32(v);
            self->m_readOk = true;
        }
        qDebug() << Q_FUNC_INFO << "FilamentControl: " << v;
        // -1 (and a value beyond the list) is no setting the page can show.
        emit self->readStatus(!ok, QString());
    });
}

void ui_device_settings_filamentcontrol::write()
{
    if (!isChanged() || !m_device)
        return;
    QPointer<ui_device_settings_filamentcontrol> self(this);
    m_device->writeFilamentControl(ui->comboBox->currentIndex(), [self](qint32 r) {
        LM_PAGE_GUARD(self);
        if (r == 0) {
            emit self->writeStatus(false, QString());
        } else {
            qDebug() << Q_FUNC_INFO << "Save FilamentControl failed";
            emit self->writeStatus(true, QString());
        }
        self->read();
    });
}

bool ui_device_settings_filamentcontrol::isChanged()
{
    // No selection has no code on the gauge: never sent.
    return m_readOk && ui->comboBox->currentIndex() >= 0 && ui->comboBox->currentIndex() != m_last;
}

QByteArray ui_device_settings_filamentcontrol::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s << qint32(1) << qint32(ui->comboBox->currentIndex());
    return b;
}

bool ui_device_settings_filamentcontrol::setData(QByteArray data)
{
    QDataStream s(data);
    qint32 version = 0;
    qint32 v = -1;
    s >> version >> v;
    if (!pageCommon::streamOk(s) || version != 1 || v < 0 || v >= ui->comboBox->count())
        return false;
    ui->comboBox->setCurrentIndex(v);
    return true;
}

void ui_device_settings_filamentcontrol::setFactoryDefaults()
{
    if (m_readOk && ui->comboBox->count() > 0)
        ui->comboBox->setCurrentIndex(0);
}
