// Help text builder, the scaled and logarithmic spin boxes, and the small own widgets.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>
#include <memory>
#include <cmath>

#include "groupbox.h"
#include "helptextbuilder.h"
#include "lineedit.h"
#include "qlogsciencespinbox.h"
#include "qscaledsciencespinbox.h"
#include "switchbutton.h"
#include "widgetbehaviour.h"
#include "wheelturn.h"

// The spin box's editor, as a user types into it.
static QLineEdit* editorOf(QAbstractSpinBox& box)
{
    // The tests use the first QLineEdit child the box has as its editor, the field that key clicks
    // go to.
    return box.findChild<QLineEdit*>();
}

class TestDevSettingsWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // With the C locale the point is the decimal separator, so strings such as "7.501" and
        // "1.00E+04" do not depend on the system's language.
        QLocale::setDefault(QLocale::c());
        widgetBehaviour::installProgramWide();  // as the program does before its first window
    }

    void helpText_data();
    void helpText();
    void helpTextBuilderObject();

    void scaleDecimals_data();
    void scaleDecimals();
    void scaledText_data();
    void scaledText();
    void torrShowsConvertedKeepsExact();
    void exactUntilEdited();
    void outOfRangeValueIsClampedForBoth();
    void stepping_data();
    void stepping();
    void editingFinishedShiftsSmallEntries();
    void decimalsFollowScaleOnly();
    void textMatchesValue_data();
    void textMatchesValue();
    void parseText_data();
    void parseText();
    void logStepping_data();
    void logStepping();
    void everyBoxWritesOneExponentStyle_data();
    void everyBoxWritesOneExponentStyle();

    void switchTextColours_data();
    void switchTextColours();
    void switchMinimumWidthAndPaint();
    void lineEditWidthFollowsText();
    void lineEditCutTextKeepsBothEnds();
    void groupBoxFitsTitle();

    void wheelLeavesUnpickedBoxes_data();
    void wheelLeavesUnpickedBoxes();
};

void TestDevSettingsWidgets::helpText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<HelpTextBuilder::Item>>("items");
    QTest::addColumn<bool>("nullList");
    QTest::addColumn<QString>("expected");

    // The title span (with a space after "style=") and the subtitle span, which underlines.
    const QString t = QStringLiteral("<span style= \" font-weight:600;\">");
    const QString s = QStringLiteral("<span style=\" text-decoration: underline;\">");
    // A null list and an empty list both give only the opening tags; no closing body or html tag
    // is added in any row.
    QTest::newRow("empty") << QString() << QString() << QList<HelpTextBuilder::Item>() << true
                           << "<html><head/><body>";
    QTest::newRow("empty list") << QString() << QString() << QList<HelpTextBuilder::Item>() << false
                                << "<html><head/><body>";
    QTest::newRow("text only") << QString() << "X" << QList<HelpTextBuilder::Item>() << true
                               << "<html><head/><body><p>X</p>";
    QTest::newRow("title only") << "T" << QString() << QList<HelpTextBuilder::Item>() << true
                                << "<html><head/><body><p>" + t + "T</span><br/></p>";
    // Title and text share the first paragraph, split by <br/>; an item with a subtitle keeps its
    // <br/> even with no text; an item with both empty is left out; an item with text only becomes
    // a plain paragraph.
    QTest::newRow("worked order")
        << "T" << "X"
        << QList<HelpTextBuilder::Item>{{"S1", "Y1"}, {"S2", ""}, {"", ""}, {"", "plain"}} << false
        << "<html><head/><body><p>" + t + "T</span><br/>X</p><p>" + s + "S1</span><br/>Y1</p><p>" + s +
               "S2</span><br/></p><p>plain</p>";
    // Markup in the title and the text is written as it stands, not escaped.
    QTest::newRow("markup passes") << "a<br/>b" << "<b>x</b>" << QList<HelpTextBuilder::Item>() << true
                                   << "<html><head/><body><p>" + t + "a<br/>b</span><br/><b>x</b></p>";
}

void TestDevSettingsWidgets::helpText()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QList<HelpTextBuilder::Item>, items);
    QFETCH(bool, nullList);
    QFETCH(QString, expected);
    QCOMPARE(HelpTextBuilder::createHtml(title, text, nullList ? nullptr : &items), expected);
}

