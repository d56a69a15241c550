<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CurveMover</name>
    <message>
        <source>A curve cannot be moved while it is being measured.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CurveTracker</name>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error 1 - Sensor defect/unplugged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor disabled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceMenus</name>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceSearch</name>
    <message>
        <source>Searching devices on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No usable interface selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No usable interface was selected. Do you want to select a usable interface?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The following selected interfaces can not be opened:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentLoader</name>
    <message>
        <source>Load Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be loaded.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recovery file %1 was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is damaged; what could be read was loaded.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>$APPLICATION found %n measurement(s) from the last session to recover. Do you want to recover this(these) file(s)?</source>
        <translation>
            <numerusform>$APPLICATION found %n measurement from the last session to recover. Do you want to recover it?</numerusform>
            <numerusform>$APPLICATION found %n measurements from the last session to recover. Do you want to recover them?</numerusform>
        </translation>
    </message>
    <message>
        <source>Measurement of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 was loaded.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowDocumentWriter</name>
    <message>
        <source>File saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurement could not be saved to %1. It is kept in the window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 can not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be opened for writing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LeakageRateCalc</name>
    <message>
        <source>Recipient volume not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pumping Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leakage Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--- (both markers at the same time)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--- (pressure not above 0)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--- (no valid value)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LeakageRatePicker</name>
    <message>
        <source>Recipient Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the recipient volume (unit liter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Curve Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to remove the leakage rate?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leakage Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected curve has not enough visible measurement points with the current axes scales for pressure and time. You either zoomed to much into the curve or the curve has not enough measurement points. It is not possible to draw a leakage rate.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>Waiting for %n file(s) to be written...</source>
        <translation>
            <numerusform>Waiting for %n file to be written...</numerusform>
            <numerusform>Waiting for %n files to be written...</numerusform>
        </translation>
    </message>
    <message>
        <source>Load Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This area is used to display a tab or window that contains a plot with measured or loaded data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the file toolbar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The statusbar shows information for several functions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the plot toolbar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the menu to grant access to all functions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extras</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the help toolbar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not opened (no readable measurement file): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have canceled the First Start Wizard and $APPLICATION is not fully configured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Should the wizard be shown again on next start?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Start Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New update available. Click the link below to download the latest update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Error: Could not connect to update server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A measurement is currently running! If you continue you will lose all unsaved data! Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are unsaved measurement data! If you continue you will lose all of them! Do you want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new measurement plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a previously saved measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the current measurement into a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save All...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save all measurements in all tabs into a file (one for each open tab)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the current plot to CSV file, into a pixel graphic or into a vector graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show a preview dialog to print the current plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the current plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the list of recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search devices at serial interfaces that are enabled in default settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Upgrade Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom To Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to content of plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot Magnifier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable the magnifier on plot, mouse wheel: scale down/scale up, mouse right click: autoscale to content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot Mover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable the plot mover which allows moving the plot area without scaling the axes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot Zoomer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable the plot zoomer on plot, draws a rectangle on the plot that should be zoomed in, mouse right click: autoscale to content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve Tracker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable the curve tracker, draws a by mouse movable vertical line on the plot that shows the current curve values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve Mover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move a curve horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leakage Rate/Pumping Speed Calculator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculate the leakage rate or pumping speed of a selected curve by moving cursors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot Marker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add markers to the plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare several curves in one single plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide the File Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the file toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide the Plot Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the plot toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide the Help Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the help toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the dialog to change $APPLICATION settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Plot Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the dialog to change the default plot settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the current tab or window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close all open tabs or windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the view mode, tile all open windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the view mode, cascade all open windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the focus to the next window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the focus to the previous window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the help in your default web browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activate the &quot;What&apos;s This?&quot; mode to show more help using point and click with your mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the &quot;First Start Wizard&quot; to guide you through important settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check if program updates are available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report a Bug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open your default mail software to report a bug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION is built on the toolkit Qt; this shows an info about Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the info about $APPLICATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start/Stop multiple measurements simultaneously</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent Files...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readout Datalogging Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains a list of devices that are found on enabled interfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains a list of devices which have datalogging capabilities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded Graph </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is no longer available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded Graph from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter new tab name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Linear Pressure Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Logarithmic Pressure Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display the pressure axis in linear style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display the pressure axis in logarithmic style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Absolute Time Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Relative Time Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display the time axis as absolute time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display the time axis as relative time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files saved</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Plot</name>
    <message>
        <source>dd:hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss:ms dd.mm.yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlotPressure</name>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlotPrint</name>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Printing could not be started. Please check the printer and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>An instance of this application is running!</source>
        <translation>An instance of this application is running!</translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An instance of this application is running, but the file %1 could not be handed over to it. Please open the file there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Plot Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Plot Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not prompt again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program cannot start: %1 keeps it to one instance per user, but it is not a folder of your own (another user may have made it). Please remove it, or set XDG_RUNTIME_DIR to a folder that only you can enter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program cannot start: the folder %1, which keeps it to one instance per user, cannot be used (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program cannot start: its instance lock %1 cannot be used (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>Recent File List Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file doesn&apos;t exist anymore. Remove entry from recent file list?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SwitchButton</name>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TextEditor</name>
    <message>
        <source>RETURN = apply new title, ESC = close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RETURN = apply new footer, ESC = close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dev_manager</name>
    <message numerus="yes">
        <source>%n device(s) found</source>
        <translation>
            <numerusform>%n device found</numerusform>
            <numerusform>%n devices found</numerusform>
        </translation>
    </message>
    <message>
        <source>removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reconnected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>Error 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor disabled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>firmwareUpdate</name>
    <message>
        <source>Can not open update file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is no longer connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update file is not compatible with this type of device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is being measured. Stop its measurements before updating the firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entering bootloader mode failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash erase failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch baudrate failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write flash page failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart device failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the device was lost during the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware version could not be read after the restart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device reports firmware version %1 after the restart, not %2 of the update file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>firmwarefile</name>
    <message>
        <source>File checksum error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware version read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update file version read error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update file type read error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>lmwFileFormat</name>
    <message>
        <source>%1 of plot %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot %1 holds %2 curves; a file can hold at most %3 per plot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot %1 holds %2 markers; a file can hold at most %3 per plot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot %1 has a type or flag outside the file&apos;s 8-bit fields.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is damaged (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve %1: the sample flags %2 do not fit the file format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve %1: the time %2 s does not fit the file format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No document to save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document holds %1 plots; a file can hold at most %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The document holds %1 curves; a file can hold at most %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file would be larger than 2 GiB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full: %1 of %2 bytes were written. The file was not saved; free some space or choose another place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the file (%1 of %2 bytes written): %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file to write to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not open for writing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write the file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>larger than 2 GiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to load the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be loaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>header cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>negative plot count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plot area size out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plot offset out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>negative curve count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plot record cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>curve offset out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>curve record cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more records than the plot area holds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A curve of the file holds %1 samples; at most %2 can be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds %1 samples; loading them needs %2 MB of memory, but only %3 MB are free.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No document to read into.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurement data of the file ends early; the curves may be incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The checksum of the file is wrong; the file may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>measureData</name>
    <message>
        <source>Readout finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data to readout.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readout aborted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readout datalogging device stopped due to invalid data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Readout datalogging device finished successfully.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>orvFileFormat</name>
    <message>
        <source>The file names %1 value columns; at most %2 can be imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) lie more than %1 years from the other measurements (a mistyped date?): line(s) %2. A measurement file cannot hold such times, so they were left out.</source>
        <translation>
            <numerusform>%n line lies more than %1 years from the other measurements (a mistyped date?): line %2. A measurement file cannot hold such a time, so it was left out.</numerusform>
            <numerusform>%n lines lie more than %1 years from the other measurements (a mistyped date?): lines %2. A measurement file cannot hold such times, so they were left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) have no readable date and time, so they were left out: line(s) %1.</source>
        <translation>
            <numerusform>%n line has no readable date and time, so it was left out: line %1.</numerusform>
            <numerusform>%n lines have no readable date and time, so they were left out: lines %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) hold a time that occurs twice where the clock was turned back, and their order does not tell which of the two is meant; they were read as the earlier one: line(s) %1.</source>
        <translation>
            <numerusform>%n line holds a time that occurs twice where the clock was turned back, and its order does not tell which of the two is meant; it was read as the earlier one: line %1.</numerusform>
            <numerusform>%n lines hold a time that occurs twice where the clock was turned back, and their order does not tell which of the two is meant; they were read as the earlier one: lines %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) are longer than %1, so they were left out: line(s) %2.</source>
        <translation>
            <numerusform>%n line is longer than %1, so it was left out: line %2.</numerusform>
            <numerusform>%n lines are longer than %1, so they were left out: lines %2.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is not enough memory to hold the samples of this file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>settingsManager</name>
    <message>
        <source>mbar</source>
        <translation>mbar</translation>
    </message>
    <message>
        <source>bar</source>
        <translation>bar</translation>
    </message>
    <message>
        <source>mTorr</source>
        <translation>mTorr</translation>
    </message>
    <message>
        <source>Torr</source>
        <translation>Torr</translation>
    </message>
    <message>
        <source>Pa</source>
        <translation>Pa</translation>
    </message>
    <message>
        <source>hPa</source>
        <translation>hPa</translation>
    </message>
    <message>
        <source>kPa</source>
        <translation>kPa</translation>
    </message>
    <message>
        <source>psi</source>
        <translation>psi</translation>
    </message>
    <message>
        <source>atm</source>
        <translation>atm</translation>
    </message>
    <message>
        <source>micron</source>
        <translation>micron</translation>
    </message>
    <message>
        <source>kgf/cm²</source>
        <translation>kgf/cm²</translation>
    </message>
    <message>
        <source>kgf/m²</source>
        <translation>kgf/m²</translation>
    </message>
    <message>
        <source>mmH₂0</source>
        <translation>mmH₂O</translation>
    </message>
    <message>
        <source>N/m²</source>
        <translation>N/m²</translation>
    </message>
    <message>
        <source>mmHg</source>
        <translation>mmHg</translation>
    </message>
    <message>
        <source>psf</source>
        <translation>psf</translation>
    </message>
    <message>
        <source>inHg</source>
        <translation>inHg</translation>
    </message>
    <message>
        <source>inH₂O</source>
        <translation>inH₂O</translation>
    </message>
    <message>
        <source>mbar l/s</source>
        <translation>mbar l/s</translation>
    </message>
    <message>
        <source>bar l/s</source>
        <translation>bar l/s</translation>
    </message>
    <message>
        <source>mTorr l/s</source>
        <translation>mTorr l/s</translation>
    </message>
    <message>
        <source>Torr l/s</source>
        <translation>Torr l/s</translation>
    </message>
    <message>
        <source>Pa l/s</source>
        <translation>Pa l/s</translation>
    </message>
    <message>
        <source>hPa l/s</source>
        <translation>hPa l/s</translation>
    </message>
    <message>
        <source>kPa l/s</source>
        <translation>kPa l/s</translation>
    </message>
    <message>
        <source>psi l/s</source>
        <translation>psi l/s</translation>
    </message>
    <message>
        <source>atm l/s</source>
        <translation>atm l/s</translation>
    </message>
    <message>
        <source>micron l/s</source>
        <translation>micron l/s</translation>
    </message>
    <message>
        <source>mbar m³/s</source>
        <translation>mbar m³/s</translation>
    </message>
    <message>
        <source>bar m³/s</source>
        <translation>bar m³/s</translation>
    </message>
    <message>
        <source>mTorr m³/s</source>
        <translation>mTorr m³/s</translation>
    </message>
    <message>
        <source>Torr m³/s</source>
        <translation>Torr m³/s</translation>
    </message>
    <message>
        <source>Pa m³/s</source>
        <translation>Pa m³/s</translation>
    </message>
    <message>
        <source>hPa m³/s</source>
        <translation>hPa m³/s</translation>
    </message>
    <message>
        <source>kPa m³/s</source>
        <translation>kPa m³/s</translation>
    </message>
    <message>
        <source>psi m³/s</source>
        <translation>psi m³/s</translation>
    </message>
    <message>
        <source>atm m³/s</source>
        <translation>atm m³/s</translation>
    </message>
    <message>
        <source>micron m³/s</source>
        <translation>micron m³/s</translation>
    </message>
    <message>
        <source>sccm</source>
        <translation>sccm</translation>
    </message>
    <message>
        <source>slm</source>
        <translation>slm</translation>
    </message>
    <message>
        <source>lusec</source>
        <translation>lusec</translation>
    </message>
    <message>
        <source>atm cm³/s</source>
        <translation>atm cm³/s</translation>
    </message>
    <message>
        <source>l/s</source>
        <translation>l/s</translation>
    </message>
    <message>
        <source>l/min</source>
        <translation>l/min</translation>
    </message>
    <message>
        <source>m³/min</source>
        <translation>m³/min</translation>
    </message>
    <message>
        <source>m³/h</source>
        <translation>m³/h</translation>
    </message>
    <message>
        <source>ft³/min</source>
        <translation>ft³/min</translation>
    </message>
