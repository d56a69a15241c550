#pragma once
// The plot dialogs' colour and font choosers for tests: they answer from a script and record
// what was asked. Install through FakeServices (plotDialogChooser).

#include "plotdialogservices.h"

#include <QStringList>

class ScriptedChooser : public PlotDialogChooser
{
public:
    bool chooseColor(QColor& color, QWidget*, const QString& title, QColorDialog::ColorDialogOptions) override
    {
        colorTitles.append(title);
        if (!accept)
            return false;
        color = nextColor;
        return true;
    }
    bool chooseFont(QFont& font, QWidget*) override
    {
        ++fontCalls;
        if (!accept)
            return false;
        font = nextFont;
        return true;
    }

    bool accept = true;
    QColor nextColor;
    QFont nextFont;
    QStringList colorTitles;
    int fontCalls = 0;
};
