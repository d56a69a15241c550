/*
 * Builds the display-unit page: a combo box filled from the device's unit list, read and written
 * through one DeviceValue. The value goes either as a numeric code or, when the device attributes
 * set unitsAsText, as the unit's name. Each read answer lands in showCode or showText, which
 * select the row and return the code the page later compares against. The holding lambda supplies
 * the row to send. Profiles store the unit by its text, and Factory Default selects "mbar".
 */
#include "page_unitswitch.h"
#include "ui_ui_device_settings_unitswitch.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"

ui_device_settings_unitswitch::ui_device_settings_unitswitch(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_unitswitch)
{
    ui->setupUi(this);
    name = ui->groupBoxDisplayUnit->title();
    key = QStringLiteral("settings_unitswitch");
    const devAttributes_t* attr = m_device->getDevAttributes();
    QComboBox* box = ui->comboBox;
    box->addItems(attr->Unit);
    // The Factory Default button stays visible only when the list holds an exact, case-sensitive
    // "hPa" entry.
    if (box->findText(QStringLiteral("hPa"), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        ui->FactoryDefaultPushbutton->hide();
    // No selection (a list without "mbar" after Factory Default) has nothing to send.
    auto current = [this, box]() -> DeviceValue::Code {
        if (m_waiting || box->currentIndex() < 0)
            return {};
        return box->currentIndex();
    };
    // In text mode the group box starts disabled and m_waiting set, so current() offers nothing to
    // send. onFailedRead returns !m_waiting, so a failed read while still waiting is not counted
    // as a failure by the page.
    if (attr->unitsAsText) {
        ui->groupBoxDisplayUnit->setEnabled(false);
        m_waiting = true;
        // Writes turn the selected row into its item text in Latin-1, so the gauge receives the
        // unit name rather than the row number.
        addValue(DeviceValue::reads(&device::readUnitV2, "UnitV2: ", [this](QByteArray t) { return showText(t); })
                     .writes(&device::writeUnitV2, "Save Unit failed",
                             [box](qint32 row) { return box->itemText(row).toLatin1(); })
                     .holding(current)
                     .onFailedRead([this] { return !m_waiting; }));
    } else {
        addValue(DeviceValue::reads(&device::readUnit, "Unit: ", [this](int v) { return showCode(v); })
                     .writes(&device::writeUnit, "Save Unit failed")
                     .holding(current));
    }
    // Profile version 1 stores the visible unit text. Loading fails with false when that text is
    // not in this gauge's list.
    setProfile<QString>(
        1, [box] { return box->currentText(); },
        [box](const QString& unit) {
            const int i = box->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i < 0)
                return false;
            box->setCurrentIndex(i);
            return true;
        });
    setDefaults([box] {
        const int i = box->findText(QStringLiteral("mbar"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            box->setCurrentIndex(i);
    });
    // The first read runs only after the value and the callbacks are registered, because the
    // answer handlers use them.
    read();
    ui->groupBoxDisplayUnit->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Display Unit"), tr("Switch between different pressure units.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_unitswitch::setFactoryDefaults);
}

ui_device_settings_unitswitch::~ui_device_settings_unitswitch() = default;

// The int is widened through quint32, so a -1 answer arrives as 4294967295, which evaluateUnitCode
// also treats as failure. Example: a "K8T…" type with 5 units answering 7 selects row 2 but stores
// 7. changed() then sees 2 against 7, so a write sends 2.
DeviceValue::Code ui_device_settings_unitswitch::showCode(int v)
{
    const bool handheld = pageCodec::isHandheldType(m_device ? m_device->getType() : QString());
    const pageCodec::UnitAnswer a = pageCodec::evaluateUnitCode(qint64(quint32(v)), ui->comboBox->count(), handheld);
    if (a.remapped)
        qDebug() << Q_FUNC_INFO << "Unit KX8 mismatch, changed to retval = 2, wrong value = " << v;
    // A failed read (also on the handheld) or a code outside the list: nothing is remapped.
    if (!a.ok)
        return {};
    ui->comboBox->setCurrentIndex(a.select);
    return a.lastIndex;
}

// Text is cut at the first NUL byte. An empty or unlisted name returns no code. The first listed
// name selects its row and unlocks the page.
DeviceValue::Code ui_device_settings_unitswitch::showText(const QByteArray& t)
{
    const int nul = t.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? t.left(nul) : t);
    const int i = text.isEmpty() ? -1 : ui->comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return {};
    ui->comboBox->setCurrentIndex(i);
    if (m_waiting) {
        m_waiting = false;
        ui->groupBoxDisplayUnit->setEnabled(true);
    }
    return i;
}
