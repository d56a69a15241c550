#pragma once
// A home folder of the test's own for one scope, with or without a "Documents" folder, so the
// folders the program proposes (documents, home) are known. The user's folder settings
// (XDG_CONFIG_HOME) are set aside meanwhile; both come back on destruction.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

class ThrowAwayHome
{
public:
    explicit ThrowAwayHome(bool withDocuments)
        : oldHome(qgetenv("HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME")), hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", dir.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        if (withDocuments)
            QDir(dir.path()).mkdir(QStringLiteral("Documents"));
    }
    ~ThrowAwayHome()
    {
        qputenv("HOME", oldHome);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    ThrowAwayHome(const ThrowAwayHome&) = delete;
    ThrowAwayHome& operator=(const ThrowAwayHome&) = delete;

    QString path() const { return dir.path(); }
    QString documents() const { return dir.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldConfig;
    bool hadConfig;
};
