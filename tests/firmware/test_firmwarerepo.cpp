/*
 * Tests the firmware repository against a local HTTPS test server and temporary folders. Pure
 * checks cover how listed names become download addresses, which names may be stored, and which
 * bodies count as a file list. The synchronisation tests serve a list, update files and a digest
 * list, wait for repoUpdateFinished, and then compare the listed updates, the newest version, the
 * requested paths and the folder's files. Failure rows require that a bad list deletes nothing and
 * that a failed, stalled or oversized download costs only its own file. Repositories built with an
 * empty address read only the local folder, where the digest list decides which files stay.
 */
#include <QtTest>

#include "firmwarefile.h"
#include "firmwarerepo.h"
#include "httpsserver.h"
#include "oefffixture.h"

namespace {
QByteArray md5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Builds a signed update file with one record; callers vary only the version, the type and the
// file type.
QByteArray update(const QByteArray& sw, const QByteArray& type = "NDA208", const QByteArray& fileType = "FW")
{
    OeffSpec s;
    s.sw = sw;
    s.type = type;
    s.fileType = fileType;
    s.records = {oeffRecord(1)};
    return oeffFile(s);
}

// On a failed open, QVERIFY records the failure and returns from this void helper before anything
// is written.
void put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The digest list holds one lower-case hex MD5 per line, each ended by CR LF, in the order given.
// It names no files.
QByteArray hashes(const QList<QByteArray>& files)
{
    QByteArray h;
    for (const QByteArray& f : files)
        h += md5Hex(f) + "\r\n";
    return h;
}

// Reduces entries to bare file names, so comparisons do not depend on the temporary folder's path.
QStringList names(const QList<firmwareRepoEntry>& entries)
{
    QStringList n;
    for (const auto& e : entries)
        n << QFileInfo(e.filePath).fileName();
    return n;
}
}  // namespace

class FirmwareRepoTest : public QObject
{
    Q_OBJECT
    HttpsTestServer* m_server = nullptr;

    // Each test gets its own empty folder, which is removed when the pointer is dropped.
    std::unique_ptr<QTemporaryDir> freshFolder() { return std::make_unique<QTemporaryDir>(); }

private Q_SLOTS:
    void initTestCase()
    {
        // This shared server lives for the whole run. The untrusted-certificate row builds a
        // second server, passing false where this one passes true.
        m_server = new HttpsTestServer(true, this);
        QVERIFY(m_server->isReady());
    }
    // failedDownloadsStillFinish switches the shared server to one connection at a time; this
    // resets it after every test so later tests get the usual behaviour.
    void cleanup() { m_server->setOneConnectionAtATime(false); }

