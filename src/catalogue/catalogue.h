// The country and coordinate-system catalogue: continent and unit lists, the four lists of the
// loaded continent with their completion, the side copies, and the strip and zone lists.
// Owns only its lists; the main window owns the catalogue and forwards to it. Knows no window
// and reaches the geodetic library only through GeodeticNames.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/geodetic_names.h"

namespace vdm::catalogue {

// The numbers of the user-defined coordinate systems 1 and 2.
inline constexpr int kUserSystem1 = 1000;
inline constexpr int kUserSystem2 = 1100;

struct EntryRow;

// {coordinate-system number, reference-system number}: the reference preselected with the system.
struct Pair {
    int system = 0;
    int reference = 0;
    bool operator==(const Pair&) const = default;
};
using PairList = std::vector<Pair>;
using ReferenceList = std::vector<int>;

struct ContinentRow {
    std::string name;
    int number = 0;  // continent number 1..10
    bool operator==(const ContinentRow&) const = default;
};

struct CountryRow {
    std::string name;
    int index = 0;  // 1-based country index: place in the code, pair and reference lists
    bool operator==(const CountryRow&) const = default;
};

struct UnitRow {
    std::string name;
    int number = 0;
    bool operator==(const UnitRow&) const = default;
};

struct StripRow {
    std::string label;
    int zone = 0;
    bool operator==(const StripRow&) const = default;
};

// A continent number, a continent code, or nothing.
using ContinentChoice = std::variant<std::monostate, int, std::string>;

enum class Side { Source, Target };

// The main window's user coordinate systems as far as strip lists need them: type codes of user
// systems 1 (number 1000) and 2 (number 1100), and their strip widths in degrees.
struct UserStripSettings {
    int NKOORD1_ = 2;
    int NKOORD2_ = 2;
    double NPAR12_ = 6.0;
    double NPAR22_ = 6.0;
};

class Catalogue {
public:
    explicit Catalogue(GeodeticNames& names);

    // gSprache, the three-letter language code; "ger" selects German texts, all others English.
    void setSprache(std::string code);
    const std::string& sprache() const { return sprache_; }

    // The main window's numbered texts; texts[0] is text 1. Missing texts read as "-".
    void setMeldungen(std::vector<std::string> texts);

    void DATENKONTINENT();
    void DATENEINHEIT();

    // Loads a continent by number or code and returns its number; anything else loads the
    // worldwide systems and gives 10.
    int SETDATENKONT(const ContinentChoice& continent = {});

    void DATENEUROPA();
    void DATENNORDAMERIKA();
    void DATENMITTELAMERIKA();
    void DATENSUEDAMERIKA();
    void DATENASIEN();
    void DATENNAHEROSTEN();
    void DATENAFRIKA();
    void DATENAUSTRALIEN();
    void DATENPOLYINDOMICRO();
    void DATENWELTWEIT();

    // Completes the four lists of a continent with n entries, entry n being the entry for all
    // coordinate systems. False (and nothing changed) when the lists do not have that shape.
    bool DATENERGAENZ(int n);

    // Takes the side's copies of the completed pair and reference lists and empties the loaded
    // ones, which stay empty until the next load.
    void copyToSide(Side side);

    // The first index (ascending) whose code, pair list and reference list hold the given
    // code, coordinate system and reference system, in the lists loaded last.
    std::optional<int> findEntry(std::string_view code, int system, int reference) const;

    // The strip list of a coordinate system: {text 2, 0} and one row per zone, or no rows.
    // A strip width of exactly 0 of a user system of type 2 is replaced by 6 in `user`.
    std::vector<StripRow> DATENSTREIFEN(int nSystem, UserStripSettings& user) const;

    std::vector<ContinentRow> AKONTINENTLISTE_;
    std::vector<UnitRow> AEINHEITEN_;

    // The four lists of the continent loaded last; element k-1 belongs to country index k,
    // except ALANDLISTE_, whose element p-1 is display position p.
    std::vector<CountryRow> ALANDLISTE_;
    std::vector<std::string> ALANDCODES_;
    std::vector<PairList> ASYSTEMPAARE_;
    std::vector<ReferenceList> ABEZUGSSYSTEME_;

    std::vector<PairList> ASYSTEMPAAREQ_;
    std::vector<ReferenceList> ABEZUGSSYSTEMEQ_;
    std::vector<PairList> ASYSTEMPAAREZ_;
    std::vector<ReferenceList> ABEZUGSSYSTEMEZ_;

private:
    bool german() const { return sprache_ == "ger"; }
    std::string meldung(int number) const;
    void loadContinent(std::span<const EntryRow> rows);

    GeodeticNames& names_;
    std::string sprache_ = "eng";
    std::vector<std::string> meldungen_;
};

}  // namespace vdm::catalogue
