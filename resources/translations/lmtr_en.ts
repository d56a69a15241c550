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
        <source>The file %1 is damaged; what could be read was loaded.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded File:</source>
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
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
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
    <message>
        <source>%1 lines lie more than %2 years from the first measurement (the first of them is line %3); a measurement file cannot hold such times, so they were left out.</source>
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
        <translation>mmH₂0</translation>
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
</TS>
