/*
 * Holds legend settings in PrivateData, seeded from a default PlotSettings::Legend and read back
 * through the getters. The setters store values and, for the switches, position and columns, move
 * the widgets too; the widget slots keep PrivateData in step with user changes. The position is
 * kept as an index into a combo box of nine entries whose item data are Qt alignment flags. Border
 * and background colours pass through takeColor, and the font and all three colours are picked
 * through PlotDialogChooser.
 */
#include "legendpage.h"

#include "plotdialogservices.h"
#include "plotsettings.h"
#include "ui_ui_plot_legenditem.h"

namespace {
// A remembered colour is replaced only by a real one, and only while its part is drawn.
void takeColor(QColor& remembered, bool enabled, const QColor& color)
{
    // The alpha test refuses any fully clear colour, e.g. red with alpha 0, not only
    // Qt::transparent.
    if (enabled && color.alpha() != 0 && color != QColor(Qt::transparent))
        remembered = color;
}
} // namespace

struct ui_plot_legenditem::PrivateData
{
    bool enabled = true;
    // -1 means no position chosen; alignment() then gives bottom right.
    int alignmentIndex = -1;
    int columns = 1;
    QFont font;
    QColor textColor;
    bool borderEnabled = true;
    QColor borderColor;
    bool backgroundEnabled = true;
    QColor backgroundColor;
};

ui_plot_legenditem::ui_plot_legenditem(QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_plot_legenditem), d(new PrivateData)
{
    ui->setupUi(this);
    // Only PrivateData takes the defaults; the group box, spin box and check boxes keep their form
    // states until the setters run.
    const PlotSettings::Legend defaults;
    d->enabled = defaults.enabled;
    d->columns = defaults.columns;
    d->font = defaults.font;
    d->textColor = defaults.textColor;
    d->borderEnabled = defaults.borderEnabled;
    d->borderColor = defaults.borderColor;
    d->backgroundEnabled = defaults.backgroundEnabled;
    d->backgroundColor = defaults.backgroundColor;
    setWhatsThis(tr("The legend of the plot can be customized here, for instance its color and position."));

    struct Entry
    {
        const char* text;
        const char* icon;
        int value;
    };
    static const Entry entries[] = {
        {QT_TR_NOOP("Top Left"), "TopLeft", Qt::AlignTop | Qt::AlignLeft},
        {QT_TR_NOOP("Top Center"), "TopCenter", Qt::AlignTop | Qt::AlignHCenter},
        {QT_TR_NOOP("Top Right"), "TopRight", Qt::AlignTop | Qt::AlignRight},
        {QT_TR_NOOP("Middle Left"), "MiddleLeft", Qt::AlignVCenter | Qt::AlignLeft},
        {QT_TR_NOOP("Middle Center"), "MiddleCenter", Qt::AlignVCenter | Qt::AlignHCenter},
        {QT_TR_NOOP("Middle Right"), "MiddleRight", Qt::AlignVCenter | Qt::AlignRight},
        {QT_TR_NOOP("Bottom Left"), "BottomLeft", Qt::AlignBottom | Qt::AlignLeft},
        {QT_TR_NOOP("Bottom Center"), "BottomCenter", Qt::AlignBottom | Qt::AlignHCenter},
        {QT_TR_NOOP("Bottom Right"), "BottomRight", Qt::AlignBottom | Qt::AlignRight},
    };
    // Icon file names are built from each entry's icon name.
    for (const Entry& e : entries)
        ui->comboBoxAlignment->addItem(
            QIcon(QStringLiteral(":/images/LegendItem/LegendItem-%1.svg").arg(QLatin1String(e.icon))), tr(e.text),
            e.value);
    // Cleared before the connects, so alignmentIndex stays -1 until a position is set or picked.
    ui->comboBoxAlignment->setCurrentIndex(-1);

    connect(ui->groupBoxLegend, &QGroupBox::toggled, this, &ui_plot_legenditem::legendEnabled);
    connect(ui->comboBoxAlignment, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_plot_legenditem::alignmentChanged);
    connect(ui->spinBoxColumns, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ui_plot_legenditem::columnsChanged);
    connect(ui->checkBoxBorderVisible, &QCheckBox::toggled, this, &ui_plot_legenditem::borderEnabled);
    connect(ui->checkBoxBackgroundVisible, &QCheckBox::toggled, this, &ui_plot_legenditem::backgroundEnabled);
    connect(ui->pushButtonTextFont, &QPushButton::clicked, this, &ui_plot_legenditem::selectTextFont);
    connect(ui->pushButtonTextColor, &QPushButton::clicked, this, &ui_plot_legenditem::selectTextColor);
    connect(ui->pushButtonBorderColor, &QPushButton::clicked, this, &ui_plot_legenditem::selectBorderColor);
    connect(ui->pushButtonBackgroundColor, &QPushButton::clicked, this, &ui_plot_legenditem::selectBackgroundColor);
}

