#pragma once
// Header named without the "ui_" prefix: the build reserves "ui_*.h" for generated forms.
// The abstract settings page. The settings dialog and the profile code handle every page only
// through this interface. Contract: read()/write() ask the gauge and return at once; the answer
// comes later through readStatus/writeStatus (never from inside the call); every write answer is
// followed by a fresh read(). getData/setData exchange the page's profile block, which starts with
// the page's qint32 format version.

#include <QByteArray>
#include <QDebug>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

#include "answerguard.h"

class device;

class ui_device_settings_baseclass : public QWidget
{
    Q_OBJECT

public:
    explicit ui_device_settings_baseclass(QWidget* parent);
    ~ui_device_settings_baseclass() override;

    virtual void read() = 0;
    virtual void write() = 0;
    // Whether any widget differs from the value last read. A page that has not been read
    // successfully yet reports false: nothing unknown is ever written.
    virtual bool isChanged() = 0;
    virtual QByteArray getData() = 0;
    virtual bool setData(QByteArray data) = 0;

    QString getName() const { return name; }
    QString getKey() const { return key; }

    // The display pressure unit (name, factor to mbar) a page takes once when it is built.
    static QPair<QString, double> displayPressureUnit();

    // Reads the leading format version of a profile block; -1 when the block is too short.
    static qint32 blockVersion(const QByteArray& data);

Q_SIGNALS:
    void writeStatus(bool err, QString msg);
    void readStatus(bool err, QString msg);

public Q_SLOTS:
    virtual void setFactoryDefaults() = 0;

protected:
    // For pages whose request cannot go out (gauge gone): answer like the gauge would, later.
    // A failed write is still followed by the refreshing read.
    void failReadLater(const QString& msg = QString());
    void failWriteLater(const QString& msg = QString());
    // For a write the page refuses to send (its widgets hold nothing the gauge could take): the
    // failure is reported later and the widgets keep what they show.
    void refuseWriteLater(const QString& msg);

    // True (and logged) when the gauge object is gone; pages test this before every use.
    static bool deviceGone(const QPointer<device>& dev, const char* where);

    QString name;
    QString key;
};
