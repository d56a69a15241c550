/*
 * Builds the first-start wizard. It fills the page texts and puts the application and vendor names
 * from the configuration into the labels. It then moves the interface-configuration and
 * interface-selection widgets of the embedded settings dialog into two of its pages. The moved
 * widgets stay the settings dialog's own form widgets, so on Finish that dialog's store() reads
 * what the user chose in them. Page sizes are evened out last, because the moved widgets change
 * what each page needs.
 */
#include "firststartwizard.h"

#include "ui_ui_FirstStartWizard.h"

#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"

#include <QLabel>

ui_FirstStartWizard::ui_FirstStartWizard(settingsManager& manager, QWidget* parent)
    : QWizard(parent), settings(manager, nullptr), ui(new Ui::ui_FirstStartWizard)
{
    ui->setupUi(this);
    setWizardStyle(QWizard::AeroStyle);

    ui->welcomeText->setText(
        tr("$APPLICATION is a software to readout vacuum measurements from $VENDOR vacuum gauges. $APPLICATION can "
           "save measurements, plot pressure diagrams for graphical evaluation and control your application in "
           "combination with our vacuum control units. Further $APPLICATION provides an easy way to set the "
           "configuration of many $VENDOR gauges.") +
        QStringLiteral("\n\n\n") + tr("Let's start. In the next few steps, we'll set up $APPLICATION."));
    ui->connectText->setText(
        tr("Please connect all the devices you want to use with $APPLICATION.") + QStringLiteral("\n") +
        tr("Click \"Next\" when all the devices recognized by the operating system and all drivers have been "
           "successfully installed.") +
        QStringLiteral("\n\n") +
        tr("The menu entry \"Extras - Settings\" will open the settings dialog where you can change the settings."));
    ui->interfaceSettingsText->setText(
        tr("Here you should choose if known devices should be automatically selected and baud rates to be used for "
           "the automatic baud rate selection algorithm."));
    ui->interfaceSelectText->setText(tr("Here you should enable the interfaces to be used by $APPLICATION."));
    ui->lastPageText->setText(
        tr("You have successfully set up $APPLICATION.") + QStringLiteral("\n\n\n") +
        tr("To find devices on the bus you need to click the menu item \"Devices - Search Devices\".") +
        QStringLiteral("\n\n") +
        tr("Measurements are sorted in tabs. If you want to start a new measurement then select the menu item "
           "\"File - New\".") +
        QStringLiteral("\n\n") + tr("Thank you for your attention and much success with $APPLICATION."));

    // Without a configuration both names are empty strings, so the placeholders are removed rather
    // than left on screen.
    const lmConf* conf = lmServices().configuration();
    const QString appName = conf ? conf->application.Name : QString();
    const QString vendor = conf ? conf->application.OrganisationNameSettings : QString();
    // Only the wizard's own labels exist as children at this point. The settings widgets join
    // below, so their labels are not touched here.
    for (QLabel* label : findChildren<QLabel*>()) {
        QString text = label->text();
        text.replace(QStringLiteral("$APPLICATION"), appName);
        label->setText(text);
        text.replace(QStringLiteral("$VENDOR"), vendor);
        label->setText(text);
    }

    // findChild searches the settings dialog's descendants by object name. addWidget reparents the
    // found widget into this page while it stays the object the settings dialog reads in store().
    // When the name is not found, the page stays without it.
    if (QWidget* cfg = settings.findChild<QWidget*>(QStringLiteral("ifCfg"))) {
        ui->interfaceSettingsLayout->addWidget(cfg);
        cfg->show();
    }
    if (QWidget* select = settings.findChild<QWidget*>(QStringLiteral("ifSelect"))) {
        ui->interfaceSelectLayout->addWidget(select);
        select->show();
        // The page's size hint changes with the new content, and it must be current before
        // fitLargestPage measures it.
        ui->interfaceSelectPage->updateGeometry();
    }
    // Done last, once every page has its final content.
    fitLargestPage();
}

// QWizard sizes itself for the page it shows, so a taller page further on would grow the window
// and move its buttons under the user's mouse: every page asks for the room of the largest.
void ui_FirstStartWizard::fitLargestPage()
{
    ensurePolished();  // style sheet fonts decide the sizes
    // An empty QSize grows to the widest and the tallest hint separately: pages of 400x300 and
    // 350x420 make every page at least 400x420.
    QSize largest;
    const QList<int> ids = pageIds();
    for (int id : ids)
        largest = largest.expandedTo(page(id)->minimumSizeHint());
    for (int id : ids)
        page(id)->setMinimumSize(largest);
}

ui_FirstStartWizard::~ui_FirstStartWizard() = default;

// Settings are stored once, on Finish: Cancel must leave every stored setting as it was.
void ui_FirstStartWizard::on_ui_FirstStartWizard_currentIdChanged(int)
{
}

// Only Accepted, which is Finish, stores. Cancel or closing the window gives Rejected and writes
// nothing.
void ui_FirstStartWizard::on_ui_FirstStartWizard_finished(int result)
{
    if (result == QDialog::Accepted)
        settings.store();
}

// The base class handler is not called, so what a key does rests on lmhelp::handleDialogKey alone.
void ui_FirstStartWizard::keyPressEvent(QKeyEvent* event)
{
    lmhelp::handleDialogKey(event);
}