void TestDevSettingsWidgets::helpTextBuilderObject()
{
    HelpTextBuilder b;
    b.setHeader("A", "a");
    b.addItem("S1", "1");
    b.addItem("S2", "2");
    b.setHeader("T", "X");  // replaces the header, keeps the items
    const QList<HelpTextBuilder::Item> items{{"S1", "1"}, {"S2", "2"}};
    QCOMPARE(b.toHtml(), HelpTextBuilder::createHtml("T", "X", &items));
    // The copy takes the new item and b does not, so the two do not share their list of items.
    HelpTextBuilder copy = b;
    copy.addItem("S3", "3");
    QCOMPARE(b.toHtml(), HelpTextBuilder::createHtml("T", "X", &items));
    QCOMPARE(HelpTextBuilder::createHtmlSingleItem("T", "X", "S", "Y"),
             HelpTextBuilder::createHtml("T", "X", new QList<HelpTextBuilder::Item>{{"S", "Y"}}));
}

// The rows fix decimalsForScale to these counts, negative ones included for scales below one; the
// last row's scale has a log10 of exactly -0.5 and the row expects -1.
void TestDevSettingsWidgets::scaleDecimals_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("decimals");
    QTest::newRow("mbar") << 1.0 << 2;
    QTest::newRow("Pa") << 100.0 << 2;
    QTest::newRow("Torr") << 750.061683 << 3;
    QTest::newRow("inH2O") << 10.19716212978 << 1;
    QTest::newRow("kPa") << 0.1 << -1;
    QTest::newRow("psi") << 0.014503774 << -2;
    QTest::newRow("bar") << 0.001 << -3;
    QTest::newRow("0.75") << 0.750061683 << 2;
    QTest::newRow("exact half") << 1.0 / std::sqrt(10.0) << -1;
}

void TestDevSettingsWidgets::scaleDecimals()
{
    QFETCH(double, scale);
    QFETCH(int, decimals);
    QCOMPARE(QScaledScienceSpinBox::decimalsForScale(scale), decimals);
    QScaledScienceSpinBox box;
    box.setScale(scale);
    // setScale sets decimals() to the same count that decimalsForScale gives.
    QCOMPARE(box.decimals(), decimals);
}

// "shown" is in display units, already scaled: fixed notation from 1 up to 9999.99, scientific at
// 10000 and below 1; the Torr scale writes 3 decimals, so 7.500617 becomes "7.501".
void TestDevSettingsWidgets::scaledText_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("fixed low edge") << 1.0 << 1.0 << "1.00";
    QTest::newRow("fixed high") << 1.0 << 9999.99 << "9999.99";
    QTest::newRow("10000 scientific") << 1.0 << 10000.0 << "1.00E+04";
    QTest::newRow("0.5 scientific") << 1.0 << 0.5 << "5.00E-01";
    QTest::newRow("negative fixed") << 1.0 << -2.5 << "-2.50";
    QTest::newRow("torr 3 decimals") << 750.061683 << 7.500617 << "7.501";
    QTest::newRow("small") << 1.0 << 1.5e-9 << "1.50E-09";
}

void TestDevSettingsWidgets::scaledText()
{
    QFETCH(double, scale);
    QFETCH(double, shown);
    QFETCH(QString, text);
    QScaledScienceSpinBox box;
    box.setScale(scale);
    QCOMPARE(box.textFromValue(shown), text);
    // valueFromText returns the number as written, in display units: "7.501" gives 7.501, not that
    // number divided by the scale.
    QCOMPARE(box.valueFromText(text), text.toDouble());
}

void TestDevSettingsWidgets::torrShowsConvertedKeepsExact()
{
    // Display unit Torr, gauge value 10 mbar: the box shows 7.50..., value() stays 10.
    QScaledScienceSpinBox box;
    // 10 mbar times 0.750061683 gives 7.50061683, written with the 2 decimals this scale gets
    // ("0.75" in scaleDecimals_data).
    box.setScale(0.750061683);
    box.setRange(1e-9, 1000);
    box.setValue(10.0);
    QCOMPARE(box.text(), QStringLiteral("7.50"));
    QCOMPARE(box.value(), 10.0);
    QCOMPARE(box.decimals(), 2);
}

