#pragma once
// The application window. For now it only owns the hand-over server and takes files to open;
// menus, tool bars and measurement windows come with the window's own work.

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class lmwData;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Reads a measurement file (".orv": an import file) on the thread pool and returns at once.
    // A file that cannot be read, or that is damaged, is reported to the user; with
    // removeAfterLoad the file is deleted, but only after a complete and clean load.
    void loadFile(QString fileName, bool removeAfterLoad);

    QStringList requestedFiles() const { return m_requestedFiles; }
    // Documents read so far; they stay with the window until measurement windows take them.
    QList<lmwData*> loadedDocuments() const { return m_documents; }
    bool isIpcListening() const;

Q_SIGNALS:
    void fileOpenRequested(QString fileName);
    // After every finished read; data is null when the file could not be read.
    void fileLoaded(QString fileName, lmwData* data);

public Q_SLOTS:
    void IpcOpenFile();

private:
    void startIpcServer();
    void finishHandOver(QLocalSocket* socket);
    void loadFinished(const QString& fileName, lmwData* data, const QString& error, bool removeAfterLoad);

    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_incoming;
    QStringList m_requestedFiles;
    QList<lmwData*> m_documents;
};
