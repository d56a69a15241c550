#pragma once
// What's This text of the export pages.

#include <QString>

namespace exportsupport {

// "<html><head/><body><p><b>title</b><br/>text</p>" (the body is left open).
QString whatsThisHtml(const QString& title, const QString& text);

}  // namespace exportsupport