void TestDevSettingsWidgets::exactUntilEdited()
{
    QScaledScienceSpinBox box;
    box.setScale(100);
    box.setRange(0, 1000);
    box.setValue(0.5);
    // 0.5 mbar at scale 100 is 50 shown.
    QCOMPARE(box.text(), QStringLiteral("50.00"));
    QCOMPARE(box.value(), 0.5);
    box.setValue(0.123456789);  // programmatic changes never mark the box edited
    QVERIFY(!box.isUserEdited());
    QCOMPARE(box.value(), 0.123456789);
    editorOf(box)->selectAll();
    QTest::keyClicks(editorOf(box), "25");
    QVERIFY(box.isUserEdited());
    // The typed "25" is divided by the scale: 25 / 100 = 0.25.
    QCOMPARE(box.value(), 0.25);
    box.setValue(0.777);  // once edited, value() follows what is shown
    // 0.777 is shown as "77.70", and value() is read back from that text, so the test compares
    // with 77.7 / 100, not 0.777.
    QCOMPARE(box.value(), 77.7 / 100);
}

void TestDevSettingsWidgets::outOfRangeValueIsClampedForBoth()
{
    QScaledScienceSpinBox box;
    box.setScale(1.0);
    box.setRange(1e-3, 10);
    // 50 is above the maximum of 10: the text and value() both end up at 10.
    box.setValue(50.0);
    QCOMPARE(box.text(), QStringLiteral("10.00"));
    QCOMPARE(box.value(), 10.0);
    box.setValue(1e-6);
    QCOMPARE(box.value(), 1e-3);
}

// Values are in mbar, whatever the scale; each step multiplies or divides by ten, and only the
// sign of the step count matters; the "neg" rows have a negative minimum, where a step across zero
// lands on ±0.1 or on 0.
void TestDevSettingsWidgets::stepping_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("start");  // mbar
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");  // mbar

    QTest::newRow("up x10") << 1.0 << 0.0 << 1000.0 << 2.0 << 1 << 20.0;
    // With a minimum of 0, a value of 0 has no step up: it stays 0.
    QTest::newRow("up from 0 stays") << 1.0 << 0.0 << 1000.0 << 0.0 << 1 << 0.0;
    QTest::newRow("up capped") << 1.0 << 0.0 << 1000.0 << 200.0 << 1 << 1000.0;
    QTest::newRow("up magnitude ignored") << 1.0 << 0.0 << 1000.0 << 2.0 << 5 << 20.0;
    QTest::newRow("down /10") << 1.0 << 1e-9 << 1000.0 << 2.0 << -1 << 0.2;
    QTest::newRow("down floored") << 1.0 << 1e-3 << 1000.0 << 5e-3 << -1 << 1e-3;
    QTest::newRow("neg up from 0") << 1.0 << -1000.0 << 1000.0 << 0.0 << 1 << 0.1;
    // Stepping up from -0.5 gives 0, not -0.05.
    QTest::newRow("neg up from -0.5") << 1.0 << -1000.0 << 1000.0 << -0.5 << 1 << 0.0;
    QTest::newRow("neg up from -20") << 1.0 << -1000.0 << 1000.0 << -20.0 << 1 << -2.0;
    QTest::newRow("neg up from 3") << 1.0 << -1000.0 << 1000.0 << 3.0 << 1 << 30.0;
    QTest::newRow("neg down from 0") << 1.0 << -1000.0 << 1000.0 << 0.0 << -1 << -0.1;
    QTest::newRow("neg down from 0.5") << 1.0 << -1000.0 << 1000.0 << 0.5 << -1 << 0.0;
    QTest::newRow("neg down from 20") << 1.0 << -1000.0 << 1000.0 << 20.0 << -1 << 2.0;
    QTest::newRow("neg down from -2") << 1.0 << -1000.0 << 1000.0 << -2.0 << -1 << -20.0;
    QTest::newRow("neg down floored") << 1.0 << -10.0 << 1000.0 << -2.0 << -1 << -10.0;
    // The steps act on the value in mbar: 0.5 mbar (50 Pa shown) stepped up becomes 5 mbar (500
    // Pa).
    QTest::newRow("Pa up") << 100.0 << 0.0 << 1000.0 << 0.5 << 1 << 5.0;
    // Stepping up from zero also lands on 0.1 mbar at the Pa scale, which is 10 Pa shown.
    QTest::newRow("Pa neg up from 0") << 100.0 << -1000.0 << 1000.0 << 0.0 << 1 << 0.1;
}