    void addressOfListedFiles_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("file");
        // The file address is the list's folder with its trailing slash kept, followed by /files/.
        // That gives a double slash: /x/list.txt leads to /x//files/a.oeff.
        QTest::newRow("folder keeps its slash") << "https://h.example/x/list.txt" << "https://h.example/x//files/a.oeff";
        QTest::newRow("at the root") << "https://h.example/list.txt" << "https://h.example//files/a.oeff";
    }
    void addressOfListedFiles()
    {
        QFETCH(QString, list);
        QFETCH(QString, file);
        QCOMPARE(firmwareRepo::fileUrl(QUrl(list), "a.oeff").toString(), file);
    }

    void storableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("storable");
        QTest::newRow("update file") << "a.oeff" << true;
        QTest::newRow("digest list") << "hash.txt" << true;
        QTest::newRow("other file") << "notes.pdf" << false;
        // Any folder part is refused, with either a forward slash or a backslash. The suffix must
        // end the name, so a.oeff.sh is refused too.
        QTest::newRow("parent folder") << "../a.oeff" << false;
        QTest::newRow("sub folder") << "sub/a.oeff" << false;
        QTest::newRow("backslash") << "sub\\a.oeff" << false;
        QTest::newRow("suffix inside") << "a.oeff.sh" << false;
        QTest::newRow("empty") << "" << false;
    }
    void storableNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, storable);
        QCOMPARE(firmwareRepo::isStorableName(name), storable);
    }

    void firmwareLists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isList");
        QTest::newRow("line feeds") << QByteArray("a.oeff\nhash.txt\n") << true;
        QTest::newRow("carriage returns and line feeds") << QByteArray("a.oeff\r\nhash.txt\r\n") << true;
        QTest::newRow("no line end after the last name") << QByteArray("a.oeff\nhash.txt") << true;
        QTest::newRow("blank line between names") << QByteArray("a.oeff\n\r\nhash.txt\n") << true;
        QTest::newRow("only the digest list") << QByteArray("hash.txt\n") << true;
        // The explicit length of 15 keeps the zero byte and the HTML after it. Everything from the
        // zero byte on is expected to be ignored.
        QTest::newRow("ends at a zero byte") << QByteArray("hash.txt\n\0<html>", 15) << true;
        QTest::newRow("error page") << QByteArray("<!DOCTYPE html>\n<html><head><title>503 Service Temporarily "
                                                  "Unavailable</title></head>\n<body>Service temporarily "
                                                  "unavailable.</body></html>\n")
                                    << false;
        QTest::newRow("plain error text") << QByteArray("Service temporarily unavailable\n") << false;
        // A single name that cannot be stored rejects the whole body. That is how error text and
        // foreign names are told apart from a list.
        QTest::newRow("a name with a folder") << QByteArray("a.oeff\n../evil.oeff\n") << false;
        QTest::newRow("a file the repository does not keep") << QByteArray("a.oeff\nnotes.pdf\n") << false;
        // A blank after a name makes it a different name, one that cannot be stored, so the whole
        // body is refused.
        QTest::newRow("blank after a name") << QByteArray("a.oeff \nhash.txt\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A body with no names at all is not a list, even though none of its lines is wrong.
        QTest::newRow("only line ends") << QByteArray("\n\r\n") << false;
        // A zero byte before the first name leaves nothing to read. Unlike the row where the zero
        // byte follows a name, this body is refused.
        QTest::newRow("zero byte first") << QByteArray("\0a.oeff\n", 8) << false;
    }
    void firmwareLists()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, isList);
        QCOMPARE(firmwareRepo::isFirmwareList(parseFirmwareList(body)), isList);
    }

    void synchronisesWithTheList()
    {
        auto dir = freshFolder();
        const QByteArray a = update("0215"), b = update("0300"), old = update("0100");
        // Before the run, the folder holds an update the server no longer lists, a digest list
        // naming it, and a file the repository does not keep.
        put(dir->filePath("old.oeff"), old);
        put(dir->filePath("hash.txt"), hashes({old}));
        put(dir->filePath("readme.txt"), "kept");
        m_server->requested.clear();
        // CR LF, LF and a blank line are mixed in one list, and synchronisation must still accept
        // it.
        m_server->setBody("/x/list.txt", "a.oeff\r\nhash.txt\n\nb.oeff\n");
        m_server->setBody("/x//files/a.oeff", a);
        m_server->setBody("/x//files/b.oeff", b);
        m_server->setBody("/x//files/hash.txt", hashes({a, b}));

        firmwareRepo repo(m_server->url("/x/list.txt"), dir->path());
        // Right after construction, the local listing still shows old.oeff because the digest list
        // names it; the download has not finished yet.
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), QStringList{"old.oeff"});
        QSignalSpy done(&repo, &firmwareRepo::repoUpdateFinished);
        QVERIFY(done.wait(15000));
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), (QStringList{"a.oeff", "b.oeff"}));
        QCOMPARE(repo.getNewestVersion("NDA208", "02"), QString("0300"));
        // Files missing from the new list are removed. readme.txt, a name the repository does not
        // keep, is left alone.
        QVERIFY(!QFile::exists(dir->filePath("old.oeff")));
        QVERIFY(QFile::exists(dir->filePath("readme.txt")));
        QStringList requested = m_server->requested;
        // Downloads may finish in any order, so the requested paths are sorted before comparing.
        // The exact four-entry match means each path was asked for once.
        requested.sort();
        QCOMPARE(requested, (QStringList{"/x//files/a.oeff", "/x//files/b.oeff", "/x//files/hash.txt", "/x/list.txt"}));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a.oeff", "b.oeff", "hash.txt", "readme.txt"}));
    }

    void failedListDeletesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("404") << "404";
        QTest::newRow("refused connection") << "refused";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("plain http") << "http";
        // Redirects are not followed, and neither they nor an empty answer carry a list.
        QTest::newRow("301") << "301";
        QTest::newRow("302") << "302";
        QTest::newRow("204") << "204";
        QTest::newRow("200 without a body") << "200";
        QTest::newRow("oversized list") << "oversized";
        // A page served with 200 that is not a list names none of the files.
        QTest::newRow("error page with 200") << "html";
        QTest::newRow("a name that cannot be stored") << "foreign";
        // A byte every 100 ms never trips the idle time-out; the deadline ends it.
        QTest::newRow("trickling list") << "trickle";
    }
    void failedListDeletesNothing()
    {
        QFETCH(QString, how);
        auto dir = freshFolder();
        const QByteArray a = update("0215");
        put(dir->filePath("a.oeff"), a);
        put(dir->filePath("hash.txt"), hashes({a}));
        // Only the refused row keeps this path, and it changes the port.
        QUrl list = m_server->url("/missing/list.txt");
        std::unique_ptr<HttpsTestServer> other;
        if (how == "refused") {
            QTcpServer probe;
            // Listening on port 0 picks a free port. Closing the probe leaves that port with no
            // listener, so the repository's connection is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            list.setPort(probe.serverPort());
            probe.close();
        } else if (how == "untrusted") {
            other = std::make_unique<HttpsTestServer>(false);
            QVERIFY(other->isReady());
            other->setBody("/x/list.txt", "hash.txt\n");
            list = other->url("/x/list.txt");
        } else if (how == "http") {
            m_server->setBody("/x/list.txt", "hash.txt\n");
            list = m_server->url("/x/list.txt");
            // This is the same server and path over the http scheme, which must not count as a
            // list source.
            list.setScheme("http");
        } else if (how == "oversized") {
            QByteArray names = "hash.txt\n";
            // The body grows to at least 5000 bytes, well beyond the 2000-byte list limit set
            // below.
            while (names.size() < 5000)
                names += "other.oeff\n";
            m_server->setBody("/big/list.txt", names);
            list = m_server->url("/big/list.txt");
        } else if (how == "html") {
            m_server->setBody("/html/list.txt", "<!DOCTYPE html>\n<html><head><title>503 Service Temporarily "
                                                "Unavailable</title></head>\n<body>Please try later.</body></html>\n");
            list = m_server->url("/html/list.txt");
        } else if (how == "foreign") {
            m_server->setBody("/foreign/list.txt", "hash.txt\nb.oeff\nsub/a.oeff\n");
            list = m_server->url("/foreign/list.txt");
        } else if (how == "trickle") {
            // 200 copies of hash.txt plus a line feed make 1800 bytes, which is under the
            // 2000-byte limit. At 100 ms per byte they would take three minutes, so only the 1000
            // ms list deadline can end the transfer.
            HttpsTestServer::Reply reply{200, QByteArray("hash.txt\n").repeated(200), false};
            reply.trickleMs = 100;
            m_server->setReply("/trickle/list.txt", reply);
            list = m_server->url("/trickle/list.txt");
        } else if (how.toInt() > 0) {
            // Each status row answers its own path with that code and an empty body.
            m_server->setReply("/s" + how + "/list.txt", HttpsTestServer::Reply{how.toInt(), QByteArray(), false});
            list = m_server->url("/s" + how + "/list.txt");
        }
        firmwareRepoLimits limits;
        limits.maxListBytes = 2000;
        limits.listDeadlineMs = 1000;
        firmwareRepo repo(list, dir->path(), nullptr, limits);
        QSignalSpy done(&repo, &firmwareRepo::repoUpdateFinished);
        if (how == "trickle")
            QTRY_VERIFY_WITH_TIMEOUT(m_server->abandoned.contains(list.path()), 15000);
        // Signs that the failed list deleted nothing: no repoUpdateFinished within 1.5 s, no
        // synchronised state, and a.oeff still listed and on disk.
        QVERIFY(!done.wait(1500));
        QVERIFY(!repo.isSynchronised());
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), QStringList{"a.oeff"});
        QVERIFY(QFile::exists(dir->filePath("a.oeff")));
        if (other)
            QVERIFY(other->requested.isEmpty());  // the request never got past the handshake
    }

    // A failed download costs only its own file: one cut short while the others still wait for
    // their connection (a busy server greets one at a time) leaves them to arrive.
    void failedDownloadsStillFinish_data()
    {
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<bool>("oneAtATime");
        QTest::newRow("404") << false << false;
        QTest::newRow("truncated body") << true << false;
        QTest::newRow("404, busy server") << false << true;
        QTest::newRow("truncated body, busy server") << true << true;
    }
    void failedDownloadsStillFinish()
    {
        QFETCH(bool, truncated);
        QFETCH(bool, oneAtATime);
        auto dir = freshFolder();
        const QByteArray a = update("0215"), b = update("0300");
        // The list names b.oeff and hash.txt holds b's digest, but b's download fails, so naming
        // its digest alone does not keep it.
        m_server->setOneConnectionAtATime(oneAtATime);
        m_server->setBody("/y/list.txt", "b.oeff\na.oeff\nhash.txt\n");
        m_server->setBody("/y//files/a.oeff", a);
        m_server->setBody("/y//files/hash.txt", hashes({a, b}));
        // In the truncated row the reply carries only b's first 100 bytes with status 200; the
        // other row answers 404.
        if (truncated)
            m_server->setReply("/y//files/b.oeff", HttpsTestServer::Reply{200, b.left(100), true});
        else
            m_server->setReply("/y//files/b.oeff", HttpsTestServer::Reply{404, "gone", false});
        firmwareRepo repo(m_server->url("/y/list.txt"), dir->path());
        QSignalSpy done(&repo, &firmwareRepo::repoUpdateFinished);
        // The synchronisation must end despite the failed file.
        QVERIFY(done.wait(15000));
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), QStringList{"a.oeff"});
        QVERIFY(!QFile::exists(dir->filePath("b.oeff")));
        // nothing half-written is left behind
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"a.oeff", "hash.txt"}));
    }

    // A download that stalls or outgrows its limit fails: nothing of it is stored, and the
    // synchronisation still ends.
    void boundedDownloads_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stalled download") << "stall";
        QTest::newRow("oversized file") << "oversized";
        QTest::newRow("trickling download") << "trickle";
    }
    void boundedDownloads()
    {
        QFETCH(QString, how);
        auto dir = freshFolder();
        OeffSpec big;
        big.sw = "0400";
        // Forty records make b over 10 kB (40 × 262 bytes for the records alone). Trickled at 100
        // ms per byte, it overruns the 3000 ms file deadline, while each gap stays under the 1000
        // ms transfer time-out.
        for (int i = 0; i < 40; ++i)
            big.records << oeffRecord(i);
        const QByteArray a = update("0215"), b = oeffFile(big);
        m_server->setBody("/z/list.txt", "a.oeff\nb.oeff\nhash.txt\n");
        m_server->setBody("/z//files/a.oeff", a);
        m_server->setBody("/z//files/hash.txt", hashes({a, b}));
        HttpsTestServer::Reply reply{200, b, false};
        reply.stall = how == "stall";
        reply.trickleMs = how == "trickle" ? 100 : 0;
        m_server->setReply("/z//files/b.oeff", reply);
        // Clears paths recorded by earlier tests, so the check below sees only this download.
        m_server->abandoned.clear();
        firmwareRepoLimits limits;
        limits.transferTimeoutMs = 1000;
        limits.fileDeadlineMs = 3000;
        if (how == "oversized")
            limits.maxFileBytes = b.size() - 1;
        firmwareRepo repo(m_server->url("/z/list.txt"), dir->path(), nullptr, limits);
        QSignalSpy done(&repo, &firmwareRepo::repoUpdateFinished);
        QVERIFY(done.wait(15000));
        if (how == "trickle")
            QTRY_VERIFY_WITH_TIMEOUT(m_server->abandoned.contains("/z//files/b.oeff"), 5000);
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), QStringList{"a.oeff"});
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"a.oeff", "hash.txt"}));
    }

    void localListing_data()
    {
        QTest::addColumn<QByteArray>("hashFile");  // "none": no hash.txt
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("remaining");
        // b is a BL file for the same type and hardware. It can stay in the folder without ever
        // being listed, since the listing asks for FW files.
        const QByteArray a = update("0215"), b = update("0300", "NDA208", "BL");
        // bad.oeff, whose digest is not in the list, is removed; only the FW file is listed.
        QTest::newRow("both named") << hashes({a, b}) << QStringList{"a.oeff"} << QStringList{"a.oeff", "b.oeff"};
        // With no digest list, nothing is listed and nothing is removed, not even the unreadable
        // file.
        QTest::newRow("no digest list") << QByteArray("none") << QStringList{} << QStringList{"a.oeff", "b.oeff", "bad.oeff"};
        // Digests compare as lower-case text. a's upper-case digest does not match, so a.oeff is
        // removed along with bad.oeff.
        QTest::newRow("upper-case digest") << (md5Hex(a).toUpper() + "\r\n" + md5Hex(b) + "\r\n") << QStringList{}
                                           << QStringList{"b.oeff"};
        // The final digest, which has no line end, is not taken, so a.oeff, named only there, is
        // removed.
        QTest::newRow("last line without line end") << (md5Hex(b) + "\r\n" + md5Hex(a)) << QStringList{}
                                                    << QStringList{"b.oeff"};
    }
    void localListing()
    {
        QFETCH(QByteArray, hashFile);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, remaining);
        auto dir = freshFolder();
        put(dir->filePath("a.oeff"), update("0215"));
        put(dir->filePath("b.oeff"), update("0300", "NDA208", "BL"));
        put(dir->filePath("bad.oeff"), "not an update file");
        if (hashFile != "none")
            put(dir->filePath("hash.txt"), hashFile);
        // An empty address starts no download, so only the local folder is read.
        firmwareRepo repo(QUrl(), dir->path());
        QCOMPARE(names(repo.getFirmwareList("NDA208", "02")), listed);
        QStringList left = QDir(dir->path()).entryList({"*.oeff"}, QDir::Files, QDir::Name);
        QCOMPARE(left, remaining);
    }

    void newestVersion_data()
    {
        QTest::addColumn<QList<QByteArray>>("versions");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("newest");
        // The version is returned as written in the file, leading zero included.
        QTest::newRow("leading zero kept") << QList<QByteArray>{"0215", "0300"} << "NDA208" << "0300";
        // With no file for the requested type, the answer is the text 0.
        QTest::newRow("no match") << QList<QByteArray>{"0215"} << "K8T005" << "0";
        QTest::newRow("not a number never wins") << QList<QByteArray>{"abc", "0002"} << "NDA208" << "0002";
        // 0212 and 212 are both worth 212. The earlier file, f0.oeff, keeps its spelling as the
        // answer.
        QTest::newRow("equal values keep the first") << QList<QByteArray>{"0212", "212"} << "NDA208" << "0212";
    }
    void newestVersion()
    {
        QFETCH(QList<QByteArray>, versions);
        QFETCH(QString, type);
        QFETCH(QString, newest);
        auto dir = freshFolder();
        QList<QByteArray> files;
        for (int i = 0; i < versions.size(); ++i) {
            files << update(versions.at(i));
            put(dir->filePath(QString("f%1.oeff").arg(i)), files.last());
        }
        put(dir->filePath("hash.txt"), hashes(files));
        firmwareRepo repo(QUrl(), dir->path());
        QCOMPARE(repo.getNewestVersion(type, "02"), newest);
    }
};

QTEST_MAIN(FirmwareRepoTest)
#include "test_firmwarerepo.moc"
