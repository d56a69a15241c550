<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Fußzeile</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>An instance of this application is running!</source>
        <translation>Eine Instanz dieses Programms läuft bereits!</translation>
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
        <translation>Mikron</translation>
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
        <translation>Mikron l/s</translation>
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
        <translation>Mikron m³/s</translation>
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
</TS>
