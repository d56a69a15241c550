#include "wheelguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
// The boxes whose value a wheel turn changes, subclasses (the scientific spin boxes, date and
// time fields) included.
QWidget* valueBox(QObject* o)
{
    if (!o->isWidgetType())
        return nullptr;
    if (qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o))
        return static_cast<QWidget*>(o);
    return nullptr;
}

// A wheel turn would give a box focus before any filter sees the turn, and the focused box
// takes it: such a box takes focus by click or Tab only. A policy of its own stays.
void keepFocusFromTheWheel(QWidget* box)
{
    if (box->focusPolicy() == Qt::WheelFocus)
        box->setFocusPolicy(Qt::StrongFocus);
}

// Filters every event of the GUI thread; it looks only at polishing and the wheel.
class unfocusedWheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Every widget is polished before it is first shown, so before its first wheel turn.
            if (QWidget* box = valueBox(watched))
                keepFocusFromTheWheel(box);
            return false;
        case QEvent::Wheel: {
            QWidget* box = valueBox(watched);
            if (!box || box->hasFocus())
                return false;
            // Ignored and filtered: the box never sees it, and the application hands a turn of the
            // wheel on to the parent (the viewport of a table, a scroll area).
            event->ignore();
            return true;
        }
        default:
            return false;
        }
    }
};
}  // namespace

void wheelGuard::installProgramWide()
{
    static QPointer<unfocusedWheelFilter> installed;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed)
        return;
    installed = new unfocusedWheelFilter(app);
    app->installEventFilter(installed);
    // Boxes made before now were polished without it.
    for (QWidget* w : QApplication::allWidgets())
        if (QWidget* box = valueBox(w))
            keepFocusFromTheWheel(box);
}
