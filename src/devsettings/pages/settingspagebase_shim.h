#pragma once
// Stand-in until the settings framework lands; removed when it is merged.
#include <QWidget>
// Abstract widget that every settings page derives from. It carries a display name and key, pure
// virtual read, write, change check and byte-array save and load, and signals that report errors
// of reads and writes.
class ui_device_settings_baseclass : public QWidget
{
    Q_OBJECT
public:
    explicit ui_device_settings_baseclass(QWidget* parent = nullptr) : QWidget(parent) {}
    ~ui_device_settings_baseclass() override = default;
    QString name;
    QString key;
    virtual void read() = 0;
    virtual void write() = 0;
    virtual bool isChanged() = 0;
    virtual QByteArray getData() = 0;
    virtual bool setData(QByteArray data) = 0;
public Q_SLOTS:
    virtual void setFactoryDefaults() = 0;
Q_SIGNALS:
    void writeStatus(bool err, QString msg);
    void readStatus(bool err, QString msg);
};
