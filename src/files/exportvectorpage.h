#pragma once
// The "Vector Graphics" page of the export dialog: SVG or PDF through PlotRenderer.

#include "imageexportpage.h"

#include <memory>

namespace Ui {
class ui_export_vector;
}

// Width and height in millimetres.
struct VectorExportSettings : ImageExportSettings
{
    VectorExportSettings() : ImageExportSettings{QStringLiteral("svg"), 224, 126} {}
};

class ui_export_vector : public ImageExportPage
{
    Q_OBJECT
public:
    static constexpr int Resolution = 85;

    explicit ui_export_vector(QWidget* parent = nullptr);
    ~ui_export_vector() override;

    VectorExportSettings currentSettings() const { return settings; }

private:
    bool render(PlotRenderer& renderer, QwtPlot* plot, const QString& fileName) override;
    void setHelpTexts();

    std::unique_ptr<Ui::ui_export_vector> ui;
    VectorExportSettings settings;
};
