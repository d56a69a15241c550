#pragma once
// The program's services for one test scope: installed on construction (starting from the ones
// installed before), the previous ones are back on destruction. A test sets what it needs:
// its prompts, a clock it moves by hand, a fixed unit, its own configuration and settings
// manager (conf, settings; keep() holds them for the scope), and the process-wide managers the
// services do not carry through setGlobal/ownGlobal.

#include "services.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

class FakeServices : public Services
{
public:
    FakeServices() : Services(lmServices()) {}
    ~FakeServices()
    {
        while (!restores.empty()) {
            restores.back()();
            restores.pop_back();
        }
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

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

    // Holds `value` while this lives; it goes in the reverse order of being kept (with the
    // globals of ownGlobal).
    template <class T>
    T* keep(std::unique_ptr<T> value)
    {
        std::shared_ptr<T> owned(std::move(value));
        restores.push_back([owned]() mutable { owned.reset(); });
        return owned.get();
    }

    // Points a global at `value` while this lives; then the previous value is back. Globals
    // come back in the reverse order of being set.
    template <class T>
    T* setGlobal(T*& global, T* value)
    {
        T* previous = global;
        global = value;
        restores.push_back([&global, previous] { global = previous; });
        return value;
    }
    // The same for an object owned here: it is deleted right after the global is reset.
    template <class T>
    T* ownGlobal(T*& global, std::unique_ptr<T> value)
    {
        std::shared_ptr<T> owned(std::move(value));
        T* previous = global;
        global = owned.get();
        restores.push_back([&global, previous, owned]() mutable {
            global = previous;
            owned.reset();
        });
        return global;
    }

    QDateTime fixedNow;

private:
    std::vector<std::function<void()>> restores;
    ServicesScope scope{*this};
};
