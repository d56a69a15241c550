// Another running program, for the recovery tests.
//   [--as UID] hold FILE...     holds the files as a window holds its autosave and recovery files,
//                               prints "held" and waits until it is killed;
//   [--as UID] flock LOCKFILE   holds the lock file as an older version did, through its own
//                               descriptor and whatever its mode, prints "held" and waits;
//   [--as UID] offer FOLDER     prints "offer NAME" for each measurement of the folder that a start
//                               would offer for recovery now, then "end", and ends;
//   [--as UID] recover DATAHOME yes|no
//                               a start whose autosave folder lies under DATAHOME: answers the
//                               recovery question, prints "asked N" (questions), "opened NAME" per
//                               recovered window once its load has finished, then "end".
// --as runs it as that account (user and group), as a program of another account would run.
#include "documentloader.h"
#include "fakeservices.h"
#include "lmwdata.h"
#include "measurementdocument.h"
#include "recordingprompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void waitToBeKilled()
{
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 3 && std::strcmp(argv[1], "--as") == 0) {
        const auto id = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
            std::perror("autosave_holder: --as");
            return 3;
        }
        first = 3;
    }
    if (argc < first + 2)
        return 2;
    const char* what = argv[first];
    const QString arg = QFile::decodeName(argv[first + 1]);
    if (std::strcmp(what, "recover") == 0) {
        if (argc < first + 3)
            return 2;
        // Where AppLocalDataLocation puts the autosave folder of this "program".
        qputenv("XDG_DATA_HOME", argv[first + 1]);
        QCoreApplication::setOrganizationName(QStringLiteral("Quendrel"));
        QCoreApplication::setApplicationName(QStringLiteral("Lumeroc"));
    }
    QCoreApplication app(argc, argv);
    if (std::strcmp(what, "offer") == 0) {
        for (const DocumentLoader::Recovery& r : DocumentLoader::takeOverRecoveries(arg))
            std::printf("offer %s\n", qPrintable(QFileInfo(r.file).fileName()));
        std::printf("end\n");
        return 0;
    }
    if (std::strcmp(what, "hold") == 0) {
        // The umask of a careful account: the lock file is still readable by every account.
        ::umask(077);
        HeldFiles files;
        for (int i = first + 1; i < argc; ++i)
            files.add(QFile::decodeName(argv[i]));
        waitToBeKilled();
    }
    if (std::strcmp(what, "flock") == 0) {
        const int fd = ::open(argv[first + 1], O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            std::perror("autosave_holder: flock");
            return 3;
        }
        waitToBeKilled();
    }
    if (std::strcmp(what, "recover") == 0) {
        RecordingUserPrompt prompt;
        prompt.answers.enqueue(std::strcmp(argv[first + 2], "yes") == 0 ? QMessageBox::Yes : QMessageBox::No);
        FakeServices services;
        services.userPrompt = &prompt;
        DocumentLoader docs(nullptr);
        QObject::connect(&docs, &DocumentLoader::plotRecovered, &docs, [](lmwPlot* p, const QString&, const QString& file) {
            std::printf("opened %s\n", qPrintable(QFileInfo(file).fileName()));
            delete p;
        });
        docs.recoverAutoSavedFiles();
        while (docs.runningLoads() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        std::printf("asked %d\nend\n", prompt.calls.size());
        return 0;
    }
    return 2;
}
