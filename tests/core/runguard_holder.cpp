// Holds the run guard of <folder> and <key> until it is killed, for the guard tests. Prints
// "held" or "refused". With "spawn" it first starts a child that outlives it and prints
// "child <pid>", as the program does when it opens a help viewer.
#include "runguard.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    RunGuard guard(QString::fromLocal8Bit(argv[2]), QFile::decodeName(argv[1]));
    const bool held = guard.tryToRun();
    if (held && argc > 3 && std::strcmp(argv[3], "spawn") == 0) {
        // Closed on exec: its end of file tells that the child runs the new program.
        int execed[2];
        if (::pipe2(execed, O_CLOEXEC) != 0)
            return 2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(execed[0]);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(execed[1]);
        char byte;
        while (::read(execed[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::printf("child %d\n", int(child));
    }
    std::printf(held ? "held\n" : "refused\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
