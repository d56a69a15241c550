#pragma once
// The program's services for one test scope: installed on construction (starting from the ones
// installed before), the previous ones are back on destruction. A test sets what it needs:
// recording prompts, a clock it moves by hand, a fixed unit, its own settings manager, ...

#include "fileprompt.h"
#include "services.h"
#include "userprompt.h"

#include <QDateTime>

class FakeServices : public Services
{
public:
    FakeServices() : Services(lmServices()) {}
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    // Message boxes and file dialogs go to `prompt` and `files`.
    void recordPrompts()
    {
        userPrompt = &prompt;
        filePrompt = &files;
    }
    // "Now" is `fixedNow` until the test moves it.
    void fixClock(const QDateTime& t)
    {
        fixedNow = t;
        clock = [this] { return fixedNow; };
    }
    void fixPressureUnit(const QString& name, double factor)
    {
        pressureUnitSource = [name, factor] { return qMakePair(name, factor); };
    }

    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    QDateTime fixedNow;

private:
    ServicesScope scope{*this};
};
