#pragma once
// The process's resident memory as the kernel counts it (/proc/self/statm), in bytes; 0 when it
// cannot be read.

#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

inline qint64 residentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}
