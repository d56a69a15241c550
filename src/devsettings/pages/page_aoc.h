#pragma once
// The characteristic of one analog output channel: logarithmic, linear or a table of points.
// In table mode a read and a write continue with a transfer of the points one by one; the page
// reports one status for the whole transfer.

#include "aoctable.h"
#include "device.h"
#include "pagebase.h"

#include <QPointer>
#include <functional>
#include <memory>

class QDialog;

namespace Ui {
class ui_device_settings_aoc;
}

class ui_device_settings_aoc : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_aoc(QPointer<device> dev, qint32 channel, QWidget* parent = nullptr);
    ~ui_device_settings_aoc() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

    const aocTable::Table& readTable() const { return m_readTable; }
    const aocTable::Table& editedTable() const { return m_editedTable; }
    void setEditedTable(const aocTable::Table& t) { m_editedTable = t; }
    QString unitText() const { return m_unit; }
    // Runs the wizard or the table editor modally; tests answer without a modal loop.
    void setDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }

public Q_SLOTS:
    void setFactoryDefaults() override;

private Q_SLOTS:
    void on_comboBoxCType_currentIndexChanged(int index);
    void on_dsComboBox_currentIndexChanged(int index);
    void on_wizardButton_clicked();

private:
    const struct aocChannel_t* channelEntry() const;
    QList<float> boxValues() const;
    void setBoxes(const QList<float>& v);
    qint32 currentSource() const;
    void onReadAnswer(qint32 type, device::dataSource_t source, const QList<float>& v);
    void startTableRead(const QList<float>& v);
    void onEntryRead(int index, QPair<float, float> point);
    void onWriteAnswer(qint32 type, qint32 status);
    void onEntryWritten(qint32 status);

    std::unique_ptr<Ui::ui_device_settings_aoc> ui;
    QPointer<device> m_device;
    QList<float> m_lastValues;
    qint32 m_lastType = -1;
    qint32 m_lastSource = 0;
    aocTable::Table m_readTable;
    qint32 m_pendingReads = -1;
    qint32 m_pendingWrites = -1;
    bool m_entryReadFailed = false;
    bool m_entryWriteFailed = false;
    aocTable::Table m_editedTable;
    QString m_wizardText;
    bool m_sourceSwitched = false;
    qint32 m_channel;
    QString m_unit;
    bool m_readOk = false;
    std::function<int(QDialog&)> m_runDialog;
};
