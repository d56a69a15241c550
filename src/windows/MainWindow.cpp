#include "MainWindow.h"

#include "lmconf.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"
#include "runguard.h"
#include "settingsmanager.h"
#include "userprompt.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>

namespace {
// A path is short; anything longer is not a hand-over and is dropped.
constexpr int kMaxHandOverBytes = 64 * 1024;
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(g_lmConf ? g_lmConf->application.Name : QStringLiteral("Lumeroc"));
    resize(1024, 700);
    startIpcServer();
}

MainWindow::~MainWindow()
{
    qDeleteAll(m_documents);
}

void MainWindow::startIpcServer()
{
    const QString name = g_lmConf ? g_lmConf->application.IPCServerName : QStringLiteral("LM_OPENFILE");
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &MainWindow::IpcOpenFile);
    // Only the guard holder takes hand-overs; a further instance (several allowed) must not
    // take the name away from it.
    if (!g_holdsRunGuard) {
        qDebug() << Q_FUNC_INFO << "another instance takes the hand-over of files";
        return;
    }
    // Only the user's own processes may hand files over.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the guard, so a socket file still there was left by an instance that crashed.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        qWarning() << Q_FUNC_INFO << "Local server not listening:" << name << m_server->errorString();
}

bool MainWindow::isIpcListening() const
{
    return m_server && m_server->isListening();
}

void MainWindow::IpcOpenFile()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_incoming.insert(socket, QByteArray());
        // The path may arrive in several pieces: collect until the sender disconnects.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QByteArray& buf = m_incoming[socket];
            buf.append(socket->readAll());
            if (buf.size() > kMaxHandOverBytes) {
                qWarning() << Q_FUNC_INFO << "hand-over too long, dropped";
                m_incoming.remove(socket);
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finishHandOver(socket); });
        if (socket->state() == QLocalSocket::UnconnectedState)
            finishHandOver(socket);
    }
}

void MainWindow::finishHandOver(QLocalSocket* socket)
{
    if (!m_incoming.contains(socket))
        return;
    QByteArray data = m_incoming.take(socket);
    data.append(socket->readAll());
    socket->deleteLater();
    const int zero = data.indexOf('\0');
    if (zero >= 0)
        data.truncate(zero);
    const QString path = QString::fromUtf8(data);
    if (path.isEmpty())
        return;
    if (g_settings) {
        QStringList recent = g_settings->value(QStringLiteral("RecentFiles")).toStringList();
        recent.removeAll(path);
        recent.prepend(path);
        g_settings->setValue(QStringLiteral("RecentFiles"), recent);
    }
    loadFile(path, false);
}

void MainWindow::loadFile(QString fileName, bool removeAfterLoad)
{
    qDebug() << Q_FUNC_INFO << fileName;
    m_requestedFiles.append(fileName);
    Q_EMIT fileOpenRequested(fileName);

    // The tree is made here so that it belongs to the GUI thread; the reader fills it on the pool
    // and nothing else touches it until the read has finished.
    auto* data = new lmwData();
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [=] {
        const QString error = watcher->result();
        watcher->deleteLater();
        loadFinished(fileName, data, error, removeAfterLoad);
    });
    if (fileName.endsWith(QLatin1String(".orv")))
        watcher->setFuture(QtConcurrent::run([fileName, data] { return orvFileFormat::read(fileName, data); }));
    else
        watcher->setFuture(QtConcurrent::run([fileName, data] { return lmwFileFormat::read(fileName, data); }));
}

void MainWindow::loadFinished(const QString& fileName, lmwData* data, const QString& error, bool removeAfterLoad)
{
    qDebug() << "Load Finished";
    const QString shortName = QFileInfo(fileName).fileName();
    if (!error.isEmpty()) {
        delete data;
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Load Data"),
                                     tr("The file %1 could not be loaded.\n%2").arg(shortName, error));
        Q_EMIT fileLoaded(fileName, nullptr);
        return;
    }
    if (!data->isCleanLoad()) {
        // Still shown, so nothing measured is lost, but the user has to know.
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Load Data"),
                                     tr("The file %1 is damaged; what could be read was loaded.\n%2")
                                         .arg(shortName, data->warnings.join(QLatin1Char('\n'))));
    } else if (removeAfterLoad && !QFile::remove(fileName)) {
        qWarning() << Q_FUNC_INFO << "could not remove" << fileName;
    }
    m_documents.append(data);
    statusBar()->showMessage(tr("Loaded File:") + QStringLiteral("  ") + shortName, 5000);
    Q_EMIT fileLoaded(fileName, data);
}
