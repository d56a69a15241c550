/*
 * Tests the update check at three levels: parsing a version text, picking the newest offered URL
 * from a list, and a full check against a local HTTPS server. The full-check tests also cover
 * reply limits, cancelling through the progress dialog or the owner window, and refusing a plain
 * http list URL. One server, created in initTestCase, serves every test; each test first registers
 * its own path's body or reply, then starts a check on it. check() builds a checker per call,
 * connects its three outcome signals, waits for the first and then passes posted events, so that a
 * second signal is also counted.
 */
#include <QtTest>

#include <QDialogButtonBox>
#include <QPushButton>

#include "httpsserver.h"
#include "updatecheckdialog.h"
#include "updatechecker.h"
#include "updatelist.h"
#include "../support/eventqueue.h"

namespace {
QString entry(const QString& version, const QString& url)
{
    return QStringLiteral("<updateURL version=%1>%2</updateURL>").arg(version, url);
}
}  // namespace

class UpdateCheckerTest : public QObject
{
    Q_OBJECT
    HttpsTestServer* m_server = nullptr;

    // Runs one check against the local server; returns "new <url>", "none" or "error".
    QString check(const QString& path, const QString& programVersion,
                  const updateCheckLimits& limits = updateCheckLimits())
    {
        // The checker lives on this stack frame, so the lambdas below, which capture locals by
        // reference, are disconnected when it is destroyed on return.
        updateChecker checker(m_server->url(path), programVersion, nullptr, limits);
        QString outcome;
        int signals_ = 0;
        connect(&checker, &updateChecker::newUpdateAvailable, [&](QUrl u) {
            outcome = "new " + u.toString();
            ++signals_;
        });
        connect(&checker, &updateChecker::noUpdateAvailable, [&]() {
            outcome = "none";
            ++signals_;
        });
        connect(&checker, &updateChecker::error, [&]() {
            outcome = "error";
            ++signals_;
        });
        // A false from either wait is reported as "timeout"; more than one signal yields "several
        // signals" instead of any outcome.
        if (!QTest::qWaitFor([&]() { return signals_ > 0; }, 15000))
            return "timeout";
        if (!passPostedEvents())
            return "timeout";
        return signals_ == 1 ? outcome : QStringLiteral("several signals");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Parented to the test object; every test shares it and keeps its state apart by using its
        // own paths.
        m_server = new HttpsTestServer(true, this);
        QVERIFY(m_server->isReady());
    }