void TestDevSettingsWidgets::stepping()
{
    QFETCH(double, scale);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, expected);
    QScaledScienceSpinBox box;
    box.setScale(scale);
    box.setRange(min, max);
    box.setValue(start);
    box.stepBy(steps);
    // Unlike setValue, stepBy counts as an edit by the user.
    QVERIFY(box.isUserEdited());
    // qFuzzyCompare does not work against zero, so both sides are shifted by 1 for the rows that
    // expect 0.
    QVERIFY2(qFuzzyCompare(box.value() + 1.0, expected + 1.0),
             qPrintable(QStringLiteral("%1 != %2").arg(box.value()).arg(expected)));
}

void TestDevSettingsWidgets::editingFinishedShiftsSmallEntries()
{
    QScaledScienceSpinBox box;
    box.setScale(1.0);
    box.setRange(-1000, 1000);
    box.setValue(1.0);
    editorOf(box)->selectAll();
    QTest::keyClicks(editorOf(box), "0.05");
    // editingFinished is emitted straight away, so no change of focus is needed.
    Q_EMIT editorOf(box)->editingFinished();
    // With a negative minimum, the typed 0.05 is rewritten as the text of 0.5, and value() becomes
    // 0.5.
    QCOMPARE(editorOf(box)->text(), box.textFromValue(0.5));
    QCOMPARE(box.value(), 0.5);

    QScaledScienceSpinBox positive;  // without a negative minimum nothing is rewritten
    positive.setRange(0, 1000);
    editorOf(positive)->selectAll();
    QTest::keyClicks(editorOf(positive), "0.05");
    Q_EMIT editorOf(positive)->editingFinished();
    QCOMPARE(positive.value(), 0.05);
}

void TestDevSettingsWidgets::decimalsFollowScaleOnly()
{
    QScaledScienceSpinBox box;
    box.setScale(1.0);
    box.setDecimals(5);
    // setDecimals(5) has no effect: the count comes from the scale, 2 at scale 1 and 3 at the Torr
    // scale.
    QCOMPARE(box.decimals(), 2);
    box.setScale(750.061683);
    QCOMPARE(box.decimals(), 3);
}

void TestDevSettingsWidgets::textMatchesValue_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("nothing typed") << 1.0 << QString() << true;
    // The comma is read as a decimal separator even under the C locale, so "1,5" matches 1.5.
    QTest::newRow("decimal comma") << 1.0 << "1,5" << true;
    // 1.5 mbar at scale 100 is shown as 150, so typing "150" matches.
    QTest::newRow("Pa 150") << 100.0 << "150" << true;
}

void TestDevSettingsWidgets::textMatchesValue()
{
    QFETCH(double, scale);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QScaledScienceSpinBox box;
    box.setScale(scale);
    box.setRange(0, 1000);
    box.setValue(1.5);
    if (!typed.isEmpty()) {
        editorOf(box)->selectAll();
        QTest::keyClicks(editorOf(box), typed);
    }
    QCOMPARE(box.textMatchesValue(), matches);
}

void TestDevSettingsWidgets::parseText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("state");
    QTest::newRow("sci") << "1.5E-09" << true << 1.5e-9 << int(QValidator::Acceptable);
    QTest::newRow("sci lower") << "2e3" << true << 2000.0 << int(QValidator::Acceptable);
    QTest::newRow("comma") << "7,5" << true << 7.5 << int(QValidator::Acceptable);
    // A number that the user is still typing is Intermediate; parseNumber returns 0 and sets ok to
    // false for it, for an empty text and for letters.
    QTest::newRow("partial exp") << "1e-" << false << 0.0 << int(QValidator::Intermediate);
    QTest::newRow("empty") << "" << false << 0.0 << int(QValidator::Intermediate);
    QTest::newRow("letters") << "abc" << false << 0.0 << int(QValidator::Invalid);
    // 5e40 parses, but the validator calls it Intermediate, since a new QScienceSpinBox does not
    // take a value that large.
    QTest::newRow("above range") << "5e40" << true << 5e40 << int(QValidator::Intermediate);
}

