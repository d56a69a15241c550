/*
 * Widget page that edits the CSV export options and runs the export of a plot's curves. The
 * options are read once from the user settings store into `settings`, shown by settingsToWidgets,
 * and read back by widgetsToSettings and saved at each export. setPlot must come before
 * exportToFile, which wraps every plot curve into a CsvCurveData with sample and status callbacks,
 * builds the number locale and lets writeCsvFile do the work under a window-modal progress dialog.
 * Any check box toggle applies the comma rules between delimiter and decimal and refreshes the
 * date and time format lists.
 */
#include "exportcsvpage.h"

#include "csvformat.h"
#include "helptextbuilder.h"
#include "plot.h"
#include "plotcurve.h"
#include "services.h"
#include "settingsmanager.h"
#include "ui_ui_export_csv.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTextCodec>

namespace {
// Accepts a value stored as the registered enum type or as a plain integer; def only applies when
// there is no store or no such key.
template <typename E>
E readEnum(QSettings* s, const QString& key, int def)
{
    const QVariant v = s ? s->value(key, def) : QVariant(def);
    if (v.canConvert<E>())
        return v.value<E>();
    bool ok = false;
    const int i = v.toInt(&ok);
    // A stored value that is neither the enum nor a number gives 0, the first enumerator, not def.
    return E(ok ? i : 0);
}
}  // namespace

ui_export_csv::ui_export_csv(QWidget* parent) : QWidget(parent), ui(new Ui::ui_export_csv)
{
    ui->setupUi(this);
    // Collects every check box on the page, so each one reaches checkBoxToggled.
    checkBoxes = findChildren<QCheckBox*>();
    for (QCheckBox* box : checkBoxes)
        connect(box, &QCheckBox::toggled, this, &ui_export_csv::checkBoxToggled);
    // The keys have to exist before loadSettings reads them.
    initSettingsKeys();
    settings = loadSettings();
    setupWhatsThis();
    plot = nullptr;
    // Runs after the connects, so the initial checks already pass through checkBoxToggled and the
    // enabled states match the loaded options.
    settingsToWidgets();
}

ui_export_csv::~ui_export_csv() = default;

QSettings* ui_export_csv::store() const
{
    // May be null; each use in this page checks for that and falls back to the defaults.
    return lmServices().userSettings();
}

void ui_export_csv::initSettingsKeys()
{
    group = QStringLiteral("/Export/CSV/");
    keyHeaderCurve = group + QStringLiteral("Header/curve");
    keyHeaderColumn = group + QStringLiteral("Header/column");
    keyHeaderUnit = group + QStringLiteral("Header/unit");
    keyDelimiter = group + QStringLiteral("delimiter");
    keyDecimal = group + QStringLiteral("decimal");
    keyLinebreak = group + QStringLiteral("linebreak");
    keyCodec = group + QStringLiteral("codec");
    keyIncludeErrWrn = group + QStringLiteral("Options/includeErrWrn");
    keyColumsaligned = group + QStringLiteral("Options/columsaligned");
    keyDateLong = group + QStringLiteral("DateTimeDisplay/dateLongFormat");
    keyTimeLong = group + QStringLiteral("DateTimeDisplay/timeLongFormat");
}

CSVSettings ui_export_csv::loadSettings()
{
    // Registered first so readEnum's enum conversion can see the types.
    CSVSettings::registerMetaTypes();
    QSettings* s = store();
    auto flag = [s](const QString& key, bool def) { return s ? s->value(key, def).toBool() : def; };
    CSVSettings r;
    r.headerCurve = flag(keyHeaderCurve, true);
    r.headerColumn = flag(keyHeaderColumn, true);
    r.headerUnit = flag(keyHeaderUnit, true);
    // These integer defaults equal the member defaults of CSVSettings: semicolon, system decimal,
    // CRLF, auto codec.
    r.delimiter = readEnum<CSVSettings::Delimiter>(s, keyDelimiter, 1);
    r.decimal = readEnum<CSVSettings::Decimal>(s, keyDecimal, 2);
    r.linebreak = readEnum<CSVSettings::Linebreak>(s, keyLinebreak, 1);
    r.codec = readEnum<CSVSettings::Codec>(s, keyCodec, 0);
    r.includeErrWrn = flag(keyIncludeErrWrn, false);
    r.columsaligned = flag(keyColumsaligned, false);
    r.dateLongFormat = flag(keyDateLong, false);
    r.timeLongFormat = flag(keyTimeLong, true);
    return r;
}

