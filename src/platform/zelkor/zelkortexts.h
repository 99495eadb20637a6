// Texts of the geodetic library in German and English: refusals, disclaimer, captions.
// Owns the wording; knows nothing of when a text is used.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zelkor {

enum class Msg {
    NotInitialised,
    DataLoad,          // %1 detail
    ProjUnusable,      // %1 detail
    UnknownCoord,      // %1 number
    UnknownRef,        // %1 number
    UnknownUnit,       // %1 number
    UnknownEllipsoid,  // %1 number
    UnknownLanguage,   // %1 number
    NoDefinition,      // %1 system
    TextNotation,      // %1 system, named as the lists name it
    TextInvalid,       // %1 system (named as the lists name it), %2 text
    TextOutside,       // %1 system, named as the lists name it
    UserSystem,        // %1 system
    NoParameters,      // %1 reference
    GridMissing,       // %1 file, %2 reference
    ActiveGrid,        // %1 reference
    UserRef,           // %1 reference
    StripMissing,      // %1 system
    StripOutside,      // %1 strip, %2 system, %3 first, %4 last
    StripArgument,     // %1 strip
    InvalidValue,
    InvalidNotation,  // %1 system
    LatitudeRange,
    LongitudeRange,
    NotTransformable,
    OutsideArea,        // %1 system, %2 strip, %3 system name
    OutsideSystemArea,  // %1 system, %2 system name
    OutsideSquare,      // %1 system
    OutsideDomain,      // %1 system
    PipelineFailed,     // %1 detail
    Disclaimer,
    NoUnit,
    UnknownEpsg,     // %1 code
    EpsgMeridian,    // %1 code, %2 CRS name
    EpsgNotOffered,  // %1 code, %2 CRS name, %3 reference, %4 its name, %5 place
    EpsgRegional,    // %1 code, %2 CRS name, %3 place
    WorldwideSystems,
    NotNtv,             // %1 reference
    GridUnreadable,     // %1 file, %2 detail
    GridNotInFolder,    // %1 file, %2 folder
    NotAFolder,         // %1 folder
    UnknownUserType,    // %1 type
    UserParameter,      // %1 parameter name, %2 value
    UnknownUserMethod,  // %1 method
    UserEllipsoid,      // %1 number
    UserRefOneSide,
    ExtraOff,
    OutsideProjectionDomain,   // %1 system, %2 name
    GeocentricIn2D,            // %1 system
    GeocentricTargetIn2D,      // %1 system
    DatumChangeFailed,         // %1 source reference, %2 its name, %3 target reference, %4 its name
    EastingBeyondStrip,        // %1 system, %2 strip, %3 system name
    SourceEastingBeyondStrip,  // %1 system, %2 strip, %3 system name
};

// Text of m in language (1 German, 2 English) with %1, %2 … replaced by args.
std::string text(int language, Msg m, std::initializer_list<std::string_view> args = {});

}  // namespace zelkor
