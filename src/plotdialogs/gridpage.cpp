/*
 * Edits one grid pen and its on/off flag held in PrivateData: setPen and setGridEnabled store the
 * value and push it into the widgets, and the widget slots write user changes back into the same
 * pen that pen() returns. The colour has no widget and is picked through PlotDialogChooser.
 */
#include "gridpage.h"

#include "plotdialogservices.h"
#include "ui_ui_plot_grid.h"

struct ui_plot_grid::PrivateData
{
    bool enabled = true;
    QPen pen = QPen(Qt::black, 1, Qt::SolidLine);
};

ui_plot_grid::ui_plot_grid(QWidget* parent) : QWidget(parent), ui(new Ui::ui_plot_grid), d(new PrivateData)
{
    ui->setupUi(this);
    // Collapses the right spacer to zero size.
    ui->horizontalSpacerRight->changeSize(0, 0);
    setWhatsThis(tr("Select the representation of major and minor x-axis and y-axis."));
    ui->comboBoxPenStyle->addItem(tr("Solid Line"), int(Qt::SolidLine));
    ui->comboBoxPenStyle->addItem(tr("Dash Line"), int(Qt::DashLine));
    ui->comboBoxPenStyle->addItem(tr("Dot Line"), int(Qt::DotLine));
    ui->comboBoxPenStyle->addItem(tr("Dash Dot Line"), int(Qt::DashDotLine));
    ui->comboBoxPenStyle->addItem(tr("Dash Dot Dot Line"), int(Qt::DashDotDotLine));
    connect(ui->groupBox, &QGroupBox::toggled, this, &ui_plot_grid::gridEnabled);
    connect(ui->pushButtonSelectColor, &QPushButton::clicked, this, &ui_plot_grid::selectGridColor);
    connect(ui->spinBoxPenWidth, QOverload<int>::of(&QSpinBox::valueChanged), this, &ui_plot_grid::changePenWidth);
    connect(ui->comboBoxPenStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_plot_grid::changePenStyle);
}

ui_plot_grid::~ui_plot_grid() = default;

void ui_plot_grid::setGroupTitle(const QString& title) { ui->groupBox->setTitle(title); }

void ui_plot_grid::setGridEnabled(bool on)
{
    d->enabled = on;
    // setChecked runs gridEnabled only when the state changes, so d->enabled is set directly to
    // keep both in step.
    ui->groupBox->setChecked(on);
}

bool ui_plot_grid::isGridEnabled() const { return d->enabled; }

void ui_plot_grid::setPen(const QPen& pen)
{
    d->pen = pen;
    // The widgets' slots write back into the pen: a width outside 1..5 is clamped here,
    // and a style without an entry becomes "no line".
    ui->spinBoxPenWidth->setValue(int(pen.widthF()));
    ui->comboBoxPenStyle->setCurrentIndex(ui->comboBoxPenStyle->findData(int(pen.style())));
}

QPen ui_plot_grid::pen() const { return d->pen; }

void ui_plot_grid::gridEnabled(bool on) { d->enabled = on; }

void ui_plot_grid::selectGridColor()
{
    QColor c = d->pen.color();
    // When the chooser returns false the pen keeps its colour.
    if (PlotDialogChooser::instance()->chooseColor(c, this, tr("Select Color for") + QLatin1Char(' ') + ui->groupBox->title(), {}))
        d->pen.setColor(c);
}

// Width is set as an integer in the spin box's range.
void ui_plot_grid::changePenWidth(int value) { d->pen.setWidth(value); }

void ui_plot_grid::changePenStyle(int)
{
    // Reads currentData rather than the passed index.
    d->pen.setStyle(Qt::PenStyle(ui->comboBoxPenStyle->currentData().toInt()));
}
