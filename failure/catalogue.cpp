#include "failure/catalogue.h"

#include "failure/error_numbers.h"

// Every failure this program can meet, with the words the user reads. The bytes
// are code page 437: \x84 is ä, \x94 is ö, \x81 is ü.

namespace {

struct CatalogueEntry {
    uint8_t errorNumber;
    std::string_view text;
};

constexpr CatalogueEntry catalogue[] = {
    {errorOutOfMemory, "Speicherkapazit\x84t reicht nicht aus"},
    {errorOutOfStringSpace, "Platz f\x81r Zeichenkette nicht ausreichend"},
    {errorDeviceFault, "Ger\x84tefehler"},
    {errorDeviceIo, "Ger\x84te-E/A-Fehler"},
    {errorDiskFull, "Diskette/Festplatte voll"},
    {errorInputPastEnd, "Eingabe nach Dateiende"},
    {errorTooManyFiles, "Zu viele Dateien"},
    {errorDeviceUnavailable, "Ger\x84t nicht verf\x81gbar"},
    {errorPermissionDenied, "Zugriff nicht gestattet"},
    {errorDiskNotReady, "Diskette nicht bereit"},
    {errorMediumFault, "Datentr\x84gerfehler"},
    {errorPathFileAccess, "Pfad-/Datei-Zugriffsfehler"},
    {errorPathNotFound, "Pfad nicht gefunden"},
    {errorCannotBeReported, "Fehler kann nicht ausgegeben werden"},
};

}  // namespace

std::string_view catalogueText(uint8_t errorNumber) {
    for (const CatalogueEntry& entry : catalogue) {
        if (entry.errorNumber == errorNumber) return entry.text;
    }
    return catalogueText(errorCannotBeReported);
}