void ui_export_csv::saveSettings(const CSVSettings& r)
{
    QSettings* s = store();
    // Without a store nothing is kept; the options live on only in `settings`.
    if (!s)
        return;
    s->setValue(keyHeaderCurve, r.headerCurve);
    s->setValue(keyHeaderColumn, r.headerColumn);
    s->setValue(keyHeaderUnit, r.headerUnit);
    // Enums go out as plain ints, which readEnum reads back through its integer path.
    s->setValue(keyDelimiter, int(r.delimiter));
    s->setValue(keyDecimal, int(r.decimal));
    s->setValue(keyLinebreak, int(r.linebreak));
    s->setValue(keyCodec, int(r.codec));
    s->setValue(keyIncludeErrWrn, r.includeErrWrn);
    s->setValue(keyColumsaligned, r.columsaligned);
    s->setValue(keyDateLong, r.dateLongFormat);
    s->setValue(keyTimeLong, r.timeLongFormat);
}

void ui_export_csv::settingsToWidgets()
{
    ui->cbHeaderCurveTitle->setChecked(settings.headerCurve);
    ui->cbHeaderColumnTitle->setChecked(settings.headerColumn);
    ui->cbHeaderColumnUnit->setChecked(settings.headerUnit);
    ui->cBOptionsIncludeErrWarn->setChecked(settings.includeErrWrn);
    ui->cBOptionsColumnAligned->setChecked(settings.columsaligned);

    const CSVSettings s = settings;  // the slots below may run while boxes change
    // The delimiter is set before the decimal: checking the comma delimiter can make
    // checkBoxToggled check the point, and the stored decimal choice is then applied over it.
    ui->cbDelimiterComma->setChecked(s.delimiter == CSVSettings::delimiterComma);
    ui->cBDelimiterSemicolon->setChecked(s.delimiter == CSVSettings::delimiterSemicolon);
    ui->cbDelimiterTabulator->setChecked(s.delimiter == CSVSettings::delimiterTabulator);
    ui->cBDecimalPoint->setChecked(s.decimal == CSVSettings::decimalPoint);
    ui->cBDecimalComma->setChecked(s.decimal == CSVSettings::decimalComma);
    ui->cBDecimalSystem->setChecked(s.decimal == CSVSettings::decimalSystem);
    ui->cBLinebreakCR->setChecked(s.linebreak == CSVSettings::linebreakCR);
    ui->cBLinebreakCRLF->setChecked(s.linebreak == CSVSettings::linebreakCRLF);
    ui->cBCodecAuto->setChecked(s.codec == CSVSettings::codecAuto);
    ui->cBCodecANSI->setChecked(s.codec == CSVSettings::codecANSI);
    ui->cBCodecUTF8->setChecked(s.codec == CSVSettings::codecUTF8);
    ui->cBCodecUTF16->setChecked(s.codec == CSVSettings::codecUTF16);

    // Refilled first so both combo boxes hold their two entries; index 0 is the short format, 1
    // the long one.
    updateDateTimeFormats();
    ui->comboBoxDateFormat->setCurrentIndex(s.dateLongFormat ? 1 : 0);
    ui->comboBoxTimeFormat->setCurrentIndex(s.timeLongFormat ? 1 : 0);
}

void ui_export_csv::widgetsToSettings()
{
    settings.headerCurve = ui->cbHeaderCurveTitle->isChecked();
    settings.headerColumn = ui->cbHeaderColumnTitle->isChecked();
    settings.headerUnit = ui->cbHeaderColumnUnit->isChecked();
    settings.includeErrWrn = ui->cBOptionsIncludeErrWarn->isChecked();
    settings.columsaligned = ui->cBOptionsColumnAligned->isChecked();

    // The first checked box of a group wins; with none checked the earlier value stays.
    if (ui->cbDelimiterComma->isChecked())
        settings.delimiter = CSVSettings::delimiterComma;
    else if (ui->cBDelimiterSemicolon->isChecked())
        settings.delimiter = CSVSettings::delimiterSemicolon;
    else if (ui->cbDelimiterTabulator->isChecked())
        settings.delimiter = CSVSettings::delimiterTabulator;

    if (ui->cBDecimalPoint->isChecked())
        settings.decimal = CSVSettings::decimalPoint;
    else if (ui->cBDecimalComma->isChecked())
        settings.decimal = CSVSettings::decimalComma;
    else if (ui->cBDecimalSystem->isChecked())
        settings.decimal = CSVSettings::decimalSystem;

    if (ui->cBLinebreakCR->isChecked())
        settings.linebreak = CSVSettings::linebreakCR;
    else if (ui->cBLinebreakCRLF->isChecked())
        settings.linebreak = CSVSettings::linebreakCRLF;

    if (ui->cBCodecAuto->isChecked())
        settings.codec = CSVSettings::codecAuto;
    else if (ui->cBCodecANSI->isChecked())
        settings.codec = CSVSettings::codecANSI;
    else if (ui->cBCodecUTF8->isChecked())
        settings.codec = CSVSettings::codecUTF8;
    else if (ui->cBCodecUTF16->isChecked())
        settings.codec = CSVSettings::codecUTF16;

    // Index 1 is the long entry as filled by updateDateTimeFormats; an empty box (-1) counts as
    // short.
    settings.dateLongFormat = ui->comboBoxDateFormat->currentIndex() == 1;
    settings.timeLongFormat = ui->comboBoxTimeFormat->currentIndex() == 1;
}

