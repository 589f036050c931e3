/*
 * Keeps the dialog's fixed text in one object and hands it out by reference, so a call copies
 * nothing.
 */
#include "InformationText.h"

const ByteText& InformationText()
{
    // Built on the first call; later calls return the same object, so callers may hold the
    // reference while the program runs.
    static const ByteText text = "Kerbolan (V1.1)\r"
                                 "Programm zur Umwandlung eines ASCII-Zeichens in Code und umgekehrt\r"
                                 "sowie zur Auflistung der 256 ASCII-Zeichen.\r"
                                 "\r"
                                 "Autor: Kerbolan-Team, 2026\r"
                                 "\r"
                                 "Dieses Programm ist Freeware.\r"
                                 "Die Nutzung ist kostenlos und f\xFC" "r jeden erlaubt.\r"
                                 "Die Weitergabe ist nur unver\xE4" "ndert gestattet.\r"
                                 "\r"
                                 "Kontakt: kontakt@kerbolan.example";
    return text;
}
