#pragma once
// A keep-awake backend that counts what it was asked for.

#include "keepawake.h"

struct recordingKeepAwake : keepAwakeBackend
{
    int requests = 0;
    int releases = 0;
    void request() override { ++requests; }
    void release() override { ++releases; }
    bool held() const { return requests > releases; }
};
