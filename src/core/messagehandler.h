#pragma once
// Console and log-file output of the program's diagnostics.

#include <QString>
#include <QtGlobal>

// Set once by start-up from "DebugToFile", before any other thread exists.
extern bool debugToFile;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
// Appends the text as it is (the caller supplies the line end) when debugToFile is set.
void writeLogFile(const QString& text);
void logStartBanner();
void logStopBanner();

// The log file: the first documents folder + "/Lumeroc.log"; empty when there is none.
QString logFilePath();
// Tests write the log elsewhere; an empty path returns to the documents folder.
void setLogFilePath(const QString& path);
