/*
 * Declares the CSV export page, which keeps its options in a CSVSettings record and hands out a
 * copy of it through currentSettings. The export dialog calls setPlot and then exportToFile with
 * the chosen file name, and calls restoreDefaults from its Restore Defaults button.
 */
#pragma once
// The CSV page of the export dialog: the writer's options, kept under "/Export/CSV/".

#include "csvsettings.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QSettings;
class QwtPlot;
namespace Ui {
class ui_export_csv;
}

class ui_export_csv : public QWidget
{
    Q_OBJECT
public:
    explicit ui_export_csv(QWidget* parent = nullptr);
    ~ui_export_csv() override;

    void setPlot(QwtPlot* plot);
    // True only when a complete, non-empty file was written.
    bool exportToFile(QString fileName);
    void restoreDefaults();

    CSVSettings currentSettings() const { return settings; }

public Q_SLOTS:
    void checkBoxToggled(bool value);

private:
    CSVSettings loadSettings();
    void saveSettings(const CSVSettings& s);
    void settingsToWidgets();
    void widgetsToSettings();
    void updateDateTimeFormats();
    void initSettingsKeys();
    void setupWhatsThis();
    QSettings* store() const;

    // Held through unique_ptr while the form class is only forward-declared here, so the
    // destructor has to be defined where Ui::ui_export_csv is complete.
    std::unique_ptr<Ui::ui_export_csv> ui;
    QwtPlot* plot = nullptr;
    qint64 startTime = 0;
    CSVSettings settings;
    QString group;
    QString keyHeaderCurve, keyHeaderColumn, keyHeaderUnit, keyDelimiter, keyDecimal, keyLinebreak,
        keyCodec, keyIncludeErrWrn, keyColumsaligned, keyDateLong, keyTimeLong;
    QList<QCheckBox*> checkBoxes;
};
