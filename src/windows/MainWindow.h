#pragma once
// The application window. For now it only owns the hand-over server and takes files to open;
// menus, tool bars and measurement windows come with the window's own work.

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens a measurement file (".orv": an import file) in the background; for now the
    // request is recorded and logged only.
    void loadFile(QString fileName, bool removeAfterLoad);

    QStringList requestedFiles() const { return m_requestedFiles; }
    bool isIpcListening() const;

Q_SIGNALS:
    void fileOpenRequested(QString fileName);

public Q_SLOTS:
    void IpcOpenFile();

private:
    void startIpcServer();
    void finishHandOver(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_incoming;
    QStringList m_requestedFiles;
};