void TestDevSettingsWidgets::parseText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(int, state);
    bool parsed = false;
    QCOMPARE(QScienceSpinBox::parseNumber(text, &parsed), value);
    QCOMPARE(parsed, ok);
    QScienceSpinBox box;
    int pos = 0;
    QString t = text;
    QCOMPARE(int(box.validate(t, pos)), state);
}

// A step adds or takes 0.1 from the mantissa: 4.56 becomes 4.66; 9.95 becomes 10.05, passes 10, so
// 9 is taken off and the exponent rises (1.05e-4); 1.0 becomes 0.9, drops below 1, so 9 is added
// and the exponent falls (9.9e-6).
void TestDevSettingsWidgets::logStepping_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");
    QTest::newRow("down across decade") << 1.0e-5 << -1 << 9.9e-6;
    QTest::newRow("up across decade") << 9.9e-6 << 1 << 1.0e-5;
    QTest::newRow("carry subtracts 9") << 9.95e-5 << 1 << 1.05e-4;
    QTest::newRow("within decade") << 4.56e-7 << 1 << 4.66e-7;
    // -7 steps act as -1: 2.0e-3 goes down to 1.9e-3.
    QTest::newRow("magnitude ignored") << 2.0e-3 << -7 << 1.9e-3;
}

void TestDevSettingsWidgets::logStepping()
{
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, expected);
    QLogScienceSpinBox box;
    box.setRange(1e-12, 1e4);
    box.setValue(start);
    box.stepBy(steps);
    // The tolerance is relative, 1e-9 of the expected value, because the values span many decades.
    QVERIFY2(std::fabs(box.value() - expected) <= 1e-9 * expected,
             qPrintable(QString::number(box.value(), 'E', 6)));
}

// The boxes stand beside labels and axes that write "1.000E-03": the boxes write it the same way.
void TestDevSettingsWidgets::everyBoxWritesOneExponentStyle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "plain" << 1e-3 << "1.000E-03";
    QTest::newRow("plain large") << "plain" << 2.5e4 << "2.500E+04";
    QTest::newRow("logarithmic") << "log" << 5e-7 << "5.000E-07";
    QTest::newRow("scaled") << "scaled" << 1e-3 << "1.000E-03";
}

void TestDevSettingsWidgets::everyBoxWritesOneExponentStyle()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    std::unique_ptr<QScienceSpinBox> box;
    if (kind == "log")
        box.reset(new QLogScienceSpinBox);
    else if (kind == "scaled")
        box.reset(new QScaledScienceSpinBox);
    else
        box.reset(new QScienceSpinBox);
    box->setDecimals(3);
    box->setRange(1e-12, 1e12);
    box->setValue(value);
    QCOMPARE(box->textFromValue(value), text);
    // setValue writes the same text into the editor that textFromValue returns.
    QCOMPARE(editorOf(*box)->text(), text);
    // Reading the text back gives the value exactly.
    QCOMPARE(box->valueFromText(text), value);
}

void TestDevSettingsWidgets::switchTextColours_data()
{
    QTest::addColumn<QColor>("block");
    QTest::addColumn<QColor>("text");
    // The rows meet at a sum of red, green and blue of 500: up to 500 the text is white, above it
    // black.
    QTest::newRow("sum 500") << QColor(200, 200, 100) << QColor(Qt::white);
    QTest::newRow("sum 501") << QColor(201, 200, 100) << QColor(Qt::black);
    QTest::newRow("yellow") << QColor(255, 255, 0) << QColor(Qt::black);
    QTest::newRow("blue") << QColor(Qt::blue) << QColor(Qt::white);
    QTest::newRow("gray") << QColor(Qt::gray) << QColor(Qt::white);
}

void TestDevSettingsWidgets::switchTextColours()
{
    QFETCH(QColor, block);
    QFETCH(QColor, text);
    QCOMPARE(SwitchButton::textColorFor(block), text);
}

