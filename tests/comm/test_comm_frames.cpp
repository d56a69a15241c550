// Frame building and answer judging of both protocol versions, without a line.

#include "answerframes.h"
#include "orv_rs485.h"

#include <QTest>

namespace {
// Body + checksum + carriage return.
QByteArray framed(const QByteArray& body)
{
    // Appends the body's checksum and a carriage return so that expected frames in the tables stay
    // readable; for example, framed("001T") gives "001Te\r".
    return body + orv_rs485::calcChecksum(body) + '\r';
}
QByteArray badSum(const QByteArray& body)
{
    const char good = orv_rs485::calcChecksum(body);
    // Puts 'A' in place of the checksum, or 'B' when the good checksum is itself 'A', so the byte
    // always differs from the valid one.
    return body + char(good == 'A' ? 'B' : 'A') + '\r';
}
} // namespace

class TestCommFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("sum");
        // Each expected sum is the body's byte sum modulo 64, plus 64. Empty gives 0 + 64 = 64.
        // For "001T" the bytes 48+48+49+84 give 229, then 229 % 64 = 37 and 37 + 64 = 101.
        QTest::newRow("empty") << QByteArray() << 64;
        QTest::newRow("probe address 1") << QByteArray("001T") << 101;
        // The bytes 0xff and 0x01, summed as unsigned, give 256, and 256 % 64 + 64 = 64.
        QTest::newRow("high bytes count unsigned") << QByteArray("\xff\x01", 2) << (256 % 64 + 64);
    }
    void checksum()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, sum);
        // The returned char is read as unsigned char, so the comparison is against the byte value.
        QCOMPARE(int(static_cast<unsigned char>(orv_rs485::calcChecksum(frame))), sum);
    }

    void v1Frames_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<char>("cmd");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        // A v1 frame is the address as three digits, the command character, the data, then the
        // checksum and a carriage return. Here 'e' is 101, the sum of "001T".
        QTest::newRow("probe address 1") << 1 << 'T' << QByteArray() << QByteArray("001Te\r");
        QTest::newRow("address 7") << 7 << 'M' << QByteArray() << framed("007M");
        // Address 123 fills all three digits, so it needs no padding.
        QTest::newRow("address 123 with data") << 123 << 's' << QByteArray("000123") << framed("123s000123");
    }
    void v1Frames()
    {
        QFETCH(int, address);
        QFETCH(char, cmd);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        QCOMPARE(orv_rs485::buildV1Frame(address, cmd, data), frame);
    }

    void v2Frames_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("cmd");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        // A v2 frame is three address digits, one type digit, a two-character command, a two-digit
        // data length and the data. "0010MV00" plus its checksum and carriage return makes 10
        // bytes.
        QTest::newRow("read, no data: 10 bytes") << 1 << 0 << QByteArray("MV") << QByteArray() << framed("0010MV00");
        QTest::newRow("write with data") << 12 << 2 << QByteArray("BR") << QByteArray("115200")
                                         << framed("0122BR06115200");
        const QByteArray d300(300, 'x');
        // Type 8 writes the length as two raw bytes, high byte first: 300 = 1 * 256 + 44.
        QTest::newRow("binary, 300 bytes: length 1 and 44")
            << 1 << 8 << QByteArray("FP") << d300 << framed(QByteArray("0018FP") + char(1) + char(44) + d300);
        const QByteArray d120(120, 'y');
        // Other types keep at most 99 data bytes, the largest two-digit length.
        QTest::newRow("120 bytes cut to 99") << 1 << 2 << QByteArray("XX") << d120
                                             << framed("0012XX99" + d120.left(99));
        const QByteArray d65535(65535, 'z');
        QTest::newRow("binary at 65535: not cut")
            << 1 << 8 << QByteArray("FP") << d65535
            << framed(QByteArray("0018FP") + char(0xff) + char(0xff) + d65535);
        // Binary data longer than 65535 bytes is cut to 65535, which is 0xffff, the largest
        // two-byte length.
        QTest::newRow("binary over 65535: cut")
            << 1 << 8 << QByteArray("FP") << QByteArray(70000, 'z')
            << framed(QByteArray("0018FP") + char(0xff) + char(0xff) + d65535);
        // Only the first two command characters are sent, so "ABC" becomes "AB".
        QTest::newRow("long command cut") << 1 << 0 << QByteArray("ABC") << QByteArray() << framed("0010AB00");
    }
    void v2Frames()
    {
        QFETCH(int, address);
        QFETCH(int, type);
        QFETCH(QByteArray, cmd);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        QCOMPARE(orv_rs485::buildV2Frame(address, orv_rs485::orv_v2_type(type), cmd, data), frame);
    }

    void v1Answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("data");
        // The request is "001M" with data "5".
        QTest::newRow("accepted") << framed("001M123456") << false << 0 << QString() << QByteArray("123456");
        // The time-out flag wins over an answer that is otherwise well formed.
        QTest::newRow("time-out") << framed("001M1") << true << 1 << "Device does not respond." << QByteArray();
        // Three bytes or fewer count as no answer at all, while the four-byte row below already
        // reaches the checksum check.
        QTest::newRow("3 bytes is no answer") << QByteArray("001") << false << 1 << "Device does not respond."
                                              << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << 1 << "Device does not respond." << QByteArray();
        // On a checksum error, v1 still returns the data between the four-byte header and the
        // checksum.
        QTest::newRow("bad checksum keeps data") << badSum("001M77") << false << 2
                                                 << "The response contains a CRC error." << QByteArray("77");
        // The checksum is judged before the address, so a frame with both faults reports error 2.
        QTest::newRow("bad checksum beats wrong address")
            << badSum("002M77") << false << 2 << "The response contains a CRC error." << QByteArray("77");
        QTest::newRow("wrong address") << framed("002M77") << false << 3
                                       << "Device responds with the wrong address." << QByteArray("77");
        const QByteArray other = framed("001E1");
        // For an answer with another command, the data is everything after the header except the
        // carriage return. Here that is "1" followed by the checksum byte.
        QTest::newRow("other command: error 1, data keeps the checksum")
            << other << false << 7 << "Device responds with error 1." << other.mid(4, other.size() - 5);
        // "_RANGE" in the data is reported even though the command differs. The data then ends
        // before the checksum.
        QTest::newRow("other command with range word") << framed("001E_RANGE") << false << 9
                                                       << "Device responds with a range error code."
                                                       << QByteArray("_RANGE");
        QTest::newRow("not defined") << framed("001MNO_DEF") << false << 1
                                     << "Device responds with \"command not defined\" error code."
                                     << QByteArray("NO_DEF");
        QTest::newRow("logic") << framed("001M_LOGIC") << false << 8 << "Device responds with a logic error code."
                               << QByteArray("_LOGIC");
        // When both words appear, the range error is reported rather than the logic error.
        QTest::newRow("range before logic") << framed("001M_LOGIC_RANGE") << false << 9
                                            << "Device responds with a range error code."
                                            << QByteArray("_LOGIC_RANGE");
        // Four bytes are judged as a frame, fail the checksum and return no data.
        QTest::newRow("4 bytes") << QByteArray("001\r") << false << 2 << "The response contains a CRC error."
                                 << QByteArray();
        // With a good checksum but no command byte after the address, the answer counts as another
        // command, and its data is empty.
        QTest::newRow("5 bytes, good sum") << framed("001") << false << 7 << "Device responds with error 1."
                                           << QByteArray();
    }
    void v1Answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, timeout);
        QFETCH(int, error);
        QFETCH(QString, text);
        QFETCH(QByteArray, data);
        // Every answer is judged against the request "001M5" built by buildV1Frame.
        const orv_rs485_resp r = orv_rs485::checkV1Answer(orv_rs485::buildV1Frame(1, 'M', "5"), answer, timeout);
        QCOMPARE(r.error, error);
        QCOMPARE(r.errorText, text);
        QCOMPARE(r.data, data);
    }

    void v2Answers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("data");
        // The request is a read (access 0) of "MV" at address 1, or a write (access 2).
        QTest::newRow("accepted read") << 0 << framed("0011MV03abc") << 0 << QString() << QByteArray("abc");
        QTest::newRow("accepted write") << 2 << framed("0013MV00") << 0 << QString() << QByteArray();
        QTest::newRow("3 bytes") << 0 << QByteArray("001") << 1 << "Device does not respond." << QByteArray();
        // Unlike v1, a checksum error in v2 returns no data.
        QTest::newRow("bad checksum: empty data") << 0 << badSum("0011MV03abc") << 2
                                                  << "The response contains a CRC error." << QByteArray();
        // The data is returned as received, even when it disagrees with the length field.
        QTest::newRow("length 3 with 4 bytes") << 0 << framed("0011MV03abcd") << 6
                                               << "Received frame contains a wrong length." << QByteArray("abcd");
        QTest::newRow("length not digits") << 0 << framed("0011MVx3abc") << 6
                                           << "Received frame contains a wrong length." << QByteArray("abc");
        // The length is checked before the address, so a frame with both faults gives error 6.
        QTest::newRow("length before address") << 0 << framed("0021MV04abc") << 6
                                               << "Received frame contains a wrong length." << QByteArray("abc");
        QTest::newRow("wrong address") << 0 << framed("0021MV03abc") << 3 << "Device responds with the wrong address."
                                       << QByteArray("abc");
        // Access digit 7 marks an error answer and is reported before the command "XY" is compared
        // with "MV". Its data "1" matches its length "01".
        QTest::newRow("error access beats command") << 0 << framed("0017XY011") << 7
                                                    << "Device responds with the error code." << QByteArray("1");
        QTest::newRow("wrong access") << 0 << framed("0013MV03abc") << 5
                                      << "Device responds with the wrong access code." << QByteArray("abc");
        QTest::newRow("access not a digit") << 0 << framed("001xMV03abc") << 5
                                            << "Device responds with the wrong access code." << QByteArray("abc");
        QTest::newRow("wrong command") << 0 << framed("0011MW03abc") << 4
                                       << "Device responds with the wrong command string." << QByteArray("abc");
        // Five and nine bytes count as answers, but both are shorter than the 10-byte frame with
        // no data, so their length is wrong.
        QTest::newRow("5 bytes") << 0 << framed("001") << 6 << "Received frame contains a wrong length."
                                 << QByteArray();
        QTest::newRow("9 bytes") << 0 << framed("0011MV0") << 6 << "Received frame contains a wrong length."
                                 << QByteArray();
    }
    void v2Answers()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, answer);
        QFETCH(int, error);
        QFETCH(QString, text);
        QFETCH(QByteArray, data);
        const QByteArray req = orv_rs485::buildV2Frame(1, orv_rs485::orv_v2_type(type), "MV", "");
        // The last argument is the time-out flag. The request is "0010MV00" or "0012MV00", plus
        // checksum and carriage return.
        const orv_rs485_resp r = orv_rs485::checkV2Answer(req, answer, false);
        QCOMPARE(r.error, error);
        QCOMPARE(r.errorText, text);
        QCOMPARE(r.data, data);
    }

    void probeAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("type");
        // A probe answer is the three-digit address, 'T' and the gauge type, where the type is
        // what lies between 'T' and the checksum.
        QTest::newRow("gauge type") << framed("012TKX10") << true << 12 << QByteArray("KX10");
        // checkProbeAnswer is given no address, so any answering address is accepted and returned.
        QTest::newRow("another address than probed") << framed("007TAB") << true << 7 << QByteArray("AB");
        QTest::newRow("not a T answer") << framed("012MKX10") << false << 0 << QByteArray();
        QTest::newRow("bad checksum") << badSum("012TKX10") << false << 0 << QByteArray();
        QTest::newRow("too short") << QByteArray("01T\r") << false << 0 << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray();
    }
    void probeAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(int, address);
        QFETCH(QByteArray, type);
        qint32 a = 0;
        QByteArray t;
        QCOMPARE(orv_rs485::checkProbeAnswer(answer, &a, &t), accepted);
        // Address and type are compared only for accepted answers.
        if (accepted) {
            QCOMPARE(a, address);
            QCOMPARE(t, type);
        }
    }

    void settingsText_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("autobaud");
        // "0", "" and "fast" all select autobaud; only the number "9600" gives a fixed rate.
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("not a number") << "fast" << true;
        QTest::newRow("fixed") << "9600" << false;
    }
    void settingsText()
    {
        QFETCH(QString, settings);
        QFETCH(bool, autobaud);
        orv_rs485 o;
        o.settingsChanged(settings);
        QCOMPARE(o.isAutobaud(), autobaud);
        interface_t other;
        other.identifier = "SP#elsewhere";
        // The other interface's settings are the opposite of the expected mode, so a change
        // applied from it would flip isAutobaud.
        other.settings = autobaud ? "19200" : "0";
        o.interfaceStatusChanged(other); // another identifier changes nothing
        QCOMPARE(o.isAutobaud(), autobaud);
        // Starting the bounds at -1 shows that getProgressRange writes both of them.
        int mn = -1, mx = -1;
        o.getProgressRange(mn, mx);
        QCOMPARE(mn, 0);
        QCOMPARE(mx, 0);
        QCOMPARE(o.getProgressValue(), 0);
    }

    // Which of the frames after a request to address 001 is its answer, and whether to wait for
    // another, given the late answers 001 and 002 owe.
    void answerAmongLateFrames_data()
    {
        QTest::addColumn<QStringList>("from");  // the address of each frame heard, in order
        QTest::addColumn<int>("owed1");
        QTest::addColumn<int>("owed2");
        QTest::addColumn<bool>("wantsMore");
        QTest::addColumn<int>("answer");
        // answerIndex gets no owed counts. In each row it is the index of the last frame from 001,
        // or 0 when no frame is from 001.
        QTest::newRow("nothing yet") << QStringList{} << 0 << 0 << true << 0;
        QTest::newRow("own answer") << QStringList{"001"} << 0 << 0 << false << 0;
        // With one late answer owed by 001, a single 001 frame may be that late one, so the test
        // waits for another.
        QTest::newRow("own, a late one owed") << QStringList{"001"} << 1 << 0 << true << 0;
        // The owed late 001 frame comes first, so the second frame, at index 1, is the answer.
        QTest::newRow("late own, then own") << QStringList{"001", "001"} << 1 << 0 << false << 1;
        QTest::newRow("two late own, then own") << QStringList{"001", "001", "001"} << 2 << 0 << false << 2;
        // A frame from 002 while 002 owes nothing ends the wait.
        QTest::newRow("another's, none owed") << QStringList{"002"} << 0 << 0 << false << 0;
        QTest::newRow("another's late one") << QStringList{"002"} << 0 << 1 << true << 0;
        QTest::newRow("another's late one, then own") << QStringList{"002", "001"} << 0 << 1 << false << 1;
        // A second 002 frame, beyond the one owed, also ends the wait.
        QTest::newRow("another's, one more than owed") << QStringList{"002", "002"} << 0 << 1 << false << 0;
        QTest::newRow("own, then another's late one") << QStringList{"001", "002"} << 1 << 1 << false << 0;
    }
    void answerAmongLateFrames()
    {
        QFETCH(QStringList, from);
        QFETCH(int, owed1);
        QFETCH(int, owed2);
        QList<QByteArray> frames;
        // Each heard frame is a framed "M5" answer from the listed address, and the request is a
        // framed "001M".
        for (const QString& a : from)
            frames << framed(a.toLatin1() + "M5");
        const QByteArray request = framed("001M");
        const QHash<QByteArray, int> owed{{"001", owed1}, {"002", owed2}};
        QTEST(answerFrames::wantsMore(frames, request, owed), "wantsMore");
        QTEST(answerFrames::answerIndex(frames, request), "answer");
    }

    void takeFrame_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("leading");
        QTest::addColumn<QByteArray>("rest");
        // takeFrame returns the first frame up to and including its carriage return, and removes
        // it from the buffer.
        QTest::newRow("frame") << QByteArray("001M5A\r") << QByteArray("001M5A\r") << QByteArray() << QByteArray();
        // Bytes before the frame go to leading, and frames after it stay in the buffer.
        QTest::newRow("junk, two frames") << QByteArray("\n\n001M5A\r002M6B\r") << QByteArray("001M5A\r")
                                          << QByteArray("\n\n") << QByteArray("002M6B\r");
        // Without a carriage return no frame is returned, yet the leading "x" is still split off
        // and the partial frame is kept.
        QTest::newRow("no carriage return yet") << QByteArray("x001M5") << QByteArray() << QByteArray("x")
                                                << QByteArray("001M5");
    }
    void takeFrame()
    {
        QFETCH(QByteArray, buffer);
        QByteArray leading;
        QTEST(answerFrames::takeFrame(buffer, leading), "frame");
        QTEST(leading, "leading");
        // The buffer is passed by reference and afterwards holds whatever was not taken.
        QTEST(buffer, "rest");
    }
};

QTEST_MAIN(TestCommFrames)
#include "test_comm_frames.moc"
