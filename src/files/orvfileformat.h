#ifndef ORVFILEFORMAT_H
#define ORVFILEFORMAT_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class lmwData;

// Import of the gauge maker's tab-separated text measurement files (".orv"). Stateless.
class orvFileFormat : public QObject
{
    Q_OBJECT
public:
    explicit orvFileFormat(QObject* parent = nullptr);

    // Most value columns an import accepts (as many as one plot of a measurement file holds).
    static constexpr int maxColumns = 127;

    // Appends one plot with one curve per value column to `data`. Returns an empty text on
    // success, "Can not open file", or a text why the file cannot be imported (nothing added).
    // Curve colours come from the configured line colours.
    static QString read(QString fileName, lmwData* data);
    // Same with the line colours given (colour i of a header's columns is lineColors[i mod size]).
    static QString read(const QString& fileName, lmwData* data, const QList<QColor>& lineColors);
};

#endif // ORVFILEFORMAT_H