void TestDevSettingsWidgets::switchMinimumWidthAndPaint()
{
    QWidget form;  // inside a form, as pages place it (a top-level widget starts 480 pixels high)
    SwitchButton sw(&form);
    QVERIFY(sw.isCheckable());
    const QFontMetrics fm(sw.font());
    // The minimum width fits both words plus twice the height.
    QCOMPARE(sw.minimumWidth(), fm.horizontalAdvance("off") + fm.horizontalAdvance("on") + 2 * sw.height());
    sw.setColors(Qt::red, Qt::green);
    // The minimum is dropped so that resize(120, 30) is kept; the pixels below are taken at x 10
    // and x 110, y 15.
    sw.setMinimumWidth(0);
    sw.resize(120, 30);
    // The block sits in the left half when off and in the right half when on.
    const QImage off = sw.grab().toImage();
    // The second colour given to setColors paints the block when off, the first when on.
    QCOMPARE(off.pixelColor(10, 15), QColor(Qt::green));
    QVERIFY(off.pixelColor(110, 15) != QColor(Qt::green));
    sw.setChecked(true);
    const QImage on = sw.grab().toImage();
    QCOMPARE(on.pixelColor(110, 15), QColor(Qt::red));
    QVERIFY(on.pixelColor(10, 15) != QColor(Qt::red));
}

void TestDevSettingsWidgets::lineEditWidthFollowsText()
{
    LineEdit edit;
    const QFontMetrics fm(edit.font());
    const QMargins cm = edit.contentsMargins();
    const QMargins tm = edit.textMargins();
    // An empty field is three 'x' wide plus all margins plus 4 pixels.
    const int base = cm.left() + cm.right() + tm.left() + tm.right() + 3 * fm.horizontalAdvance('x') + 4;
    QCOMPARE(edit.sizeHint().width(), base);
    QCOMPARE(edit.sizeHint().height(), QLineEdit().sizeHint().height());
    edit.setText("a longer curve name");
    // Text adds its own width to the base; the height stays that of a plain QLineEdit.
    QCOMPARE(edit.sizeHint().width(), base + fm.horizontalAdvance("a longer curve name"));
}

// A curve name wider than its field keeps the gauge name and the address; editing shows it whole.
void TestDevSettingsWidgets::lineEditCutTextKeepsBothEnds()
{
    QWidget window;
    auto* edit = new LineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    const QString name = QStringLiteral("R5 Gauge /dev/pts/0@1");
    edit->setText(name);
    edit->setCursorPosition(0);
    edit->resize(edit->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus goes to the other field, so edit shows the short form that the rest of the test
    // checks.
    other->setFocus();
    QCOMPARE(edit->shownText(), name);

    // Two thirds of the text's width, too narrow for the whole name.
    edit->resize(edit->fontMetrics().horizontalAdvance(name) * 2 / 3, edit->height());
    const QString shown = edit->shownText();
    // U+2026 is the ellipsis that stands in for the cut middle.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(QStringLiteral("R5")) && shown.endsWith(QStringLiteral("0@1")), qPrintable(shown));
    // What is painted is the elided text: the end of the address is drawn, unlike a plain cut field.
    auto* plain = new QLineEdit(&window);
    plain->move(0, 80);
    plain->setText(name);
    plain->setCursorPosition(0);
    // A plain QLineEdit of the same size shows only the start of the text, so the two pictures
    // differ.
    plain->resize(edit->size());
    plain->show();
    QVERIFY(edit->grab().toImage() != plain->grab().toImage());
    // Only what is drawn is shortened; text() still holds the whole name.
    QCOMPARE(edit->text(), name);

    edit->setFocus();
    // Focus arrives through the window system, so the test waits for it.
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->shownText(), name);
}

void TestDevSettingsWidgets::groupBoxFitsTitle()
{
    GroupBox box;
    box.setTitle(QStringLiteral("A rather long group box title"));
    const QFontMetrics fm(box.font());
    // The minimum size fits the whole title, and sizeHint asks for nothing more than that.
    QVERIFY(box.minimumSizeHint().width() >= fm.horizontalAdvance(box.title()));
    QCOMPARE(box.sizeHint(), box.minimumSizeHint());
    GroupBox empty;
    // With no title, the minimum width is still at least that of one space.
    QVERIFY(empty.minimumSizeHint().width() >= fm.horizontalAdvance(' '));
    QCOMPARE(empty.sizeHint(), empty.minimumSizeHint());
}

