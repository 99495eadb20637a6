/*
 * Turns a message number into finished German or English wording. A constant table holds one
 * pattern per language for each message, and a single function looks the message up, picks the
 * language and copies the pattern while it swaps the numbered placeholders for the caller's
 * arguments. Nothing here keeps state between calls, so the functions can be called in any order.
 * The caller formats numbers and names beforehand, since arguments arrive as plain text. The
 * number and order of the arguments are agreed with the callers only through the placeholders in
 * the patterns.
 */
#include "platform/zelkor/zelkortexts.h"

#include <array>
#include <utility>

namespace zelkor {

namespace {

// One message in both languages. The two patterns must use the same placeholder numbers for the
// same things, because the caller passes one argument list without regard to the language. Their
// order within the sentence is free, as the substitution goes by number and not by position.
struct Pair {
    // The key of the lookup; it should occur once in the table, since the search stops at the
    // first match and a second entry would never be shown.
    Msg id;
    // Pattern for language 1. Both patterns point to string literals, which live as long as the
    // program, so nothing here is owned or freed. Neither may be null, because the copying loop
    // reads the first character without asking.
    const char* de;
    // Pattern for language 2, and for every other number that is not 1.
    const char* en;
};

// Entries are found by their id and not by their place, and their order does differ from the enum:
// OutsideDomain stands before OutsideSquare here and after it there. Indexing the table with the
// enum value would therefore swap texts. A new Msg needs an entry here; without one it compiles
// but yields an empty text. A pattern may skip about or repeat a number: OutsideArea uses %1, %3,
// %2, and SourceEastingBeyondStrip names %2 several times. NoUnit and WorldwideSystems are
// fragments without a full stop, unlike the sentences around them.
constexpr Pair kTexts[] = {
    {Msg::NotInitialised, "Die Geodäsie-Bibliothek ist nicht initialisiert.",
     "The geodetic library is not initialised."},
    {Msg::DataLoad, "Die Tabellen der Geodäsie-Bibliothek sind nicht lesbar: %1",
     "The tables of the geodetic library cannot be read: %1"},
    {Msg::ProjUnusable, "Die Rechenbibliothek PROJ ist nicht verwendbar: %1",
     "The PROJ arithmetic library is not usable: %1"},
    {Msg::UnknownCoord, "Koordinatensystem %1 ist unbekannt.", "Coordinate system %1 is unknown."},
    {Msg::UnknownRef, "Bezugssystem %1 ist unbekannt.", "Reference system %1 is unknown."},
    {Msg::UnknownUnit, "Einheit %1 ist unbekannt.", "Unit %1 is unknown."},
    {Msg::UnknownEllipsoid, "Ellipsoid %1 ist unbekannt.", "Ellipsoid %1 is unknown."},
    {Msg::UnknownLanguage, "Sprache %1 ist unbekannt (1 Deutsch, 2 Englisch).",
     "Language %1 is unknown (1 German, 2 English)."},
    {Msg::NoDefinition, "Für Koordinatensystem %1 liegt keine Rechenvorschrift vor.",
     "Coordinate system %1 has no computable definition."},
    {Msg::TextNotation,
     "Koordinatensystem %1 wird als Notationstext geschrieben, den diese Bibliothek nicht berechnet.",
     "Coordinate system %1 is written as a notation text this library does not compute."},
    {Msg::TextInvalid, "Der Text \"%2\" ist kein gültiger Notationstext von Koordinatensystem %1.",
     "The text \"%2\" is not a valid notation text of coordinate system %1."},
    {Msg::TextOutside, "Der Punkt liegt außerhalb des Bereichs, den die Notation von Koordinatensystem %1 abdeckt.",
     "The point lies outside the area the notation of coordinate system %1 covers."},
    {Msg::UserSystem, "Das benutzerdefinierte Koordinatensystem %1 ist nicht festgelegt.",
     "The user-defined coordinate system %1 is not set."},
    {Msg::NoParameters, "Für Bezugssystem %1 sind keine Transformationsparameter bekannt.",
     "Reference system %1 has no known transformation parameters."},
    {Msg::GridMissing, "Die Gitterdatei %1 von Bezugssystem %2 wurde nicht gefunden.",
     "The grid file %1 of reference system %2 was not found."},
    {Msg::ActiveGrid, "Bezugssystem %1 braucht eine aktive NTv2-Gitterdatei; es ist keine gewählt.",
     "Reference system %1 needs an active NTv2 grid file; none is chosen."},
    {Msg::UserRef,
     "Der benutzerdefinierte Datumsübergang ist nicht festgelegt: legen Sie ihn im Fenster Benutzer-Bezugssystem fest.",
     "The user-defined datum shift is not set: set it in the User reference system window."},
    {Msg::StripMissing, "Koordinatensystem %1: ohne Streifennummer im Rechtswert muss der Streifen gewählt werden.",
     "Coordinate system %1: without a strip number in the easting the strip must be chosen."},
    {Msg::StripOutside, "Streifen %1 gibt es in Koordinatensystem %2 nicht (erlaubt %3 bis %4).",
     "Strip %1 does not exist in coordinate system %2 (allowed %3 to %4)."},
    {Msg::StripArgument, "Streifen %1 gibt es nicht (0 automatisch, 1 bis 360, 1000 ohne Streifen).",
     "Strip %1 does not exist (0 automatic, 1 to 360, 1000 without strip)."},
    {Msg::InvalidValue, "Die Koordinate ist keine gültige Zahl.", "The coordinate is not a valid number."},
    {Msg::InvalidNotation, "Der Wert passt nicht zur Notation von Koordinatensystem %1 (Minuten oder Sekunden ab 60).",
     "The value does not fit the notation of coordinate system %1 (minutes or seconds of 60 or more)."},
    {Msg::LatitudeRange, "Die Breite liegt außerhalb von -90 bis 90 Grad.",
     "The latitude lies outside -90 to 90 degrees."},
    {Msg::LongitudeRange, "Die Länge liegt außerhalb von -360 bis 360 Grad.",
     "The longitude lies outside -360 to 360 degrees."},
    {Msg::NotTransformable, "Der Punkt lässt sich in diesem System nicht berechnen.",
     "The point cannot be computed in this system."},
    {Msg::OutsideArea, "Der Punkt liegt außerhalb des Bereichs von Koordinatensystem %1 (%3), Streifen %2.",
     "The point lies outside the area of coordinate system %1 (%3), strip %2."},
    {Msg::OutsideSystemArea, "Der Punkt liegt außerhalb des Bereichs von Koordinatensystem %1 (%2).",
     "The point lies outside the area of coordinate system %1 (%2)."},
    {Msg::OutsideDomain, "Der Punkt liegt außerhalb des Gebiets, für das Koordinatensystem %1 definiert ist.",
     "The point lies outside the region coordinate system %1 is defined for."},
    {Msg::OutsideSquare,
     "Der Punkt liegt außerhalb des Quadrats von Koordinatensystem %1 (Web Mercator reicht bis 85,0511 Grad "
     "nördlicher und südlicher Breite).",
     "The point lies outside the square of coordinate system %1 (Web Mercator reaches to 85.0511 degrees north and "
     "south)."},
    {Msg::PipelineFailed, "Die Transformation ließ sich nicht aufbauen: %1",
     "The transformation could not be set up: %1"},
    {Msg::Disclaimer,
     "Zelkor Geodäsie-Bibliothek\r\nAlle Angaben ohne Gewähr.\r\nDie Ergebnisse beruhen auf den Parametern des "
     "EPSG-Datensatzes und den Rechenverfahren von PROJ. Prüfen Sie Ergebnisse, bevor Sie sie für Vermessungen "
     "verwenden.",
     "Zelkor geodetic library\r\nNo warranty of any kind.\r\nResults rest on the parameters of the EPSG dataset and "
     "the arithmetic of PROJ. Check results before you use them for surveying."},
    {Msg::NoUnit, "keine Einheit", "no unit"},
    {Msg::UnknownEpsg, "Für den EPSG-Code %1 kennt die Bibliothek kein Koordinatensystem.",
     "The library knows no coordinate system for EPSG code %1."},
    {Msg::EpsgMeridian,
     "EPSG-Code %1 (%2) zählt die Längen von einem anderen Nullmeridian als Greenwich; dafür hat die Bibliothek "
     "keine Schreibweise.",
     "EPSG code %1 (%2) counts longitudes from a prime meridian other than Greenwich; the library has no notation "
     "for it."},
    {Msg::EpsgNotOffered,
     "EPSG-Code %1 (%2): Der Katalog bietet Bezugssystem %3 (%4) in %5 mit keinem der Koordinatensysteme des "
     "Codes an.",
     "EPSG code %1 (%2): the catalogue offers reference system %3 (%4) with none of the code's coordinate systems "
     "in %5."},
    {Msg::EpsgRegional,
     "EPSG-Code %1 (%2): Sein Gebiet in %3 reicht über Regionen mit eigenen Datumsübergängen, die weiter "
     "auseinanderliegen als ihre Genauigkeit; kein einzelnes Bezugssystem wird ihm gerecht. Bitte wählen Sie "
     "Koordinatensystem und Bezugssystem Ihrer Region im Katalog.",
     "EPSG code %1 (%2): its area in %3 spans regions with datum shifts of their own that lie further apart than "
     "their accuracy; no one reference system serves all of it. Please choose the coordinate system and the "
     "reference system of your region in the catalogue."},
    {Msg::WorldwideSystems, "den weltweiten Systemen", "the worldwide systems"},
    {Msg::NotNtv, "Bezugssystem %1 wird nicht mit einer NTv2-Gitterdatei berechnet.",
     "Reference system %1 is not computed with an NTv2 grid file."},
    {Msg::GridUnreadable, "Die Gitterdatei %1 ist nicht verwendbar: %2", "The grid file %1 cannot be used: %2"},
    {Msg::GridNotInFolder, "Die Gitterdatei %1 liegt nicht im Ordner %2.", "The grid file %1 is not in folder %2."},
    {Msg::NotAFolder, "%1 ist kein Ordner.", "%1 is not a folder."},
    {Msg::UnknownUserType, "Den Typ %1 eines benutzerdefinierten Koordinatensystems gibt es nicht.",
     "There is no user coordinate-system type %1."},
    {Msg::UserParameter, "Der Parameter \"%1\" liegt mit %2 außerhalb des zulässigen Bereichs.",
     "The parameter \"%1\" is out of range at %2."},
    {Msg::UnknownUserMethod, "Die Transformationsmethode %1 gibt es nicht (1 bis 4).",
     "There is no transformation method %1 (1 to 4)."},
    {Msg::UserEllipsoid,
     "Benutzerellipsoid %1: die Halbachsen müssen zwischen 6000000 und 6700000 m liegen, a nicht kleiner als b, "
     "Kehrwert der Abplattung höchstens 2000.",
     "User ellipsoid %1: the semi-axes must lie from 6000000 to 6700000 m, a not below b, inverse flattening at "
     "most 2000."},
    {Msg::UserRefOneSide, "Der benutzerdefinierte Datumsübergang gilt nur, wenn beide Seiten ihn wählen.",
     "The user-defined datum shift applies only when both sides choose it."},
    {Msg::ExtraOff, "Für den letzten Punkt liegen keine Extra-Parameter vor.",
     "No extra parameters are available for the last point."},
    {Msg::OutsideProjectionDomain,
     "Der Punkt liegt außerhalb des Gültigkeitsbereichs von Koordinatensystem %1 (%2): dort gibt die Abbildung "
     "keinen Wert, der zum Punkt zurückführt.",
     "The point lies outside the domain of coordinate system %1 (%2): there the projection gives no value that "
     "leads back to the point."},
    {Msg::GeocentricIn2D,
     "Koordinatensystem %1 ist geozentrisch (X/Y/Z): ohne Z ist der Punkt nicht bestimmt. Bitte dreidimensional "
     "mit Z rechnen.",
     "Coordinate system %1 is geocentric (X/Y/Z): without Z the point is not determined. Please compute in 3D "
     "with Z."},
    {Msg::GeocentricTargetIn2D,
     "Koordinatensystem %1 ist geozentrisch (X/Y/Z): zweidimensional ginge Z verloren, und X und Y allein bestimmen "
     "den Punkt nicht. Bitte dreidimensional rechnen.",
     "Coordinate system %1 is geocentric (X/Y/Z): in 2D its Z would be lost, and X and Y alone do not determine the "
     "point. Please compute in 3D."},
    {Msg::DatumChangeFailed,
     "Der Datumsübergang von Bezugssystem %1 (%2) nach Bezugssystem %3 (%4) gibt an diesem Punkt keinen Wert.",
     "The datum change from reference system %1 (%2) to reference system %3 (%4) gives no value at this point."},
    {Msg::EastingBeyondStrip,
     "Der Rechtswert des Punktes verlässt die Zone: der Punkt liegt so weit vom Mittelmeridian des gewählten "
     "Streifens %2 von Koordinatensystem %1 (%3) entfernt, dass sein Rechtswert die Streifennummer in den Millionen "
     "überschritte und sich als ein anderer Punkt läse. Wählen Sie den Nachbarstreifen oder \"Streifen aus "
     "Rechtswert / Länge\".",
     "The point's easting leaves its zone: the point lies so far from the meridian of the chosen strip %2 of "
     "coordinate system %1 (%3) that its easting would run into the strip number in its millions and read back as "
     "another point. Choose the neighbouring strip or \"Strip from easting / longitude\"."},
    {Msg::SourceEastingBeyondStrip,
     "Der Quell-Rechtswert trägt in seinen Millionen nicht die Nummer %2 des gewählten Streifens von "
     "Koordinatensystem %1 (%3). Wählen Sie \"Streifen aus Rechtswert / Länge\", damit der Streifen aus dem "
     "Rechtswert kommt, oder schreiben Sie den Rechtswert mit der Streifennummer %2 vorn. Sind Summanden oder "
     "Multiplikatoren aktiv, zählt der Rechtswert, den sie ergeben; sie lassen die Streifennummer des gewählten "
     "Streifens aus.",
     "The source easting does not carry the number %2 of the chosen strip of coordinate system %1 (%3) in its "
     "millions. Choose \"Strip from easting / longitude\" to take the strip from the easting, or write the easting "
     "with the strip number %2 in front. With summands or multipliers active, the easting they give counts; they "
     "leave out the chosen strip's number."},
};

}  // namespace

// Works in two passes: find the pattern, then copy it with the arguments filled in. For example,
// StripOutside in language 2 with the arguments 7, 3, 1 and 5 gives "Strip 7 does not exist in
// coordinate system 3 (allowed 1 to 5)." The arguments are views, so the texts behind them must
// live until the call returns; the result is a string of its own and keeps no tie to them.
std::string text(int language, Msg m, std::initializer_list<std::string_view> args) {
    // Stays in force when no entry matches: the loop below then ends at once and the result is
    // empty, where a null pointer would be dereferenced.
    const char* pattern = "";
    // A linear search is enough for a table of this size and leaves the entries free to stand in
    // any order.
    for (const auto& p : kTexts) {
        if (p.id == m) {
            // The language counts from 1 here, unlike the Names arrays, whose index 0 is German. A
            // number outside 1 and 2 is not refused but gets English, so even a message about an
            // unknown language has a text.
            pattern = language == 1 ? p.de : p.en;
            break;
        }
    }
    std::string out;
    // Only the pattern is scanned, never the inserted text: a file name that itself contains "%2"
    // appears unchanged and cannot pull in another argument.
    for (const char* c = pattern; *c; ++c) {
        // Reading c[1] is within bounds even for a percent sign at the very end, where it is the
        // terminating zero and fails the test. Just one digit counts, so "%10" means argument 1
        // followed by a "0", and nine arguments are the limit. "%0" or a percent sign before other
        // characters is ordinary text.
        if (*c == '%' && c[1] >= '1' && c[1] <= '9') {
            // Placeholders count from 1 and arguments from 0: '1' gives 0, '9' gives 8.
            std::size_t k = static_cast<std::size_t>(c[1] - '1');
            // A placeholder without an argument vanishes from the text instead of reading past the
            // list; surplus arguments are ignored. The list has no index operator, hence the step
            // from begin().
            if (k < args.size()) out.append(*(args.begin() + k));
            // Skips the digit, and the loop's own step then moves on to what follows. Without it
            // the digit would be printed behind the argument, as in "73" for "%3" filled with 7.
            ++c;
        } else {
            // Copies byte by byte, which keeps umlauts whole in UTF-8: no byte of a multi-byte
            // character equals a percent sign or a digit.
            out += *c;
        }
    }
    return out;
}

}  // namespace zelkor
