#pragma once
// The value record of one analog output characteristic, edited by the wizard and the page.

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QString>

struct AnalogOutputParameter
{
    QString name = QStringLiteral("PMR");
    QList<int> sensorTypes;       // not streamed
    quint16 outputType = 85;      // 'U' voltage, 'I' current; not streamed
    qint32 scaleType = 0;         // 0 logarithmic, anything else linear
    double rangeMin = 2000.0;     // mbar
    double rangeMax = 1e-10;      // mbar
    double outputMin = 0.0;
    double outputMax = 11.0;
    double gain = 1.0;
    double offset = 5.5;
    double lowerBound = 0.0;
    double upperBound = 10.5;
    double error = 0.4;
    double underrange = 0.9;
    double overrange = 8.5;

    bool isLog() const { return scaleType == 0; }
    bool isCurrent() const { return outputType == 73; }
    // Registers the meta type and its stream operators (once is enough; repeating is harmless).
    static void registerMetaType();
};

QDataStream& operator<<(QDataStream& s, const AnalogOutputParameter& p);
QDataStream& operator>>(QDataStream& s, AnalogOutputParameter& p);

Q_DECLARE_METATYPE(AnalogOutputParameter)