namespace {
// A value box of each kind the wheel turns, each showing a value it can step from.
QWidget* makeBox(const QString& kind)
{
    // Each box starts away from its ends, so one wheel notch changes what it shows.
    if (kind == QLatin1String("spin")) {
        auto* b = new QSpinBox;
        b->setRange(0, 100);
        b->setValue(50);
        return b;
    }
    if (kind == QLatin1String("scaled")) {
        auto* b = new QScaledScienceSpinBox;
        b->setRange(1e-4, 1000);
        b->setValue(1.0);
        return b;
    }
    if (kind == QLatin1String("log")) {
        auto* b = new QLogScienceSpinBox;
        b->setRange(1e-10, 1e3);
        b->setValue(1e-5);
        return b;
    }
    if (kind == QLatin1String("date-time"))
        return new QDateTimeEdit(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    // Any other kind is a combo box, editable only for "editable combo"; item "two" leaves room
    // both ways.
    auto* b = new QComboBox;
    b->setEditable(kind == QLatin1String("editable combo"));
    b->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    b->setCurrentIndex(1);
    return b;
}

QString shownValue(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    // The date and time edit is also a QAbstractSpinBox, so text() covers it as well.
    return static_cast<QAbstractSpinBox*>(box)->text();
}
}  // namespace

// Rolling the wheel over a page or a table passes over value boxes: one the user has not picked
// keeps its value and the page or table scrolls on; a picked one (with focus) takes the wheel.
// Spin boxes of every kind and combo boxes, in a scroll area and in a table's cells.
void TestDevSettingsWidgets::wheelLeavesUnpickedBoxes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inTable");
    QTest::newRow("spin box, scroll area") << "spin" << false;
    QTest::newRow("spin box, table cell") << "spin" << true;
    QTest::newRow("scaled scientific, table cell") << "scaled" << true;
    QTest::newRow("logarithmic scientific, scroll area") << "log" << false;
    QTest::newRow("date and time, scroll area") << "date-time" << false;
    QTest::newRow("combo box, scroll area") << "combo" << false;
    QTest::newRow("combo box, table cell") << "combo" << true;
    QTest::newRow("editable combo box, table cell") << "editable combo" << true;
}

void TestDevSettingsWidgets::wheelLeavesUnpickedBoxes()
{
    QFETCH(QString, kind);
    QFETCH(bool, inTable);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // This field holds the focus, so the box under the wheel is one the user has not picked.
    auto* elsewhere = new QLineEdit;  // where the user works
    layout->addWidget(elsewhere);
    QWidget* box = makeBox(kind);
    QScrollBar* bar = nullptr;
    if (inTable) {
        // 40 rows, or a page of the box plus 2000 pixels of spacing, so the scroll bar has
        // somewhere to go.
        auto* table = new QTableWidget(40, 2);
        table->setCellWidget(0, 0, box);
        layout->addWidget(table);
        bar = table->verticalScrollBar();
    } else {
        auto* area = new QScrollArea;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(box);
        column->addSpacing(2000);
        area->setWidget(page);
        layout->addWidget(area);
        bar = area->verticalScrollBar();
    }
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    // The scroll bar gets its range only once layout is done, so the test waits for it.
    QTRY_VERIFY(bar->maximum() > 0);
    // The wheel must not be able to give the box focus, or it would pick the box itself.
    QVERIFY(box->focusPolicy() != Qt::WheelFocus);  // the wheel gives no focus
    const QString before = shownValue(box);

    // One notch down over the box, as the window system sends it: the box must pass it on to its
    // parents, and the list or page scrolls.
    turnWheelOver(box);
    QCOMPARE(shownValue(box), before);
    QVERIFY(!box->hasFocus());
    QVERIFY(bar->value() > 0);  // the wheel went on to the page or table

    // The scroll bar goes back to 0, so the last check can see whether it moved.
    bar->setValue(0);
    // A mouse click is what picks a box; with focus it takes the wheel itself, its value changes
    // and nothing scrolls.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    turnWheelOver(box);
    QVERIFY2(shownValue(box) != before, qPrintable(before));
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestDevSettingsWidgets)
#include "test_widgets.moc"
