#include "exportsupport.h"

#include "settingsmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace exportsupport {

namespace {
std::function<void()>& helpHandler()
{
    static std::function<void()> handler;
    return handler;
}

SaveDialogRunner& dialogRunner()
{
    static SaveDialogRunner runner;
    return runner;
}
}  // namespace

QString whatsThisHtml(const QString& title, const QString& text)
{
    QString html = QStringLiteral("<html><head/><body>");
    if (!title.isEmpty() || !text.isEmpty()) {
        html += QStringLiteral("<p>");
        if (!title.isEmpty())
            html += QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b><br/>");
        html += text.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return html;
}

void openHelp()
{
    if (helpHandler()) {
        helpHandler()();
        return;
    }
    const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
    QString lang = g_settingsManager ? g_settingsManager->getLanguage() : QString();
    if (lang.isEmpty())
        lang = QStringLiteral("en");
    QString index = base + lang + QStringLiteral("/html/index.html");
    if (!QFileInfo::exists(index)) {
        qDebug() << Q_FUNC_INFO << "File not found: " << index;
        index = base + QStringLiteral("en/html/index.html");
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(index));
}

void setHelpHandler(std::function<void()> handler)
{
    helpHandler() = std::move(handler);
}

bool runSaveDialog(QFileDialog& dialog)
{
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void setSaveDialogRunner(SaveDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

}  // namespace exportsupport
