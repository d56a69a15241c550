#include "wheelguard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {
class unfocusedWheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box || box->hasFocus())
            return false;
        // Ignored and filtered: the box never sees it and the application hands it to the parent.
        event->ignore();
        return true;
    }
};

void guard(QWidget* box, QObject* filter)
{
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(filter);
}
}

void wheelGuard::install(QWidget* root)
{
    auto* filter = new unfocusedWheelFilter(root);
    for (QComboBox* box : root->findChildren<QComboBox*>())
        guard(box, filter);
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        guard(box, filter);
}
