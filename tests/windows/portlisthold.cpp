// Preloaded into the program by test_program: a hanging adapter or driver that holds one scan of
// the system's port list (udev's scan, which Qt's port list calls), and a thread that comes back
// from it into the process's static objects.
//   LUMEROC_HOLD_SCAN_ARMED   a file; scans are held once it exists
//   LUMEROC_HOLD_SCAN_THREAD  the start of the name of the thread whose scan is held
// Only the first such scan is held, for at most holdPatienceS: far longer than the test lets the
// program take to end, so an end that waits for it fails (the test then kills the program). The
// static teardown of the process lets it go and waits for it to come back: a scan that returns
// into freed static objects ends the process with abort(), as touching them can. A process that
// ends without freeing them (or without waiting for the scan) leaves it held. What happens is
// said on stderr ("HOLD ...").

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

struct udev_enumerate;

namespace {

constexpr int holdPatienceS = 300;
constexpr int comeBackPatienceS = 5;

// Trivially destructible: the teardown never frees it.
struct
{
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    bool taken = false;
    bool released = false;
    bool freed = false;  // the static object the held scan returns through is gone
    bool back = false;
} hold;

void say(const char* text)
{
    ssize_t ignored = ::write(2, text, std::strlen(text));
    (void)ignored;
}

timespec inSeconds(int s)
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec += s;
    return t;
}

// What the held scan returns through, standing for the static objects a thread leaving the port
// list touches. Made when the hold begins, so the teardown frees it among the first.
struct Returned
{
    ~Returned()
    {
        pthread_mutex_lock(&hold.m);
        say("HOLD static teardown with the scan held: let go\n");
        hold.freed = true;
        hold.released = true;
        pthread_cond_broadcast(&hold.c);
        const timespec until = inSeconds(comeBackPatienceS);
        while (!hold.back && pthread_cond_timedwait(&hold.c, &hold.m, &until) != ETIMEDOUT) {
        }
        pthread_mutex_unlock(&hold.m);
    }
};

bool holdsThisScan()
{
    const char* armed = std::getenv("LUMEROC_HOLD_SCAN_ARMED");
    const char* thread = std::getenv("LUMEROC_HOLD_SCAN_THREAD");
    if (!armed || !thread || ::access(armed, F_OK) != 0)
        return false;
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::strncmp(name, thread, std::strlen(thread)) != 0)
        return false;
    pthread_mutex_lock(&hold.m);
    const bool first = !hold.taken;
    hold.taken = true;
    pthread_mutex_unlock(&hold.m);
    return first;
}

}  // namespace

extern "C" int udev_enumerate_scan_devices(udev_enumerate* e)
{
    using scan_t = int (*)(udev_enumerate*);
    static const scan_t real = reinterpret_cast<scan_t>(dlsym(RTLD_NEXT, "udev_enumerate_scan_devices"));
    const int rc = real ? real(e) : -ENOSYS;
    if (!holdsThisScan())
        return rc;
    static Returned returned;
    (void)returned;
    pthread_mutex_lock(&hold.m);
    say("HOLD scan held\n");
    const timespec until = inSeconds(holdPatienceS);
    while (!hold.released && pthread_cond_timedwait(&hold.c, &hold.m, &until) != ETIMEDOUT) {
    }
    if (!hold.released)
        say("HOLD scan let go after its patience\n");
    const bool intoFreed = hold.freed;
    hold.back = true;
    pthread_cond_broadcast(&hold.c);
    pthread_mutex_unlock(&hold.m);
    if (intoFreed) {
        say("HOLD scan came back into freed static objects\n");
        std::abort();
    }
    return rc;
}
