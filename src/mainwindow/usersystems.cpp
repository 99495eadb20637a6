// The user-defined coordinate systems, ellipsoids and datum shift handed to the geodetic library,
// with their built-in defaults; the defaults of the file-run options and the switches a file run
// derives from them.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "controls/dlgmsg.h"
#include "helpers/fieldseparator.h"
#include "helpers/language.h"
#include "helpers/numbers.h"
#include "helpers/sounds.h"
#include "mainwindow/koordtrans.h"
#include "mainwindow/koordtrans_side.h"
#include "platform/zelkor/zelkor.h"

namespace vdm::mainwindow {

namespace {

constexpr int kUserSystemType = 2;
constexpr double kUserSystemDefaults[7] = {-177, 6, 500000, 0, 0.9996, 0, 0};
constexpr int kDefaultEllipsoid = 10;
constexpr double kFallbackSemiMajorM = 6370000;
constexpr double kFallbackSemiMinorM = 6350000;
// Both sides' user axes are stored in the library under this number, whatever number the window
// holds.
constexpr int kUserEllipsoid = 1000;
constexpr int kUserSystem1 = 1000;
constexpr int kUserSystem2 = 1100;
constexpr int kLargestUserType = 19;

// The width of a number in a message: the user-system windows show as many digits.
constexpr int kUserValueWidth = 15;

constexpr int kTextRefusedReference = 20;
constexpr int kTextRefusedSystem = 54;
constexpr int kTextRefusedEllipsoid = 55;

// Mode 1 means the first set or the source, 2 the second or the target, 3 both; other values
// select nothing.
bool firstOf(int mode) { return mode == 1 || mode == 3; }
bool secondOf(int mode) { return mode == 2 || mode == 3; }

}  // namespace

// Works before the dialog object exists and while the window is hidden: the message needs
// gMeldung, the sound a visible window.
void DTAKOORDTRANS::handOverRefused(const std::string& text) {
  if (controls::gMeldung != nullptr) controls::gMeldung->MELDUNGFEHLER(text, std::string());
  if (IsVisible()) TON("SystemHand");
}

bool DTAKOORDTRANS::BENUTZERKOORDSYS(int mode) { return handOverCoordSystems(mode, true); }

// Passes the chosen user systems on and returns true when none was refused. With report false the
// caller learns of a refusal only through the result.
bool DTAKOORDTRANS::handOverCoordSystems(int mode, bool report) {
  using SetUser = bool (*)(int, double, double, double, double, double, double, double, double);
  std::vector<int> refused;
  // Hands one system over. A refused one gives way to the one accepted last, in the library and in
  // this window alike, so that neither holds a definition the other does not and no valid value
  // of the user is lost to a default; a type code outside the library's table counts as refused
  // before it reaches the library.
  auto handOver = [&](int set, SetUser setUser, int& type, double* const(&p)[8], int number) {
    UserCoordSystem& accepted = acceptedCoordSystems_[static_cast<std::size_t>(set - 1)];
    // Type 0 is outside the range as well, so a system that is not set takes the refused path.
    const bool known = type >= 1 && type <= kLargestUserType;
    if (known && setUser(type, *p[0], *p[1], *p[2], *p[3], *p[4], *p[5], *p[6], *p[7])) {
      accepted.type = type;
      for (std::size_t i = 0; i < accepted.parameters.size(); ++i) accepted.parameters[i] = *p[i];
    } else {
      const auto& a = accepted.parameters;
      setUser(accepted.type, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      // type and p refer to the window's own members, so these writes change what userCoordSystems
      // returns.
      type = accepted.type;
      for (std::size_t i = 0; i < a.size(); ++i) *p[i] = a[i];
      refused.push_back(set);
    }
    // The strips can depend on the user definition, so a side showing this system gets its list
    // again, after a refusal too. That puts the selection back to the first strip.
    if (comboValue(ODCCOMKOORDQ) == number) STREIFENQUELL();
    if (comboValue(ODCCOMKOORDZ) == number) STREIFENZIEL();
  };
  if (firstOf(mode)) {
    handOver(1, &setusercoordsys1, NKOORD1_,
             {&NPAR11_, &NPAR12_, &NPAR13_, &NPAR14_, &NPAR15_, &NPAR16_, &NPAR17_, &NPAR18_}, kUserSystem1);
  }
  if (secondOf(mode)) {
    handOver(2, &setusercoordsys2, NKOORD2_,
             {&NPAR21_, &NPAR22_, &NPAR23_, &NPAR24_, &NPAR25_, &NPAR26_, &NPAR27_, &NPAR28_}, kUserSystem2);
  }
  if (report) {
    // Reported after both systems are settled: the text then shows the values put back, not the
    // refused ones.
    for (const int set : refused) {
      handOverRefused(
          withArgument(withArgument(meldung(kTextRefusedSystem), std::to_string(set)), userCoordSystemText(set)));
    }
  }
  if (shellLinks().refreshCurrentParameters) shellLinks().refreshCurrentParameters();
  return refused.empty();
}

std::string DTAKOORDTRANS::userCoordSystemText(int set) const {
  const UserCoordSystem system = userCoordSystems().systems[set == 2 ? 1 : 0];
  std::string text;
  // Falls back in steps: the bare type number when the type has no text, the type's text alone
  // when its parameters have no names.
  if (!getusercoordtyp(system.type, text)) return std::to_string(system.type);
  std::string names;
  if (!getusercoordpar(system.type, names)) return text;
  // The names stand one a line, an empty line ending them.
  std::size_t i = 0;
  for (std::size_t from = 0; i < system.parameters.size();) {
    const std::size_t end = names.find("\r\n", from);
    // A name counts when its own line break follows. "A\r\nB\r\n\r\n" gives A the first value and
    // B the second; the break found at position 6 is at the start of a line and ends the loop.
    // Eight names are the most.
    if (end == std::string::npos || end == from) break;
    text += ", " + names.substr(from, end - from) + " = " + NORMNUM(system.parameters[i++], kUserValueWidth, true);
    from = end + 2;
  }
  return text;
}

DTAKOORDTRANS& DTAKOORDTRANS::BENUTZERELLIPSOID(int mode) {
  handOverEllipsoids(mode);
  return *this;
}

bool DTAKOORDTRANS::handOverEllipsoids(int mode, bool report) {
  bool accepted = true;
  // A refused ellipsoid leaves the library with the semi-axes it accepted last, and the window
  // takes them back, so that both keep the same ones and the user's valid values stay in use.
  auto handOver = [&](auto set, auto get, int side, int& number, double& semiMajor, double& semiMinor) {
    if (set(kUserEllipsoid, semiMajor, semiMinor)) {
      // The number is remembered here since the library's query returns only the axes.
      acceptedEllipsoidNumbers_[static_cast<std::size_t>(side)] = number;
      return;
    }
    accepted = false;
    number = acceptedEllipsoidNumbers_[static_cast<std::size_t>(side)];
    double a = 0;
    double b = 0;
    // The window's axes change only when the library returns a pair; the number is put back either
    // way.
    if (get(kUserEllipsoid, a, b)) {
      semiMajor = a;
      semiMinor = b;
    }
  };
  if (firstOf(mode)) handOver(&setuserellsource, &getellsource, 0, NELLQ_, NHAGRQ_, NHAKLQ_);
  if (secondOf(mode)) handOver(&setuserelltarget, &getelltarget, 1, NELLZ_, NHAGRZ_, NHAKLZ_);
  if (!accepted && report) {
    // Both sides' axes as the library holds them now: what every computation uses.
    std::string text = meldung(kTextRefusedEllipsoid);
    // Fills the text with four values in order: source major and minor, target major and minor.
    // Both sides appear even when only one was refused.
    for (auto get : {&getellsource, &getelltarget}) {
      double a = 0;
      double b = 0;
      get(kUserEllipsoid, a, b);
      text = withArgument(withArgument(text, NORMNUM(a, kUserValueWidth, true)), NORMNUM(b, kUserValueWidth, true));
    }
    handOverRefused(text);
  }
  if (shellLinks().refreshCurrentParameters) shellLinks().refreshCurrentParameters();
  return accepted;
}

DTAKOORDTRANS& DTAKOORDTRANS::BENUTZERBEZSYS() {
  handOverReferenceSystem();
  return *this;
}

// The library takes a single set of seven values, so two steps are added up value by value: shifts
// of 100 and 20 in X give 120, scales of 3 and -1 give 2. A step count other than 1 or 2 hands
// over zeros.
bool DTAKOORDTRANS::handOverReferenceSystem() {
  double v[7] = {};
  if (WUETYP_ == 1) {
    const double one[7] = {NVX1_, NVY1_, NVZ1_, NDRX1_, NDRY1_, NDRZ1_, NMAS1_};
    std::copy(std::begin(one), std::end(one), v);
  } else if (WUETYP_ == 2) {
    const double sum[7] = {NVX1_ + NVX2_,   NVY1_ + NVY2_,   NVZ1_ + NVZ2_,  NDRX1_ + NDRX2_,
                           NDRY1_ + NDRY2_, NDRZ1_ + NDRZ2_, NMAS1_ + NMAS2_};
    std::copy(std::begin(sum), std::end(sum), v);
  }
  const bool accepted = setuserrefsys(WDATYP_, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  if (!accepted) {
    // After a refusal the same values go in with method 0. The window's own method and values are
    // not changed by this.
    setuserrefsys(0, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    handOverRefused(meldung(kTextRefusedReference));
  }
  if (shellLinks().refreshCurrentParameters) shellLinks().refreshCurrentParameters();
  return accepted;
}

// The eighth parameter is 0 here, since the braces clear the array and the defaults fill seven.
UserCoordSystem DTAKOORDTRANS::defaultCoordSystem() {
  UserCoordSystem system{kUserSystemType, {}};
  std::copy(std::begin(kUserSystemDefaults), std::end(kUserSystemDefaults), system.parameters.begin());
  return system;
}

DTAKOORDTRANS& DTAKOORDTRANS::STANDARDKOORDSYS(int mode) {
  // The eighth parameter is not part of the defaults and keeps its value.
  auto reset = [](int& type, double* const(&p)[7]) {
    type = kUserSystemType;
    for (int i = 0; i < 7; ++i) *p[i] = kUserSystemDefaults[i];
  };
  if (firstOf(mode)) reset(NKOORD1_, {&NPAR11_, &NPAR12_, &NPAR13_, &NPAR14_, &NPAR15_, &NPAR16_, &NPAR17_});
  if (secondOf(mode)) reset(NKOORD2_, {&NPAR21_, &NPAR22_, &NPAR23_, &NPAR24_, &NPAR25_, &NPAR26_, &NPAR27_});
  // One comment serves both systems, so it goes even when only one is reset. The hand-over comes
  // last because it reads the members set above, and it can put back earlier ones if the library
  // refuses.
  CKKOM_.clear();
  BENUTZERKOORDSYS(mode);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::STANDARDELLIPSOID(int mode) {
  double semiMajor = 0;
  double semiMinor = 0;
  if (!getellsource(kDefaultEllipsoid, semiMajor, semiMinor)) {
    semiMajor = kFallbackSemiMajorM;
    semiMinor = kFallbackSemiMinorM;
  }
  if (firstOf(mode)) {
    NELLQ_ = kDefaultEllipsoid;
    NHAGRQ_ = semiMajor;
    NHAKLQ_ = semiMinor;
  }
  if (secondOf(mode)) {
    NELLZ_ = kDefaultEllipsoid;
    NHAGRZ_ = semiMajor;
    NHAKLZ_ = semiMinor;
  }
  CEKOM_.clear();
  BENUTZERELLIPSOID(mode);
  return *this;
}

DTAKOORDTRANS& DTAKOORDTRANS::STANDARDBEZSYS() {
  WDATYP_ = 1;
  WUETYP_ = 1;
  // The second step is cleared too, though a count of 1 leaves it unused; a later switch to two
  // steps then adds nothing.
  for (double* v : {&NVX1_, &NVY1_, &NVZ1_, &NDRX1_, &NDRY1_, &NDRZ1_, &NMAS1_, &NVX2_, &NVY2_, &NVZ2_, &NDRX2_,
                    &NDRY2_, &NDRZ2_, &NMAS2_}) {
    *v = 0;
  }
  CBKOM_.clear();
  BENUTZERBEZSYS();
  return *this;
}

// Resets the file-run options to text in and text out with the other formats off. It changes
// members alone and does not refresh any control.
DTAKOORDTRANS& DTAKOORDTRANS::STANDARDDATEIPARA() {
  LTEXTQUELL_ = true;
  LCSVQUELL_ = LDBASEQUELL_ = LSHAPEQUELL_ = LGENERQUELL_ = false;
  LZEILENUNAB_ = false;
  LSEPARATORQUELL_ = false;
  CSEPARATORQUELL_ = kDefaultSeparator;
  NLESEPOSITION_ = 1;
  NPUNKTBEZPOS_ = 0;
  NPUNKTBESPOS_ = 0;
  NZEICHENXANZAHL_ = NZEICHENYANZAHL_ = NZEICHENZANZAHL_ = 99;
  LFUEHRLEERZINKL_ = false;
  LDEZIKOMMAQ_ = false;
  LKOORDVERTAUSCHTQ_ = false;
  NZEILENUEBERLESEN_ = 0;
  LLEERZEILEAKTIV_ = false;
  LWORTFILTERAKTIV_ = false;
  NWORTFILTERCOUNT_ = 0;
  CWORTFILTER1_.clear();
  CWORTFILTER2_.clear();
  CWORTFILTER3_.clear();
  LWORTFILTERUND_ = false;
  LWORTSELEKTAKTIV_ = false;
  NWORTSELEKTCOUNT_ = 0;
  CWORTSELEKT1_.clear();
  CWORTSELEKT2_.clear();
  CWORTSELEKT3_.clear();
  LWORTSELEKTUND_ = false;
  LWERTBESCHRAENKEN_ = false;
  CXMIN_.clear();
  CXMAX_.clear();
  CYMIN_.clear();
  CYMAX_.clear();
  LTEXTZIEL_ = true;
  LCSVZIEL_ = LDBASEZIEL_ = LSHAPEZIEL_ = LGENERZIEL_ = LKMLZIEL_ = LGPXZIEL_ = false;
  NNACHKOMMAANZAHL_ = 2;
  LNACHKOMMAAUTO_ = true;
  LNACHKOMMAOPT_ = false;
  LSEPARATORZIEL_ = false;
  CSEPARATORZIEL_ = kDefaultSeparator;
  LDATEIERWEITERN_ = false;
  LNULLFUEHREND_ = false;
  LQUELLUNDZIEL_ = false;
  LSCHREIBEFEHLER_ = false;
  LTEXTUEBERNAHME_ = LFILTERUEBERNAHME_ = LFELDUEBERNAHME_ = false;
  LDEZIKOMMAZ_ = false;
  LKOORDVERTAUSCHTZ_ = false;
  CSHAPEOBJEKT_ = "P";
  CDKOM_.clear();
  // The derived switches can be set without SETLOGIC: with these options each of its conditions is
  // false.
  LTEXTUEBERNAHMEAKTIV_ = LFELDUEBERNAHMEAKTIV_ = LFILTERUEBERNAHMEAKTIV_ = LWERTUEBERNAHMEAKTIV_ = LPUNKTTEXTAKTIV_ =
      LFILTERAKTIV_ = false;
  return *this;
}

// Has to run again after an option it reads has changed, because the derived switches are stored,
// not computed on use.
DTAKOORDTRANS& DTAKOORDTRANS::SETLOGIC() {
  // With LZEILENUNAB_ set, a text source drops out of the line-based switches below.
  const bool lineText = LTEXTQUELL_ && !LZEILENUNAB_;
  LTEXTUEBERNAHMEAKTIV_ = LTEXTUEBERNAHME_ && LTEXTZIEL_ && (lineText || LCSVQUELL_ || LGENERQUELL_ || LSHAPEQUELL_);
  LFELDUEBERNAHMEAKTIV_ = LFELDUEBERNAHME_ && ((LCSVQUELL_ && LCSVZIEL_) || (LDBASEQUELL_ && LDBASEZIEL_));
  LFILTERUEBERNAHMEAKTIV_ =
      LFILTERUEBERNAHME_ && ((LTEXTZIEL_ && (lineText || LCSVQUELL_)) || (LCSVZIEL_ && LCSVQUELL_));
  // Tests the wish LFILTERUEBERNAHME_ itself, not the switch above, so line text going to CSV can
  // qualify here.
  LWERTUEBERNAHMEAKTIV_ =
      LFILTERUEBERNAHME_ && LWERTBESCHRAENKEN_ && (LTEXTZIEL_ || LCSVZIEL_) && (lineText || LCSVQUELL_);
  const bool anyFilter = (LWORTFILTERAKTIV_ && NWORTFILTERCOUNT_ > 0) || (LWORTSELEKTAKTIV_ && NWORTSELEKTCOUNT_ > 0) ||
                         LLEERZEILEAKTIV_ || NZEILENUEBERLESEN_ > 0;
  // For LDBASEQUELL_ only skipped rows count: with 3 to skip the switch is on, with just a word
  // filter it is off.
  LFILTERAKTIV_ = (anyFilter && (lineText || LCSVQUELL_)) || (LDBASEQUELL_ && NZEILENUEBERLESEN_ > 0);
  // Position 0 means none; one of the two is enough.
  LPUNKTTEXTAKTIV_ = (LKMLZIEL_ || LGPXZIEL_) && (NPUNKTBEZPOS_ > 0 || NPUNKTBESPOS_ > 0);
  return *this;
}

}  // namespace vdm::mainwindow

namespace vdm::mainwindow {

filetrans::Scaling DTAKOORDTRANS::scaling(bool sourceSide) const {
  if (sourceSide) return {LMULTIQUELL_, CXMULTIQ_, CYMULTIQ_, LKONSTQUELL_, CXKONSTQ_, CYKONSTQ_};
  return {LMULTIZIEL_, CXMULTIZ_, CYMULTIZ_, LKONSTZIEL_, CXKONSTZ_, CYKONSTZ_};
}

void DTAKOORDTRANS::setScaling(bool sourceSide, const filetrans::Scaling& s) {
  if (sourceSide) {
    LMULTIQUELL_ = s.multiply;
    CXMULTIQ_ = s.xFactor;
    CYMULTIQ_ = s.yFactor;
    LKONSTQUELL_ = s.add;
    CXKONSTQ_ = s.xSummand;
    CYKONSTQ_ = s.ySummand;
  } else {
    LMULTIZIEL_ = s.multiply;
    CXMULTIZ_ = s.xFactor;
    CYMULTIZ_ = s.yFactor;
    LKONSTZIEL_ = s.add;
    CXKONSTZ_ = s.xSummand;
    CYKONSTZ_ = s.ySummand;
  }
}

// Returns copies, so a dialog can change them freely until it passes them to the setter.
UserCoordSystems DTAKOORDTRANS::userCoordSystems() const {
  return {{UserCoordSystem{NKOORD1_, {NPAR11_, NPAR12_, NPAR13_, NPAR14_, NPAR15_, NPAR16_, NPAR17_, NPAR18_}},
           UserCoordSystem{NKOORD2_, {NPAR21_, NPAR22_, NPAR23_, NPAR24_, NPAR25_, NPAR26_, NPAR27_, NPAR28_}}},
          CKKOM_};
}

// Changes the window's members only; the library learns of them when handOverCoordSystems runs.
void DTAKOORDTRANS::setUserCoordSystems(const UserCoordSystems& u) {
  NKOORD1_ = u.systems[0].type;
  NKOORD2_ = u.systems[1].type;
  double* const first[] = {&NPAR11_, &NPAR12_, &NPAR13_, &NPAR14_, &NPAR15_, &NPAR16_, &NPAR17_, &NPAR18_};
  double* const second[] = {&NPAR21_, &NPAR22_, &NPAR23_, &NPAR24_, &NPAR25_, &NPAR26_, &NPAR27_, &NPAR28_};
  for (std::size_t i = 0; i < u.systems[0].parameters.size(); ++i) {
    *first[i] = u.systems[0].parameters[i];
    *second[i] = u.systems[1].parameters[i];
  }
  CKKOM_ = u.comment;
}

UserEllipsoids DTAKOORDTRANS::userEllipsoids() const {
  return {{NELLQ_, NHAGRQ_, NHAKLQ_}, {NELLZ_, NHAGRZ_, NHAKLZ_}, CEKOM_};
}

// The library is not told here either. That is left to handOverEllipsoids, where a refusal puts
// back the last accepted number.
void DTAKOORDTRANS::setUserEllipsoids(const UserEllipsoids& e) {
  NELLQ_ = e.source.number;
  NHAGRQ_ = e.source.semiMajor;
  NHAKLQ_ = e.source.semiMinor;
  NELLZ_ = e.target.number;
  NHAGRZ_ = e.target.semiMajor;
  NHAKLZ_ = e.target.semiMinor;
  CEKOM_ = e.comment;
}

UserDatumShift DTAKOORDTRANS::userDatumShift() const {
  // Both steps are returned even when WUETYP_ uses one, so unused second-step values survive a
  // round trip through the dialog.
  return {
      WDATYP_,
      WUETYP_,
      {{{NVX1_, NVY1_, NVZ1_, NDRX1_, NDRY1_, NDRZ1_, NMAS1_}, {NVX2_, NVY2_, NVZ2_, NDRX2_, NDRY2_, NDRZ2_, NMAS2_}}},
      CBKOM_};
}

void DTAKOORDTRANS::setUserDatumShift(const UserDatumShift& d) {
  WDATYP_ = d.method;
  WUETYP_ = d.steps;
  // The pointers follow the order of UserDatumShift: three shifts, three rotations, the scale.
  // userDatumShift lists the same members in the same order, so a change to one needs the other.
  double* const steps[2][7] = {{&NVX1_, &NVY1_, &NVZ1_, &NDRX1_, &NDRY1_, &NDRZ1_, &NMAS1_},
                               {&NVX2_, &NVY2_, &NVZ2_, &NDRX2_, &NDRY2_, &NDRZ2_, &NMAS2_}};
  for (std::size_t step = 0; step < 2; ++step) {
    for (std::size_t i = 0; i < 7; ++i) *steps[step][i] = d.values[step][i];
  }
  CBKOM_ = d.comment;
}

}  // namespace vdm::mainwindow
