#pragma once
// The order in which interface identifiers are shown and searched.

#include <QStringList>

// Sorts the identifiers as people read them: runs of digits compare by value, so "SP#COM2" comes
// before "SP#COM10", also under the C locale, whose collator knows no numeric order.
void sortIdentifiers(QStringList& identifiers);
