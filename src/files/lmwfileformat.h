#ifndef LMWFILEFORMAT_H
#define LMWFILEFORMAT_H

#include <QByteArray>
#include <QObject>
#include <QString>

class QFile;
class QFileDevice;
class lmwData;
class lmwPlot;
class lmwCurve;

// The program's measurement file (".lmw"): writer and reader. Stateless; all functions are static
// and may run on any thread (each call touches only its own file and the tree handed to it).
class lmwFileFormat : public QObject
{
    Q_OBJECT
public:
    explicit lmwFileFormat(QObject* parent = nullptr);

    static constexpr quint32 magicNumber = 0xF6E7F7E6u;

    // Limits of the format; a tree beyond them is refused before anything is written.
    static constexpr int maxPlots = 32767;
    static constexpr int maxCurvesPerPlot = 127;
    static constexpr int maxMarkersPerPlot = 255;
    static constexpr int maxCurvesPerFile = 65536;
    static constexpr qint64 maxTimeMs = (qint64(1) << 39) - 1;

    // Builds the complete file image in memory. Returns an empty text on success; otherwise an
    // error text, and `out` is left empty.
    static QString serialize(const lmwData* data, QByteArray* out);

    // Writes the document to a device open for writing and closes it; a QSaveFile is committed,
    // so the previous file is only replaced by a complete one. Returns an empty text only when every
    // byte was written and the file was closed without error. A tree that does not fit the format
    // is refused before a single byte is written (a QSaveFile then leaves the old file as it was).
    static QString write(QFileDevice* file, lmwData* data);
    // The safe form for callers: serialises, then writes through a QSaveFile on `fileName`.
    static QString write(const QString& fileName, lmwData* data);

    // Serialisation steps; an empty array when the plot or curve does not fit the format.
    static QByteArray writePlotRecord(lmwPlot* plot, int firstCurveId);
    static QByteArray writeCurveRecord(lmwCurve* curve, int id);

    // CRC-32 (IEEE 802.3) of the bytes followed by one extra zero byte, as stored in the trailer.
    static quint32 crc32(QByteArray data);
    static quint32 crc32(const char* data, qint64 size);

    // Reads a file into the empty tree `data`. Returns an empty text on success, else
    // "Can not open file", "Wrong Magicnumber" or a text naming the damage (tree untouched then).
    // A wrong checksum or a data area that ends early still loads: `data->checksumOk`,
    // `data->dataComplete` and `data->warnings` tell the caller.
    // Never throws (it runs as a load task). A file whose samples would need more memory than
    // `memoryBudget` bytes (-1: what the machine has free) is refused before anything is
    // allocated, with a message saying so.
    static QString read(QString fileName, lmwData* data, qint64 memoryBudget = -1);
    // The same from a regular file the caller has opened for reading.
    static QString read(QFile& file, lmwData* data, qint64 memoryBudget = -1);
    static QString readFromMemory(const QByteArray& file, lmwData* data);
    static QString readFromMemory(const QByteArray& file, lmwData* data, qint64 memoryBudget);

    // Bytes the loaded samples and error times take in memory.
    static qint64 memoryNeeded(qint64 samples, qint64 errorTimes);
    // Memory the machine has free for a load (bytes).
    static qint64 availableMemory();
};

#endif // LMWFILEFORMAT_H
