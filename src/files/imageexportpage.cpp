/*
 * Implements the shared part of the pixel and vector export pages. A page binds its record's
 * fields by pointer to controls and storage keys, and then calls startPage. Slots copy control
 * changes into the record, except for numbers bound as not following their box. Load, defaults and
 * presets write the record first and then refill every control. Export reads all controls back
 * into the record, stores it, sets the common renderer flags and calls the page's render.
 */
#include "imageexportpage.h"

#include "plotrenderer.h"
#include "services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {
// "pushButton1024x768" -> 1024 x 768
QSize presetOf(const QString& name)
{
    // Drops the first ten characters: "pushButton1024x768" leaves "1024x768", the 'x' is at 4, and
    // the result is 1024 × 768. A name with no 'x' after at least one character gives an invalid
    // size, and a part that is not a number reads as 0.
    const QString dims = name.mid(int(qstrlen("pushButton")));
    const int x = dims.indexOf(QLatin1Char('x'));
    if (x <= 0)
        return QSize();
    return QSize(dims.left(x).toInt(), dims.mid(x + 1).toInt());
}
}  // namespace

ImageExportPage::ImageExportPage(QWidget* parent) : QWidget(parent) {}

ImageExportPage::~ImageExportPage() = default;

void ImageExportPage::bindCommon(const QString& keyPrefix, ImageExportSettings& r, const Controls& c,
                                 const QList<Format>& formats)
{
    prefix = keyPrefix;
    record = &r;
    formatBox = c.format;
    // Taken before anything is loaded, so Restore Defaults returns to the page's constructor
    // default.
    initialFormat = r.format;
    for (const Format& f : formats)
        formatBox->addItem(QIcon(), f.text, f.suffix);
    // Connected only after the items are added: the first item becoming current fires
    // currentIndexChanged, which would otherwise write the first suffix into the record.
    connect(formatBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImageExportPage::fileFormatChanged);
    bindNumber("Size/width", c.width, &r.width, true);
    bindNumber("Size/height", c.height, &r.height, true);
    bindFlag("Plot/title", c.title, &r.title);
    bindFlag("Plot/footer", c.footer, &r.footer);
    bindFlag("Plot/framed", c.framed, &r.framed);
}

void ImageExportPage::bindNumber(const char* keyPart, QSpinBox* box, qint32* value, bool followsBox)
{
    // The value the field holds at binding is kept as its default for restoreDefaults.
    numbers.append({prefix + QLatin1String(keyPart), box, value, *value, followsBox});
}

void ImageExportPage::bindFlag(const char* keyPart, QCheckBox* box, bool* value)
{
    flags.append({prefix + QLatin1String(keyPart), box, value, *value});
}

void ImageExportPage::startPage()
{
    // Every control, the hidden ones too: their values come from the store.
    pushButtons = findChildren<QPushButton*>();
    // Every push button is connected, but only names that presetOf can read change the size.
    for (QPushButton* b : pushButtons)
        connect(b, &QPushButton::clicked, this, &ImageExportPage::pushButtonClicked);
    checkBoxes = findChildren<QCheckBox*>();
    for (QCheckBox* b : checkBoxes)
        connect(b, &QCheckBox::toggled, this, &ImageExportPage::checkBoxToggled);
    spinBoxes = findChildren<QSpinBox*>();
    for (QSpinBox* b : spinBoxes)
        connect(b, QOverload<int>::of(&QSpinBox::valueChanged), this, &ImageExportPage::spinBoxChanged);
    // Load comes before display; filling the controls fires the slots, which write back the values
    // just loaded.
    loadSettings();
    settingsToWidgets();
}

void ImageExportPage::loadSettings()
{
    QSettings* s = lmServices().userSettings();
    if (!s)
        return;
    // The fields hold their defaults here; a stored value that does not convert reads as empty.
    record->format = s->value(prefix + QLatin1String("Format/format"), record->format).toString();
    for (const NumberField& f : qAsConst(numbers))
        *f.value = s->value(f.key, *f.value).toInt();
    for (const FlagField& f : qAsConst(flags))
        *f.value = s->value(f.key, *f.value).toBool();
}

