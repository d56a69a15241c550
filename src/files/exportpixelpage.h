#pragma once
// The "Pixel Graphics" page of the export dialog: BMP, JPG, PNG or TIF through PlotRenderer.

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QwtPlot;
namespace Ui {
class ui_export_pixel;
}

struct PixelExportSettings
{
    QString format = QStringLiteral("png");
    qint32 width = 1024;
    qint32 height = 768;
    qint32 dpi = 170;
    bool title = true;
    bool footer = true;
    bool framed = true;
    bool antialias = true;
    bool transparent = false;
};

class ui_export_pixel : public QWidget
{
    Q_OBJECT
public:
    explicit ui_export_pixel(QWidget* parent = nullptr);
    ~ui_export_pixel() override;

    void setPlot(QwtPlot* plotptr);
    QString getFormat() const;
    QString getFormatText() const;
    void restoreDefaults();
    bool exportToFile(QString fileName);

    PixelExportSettings currentSettings() const { return settings; }

public Q_SLOTS:
    void spinBoxChanged(int value);
    void pushButtonClicked();
    void checkBoxToggled(bool value);
    void fileFormatChanged(int index);

private:
    void initSettingsKeys();
    PixelExportSettings loadSettings();
    void saveSettings(const PixelExportSettings& s);
    void settingsToWidgets(const PixelExportSettings& s);
    void widgetsToSettings();
    void updateOutputSize();
    void setHelpTexts();

    std::unique_ptr<Ui::ui_export_pixel> ui;
    QwtPlot* plot = nullptr;
    PixelExportSettings settings;
    QString prefix;
    QStringList keys;
    QList<QPushButton*> pushButtons;
    QList<QCheckBox*> checkBoxes;
    QList<QSpinBox*> spinBoxes;
};
