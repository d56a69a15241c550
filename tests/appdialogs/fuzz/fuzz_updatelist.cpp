// libFuzzer target: the update list reader takes any text, reads at most 1000 entries and offers
// only https addresses on the list's host.
#include "updatelist.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QList<updateList::Entry> entries = updateList::parse(text);
    if (entries.size() > 1000)
        abort();
    const QUrl list(QStringLiteral("https://www.example.com/list.xml"));
    const QUrl offered = updateList::newest(entries, QVersionNumber(1, 0), list);
    if (!offered.isEmpty() && (offered.scheme() != QLatin1String("https") || offered.host() != list.host()))
        abort();
    return 0;
}
