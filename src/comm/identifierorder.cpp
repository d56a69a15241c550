/*
 * Sorts with a collator in numeric mode for the current locale, and uses US English in its place
 * when the locale is C.
 */
#include "identifierorder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

void sortIdentifiers(QStringList& identifiers)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator{locale};
    collator.setNumericMode(true);
    std::sort(identifiers.begin(), identifiers.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}
