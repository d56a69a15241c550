#pragma once
// Turns the signals that end a user's session into one Qt signal on the thread that made the
// object: SIGTERM (logout, shutdown, a service manager's stop), SIGHUP (the terminal went) and
// SIGINT (Ctrl+C). Without it these end the process at once, and the readings taken since the
// last autosave are lost.
//
// The handler only writes the signal's number into a socket pair (async-signal-safe); a socket
// notifier reads it in the event loop. The first signal is reported once by sessionEnding; any
// later one only by repeated, so the end is never started twice. One object at a time; its
// destructor puts the previous handlers back.

#include <QObject>
#include <memory>

class QSocketNotifier;

class SessionEndSignals : public QObject
{
    Q_OBJECT
public:
    explicit SessionEndSignals(QObject* parent = nullptr);
    ~SessionEndSignals() override;

    // False when the handlers could not be installed (or another object has them).
    bool isInstalled() const { return installed; }
    // The first signal received; 0 while none came.
    int received() const { return first; }

Q_SIGNALS:
    void sessionEnding(int signalNumber);
    // A signal after the first: the end is already under way.
    void repeated(int signalNumber);

private:
    void readSignals();

    bool installed = false;
    int first = 0;
    std::unique_ptr<QSocketNotifier> notifier;
};
