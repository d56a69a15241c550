#pragma once
// The "Vector Graphics" page of the export dialog: SVG or PDF through PlotRenderer.

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QwtPlot;
namespace Ui {
class ui_export_vector;
}

struct VectorExportSettings
{
    QString format = QStringLiteral("svg");
    qint32 width = 224;
    qint32 height = 126;
    bool title = true;
    bool footer = true;
    bool framed = true;
};

class ui_export_vector : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Resolution = 85;

    explicit ui_export_vector(QWidget* parent = nullptr);
    ~ui_export_vector() override;

    void setPlot(QwtPlot* plotptr);
    QString getFormat() const;
    QString getFormatText() const;
    void restoreDefaults();
    bool exportToFile(QString fileName);

    VectorExportSettings currentSettings() const { return settings; }

public Q_SLOTS:
    void spinBoxChanged(int value);
    void pushButtonClicked();
    void checkBoxToggled(bool value);
    void fileFormatChanged(int index);

private:
    void initSettingsKeys();
    VectorExportSettings loadSettings();
    void saveSettings(const VectorExportSettings& s);
    void settingsToWidgets(const VectorExportSettings& s);
    void widgetsToSettings();
    void setHelpTexts();

    std::unique_ptr<Ui::ui_export_vector> ui;
    QwtPlot* plot = nullptr;
    VectorExportSettings settings;
    QString prefix;
    QStringList keys;
    QList<QPushButton*> pushButtons;
    QList<QCheckBox*> checkBoxes;
    QList<QSpinBox*> spinBoxes;
};