ui_plot_legenditem::~ui_plot_legenditem() = default;

void ui_plot_legenditem::setLegendEnabled(bool on)
{
    d->enabled = on;
    ui->groupBoxLegend->setChecked(on);
}

bool ui_plot_legenditem::isLegendEnabled() const { return d->enabled; }

void ui_plot_legenditem::setAlignment(int flags)
{
    // Flags with no entry give index -1, so alignment() falls back to bottom right.
    const int index = ui->comboBoxAlignment->findData(flags);
    ui->comboBoxAlignment->setCurrentIndex(index);
    // Also when the entry was already selected and no index change took place.
    d->alignmentIndex = index;
}

int ui_plot_legenditem::alignment() const
{
    // Guards against -1 and any index past the nine entries.
    if (d->alignmentIndex < 0 || d->alignmentIndex >= ui->comboBoxAlignment->count())
        return Qt::AlignBottom | Qt::AlignRight;
    return ui->comboBoxAlignment->itemData(d->alignmentIndex).toInt();
}

void ui_plot_legenditem::setColumns(int n)
{
    d->columns = n;
    // If the spin box clamps n and its value changes, columnsChanged then stores the clamped value
    // over n.
    ui->spinBoxColumns->setValue(n);
}

int ui_plot_legenditem::columns() const { return d->columns; }
void ui_plot_legenditem::setTextFont(const QFont& font) { d->font = font; }
QFont ui_plot_legenditem::textFont() const { return d->font; }
void ui_plot_legenditem::setTextColor(const QColor& color) { d->textColor = color; }
QColor ui_plot_legenditem::textColor() const { return d->textColor; }

// Goes through the slot so the colour button and check box follow; the check box's toggled signal
// re-enters the slot only on a change, and that second pass changes nothing.
void ui_plot_legenditem::setBorderEnabled(bool on) { borderEnabled(on); }
bool ui_plot_legenditem::isBorderEnabled() const { return d->borderEnabled; }
// Order matters to callers: with the border off the colour is dropped, so setBorderEnabled(true)
// must come before setBorderColor.
void ui_plot_legenditem::setBorderColor(const QColor& color) { takeColor(d->borderColor, d->borderEnabled, color); }

QColor ui_plot_legenditem::borderColor() const
{
    // A hidden border reads as transparent while the remembered colour is kept for when it is
    // switched on again.
    return d->borderEnabled ? d->borderColor : QColor(Qt::transparent);
}

void ui_plot_legenditem::setBackgroundEnabled(bool on) { backgroundEnabled(on); }
bool ui_plot_legenditem::isBackgroundEnabled() const { return d->backgroundEnabled; }

void ui_plot_legenditem::setBackgroundColor(const QColor& color)
{
    takeColor(d->backgroundColor, d->backgroundEnabled, color);
}

QColor ui_plot_legenditem::backgroundColor() const
{
    return d->backgroundEnabled ? d->backgroundColor : QColor(Qt::transparent);
}

void ui_plot_legenditem::legendEnabled(bool on) { d->enabled = on; }
void ui_plot_legenditem::alignmentChanged(int index) { d->alignmentIndex = index; }
void ui_plot_legenditem::columnsChanged(int value) { d->columns = value; }

void ui_plot_legenditem::borderEnabled(bool on)
{
    d->borderEnabled = on;
    ui->pushButtonBorderColor->setEnabled(on);
    ui->checkBoxBorderVisible->setChecked(on);
}

void ui_plot_legenditem::backgroundEnabled(bool on)
{
    d->backgroundEnabled = on;
    ui->pushButtonBackgroundColor->setEnabled(on);
    ui->checkBoxBackgroundVisible->setChecked(on);
}

void ui_plot_legenditem::selectTextFont()
{
    QFont f = d->font;
    if (PlotDialogChooser::instance()->chooseFont(f, this))
        d->font = f;
}

void ui_plot_legenditem::selectTextColor()
{
    QColor c = d->textColor;
    if (PlotDialogChooser::instance()->chooseColor(c, this, tr("Select text color"), {}))
        d->textColor = c;
}

void ui_plot_legenditem::selectBorderColor()
{
    // Starts from borderColor(); the button is enabled only while the border is on, so this is
    // normally the remembered colour.
    QColor c = borderColor();
    if (PlotDialogChooser::instance()->chooseColor(c, this, tr("Select border color"), {}))
        setBorderColor(c);
}

void ui_plot_legenditem::selectBackgroundColor()
{
    // Same path as the border: setBackgroundColor drops the choice if the background was switched
    // off meanwhile.
    QColor c = backgroundColor();
    if (PlotDialogChooser::instance()->chooseColor(c, this, tr("Select background color"), {}))
        setBackgroundColor(c);
}
