#pragma once
// What the pixel and vector export pages share: the format box, width and height with their
// preset buttons, the plot options, a settings record that follows the controls, and the export
// that stores the record under the page's "/Export/..." prefix and renders through PlotRenderer.

#include <QList>
#include <QString>
#include <QWidget>

class PlotRenderer;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QwtPlot;

// The fields of both pages' records; each page gives its own defaults.
struct ImageExportSettings
{
    QString format;  // file suffix
    qint32 width = 0;
    qint32 height = 0;
    bool title = true;
    bool footer = true;
    bool framed = true;
};

class ImageExportPage : public QWidget
{
    Q_OBJECT
public:
    ~ImageExportPage() override;

    void setPlot(QwtPlot* plotptr);
    QString getFormat() const;
    QString getFormatText() const;
    // The record's defaults into the record and the controls; nothing is stored.
    void restoreDefaults();
    // Stores the record, then renders the plot; true when the complete file stands there.
    bool exportToFile(QString fileName);

public Q_SLOTS:
    void spinBoxChanged(int value);
    void pushButtonClicked();
    void checkBoxToggled(bool value);
    void fileFormatChanged(int index);

protected:
    // The controls of the common fields, under each form's own object names.
    struct Controls
    {
        QComboBox* format;
        QSpinBox* width;
        QSpinBox* height;
        QCheckBox* title;
        QCheckBox* footer;
        QCheckBox* framed;
    };
    struct Format
    {
        QString text;
        QString suffix;
    };

    explicit ImageExportPage(QWidget* parent);

    // Set-up, from the page's constructor once its form is built: the formats go into the box
    // and the common fields of `record` are bound to their controls and keys under `prefix`.
    // The record must outlive the page's controls (a member of the page does).
    void bindCommon(const QString& prefix, ImageExportSettings& record, const Controls& controls,
                    const QList<Format>& formats);
    // A field of the page's own, stored under prefix + keyPart. The value it holds now is its
    // default. A number that does not follow its box changes only on load, defaults and export.
    void bindNumber(const char* keyPart, QSpinBox* box, qint32* value, bool followsBox);
    void bindFlag(const char* keyPart, QCheckBox* box, bool* value);
    // Last step of set-up: connects every control, loads the stored settings and shows them.
    void startPage();

    // After a size control changed or the controls were filled.
    virtual void sizeChanged() {}
    // The page's own renderer flags and the rendering itself; the common flags are set.
    virtual bool render(PlotRenderer& renderer, QwtPlot* plot, const QString& fileName) = 0;

private:
    struct NumberField
    {
        QString key;
        QSpinBox* box;
        qint32* value;
        qint32 initial;
        bool followsBox;
    };
    struct FlagField
    {
        QString key;
        QCheckBox* box;
        bool* value;
        bool initial;
    };

    void loadSettings();
    void saveSettings() const;
    void settingsToWidgets();
    void widgetsToSettings();
    QString signature(const char* function) const;

    QwtPlot* plot = nullptr;
    ImageExportSettings* record = nullptr;
    QString prefix;
    QComboBox* formatBox = nullptr;
    QString initialFormat;
    QList<NumberField> numbers;
    QList<FlagField> flags;
    QList<QPushButton*> pushButtons;
    QList<QCheckBox*> checkBoxes;
    QList<QSpinBox*> spinBoxes;
};
