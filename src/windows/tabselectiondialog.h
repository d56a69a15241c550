#pragma once
// "Select Measurement Tabs": lists the measurement windows a multi-window start or stop applies
// to (to start: those whose own Start would start; to stop: those that measure), all ticked; on
// OK asks before overwriting unsaved data and starts or stops the ticked ones.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <memory>

class QCheckBox;
class ui_graph_window;
namespace Ui {
class ui_tab_selection;
}

class ui_tab_selection : public QDialog
{
    Q_OBJECT
public:
    ui_tab_selection(const QList<ui_graph_window*>& windows, bool stopMode, QWidget* parent);
    ~ui_tab_selection() override;

    int getResult() const { return result; }

public Q_SLOTS:
    int on_buttonBox_accepted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ui_tab_selection> ui;
    QList<QPair<QPointer<ui_graph_window>, QCheckBox*>> tabList;
    bool stopMode = false;
    qint32 result = 0;
};
