// The shipped translations give every text with a count ("%n") real singular and plural forms,
// so the user never reads "1 device(s) found" or "recover this(these) file(s)".

#include <QDirIterator>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
struct CountedText
{
    QString context;
    QString source;
    QString comment;
};

// The texts of a translation source that take a count.
QList<CountedText> countedTexts(const QString& tsFile)
{
    QList<CountedText> found;
    QFile f(tsFile);
    if (!f.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message") &&
                   xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")) {
            CountedText t{context, {}, {}};
            bool gone = false;  // kept for a text that left the sources, not shipped
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    t.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("comment")) {
                    t.comment = xml.readElementText();
                } else {
                    const auto type = xml.attributes().value(QLatin1String("type"));
                    gone |= type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                    xml.skipCurrentElement();
                }
            }
            if (!gone)
                found << t;
        }
    }
    return found;
}

// The first string literal of every tr() call in the sources that holds "%n" (long texts are
// split into several literals; the first piece is enough to find the text).
QStringList countedTextsInSources(const QString& srcDir)
{
    QStringList pieces;
    static const QRegularExpression call(QStringLiteral(R"((?:\btr|translate)\s*\((?:\s*"[^"]*"\s*,)?\s*"((?:[^"\\]|\\.)*%n(?:[^"\\]|\\.)*)\")"));
    QDirIterator it(srcDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();)
            pieces << m.next().captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    }
    return pieces;
}
}  // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCountedTextIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("German") << "de";
    }
    void everyCountedTextIsTranslated()
    {
        QFETCH(QString, language);
        const QList<CountedText> texts =
            countedTexts(QStringLiteral(LM_TS_DIR "/lmtr_%1.ts").arg(language));
        QVERIFY(!texts.isEmpty());
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/lmtr_%1.qm").arg(language)));
        // A word with its plural ending in brackets: "device(s)", "this(these)", "Gerät(e)".
        static const QRegularExpression bracketPlural(QStringLiteral(R"(\w\(\w+\))"));
        for (const CountedText& t : texts) {
            const QByteArray context = t.context.toUtf8();
            const QByteArray source = t.source.toUtf8();
            const QByteArray comment = t.comment.toUtf8();
            const QString what = t.context + QStringLiteral(": ") + t.source;
            const QString one = translator.translate(context, source, comment.isEmpty() ? nullptr : comment.constData(), 1);
            const QString two = translator.translate(context, source, comment.isEmpty() ? nullptr : comment.constData(), 2);
            QVERIFY2(!one.isEmpty() && !two.isEmpty(), qPrintable(what + " has no translation"));
            QVERIFY2(one != two, qPrintable(what + " has one form for one and two"));
            for (const QString& form : {one, two}) {
                QVERIFY2(form.contains(QLatin1String("%n")), qPrintable(what + " loses its count: " + form));
                QVERIFY2(!bracketPlural.match(form).hasMatch(), qPrintable(what + " reads: " + form));
            }
        }
    }

    // A text with a count in the sources that the translation sources do not hold yet would go
    // untranslated (and keep its brackets): refresh them with the update_translations target.
    void sourcesAndTranslationsAgree()
    {
        QStringList known;
        for (const CountedText& t : countedTexts(QStringLiteral(LM_TS_DIR "/lmtr_en.ts")))
            known << t.source;
        const QStringList pieces = countedTextsInSources(QStringLiteral(LM_SRC_DIR));
        QVERIFY(!pieces.isEmpty());
        for (const QString& piece : pieces) {
            bool found = false;
            for (const QString& k : qAsConst(known))
                found |= k.startsWith(piece);
            QVERIFY2(found, qPrintable("not in the translation sources: " + piece));
        }
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "test_translations.moc"