void ui_export_csv::checkBoxToggled(bool value)
{
    QObject* from = sender();
    // A comma delimiter rules out comma and system decimals; a checked system decimal switches to
    // point, since the locale's separator could itself be a comma.
    if (from == ui->cbDelimiterComma) {
        ui->cBDecimalComma->setEnabled(!value);
        ui->cBDecimalSystem->setEnabled(!value);
        if (value && ui->cBDecimalSystem->isChecked())
            ui->cBDecimalPoint->setChecked(true);
    }
    // The reverse rule: a comma decimal disables the comma delimiter.
    if (from == ui->cBDecimalComma)
        ui->cbDelimiterComma->setEnabled(!value);
    // Called on every toggle because the decimal choice changes the separator before the
    // milliseconds in the long time format.
    updateDateTimeFormats();
}

void ui_export_csv::updateDateTimeFormats()
{
    const settingsManager* settings = lmServices().settingsStore();
    const QLocale locale = settings ? settings->getLocale() : QLocale();
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longDate = locale.dateFormat(QLocale::LongFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // With system decimal checked, the locale's own decimal point stays.
    QChar decimalChar = locale.decimalPoint();
    if (ui->cBDecimalPoint->isChecked())
        decimalChar = QLatin1Char('.');
    else if (ui->cBDecimalComma->isChecked())
        decimalChar = QLatin1Char(',');
    const QString longTime = csv::longTimeFormat(locale.timeFormat(QLocale::LongFormat), decimalChar);

    // Keeps the selected index across the refill; signals are blocked so clearing and adding emit
    // nothing. Item data is the raw format the export uses, the text shows it in brackets. An
    // empty box gives -1, which is put back too.
    auto refill = [](QComboBox* box, const QString& shortFmt, const QString& longFmt) {
        const int index = box->currentIndex();
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QLatin1Char('[') + shortFmt + QLatin1Char(']'), shortFmt);
        box->addItem(QLatin1Char('[') + longFmt + QLatin1Char(']'), longFmt);
        box->setCurrentIndex(index);
    };
    refill(ui->comboBoxDateFormat, shortDate, longDate);
    refill(ui->comboBoxTimeFormat, shortTime, longTime);
}

void ui_export_csv::setupWhatsThis()
{
    ui->groupBoxHeader->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Header"), tr("Select the content of file header.")));
    ui->groupBoxDelimiter->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Delimiter"), tr("Select the type of delimiter.")));
    ui->groupBoxDecimal->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Decimal Delimiter"), tr("Select the decimal delimiter.")));
    ui->groupBoxLinebreak->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Line Break"), tr("Select the type of line break.")));
    ui->groupBoxCodec->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Character Encoding"), tr("Select the character encoding (auto is recommended).")));
    ui->groupBoxOptions->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Options"), tr("Enable/Disable some options like adding a column with error or warning "
                          "messages or aligning columns.")));
}

void ui_export_csv::restoreDefaults()
{
    // Shown on the widgets only; saved at the next export.
    settings = CSVSettings();
    settingsToWidgets();
}

void ui_export_csv::setPlot(QwtPlot* plotptr)
{
    // A null pointer keeps the earlier plot.
    if (!plotptr) {
        qDebug() << Q_FUNC_INFO << "*plotptr==nullptr";
        return;
    }
    plot = plotptr;
    // Only a Plot gives a start time; for any other QwtPlot startTime keeps its earlier value.
    if (auto* p = dynamic_cast<Plot*>(plotptr))
        startTime = p->getStartTime();
}

