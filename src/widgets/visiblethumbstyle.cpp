#include "visiblethumbstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionSlider>

void visibleThumbStyle::installProgramWide()
{
    static QPointer<visibleThumbStyle> installed;
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A fresh instance of the application's style under the proxy, which owns it. Under the
    // style sheet it is the sheet's base; widgets that make their own copy of the application's
    // style by name get the plain style.
    const QString name = QApplication::style()->objectName();
    installed = new visibleThumbStyle(QStyleFactory::create(name));
    installed->setObjectName(name);
    QApplication::setStyle(installed);
}

void visibleThumbStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider) || bar->minimum == bar->maximum ||
        !(bar->state & State_Enabled))
        return;
    const QRect thumb = subControlRect(control, bar, SC_ScrollBarSlider, widget).adjusted(2, 2, -2, -2);
    if (thumb.isEmpty())
        return;
    const bool held = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(bar->palette.color(held ? QPalette::Dark : QPalette::Mid));
    painter->drawRoundedRect(QRectF(thumb), 3, 3);
    painter->restore();
}
