// Memory in large pages: a mapping starts on a large-page border, holds what was asked rounded up
// to whole large pages (the over-mapping it is cut from is given back, and all of it is when it
// is unmapped) and is advised for large pages; advice on memory already allocated covers only
// the whole large pages inside it.

#include <QFile>
#include <QtTest>

#include <cstdint>

#include "largepages.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
#if defined(__linux__)
std::uintptr_t smallPage()
{
    return std::uintptr_t(sysconf(_SC_PAGESIZE));
}

// Whether the page holding `a` is mapped in this process.
bool mapped(std::uintptr_t a)
{
    unsigned char present = 0;
    const std::uintptr_t page = a / smallPage() * smallPage();
    return mincore(reinterpret_cast<void*>(page), smallPage(), &present) == 0;
}

// Whether the mapping holding `a` is advised for large pages ("hg" among its VmFlags).
bool advisedLarge(std::uintptr_t a)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.first().endsWith(':')) {
            if (inside && fields.first() == "VmFlags:")
                return fields.contains("hg");
            continue;
        }
        // "begin-end perms offset dev inode path" starts the next mapping
        const QList<QByteArray> range = fields.first().split('-');
        bool okBegin = false;
        bool okEnd = false;
        const std::uintptr_t begin = range.value(0).toULongLong(&okBegin, 16);
        const std::uintptr_t end = range.value(1).toULongLong(&okEnd, 16);
        inside = okBegin && okEnd && a >= begin && a < end;
    }
    return false;
}

bool largePagesKnown()
{
    return QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
}
#endif
}  // namespace

class LargePagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mappingIsAlignedWholeAndAdvised_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<int>("pages");  // large pages the mapping holds
        const qulonglong large = largePageBytes;
        QTest::newRow("one large page") << large << 1;
        QTest::newRow("three large pages") << 3 * large << 3;
        // other lengths are rounded up to whole large pages, all of it usable and given back
        QTest::newRow("one byte more than a large page") << large + 1 << 2;
        QTest::newRow("a small page short of two") << 2 * large - 4096 << 2;
        QTest::newRow("no whole small pages") << 3 * large - 1000 << 3;
        QTest::newRow("one byte") << qulonglong(1) << 1;
    }
    void mappingIsAlignedWholeAndAdvised()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(int, pages);
        const std::size_t len = std::size_t(pages) * largePageBytes;
        void* p = mapOnLargePages(std::size_t(bytes));
        QVERIFY(p);
        const std::uintptr_t a = std::uintptr_t(p);
#if defined(__linux__)
        QCOMPARE(a % largePageBytes, std::uintptr_t(0));
        QVERIFY(mapped(a + len - 1));
        // nothing of the over-mapping is left around it
        QVERIFY(!mapped(a - 1));
        QVERIFY(!mapped(a + len));
#endif
        // every byte can be written
        for (std::size_t off = 0; off < len; off += 4096)
            static_cast<volatile char*>(p)[off] = char(off);
        static_cast<volatile char*>(p)[len - 1] = 1;
#if defined(__linux__)
        if (largePagesKnown())
            QVERIFY(advisedLarge(a));
        unmapLargePages(p, std::size_t(bytes));
        for (std::uintptr_t at = a; at < a + len; at += smallPage())
            QVERIFY2(!mapped(at), qPrintable(QStringLiteral("still mapped at offset %1").arg(at - a)));
#else
        unmapLargePages(p, std::size_t(bytes));
#endif
    }

    void nothingForNoBytesOrTooMany()
    {
        QVERIFY(!mapOnLargePages(0));
        QVERIFY(!mapOnLargePages(~std::size_t(0)));
        QVERIFY(!mapOnLargePages(~std::size_t(0) - largePageBytes));
    }

    // Advice on a buffer that does not start on a border: the large pages wholly inside it, and
    // nothing before or after them.
    void adviceCoversTheWholeLargePagesInside()
    {
#if !defined(__linux__)
        QSKIP("large pages are advised on Linux only");
#else
        if (!largePagesKnown())
            QSKIP("the system has no large pages");
        // a region of five large pages starting on a border, so the test knows where they lie
        const std::size_t regionLen = 5 * largePageBytes;
        void* region = mapOnLargePages(regionLen);
        QVERIFY(region);
        const std::uintptr_t r = std::uintptr_t(region);
        madvise(region, regionLen, MADV_NOHUGEPAGE);
        // a buffer from just after the first border to just before the fourth
        const std::uintptr_t begin = r + smallPage();
        const std::uintptr_t end = r + 4 * largePageBytes - smallPage();
        adviseLargePages(reinterpret_cast<const void*>(begin), end - begin);
        QVERIFY(!advisedLarge(begin));                     // part of a large page only
        QVERIFY(advisedLarge(r + largePageBytes));         // the first whole one
        QVERIFY(advisedLarge(r + 3 * largePageBytes - 1)); // the last whole one
        QVERIFY(!advisedLarge(r + 3 * largePageBytes));    // cut by the buffer's end
        unmapLargePages(region, regionLen);
#endif
    }

    // A buffer holding no whole large page is left as it is.
    void smallBufferIsNotAdvised()
    {
#if !defined(__linux__)
        QSKIP("large pages are advised on Linux only");
#else
        if (!largePagesKnown())
            QSKIP("the system has no large pages");
        const std::size_t regionLen = 2 * largePageBytes;
        void* region = mapOnLargePages(regionLen);
        QVERIFY(region);
        const std::uintptr_t r = std::uintptr_t(region);
        madvise(region, regionLen, MADV_NOHUGEPAGE);
        adviseLargePages(reinterpret_cast<const void*>(r + smallPage()), largePageBytes);
        QVERIFY(!advisedLarge(r + smallPage()));
        QVERIFY(!advisedLarge(r + largePageBytes));
        unmapLargePages(region, regionLen);
#endif
    }
};

QTEST_MAIN(LargePagesTest)
#include "test_largepages.moc"
