/*
 * Plain value type holding the CSV export options, with the defaults a fresh object carries and
 * that restoring defaults brings back. The four enumerations are declared as meta types so stored
 * settings values can convert into them.
 */
#pragma once
// Options of the CSV export, kept under "/Export/CSV/".

#include <QMetaType>

struct CSVSettings
{
    enum Delimiter : qint32 { delimiterComma = 0, delimiterSemicolon = 1, delimiterTabulator = 2 };
    // The explicit numbers matter because the export page stores every option as its int value;
    // decimalSystem takes the separator from the locale.
    enum Decimal : qint32 { decimalPoint = 0, decimalComma = 1, decimalSystem = 2 };
    enum Linebreak : qint32 { linebreakCR = 0, linebreakCRLF = 1 };
    enum Codec : qint32 { codecAuto = 0, codecANSI = 1, codecUTF8 = 2, codecUTF16 = 3 };

    bool headerCurve = true;
    bool headerColumn = true;
    bool headerUnit = true;
    Delimiter delimiter = delimiterSemicolon;
    Decimal decimal = decimalSystem;
    Linebreak linebreak = linebreakCRLF;
    Codec codec = codecAuto;
    bool includeErrWrn = false;
    bool columsaligned = false;
    bool timeLongFormat = true;
    bool dateLongFormat = false;

    // Registers the four enumerations under their "CSVSettings::..." names (idempotent).
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(CSVSettings::Delimiter)
Q_DECLARE_METATYPE(CSVSettings::Decimal)
Q_DECLARE_METATYPE(CSVSettings::Linebreak)
Q_DECLARE_METATYPE(CSVSettings::Codec)