</context>
<context>
    <name>ui_ExportPlot</name>
    <message>
        <source>ui_ExportPlot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pixel Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vector Graphics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV - Comma Separated Values</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_FirmwareUpdateWizard</name>
    <message>
        <source>Firmware Upgrade Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard for upgrading a device&apos;s firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the Device for a Firmware Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Grayed out devices do not support the firmware upgrade feature. If you need to update this device please contact the manufacturer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Update File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a firmware file from the list below or load an appropriate local update file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you are sure you want to update the device click &quot;Next&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DO NOT power off the PC or the device during the upload progress.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update can take a few minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Wait While Flashing Firmware...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware upload in progress ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Upload Finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware upload successfully finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the transmitter settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New firmware version available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Update File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Firmware Update File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Update Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error occured while loading firmware file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the transmitter settings afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected firmware file has the same version as the firmware on the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applying this firmware file is not necessary.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has a newer firmware version than the selected firmware file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This may lead to problems and is not recommended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can apply the firmware upgrade again or contact $VENDOR.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error occured while upgrading firmware.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_FirstStartWizard</name>
    <message>
        <source>First Start Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard to set up this program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION is a software to readout vacuum measurements from $VENDOR vacuum gauges. $APPLICATION can save measurements, plot pressure diagrams for graphical evaluation and control your application in combination with our vacuum control units. Further $APPLICATION provides an easy way to set the configuration of many $VENDOR gauges.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let&apos;s start. In the next few steps, we&apos;ll set up $APPLICATION.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect all the devices you want to use with $APPLICATION.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click &quot;Next&quot; when all the devices recognized by the operating system and all drivers have been successfully installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The menu entry &quot;Extras - Settings&quot; will open the settings dialog where you can change the settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here you should choose if known devices should be automatically selected and baud rates to be used for the automatic baud rate selection algorithm.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here you should enable the interfaces to be used by $APPLICATION.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have successfully set up $APPLICATION.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To find devices on the bus you need to click the menu item &quot;Devices - Search Devices&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurements are sorted in tabs. If you want to start a new measurement then select the menu item &quot;File - New&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thank you for your attention and much success with $APPLICATION.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_about_lumeroc</name>
    <message>
        <source>Information about the developer of this program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumeroc Logo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fax:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_axis_pressure_lin</name>
    <message>
        <source>y-Axis (Linear Pressure)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum Pressure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_axis_pressure_log</name>
    <message>
        <source>y-Axis (Logarithmic Pressure)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimum Pressure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_curve_compare</name>
    <message>
        <source>Compare Curves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all the curves you want to compare.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compared Curves</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_curve_settings</name>
    <message>
        <source>Curve Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>px</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Reduction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the measurement curve&apos;s representation style.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the look of the measured values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Reduction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sometimes measurements contain lots of data points. In this case it might not be necessary to display every measured value. Applying this operation less or more of the measured values will be shown in the plot, depending on the selected modulo value on the right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash Dot Dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diamond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cross</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X Cross</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Star</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Triangle right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no reduction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>low reduction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>high reduction</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_aoc_tab</name>
    <message>
        <source>Analog Output Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Specify all interpolation points of the analog output characteristic, starting with the highest pressure value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste From Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_info</name>
    <message>
        <source>Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information about the vacuum transmitter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number Head:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operating Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours since last Adjust Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Pirani Wear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_item</name>
    <message>
        <source>Specific device and curve settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds the device to the plot and creates the curve that belongs only to this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allows to change the name of the curve. The default name is the name of the transmitter followed by the serial port and address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the current pressure value of this device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allows to show or hide the curve from the plot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows a dialog with information about the device like hardware and firmware version, serial number, and others.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens a dialog with possible settings for this device, e.g. adjust atmospheric pressure, adjust zero, gas correction factors and more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows a dialog to select the curve color with which it should be drawn in the plot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows a dialog to change curve settings like curve style, line style, line width and curve symbol. It also grants access to the possibility to enable an adaptive data reduction for curves with a high number of measurement data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add data source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a specific sensor of this device to the measurement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color for Curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove data source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes this data source from the measurement.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings</name>
    <message>
        <source>Device Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Pressure:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded Profile Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No device description found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No device I/O description found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Settings for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operating Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours since last Adjust Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estimated Pirani Wear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the type of device and the current pressure if available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some values have been changed and not saved. Do you really want to close this window and discard the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmitter Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Transmitter Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save Transmitter Profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Transmitter Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to load Transmitter Profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong or corrupted file loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The profile transmitter type does not match the currently connected transmitter type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For the following settings, the profile is incomplete or non-compliant:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the configuration and all values. It is not recommended to write these values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows information about the currently loaded transmitter profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read command for $TASKNAME failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All settings successfully read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No settings changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have not changed any settings. Therefore no write command was executed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write command for $TASKNAME failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write command for $TASKNAME executed with success.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to reset all settings to factory condition?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the device identification...</source>
        <translation>Reading the device identification...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ui_device_settings_adjust</name>
    <message>
        <source>Adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust ATM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Relative</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Wear Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Occasionally a Pirani sensor needs an adjustment at atmospheric pressure and below its lower measurement range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjusts the Pirani sensor at atmospheric pressure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjusts the relative pressure sensor to zero difference.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjusts the Pirani sensor only if the current pressure is below the lower measurement range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resets the Pirani wear data to zero. Usually this is only necessary after a sensor replacement. In order to get valid wear data again, a zero adjustment should be performed before resetting the data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the atmospheric reference pressure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please define a reference pressure if the current pressure is greater than recommended adjustment pressure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: To get valid Pirani wear data, the reference pressure has to be less or equal $VALUE $UNIT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The entered reference pressure was not correct or was not in range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pirani wear data will be reset to 0. Usually this is only necessary after a sensor replacement. Do you really want to continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Relative applied successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust ATM applied successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Zero applied successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Pirani wear applied successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust failed. Please check the current pressure again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Pirani wear failed. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_adjust_input_dialog</name>
    <message>
        <source>Reference Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference pressure:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference Pressure at ATM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the reference pressure for the adjustment at atmospheric pressure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference Pressure at Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the current reference pressure for the adjustment of zero.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_analog_output</name>
    <message>
        <source>Graphic Wizard for Analog Output Characteristic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmitter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Predefined Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minPress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>max.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxPress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type of Scale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output = Gain * log10(p) + Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower Bound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper Bound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning/Error Signals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>p [mbar]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit (min)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit (max)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plot shows the analog output signal over pressure. The black curve symbolizes the analog output signal depending on the pressure value. The plot contains four horizontal lines representing the &quot;Limit (min)&quot;, the &quot;Limit (max)&quot;, the &quot;Overrange&quot; value and the &quot;Underrange&quot; value. The two horizontal marker &quot;Limit (min)&quot; and &quot;Limit (max)&quot; can be moved vertically by &quot;Lower Bound&quot; and &quot;Upper Bound&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the type of transmitter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Range:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the measurement range of the transmitter if available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Out:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the analog output signal corresponding to the measurement range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the predefined analog output characteristic parameters from a list of various transmitters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transmitter&apos;s analog output scale can be configured. You can switch between a linear or a logarithmic scale over pressure.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formula to calculate the output signal depending on gain, pressure and offset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analog output characteristic can be configured using these parameters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gain value is the current per pressure decade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gain value is the voltage per pressure decade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offset value is an offset from zero current.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offset value is an offset from zero voltage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower/Upper Bound:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lower and upper bound value limits the analog output signal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the values to signal warnings or errors.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If any error occurs the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the measured pressure drops below the lower measurement range, the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the measured pressure is higher than the upper measurement range, the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The corresponding output signals can be shown or hidden in the plot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes all values to their initial values that are currently stored in your transmitter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept the current settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel all settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output = Gain * p + Offset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_aoc</name>
    <message>
        <source>Analog Output Characteristic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characteristic Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower Bound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper Bound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The transmitter&apos;s analog output signal can be configured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characteristic Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch between a linear/logarithmic scale over pressure, or create an individual output characteristic (on devices with a recent firmware).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the graphic wizard to select the output characteristic.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set default analog output characteristic.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gain value is the current per pressure decade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gain value is the voltage per pressure decade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offset value is an offset from zero current.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The offset value is an offset from zero voltage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower/Upper Bound:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lower and upper bound value limits the analog output signal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the measured pressure drops below the lower measurement range, the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If the measured pressure is higher than the upper measurement range, the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If any error occurs the output signal will be set to this value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The analog output table needs 2 to 64 points with falling pressures and no missing values.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_aoc_tab</name>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current [mA]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage [V]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analog Output Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create an individual analog output characteristic by entering specific pressure and corresponding signal values in decreasing order. At least 2 entries have to be provided.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entries missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table must have at least 2 entries.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The table must be sorted by pressure in descending order.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong data format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read data from clipboard. Please check your input and copy the data again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_autooff</name>
    <message>
        <source>Maximum Operating Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[h]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set whether the device should turn off after a certain time or not.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_cathodemode</name>
    <message>
        <source>Cathode Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cathode control settings are valid only till power off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether the cathode sensor should be switched on or off.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_cathodemode_pmt</name>
    <message>
        <source>Cathode Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode Control Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cathode will be initialized with this state after the first power on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode on </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cathode control settings are valid only till power off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether the cathode sensor should be switched on or off.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_controllerStatus</name>
    <message>
        <source>Controller Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch the controller on or off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State unknown: the gauge does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_degas</name>
    <message>
        <source>Degas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Degas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleans the sensor&apos;s anode of residues by heating.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Degas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active degas process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degas is not allowed with pressure greater than $VALUE $UNIT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Degas state unknown: the gauge does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_digitalLogic</name>
    <message>
        <source>Degas Logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set degas input to active high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode Control Logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set cathode control input to active high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Control Logic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set adjust control input to active high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An adjustment can be performed by connecting pin 9 to a defined voltage level for a short moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether it is executed by connecting pin 9 to GND (active low) or to a voltage source (active high).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cathode can be switched off by connecting pin 9 to a defined voltage level for a short moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether it is switched off by connecting pin 9 to GND (active low) or to a voltage source (active high). Connecting pin 9 to the chosen level will temporarily override the cathode control settings, and vice versa.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The degas process can be started by connecting pin 9 to a defined voltage level for a short moment.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_display_datasource</name>
    <message>
        <source>Display Data Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select which data source should be displayed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_display_orientation</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>180°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select which display orientation should be applied.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_filamentcontrol</name>
    <message>
        <source>Filament Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically select filament 2 if filament 1 is broken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force use of filament 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Force use of filament 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically toggle if pressure is greater than $VALUE $UNIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select which filament should be applied.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_gas_correction_factor</name>
    <message>
        <source>Gas Correction Factor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Air</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To get proper measurement data you have to apply a gas correction factor on a Pirani sensor for other gas types than air.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gases:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a gas correction factor for the Pirani sensor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the default gas correction factor.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_gas_correction_factor_item</name>
    <message>
        <source>Pirani</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cold Cathode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hot Cathode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing written for %1: its box shows no value.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_hysteresis</name>
    <message>
        <source>Hysteresis</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_logging_interval</name>
    <message>
        <source>Logging Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min/Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time [s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch between different logging modes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_operating_hours</name>
    <message>
        <source>Operating Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The number of hours the device has been operating.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset the operating hours to 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure threshold (sensor)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depending on the transmitter type, a threshold can be set to determine the hours the sensor element has been operating below the specified pressure value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the default exposure threshold.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to reset all operating hours counters to 0?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write command for $TASKNAME executed with success.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write command for $TASKNAME failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_operating_hours_item</name>
    <message>
        <source>Exposure Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Counter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cathode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_panelLock</name>
    <message>
        <source>Panel Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock or unlock the front panel buttons of the connected device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State unknown: the gauge does not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_relay</name>
    <message>
        <source>Relay Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set switchpoint values to decide when a relay should turn on and off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the graphic wizard to select the switchpoints.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the default switchpoint values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay n:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select value for switchpoint n. When the pressure drops below this value, relay n turns on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select settings for each relay to decide when it should turn on and off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the switch mode for relay n.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch on:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure value at which the specific relay turns on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure value at which the specific relay turns off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select value for setpoint n.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis n:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+/- hysteresis for setpoint n.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select value for setpoint 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ hysteresis for relay 1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- hysteresis for relay 2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_relayV2</name>
    <message>
        <source>Relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch on at:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch off at:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_sp_wizard</name>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Example Time [s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switchpoint Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This plot shows the switchpoints that determine when a relay switches on and off again, depending on the entered pressure value and the hysteresis.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphic Wizard for Switchpoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphic Wizard for Setpoints</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_switchpoint</name>
    <message>
        <source>Relay</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_transistionmode</name>
    <message>
        <source>Transition Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct switch at $VALUE $UNIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuously, $VALUEL $UNIT to $VALUEH $UNIT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom continuous transition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom direct switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depending on the transmitter type there is a continuous transition between Pirani and (Piezo / cold cathode / hot cathode) range whereupon an assimilation of the sensor signals is carried out. In order to adapt the performance of the transducer to the requirements of the vacuum process you can select whether there should be a direct switch-over or a transition between the two sensor ranges.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set default transition mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch at</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_device_settings_unitswitch</name>
    <message>
        <source>Display Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch between different pressure units.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_export_csv</name>
    <message>
        <source>Header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Curve Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column Titles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Column Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delimiter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabulator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decimal Delimiter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRLF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANSI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UTF-16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Include Errors/Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns Aligned</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date and Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The possible formats are from your current system settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the content of file header.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the type of delimiter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the decimal delimiter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the type of line break.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the character encoding (auto is recommended).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable/Disable some options like adding a column with error or warning messages or aligning columns.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_export_pixel</name>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Predefined Size [Pixel]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished">Title</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation type="unfinished">Footer</translation>
    </message>
    <message>
        <source>Framed Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anti-Alias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparent Background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the output image format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the image&apos;s size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the plot&apos;s labeling.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some further options to enhance the image quality.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_export_vector</name>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Predefined Size [mm]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished">Title</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation type="unfinished">Footer</translation>
    </message>
    <message>
        <source>Framed Plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the output vector format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the vector image&apos;s size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the plot&apos;s labeling.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_graph_window</name>
    <message>
        <source>Pressure display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display measurement data as text.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start/Stop a measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts the measurement with selected devices and the selected scan rate. Each device will create its own curve inside the plot to the right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change measurement interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you have selected one or more devices with which you want to measure, you have the possibility to change the measurement interval. The default interval is 1s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change current plot settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens the dialog to change the plot settings for the current plot only. If you want to change the default plot settings use &quot;Default Plot Settings&quot; in extras menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delayed measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the times for a measurement to be automatically started and stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabular presentation of measured data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plot view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Graphical presentation of measured data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is the plot that contains your measured data. Each device has its own curve with own settings in terms of color, line style, line width and curve symbol.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close $TABNAME? A measurement is currently running!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its data have not been saved and will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to close $TABNAME? The tab contains unsaved data!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time until start of measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurement segment could not be written to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurement could not be saved to %1. It goes on without a restart, so no data are lost; please save it yourself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to overwrite this unsaved measurement?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measurement was not started: the interfaces cannot poll the selected devices every %1 s. Choose an interval of at least %2 s.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_measurement_timer</name>
    <message>
        <source>Set delayed measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the times for a measurement to be started and stopped automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delayed measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart and save after</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>h</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Cancel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Plot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_plot_grid</name>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the representation of major and minor x-axis and y-axis.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dot Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash Dot Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dash Dot Dot Line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color for</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_plot_legenditem</name>
    <message>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Border Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The legend of the plot can be customized here, for instance its color and position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select text color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select border color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select background color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_plot_settings</name>
    <message>
        <source>Title and Footer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished">Title</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation type="unfinished">Footer</translation>
    </message>
    <message>
        <source>Grid x Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid x Minor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid y Major</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid y Minor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_plot_titlefooter</name>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The plot&apos;s title and footer can be entered and configured here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keyboard: RETURN = new line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_plotaxes</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logarithmic Axis Range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linear Axis Range</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_setpoint2p</name>
    <message>
        <source>Setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay On Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay Off Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure value in mbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select hysteresis mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+/- hysteresis for a setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure at which the relay turns off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure at which the relay turns on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the curves that represent the setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2-Point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_setpoint3p</name>
    <message>
        <source>Setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis H2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis H1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure value in mbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select hysteresis mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ hysteresis (for relay 1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>- hysteresis (for relay 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the curves that represent the setpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3-Point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_settings</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General settings of this program, like application language, update check and representation can be changed here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leakage Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pumping Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Tabbed Document View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Multiple Document View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates on startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number and Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use System Locale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A list of interfaces. They can be enabled and disabled. For some devices it is possible to select the baud rate either automatically or by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Here the interface settings can be configured, for instance baud rate and automatic enabling if known $VENDOR devices are connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatically enable the interface if a known device is connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled Baud Rates for Automatic Baud Rate Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the default measurement interval. You can either use the minimum available interval or enter a specific value. Note that the minimum interval depends on the current bus utilization. The more devices connected on a single bus, the slower all of them can be read. In case the entered measurement interval is lower than the currently available minimum interval, the latter will be applied automatically.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always use minimum interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether the program should temporarily save an active measurement.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic Measurement Savings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save measured data every:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The modified language will be applied after restarting the program.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_settings_iflist_item</name>
    <message>
        <source>Automatic baud rate selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baud Rate:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interface</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable scan on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_setupWizard</name>
    <message>
        <source>Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard to set up this program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I accept the agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I do not accept the agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Drivers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please read the following License Agreement. You must accept the terms of this agreement before continuing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: After installing the driver a reboot of the computer is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Furthermore your OS may require to confirm the installed driver. After reboot, go to the security settings of the computer and confirm the driver if necessary.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open license file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open changelog file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installation script was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installation script or its folder may be changed by other users, so it is not run.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing Driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error installing driver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please try again or start the process manually from the application folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION was not able to start the install process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The driver was installed successfully. Please continue with the setup of $APPLICATION, and reboot the computer afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: Your OS may require to confirm the installed driver. After reboot, go to the security settings of the computer and confirm the driver if necessary.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finished installing driver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong password entered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>$APPLICATION was not able to complete the install process.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_switchpoint</name>
    <message>
        <source>Switchpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hysteresis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay On Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relay Off Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Switchpoint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure value in mbar. When the pressure drops below this value, the relay switches on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hystersis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed value (either in mbar or percent). When the pressure is higher than switchpoint value plus hysteresis, the relay switches off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Below this pressure value the relay switches on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above this pressure value the relay switches off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays the switchpoint.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_tab_selection</name>
    <message>
        <source>Select Measurement Tabs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all the tabs you want to start simultaneously.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all the tabs you want to stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to overwrite the unsaved measurement in $GRAPHS ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_tableview</name>
    <message>
        <source>Timestamp [s]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Underrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overrange</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensor disabled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui_timebase_settings</name>
    <message>
        <source>Set measurement interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set to minimum</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