    void versions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        // Segments compare as numbers, so "2.4.07" reads as 2.4.7; a quoted, lettered or empty
        // text gives an empty version.
        QTest::newRow("leading zero") << "2.4.07" << "2.4.7";
        QTest::newRow("short") << "2.5" << "2.5";
        QTest::newRow("quoted") << "\"2.5\"" << "";
        QTest::newRow("letters") << "2.5b" << "";
        QTest::newRow("empty") << "" << "";
    }
    void versions()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QCOMPARE(updateList::version(text).toString(), version);
    }

    void newest_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("result");
        const QString host = "https://www.example.com/";
        // 2.4.10 wins over 2.4.08 because 10 > 8 as numbers, even though it comes first and junk
        // sits between the entries.
        QTest::newRow("two newer, any order") << entry("2.4.10", host + "b") + "junk" + entry("2.4.08", host + "a")
                                              << "2.4.07" << host + "b";
        // The second segment decides: 5 > 4, so 2.5 is newer than 2.4.07.
        QTest::newRow("segments compare as numbers") << entry("2.5", host + "a") << "2.4.07" << host + "a";
        QTest::newRow("older major") << entry("1.9.99", host + "a") << "2.4.07" << "";
        QTest::newRow("same version") << entry("2.4.07", host + "a") << "2.4.07" << "";
        // With equal versions, the entry read later is the one returned.
        QTest::newRow("later duplicate wins") << entry("3.0", host + "a") + entry("3.0", host + "b") << "2.4.07"
                                              << host + "b";
        QTest::newRow("quoted version") << entry("\"3.0\"", host + "a") << "2.4.07" << "";
        // The last element has no closing tag and is not counted, so 3.0 loses to the complete 2.5
        // entry.
        QTest::newRow("truncated last entry") << entry("2.5", host + "a") + "<updateURL version=3.0>" + host + "b"
                                              << "2.4.07" << host + "a";
        QTest::newRow("plain http is never offered") << entry("3.0", "http://www.example.com/a") << "2.4.07" << "";
        QTest::newRow("another host is never offered") << entry("3.0", "https://elsewhere.example.net/a") << "2.4.07"
                                                       << "";
        QTest::newRow("empty document") << "" << "2.4.07" << "";
        QString many;
        for (int i = 0; i < 1000; ++i)
            many += entry("1.0", host + "old");
        // 1000 entries of 1.0 come first, so the 9.0 entry is the 1001st and is never considered;
        // the result is empty.
        QTest::newRow("entries beyond 1000 are not read") << many + entry("9.0", host + "late") << "2.4.07" << "";
    }
    void newest()
    {
        QFETCH(QString, document);
        QFETCH(QString, program);
        QFETCH(QString, result);
        // The list's own URL is passed so that newest can compare each offered URL's scheme and
        // host with it.
        const QUrl list("https://www.example.com/lmupdate.xml");
        const QUrl url = updateList::newest(updateList::parse(document),
                                                     updateList::version(program), list);
        QCOMPARE(url.toString(), result);
    }

    void againstServer()
    {
        const QString base = m_server->url("/").toString();
        // The html wrapper shows that markup around the entries is skipped.
        m_server->setBody("/list.xml", ("<html>" + entry("2.4.08", base + "a") + entry("2.4.10", base + "b") +
                                        "</html>").toUtf8());
        QCOMPARE(check("/list.xml", "2.4.07"), "new " + base + "b");
        m_server->setBody("/old.xml", entry("1.0", base + "a").toUtf8());
        QCOMPARE(check("/old.xml", "2.4.07"), QString("none"));
        // Status 500 yields "error" even though the body offers 9.0: a failed reply's body is not
        // used.
        m_server->setReply("/broken.xml", HttpsTestServer::Reply{500, entry("9.0", base + "a").toUtf8(), false});
        QCOMPARE(check("/broken.xml", "2.4.07"), QString("error"));
        m_server->setBody("/cut.xml", (entry("2.5", base + "a") + "<updateURL version=3.0>" + base).toUtf8());
        QCOMPARE(check("/cut.xml", "2.4.07"), "new " + base + "a");
    }

    // A stalled server, an oversized list or one that trickles in for ever fails the check like a
    // lost connection, and the server is left.
    void boundedReply_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stalled server") << "stall";
        QTest::newRow("oversized list") << "oversized";
        QTest::newRow("trickling server") << "trickle";
    }
    void boundedReply()
    {
        QFETCH(QString, how);
        const QString base = m_server->url("/").toString();
        QByteArray body = entry("9.0", base + "a").toUtf8();
        // Filler grows the body past 20000 bytes, above the 8000-byte limit of the oversized case
        // and far too long to trickle within the limits below.
        while (body.size() < 20000)
            body += "<!-- filler -->";
        HttpsTestServer::Reply reply{200, body, false};
        reply.stall = how == "stall";
        reply.trickleMs = how == "trickle" ? 100 : 0;
        const QString path = "/bounded-" + how + ".xml";
        m_server->setReply(path, reply);
        updateCheckLimits limits;
        // Short limits let each case end in error well inside the 15 s wait in check.
        limits.transferTimeoutMs = 1000;
        limits.deadlineMs = 1500;
        if (how == "oversized")
            limits.maxBodyBytes = 8000;
        QCOMPARE(check(path, "2.4.07", limits), QString("error"));
        // Only the stalled and trickling servers are required to see the connection abandoned; an
        // oversized body may arrive in full before the check gives up.
        if (how != "oversized")
            QTRY_VERIFY_WITH_TIMEOUT(m_server->abandoned.contains(path), 5000);
    }

    // Cancelling the wait, or closing the window the check belongs to, leaves the server at once
    // and nothing is answered afterwards.
    void cancelledCheckAnswersNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("showProgress");
        QTest::newRow("Cancel") << "cancel" << true;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("dialog closed") << "close" << true;
        QTest::newRow("window closed") << "window" << true;
        QTest::newRow("window closed, silent check") << "window" << false;
    }
    void cancelledCheckAnswersNothing()
    {
        QFETCH(QString, how);
        QFETCH(bool, showProgress);
        // A list that would arrive complete, and newer, a few seconds later.
        const QString path = QString("/slow-%1-%2.xml").arg(how).arg(showProgress);
        HttpsTestServer::Reply reply{200, entry("9.0", m_server->url("/").toString() + "a").toUtf8(), false};
        // At 50 ms per byte, the complete answer would take seconds, leaving time to cancel while
        // the transfer is under way.
        reply.trickleMs = 50;
        m_server->setReply(path, reply);
        auto window = std::make_unique<QWidget>();
        window->show();
        int answers = 0;
        auto count = [&answers] { ++answers; };
        startUpdateCheck(new updateChecker(m_server->url(path), "1.0"), window.get(), showProgress,
                         updateCheckAnswers{[count](QUrl) { count(); }, count, count});
        auto* dialog = window->findChild<updateCheckDialog*>();
        // A progress dialog exists only when showProgress is set; the silent row cancels only by
        // closing the window.
        QCOMPARE(dialog != nullptr, showProgress);
        if (dialog)
            QTRY_VERIFY(dialog->isVisible());
        // The cancel happens only once the server has the request, so a live connection has to be
        // abandoned.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requested.contains(path), 10000);
        if (how == "cancel")
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == "close")
            dialog->close();
        else
            window.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->abandoned.contains(path), 10000);
        // Longer than the rest of the list would have taken to arrive.
        QTest::qWait(reply.body.size() * reply.trickleMs);
        QCOMPARE(answers, 0);
    }

    // The wait ends with the answer: the dialog closes and the answer is given once.
    void progressEndsWithTheAnswer()
    {
        const QString base = m_server->url("/").toString();
        m_server->setBody("/answer.xml", entry("9.0", base + "a").toUtf8());
        QWidget window;
        QStringList answers;
        startUpdateCheck(new updateChecker(m_server->url("/answer.xml"), "1.0"), &window, true,
                         updateCheckAnswers{[&](QUrl u) { answers << u.toString(); }, [&] { answers << "none"; },
                                            [&] { answers << "error"; }});
        // QPointer turns null when the dialog is deleted, which the final check waits for.
        QPointer<updateCheckDialog> dialog = window.findChild<updateCheckDialog*>();
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList{base + "a"}, 15000);
        // By the time the answer is recorded, the dialog is already hidden or gone.
        QVERIFY(!dialog || !dialog->isVisible());
        QTRY_VERIFY(dialog.isNull());
    }

    void onlyHttpsIsAsked()
    {
        // Earlier tests' requests are cleared so that only a contact made by this check would
        // show.
        m_server->requested.clear();
        QUrl plain = m_server->url("/list.xml");
        // The same server path with the http scheme: the checker must report an error without
        // asking the server at all.
        plain.setScheme("http");
        updateChecker checker(plain, "1.0");
        QSignalSpy failed(&checker, &updateChecker::error);
        QVERIFY(failed.wait(5000));
        QVERIFY(m_server->requested.isEmpty());
    }
};

QTEST_MAIN(UpdateCheckerTest)
#include "test_updatechecker.moc"