// Returns false without a plot, without curves or for any result but Ok, an abort included.
bool ui_export_csv::exportToFile(QString fileName)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "setPlot(QwtPlot *plotptr) missing, *plot==nullptr";
        return false;
    }
    widgetsToSettings();
    // The options are saved even when the export then fails.
    saveSettings(settings);

    CsvExportInput in;
    in.settings = settings;
    in.startMs = startTime;
    in.dateFormat = ui->comboBoxDateFormat->currentData().toString();
    in.timeFormat = ui->comboBoxTimeFormat->currentData().toString();
    in.unitText = lmServices().pressureUnit().first;

    // The static_cast below relies on this filter: every item here is a plot curve. A plain
    // QwtPlotCurve gives a null PlotCurve and so no status callback, which counts as "Ok".
    const QwtPlotItemList items = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    for (QwtPlotItem* item : items) {
        auto* curve = dynamic_cast<PlotCurve*>(item);
        auto* any = static_cast<QwtPlotCurve*>(item);
        CsvCurveData c;
        c.title = item->title().text();
        c.count = int(any->dataSize());
        // The callbacks hold raw item pointers, so they are only valid while the items stay alive.
        c.sample = [any](int i) { return any->sample(i); };
        if (curve) {
            c.status = [curve](double t) {
                CsvStatus st;
                // Each flag only counts when the curve carries that kind of data at all, and is
                // then looked up at time t.
                st.error1 = curve->hasError1() && curve->isError1At(t);
                st.overrange = curve->hasOverrange() && curve->isOverrangeAt(t);
                st.underrange = curve->hasUnderrange() && curve->isUnderrangeAt(t);
                st.sedis = curve->hasSEDIS() && curve->isSEDISAt(t);
                return st;
            };
        }
        in.curves.append(c);
    }
    if (in.curves.isEmpty())
        return false;

    QSettings* s = store();
    // Without a store the defaults are taken: omit on, reject off.
    const bool omit = s ? s->value(QStringLiteral("Export/CSV/OmitGroupSeparator"), "true").toBool() : true;
    const bool reject =
        s ? s->value(QStringLiteral("Export/CSV/RejectGroupSeparator"), "false").toBool() : false;
    bool ignored = false;
    const settingsManager* manager = lmServices().settingsStore();
    const QLocale base = manager ? manager->getLocale() : QLocale();
    // When both options are on, the locale stays as it is and `ignored` is set, which is only
    // logged.
    in.locale = csv::numberLocale(base, omit, reject, &ignored);
    qDebug() << Q_FUNC_INFO << "CSV Text Encoding: " << csv::codecFor(settings.codec)->name();
    if (ignored)
        qDebug() << Q_FUNC_INFO << "QLocale::setNumberOptions settings wrong, they will be ignored.";
    else
        qDebug() << Q_FUNC_INFO << "OmitGroupSeparator" << omit << "RejectGroupSeparator" << reject
                 << "QLocale::numberOptions()" << in.locale.numberOptions();

    // The dialog's range is the sample count of the longest curve.
    int lines = 0;
    for (const CsvCurveData& c : in.curves)
        lines = qMax(lines, c.count);

    QProgressDialog progress(tr("Exporting to CSV file..."), tr("Abort"), 0, lines, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Export.svg")));
    progress.setMinimumDuration(300);
    // Without auto close and reset, reaching the maximum neither hides nor resets the dialog in
    // the middle of the export.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Goes null if the dialog is destroyed while events are processed, so the callback stops using
    // it.
    QPointer<QProgressDialog> guard(&progress);

    QString error;
    const CsvResult result = writeCsvFile(
        fileName, in,
        [&](int done) {
            // Returning false aborts the write, and writeCsvFile then leaves fileName untouched.
            if (!guard)
                return false;
            progress.setValue(done);
            // Lets the Abort button and repaints run during the export on this thread.
            QCoreApplication::processEvents();
            return guard && !progress.wasCanceled();
        },
        &error);
    // Only open and write failures are logged; Aborted, Empty and NoCurves return false silently.
    if (result == CsvResult::OpenFailed || result == CsvResult::WriteFailed)
        qDebug() << Q_FUNC_INFO << "Error QFile::open(), " << error;
    if (result != CsvResult::Ok)
        return false;
    // Moves the bar to its end once the export has succeeded.
    progress.setValue(lines);
    return true;
}
