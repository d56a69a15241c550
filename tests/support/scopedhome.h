#pragma once
// Points HOME at a folder of the test's own while this lives. In test mode the standard paths
// (autosave folder, data folders) lie under HOME/.qttest and are named after the test program,
// so two runs of one test program (two build folders, or a repeat beside a full run) would
// otherwise clear and fill the same folders.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

class ScopedHome
{
public:
    explicit ScopedHome(const QString& path)
        : hadHome(qEnvironmentVariableIsSet("HOME")), previous(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(path));
    }
    ~ScopedHome()
    {
        if (hadHome)
            qputenv("HOME", previous);
        else
            qunsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    bool hadHome;
    QByteArray previous;
};