void ImageExportPage::saveSettings() const
{
    QSettings* s = lmServices().userSettings();
    if (!s)
        return;
    s->setValue(prefix + QLatin1String("Format/format"), record->format);
    for (const NumberField& f : numbers)
        s->setValue(f.key, *f.value);
    for (const FlagField& f : flags)
        s->setValue(f.key, *f.value);
}

void ImageExportPage::settingsToWidgets()
{
    // The slots write each field as its control changes; every field is read before that.
    formatBox->setCurrentIndex(
        formatBox->findData(record->format, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    for (const NumberField& f : qAsConst(numbers))
        f.box->setValue(*f.value);
    for (const FlagField& f : qAsConst(flags))
        f.box->setChecked(*f.value);
    // Called explicitly because setValue emits nothing when a box already shows the value.
    sizeChanged();
}

void ImageExportPage::widgetsToSettings()
{
    // Also picks up the numbers that do not follow their box, so the dpi box counts only from here
    // on.
    record->format = formatBox->currentData().toString();
    for (const NumberField& f : qAsConst(numbers))
        *f.value = f.box->value();
    for (const FlagField& f : qAsConst(flags))
        *f.value = f.box->isChecked();
}

void ImageExportPage::fileFormatChanged(int)
{
    record->format = formatBox->currentData().toString();
}

void ImageExportPage::spinBoxChanged(int value)
{
    for (const NumberField& f : qAsConst(numbers)) {
        // Only the field bound to the box that sent the signal changes, and only if it follows the
        // box. The size labels are still refreshed for any box, the dpi box included.
        if (f.followsBox && f.box == sender())
            *f.value = value;
    }
    sizeChanged();
}

void ImageExportPage::checkBoxToggled(bool value)
{
    for (const FlagField& f : qAsConst(flags)) {
        if (f.box == sender())
            *f.value = value;
    }
}

void ImageExportPage::pushButtonClicked()
{
    // Called directly, with no sender, the empty name gives an invalid size and nothing changes.
    const QSize preset = presetOf(sender() ? sender()->objectName() : QString());
    if (!preset.isValid())
        return;
    record->width = preset.width();
    record->height = preset.height();
    // Refills every control from the record, not only the size boxes.
    settingsToWidgets();
}

void ImageExportPage::restoreDefaults()
{
    // Nothing is written to the store; the stored values stay until the next export.
    record->format = initialFormat;
    for (const NumberField& f : qAsConst(numbers))
        *f.value = f.initial;
    for (const FlagField& f : qAsConst(flags))
        *f.value = f.initial;
    settingsToWidgets();
}

QString ImageExportPage::signature(const char* function) const
{
    // The log names the page's own class, as each page's own function would.
    return QString::fromLatin1(function).arg(QLatin1String(metaObject()->className()));
}

void ImageExportPage::setPlot(QwtPlot* plotptr)
{
    // A null plot is ignored, and any plot set before is kept.
    if (!plotptr) {
        qDebug() << qPrintable(signature("void %1::setPlot(QwtPlot*)")) << "*plotptr==nullptr";
        return;
    }
    plot = plotptr;
}

QString ImageExportPage::getFormat() const
{
    return record->format;
}

QString ImageExportPage::getFormatText() const
{
    // The shown text, which the dialog uses as the label of the file filter.
    return formatBox->currentText();
}

bool ImageExportPage::exportToFile(QString fileName)
{
    if (!plot) {
        qDebug() << qPrintable(signature("bool %1::exportToFile(QString)"))
                 << "setPlot(QwtPlot *plotptr) missing, *plot==nullptr";
        return false;
    }
    widgetsToSettings();
    // The store is written before rendering, so the choices are kept even when the file is not
    // written.
    saveSettings();

    PlotRenderer renderer(nullptr);
    // The legend is always left out; title, footer and frame follow the record, and the page's
    // render then sets its own flags.
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardTitle, !record->title);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardFooter, !record->footer);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, record->framed);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, !record->framed);
    return render(renderer, plot, fileName);
}
