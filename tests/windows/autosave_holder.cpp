// Another running program, for the recovery tests.
//   hold FILE...   holds the files as a window holds its autosave and recovery files, prints
//                  "held" and waits until it is killed;
//   offer FOLDER   prints "offer NAME" for each measurement of the folder that a start would
//                  offer for recovery now, then "end", and ends.
#include "documentloader.h"
#include "measurementdocument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    if (std::strcmp(argv[1], "offer") == 0) {
        for (const DocumentLoader::Recovery& r : DocumentLoader::takeOverRecoveries(QFile::decodeName(argv[2])))
            std::printf("offer %s\n", qPrintable(QFileInfo(r.file).fileName()));
        std::printf("end\n");
        return 0;
    }
    if (std::strcmp(argv[1], "hold") != 0)
        return 2;
    HeldFiles files;
    for (int i = 2; i < argc; ++i)
        files.add(QFile::decodeName(argv[i]));
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
