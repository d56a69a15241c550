#pragma once
// The About dialog: logo, version, copyright, the vendor's contact lines and a feedback mail link
// with a prepared message.

#include <QDialog>
#include <QUrl>
#include <memory>

namespace Ui {
class ui_about_lumeroc;
}

class ui_about_lumeroc : public QDialog
{
    Q_OBJECT

public:
    explicit ui_about_lumeroc(QWidget* parent = nullptr);
    ~ui_about_lumeroc() override;

    // The feedback link: "mailto:" + address with the subject and the body template filled in.
    static QUrl feedbackUrl(const QString& mail, const QString& appName, const QString& version);
    static QString feedbackBody(const QString& appName, const QString& version);
    // Logo width for a height of 68 pixels; 0 when the picture has no usable size.
    static int logoWidth(const QSize& defaultSize);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ui_about_lumeroc> ui;
};
