#pragma once
// For checks that nothing more arrives: answers and signals in this program come from the event
// loop, so "quiet" is proven by the event loop passing everything posted so far, not by a pause.

#include <QCoreApplication>
#include <QMetaObject>
#include <QtTest>

#include <memory>

// Returns once every event posted to the calling thread before the call has been delivered, and
// (per further round) everything those posted in turn. Timers are not covered.
inline bool passPostedEvents(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        auto passed = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [passed] { *passed = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([passed] { return *passed; }, 10000))
            return false;
    }
    return true;
}
