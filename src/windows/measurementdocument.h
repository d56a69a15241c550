#pragma once
// What one measurement window holds as a document, without its widgets: where its data came
// from (a live measurement, a loaded file or a data logger), whether they are saved, its own
// autosave files and the recovery file it keeps until its data are safe.

#include <QObject>
#include <QString>

enum class WindowMode { Live, LoadedFile, DataLogger };

class MeasurementDocument : public QObject
{
    Q_OBJECT
public:
    // autoSaveFolder: where this document's autosave files go (a fresh name in it).
    explicit MeasurementDocument(const QString& autoSaveFolder, QObject* parent = nullptr);
    // Removes the autosave file (not the temporary one) and a held recovery file.
    ~MeasurementDocument() override;

    WindowMode mode() const { return m_mode; }
    void setMode(WindowMode mode) { m_mode = mode; }
    bool isLoaded() const { return m_mode != WindowMode::Live; }

    bool isUnsaved() const { return m_unsaved; }
    void setUnsaved(bool on) { m_unsaved = on; }

    QString autoSaveFileName() const { return m_autoSaveFile; }
    QString autoSaveTmpFileName() const { return m_autoSaveTmpFile; }

    // Data recovered after a crash count as unsaved. heldFile, when given, is the autosave file
    // they came from: it stays on disk until the data are saved (releaseRecoveryFile) or the
    // document goes, so a second crash still finds them.
    void setRecovered(const QString& heldFile);
    QString recoveryFile() const { return m_recoveryFile; }
    void releaseRecoveryFile();

    // The autosave folder under the application's local data.
    static QString defaultAutoSaveFolder();

    // The measurement file format has no place for the window's tab name, so an autosave keeps
    // it beside its file ("<id>.tabname", UTF-8): a recovered window gets its name back.
    // tabNameFile gives that file for any autosave file of the measurement ("<id>.lmw",
    // "<id>_tmp.lmw", ...); readTabName is empty when there is none.
    static QString tabNameFile(const QString& autoSaveFile);
    static QString readTabName(const QString& autoSaveFile);
    // Stores the tab name for this document's autosave file; false when it could not be written.
    bool storeTabName(const QString& tabName) const;

public Q_SLOTS:
    void markUnsaved() { m_unsaved = true; }

private:
    WindowMode m_mode = WindowMode::Live;
    bool m_unsaved = false;
    QString m_autoSaveFile;
    QString m_autoSaveTmpFile;
    QString m_recoveryFile;
};
