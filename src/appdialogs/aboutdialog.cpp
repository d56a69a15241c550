/*
 * Builds the modal About dialog from the configured application and vendor values, falling back to
 * default-constructed values when no configuration exists. The logo SVG is drawn at a fixed
 * 68-pixel height with its width scaled to the SVG's proportions; if it cannot be drawn, the
 * application name is shown as text. The mail label links to a mailto URL whose subject and
 * percent-encoded body carry the application name, version and system details. Every key press is
 * handed to lmhelp.
 */
#include "aboutdialog.h"

#include "ui_ui_about_lumeroc.h"

#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QUrlQuery>

namespace {
constexpr int logoHeight = 68;

// Turns semicolon-separated address parts into lines: "A;B" becomes two lines.
QString lines(QString text)
{
    return text.replace(QLatin1Char(';'), QLatin1Char('\n'));
}

// Both the target and the text are HTML-escaped, so characters such as "&" or quotes cannot break
// the anchor markup.
QString link(const QString& target, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}
}  // namespace

ui_about_lumeroc::ui_about_lumeroc(QWidget* parent) : QDialog(parent), ui(new Ui::ui_about_lumeroc)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/Lumeroc/Lumeroc-Info.svg")));
    const lmConf* conf = lmServices().configuration();
    const application_t app = conf ? conf->application : application_t();
    const vendor_t vendor = conf ? conf->vendor : vendor_t();
    setWindowTitle(tr("About") + QStringLiteral(" ") + app.Name);
    setModal(true);
    // The dialog takes the layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QSvgRenderer logo(QStringLiteral(":/images/applicationName.svg"));
    const int width = logo.isValid() ? logoWidth(logo.defaultSize()) : 0;
    if (width > 0) {
        // The transparent fill keeps any area the SVG leaves undrawn see-through.
        QImage image(width, logoHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        logo.render(&painter);
        painter.end();
        ui->LumerocLogo->setPixmap(QPixmap::fromImage(image));
    } else {
        ui->LumerocLogo->setText(app.Name);  // a logo that cannot be drawn leaves the name
    }

    ui->IDCopyright->setText(QStringLiteral("Copyright (C) ") + app.Copyright);
    ui->IDCompany->setText(vendor.Company);
    ui->IDStreet->setText(lines(vendor.Street));
    ui->IDCity->setText(lines(vendor.City));
    ui->IDPhone->setText(vendor.Phone);
    ui->IDFax->setText(vendor.Fax);
    ui->IDMail->setOpenExternalLinks(true);
    ui->IDMail->setTextFormat(Qt::RichText);
    ui->IDMail->setText(link(
        feedbackUrl(vendor.EMail, app.Name, QCoreApplication::applicationVersion()).toString(QUrl::FullyEncoded),
        vendor.EMail));
    ui->IDLMVersion->setText(QStringLiteral("Version: ") + QCoreApplication::applicationVersion());
    ui->IDURL->setOpenExternalLinks(true);
    ui->IDURL->setTextFormat(Qt::RichText);
    ui->IDURL->setText(link(vendor.URL, vendor.URL));
}

ui_about_lumeroc::~ui_about_lumeroc() = default;

// Scales the width to the fixed height: a 300×100 SVG gives 300 × 68 / 100 = 204, with integer
// division truncating. A zero or negative dimension gives 0, which selects the text fallback.
int ui_about_lumeroc::logoWidth(const QSize& size)
{
    if (size.height() <= 0 || size.width() <= 0)
        return 0;
    return size.width() * logoHeight / size.height();
}

// Two empty lines start the body so the user can write above the marker. One arg call fills %1 to
// %4 with the version, OS name, CPU architecture and kernel. $APPLICATION is replaced afterwards,
// so a name containing "%1" is never substituted.
QString ui_about_lumeroc::feedbackBody(const QString& appName, const QString& version)
{
    const QString rule(34, QLatin1Char('-'));
    QString body = QStringList{QString(), QString(), QStringLiteral("DO NOT REMOVE"), rule,
                               QStringLiteral("$APPLICATION: v%1"), QStringLiteral("OS: %2 (%3)"),
                               QStringLiteral("Build: %4"), rule}
                       .join(QLatin1Char('\n'))
                       .arg(version, QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                            QSysInfo::kernelVersion());
    return body.replace(QStringLiteral("$APPLICATION"), appName);
}

QUrl ui_about_lumeroc::feedbackUrl(const QString& mail, const QString& appName, const QString& version)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail);
    QUrlQuery query;
    // Every part percent-encoded, so names or versions with "&", "#" or "=" keep the message whole.
    auto encode = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    query.setQueryItems({{QStringLiteral("Subject"), encode(appName + QStringLiteral(" Feedback"))},
                         {QStringLiteral("body"), encode(feedbackBody(appName, version))}});
    url.setQuery(query);
    return url;
}

// Every key goes to lmhelp::handleDialogKey; QDialog's own key handling is not called here.
void ui_about_lumeroc::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}
