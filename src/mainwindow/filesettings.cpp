// The main window's file parameters given out and taken back as one value.
#include "mainwindow/filesettings.h"

#include "mainwindow/koordtrans.h"

namespace vdm::mainwindow {

// Copies the members into one value, the reverse of storeFileSettings. A new parameter has to be
// added to both, or it is lost when the settings are read out and stored again; if the file run
// needs it, runOptions must pass it on as well.
FileSettings DTAKOORDTRANS::fileSettings() const {
  FileSettings s;
  s.sourceFormat = sourceFormatName();
  s.targetFormat = targetFormatName();
  // Filled by position in the order of LineWords: active, count, all, then the three words.
  // Swapping the two flags would still compile.
  s.filterWords = {
      LWORTFILTERAKTIV_, NWORTFILTERCOUNT_, LWORTFILTERUND_, {CWORTFILTER1_, CWORTFILTER2_, CWORTFILTER3_}};
  s.selectWords = {
      LWORTSELEKTAKTIV_, NWORTSELEKTCOUNT_, LWORTSELEKTUND_, {CWORTSELEKT1_, CWORTSELEKT2_, CWORTSELEKT3_}};
  s.acrossLines = LZEILENUNAB_;
  s.readPosition = NLESEPOSITION_;
  s.pointNamePosition = NPUNKTBEZPOS_;
  s.pointDescriptionPosition = NPUNKTBESPOS_;
  s.widthX = NZEICHENXANZAHL_;
  s.widthY = NZEICHENYANZAHL_;
  s.widthH = NZEICHENZANZAHL_;
  s.headerLines = NZEILENUEBERLESEN_;
  s.sourceBySeparator = LSEPARATORQUELL_;
  s.sourceSeparator = CSEPARATORQUELL_;
  s.leadingBlanksInField = LFUEHRLEERZINKL_;
  s.decimalCommaSource = LDEZIKOMMAQ_;
  s.swappedSource = LKOORDVERTAUSCHTQ_;
  s.dropEmptyLines = LLEERZEILEAKTIV_;
  s.valueWindow = LWERTBESCHRAENKEN_;
  s.xMin = CXMIN_;
  s.xMax = CXMAX_;
  s.yMin = CYMIN_;
  s.yMax = CYMAX_;
  s.decimals = NNACHKOMMAANZAHL_;
  s.decimalsAuto = LNACHKOMMAAUTO_;
  s.decimalsMax = LNACHKOMMAOPT_;
  s.targetBySeparator = LSEPARATORZIEL_;
  s.targetSeparator = CSEPARATORZIEL_;
  s.extendTarget = LDATEIERWEITERN_;
  s.leadingZeros = LNULLFUEHREND_;
  s.sourceAndTarget = LQUELLUNDZIEL_;
  s.errorsIntoTarget = LSCHREIBEFEHLER_;
  // These three are the plain choices, not the members ending in AKTIV_ that runOptions reads.
  s.textTakeOver = LTEXTUEBERNAHME_;
  s.filterTakeOver = LFILTERUEBERNAHME_;
  s.fieldTakeOver = LFELDUEBERNAHME_;
  s.decimalCommaTarget = LDEZIKOMMAZ_;
  s.swappedTarget = LKOORDVERTAUSCHTZ_;
  s.shapeObject = CSHAPEOBJEKT_;
  s.comment = CDKOM_;
  return s;
}

// Writes the members only and does not call SETLOGIC; setFileSettings is the variant that does
// both.
void DTAKOORDTRANS::storeFileSettings(const FileSettings& s) {
  const std::string& source = s.sourceFormat;
  // All flags are cleared first, so that exactly one is set afterwards and runSourceFormat finds a
  // single format.
  LTEXTQUELL_ = LCSVQUELL_ = LDBASEQUELL_ = LSHAPEQUELL_ = LGENERQUELL_ = false;
  if (source == "CSV") {
    LCSVQUELL_ = true;
  } else if (source == "DBF") {
    LDBASEQUELL_ = true;
  } else if (source == "SHP") {
    LSHAPEQUELL_ = true;
  } else if (source == "GEN") {
    LGENERQUELL_ = true;
  } else {
    // Any other name means text, including an empty one, "csv" in lower case, and "KML", which is
    // a format for the target only.
    LTEXTQUELL_ = true;
  }
  const std::string& target = s.targetFormat;
  LTEXTZIEL_ = LCSVZIEL_ = LDBASEZIEL_ = LSHAPEZIEL_ = LGENERZIEL_ = LKMLZIEL_ = LGPXZIEL_ = false;
  if (target == "CSV") {
    LCSVZIEL_ = true;
  } else if (target == "DBF") {
    LDBASEZIEL_ = true;
  } else if (target == "SHP") {
    LSHAPEZIEL_ = true;
  } else if (target == "GEN") {
    LGENERZIEL_ = true;
  } else if (target == "KML") {
    LKMLZIEL_ = true;
  } else if (target == "GPX") {
    LGPXZIEL_ = true;
  } else {
    // The same fallback as for the source: a name not matched above makes the target a text file.
    LTEXTZIEL_ = true;
  }
  LWORTFILTERAKTIV_ = s.filterWords.active;
  NWORTFILTERCOUNT_ = s.filterWords.count;
  LWORTFILTERUND_ = s.filterWords.all;
  // The array always holds three words, so all three are copied whatever the count says.
  CWORTFILTER1_ = s.filterWords.words[0];
  CWORTFILTER2_ = s.filterWords.words[1];
  CWORTFILTER3_ = s.filterWords.words[2];
  LWORTSELEKTAKTIV_ = s.selectWords.active;
  NWORTSELEKTCOUNT_ = s.selectWords.count;
  LWORTSELEKTUND_ = s.selectWords.all;
  CWORTSELEKT1_ = s.selectWords.words[0];
  CWORTSELEKT2_ = s.selectWords.words[1];
  CWORTSELEKT3_ = s.selectWords.words[2];
  LZEILENUNAB_ = s.acrossLines;
  NLESEPOSITION_ = s.readPosition;
  NPUNKTBEZPOS_ = s.pointNamePosition;
  NPUNKTBESPOS_ = s.pointDescriptionPosition;
  NZEICHENXANZAHL_ = s.widthX;
  NZEICHENYANZAHL_ = s.widthY;
  NZEICHENZANZAHL_ = s.widthH;
  NZEILENUEBERLESEN_ = s.headerLines;
  LSEPARATORQUELL_ = s.sourceBySeparator;
  CSEPARATORQUELL_ = s.sourceSeparator;
  LFUEHRLEERZINKL_ = s.leadingBlanksInField;
  LDEZIKOMMAQ_ = s.decimalCommaSource;
  LKOORDVERTAUSCHTQ_ = s.swappedSource;
  LLEERZEILEAKTIV_ = s.dropEmptyLines;
  LWERTBESCHRAENKEN_ = s.valueWindow;
  // The bounds are kept as typed text and not checked here; refusedRunOptions tests them before a
  // run starts.
  CXMIN_ = s.xMin;
  CXMAX_ = s.xMax;
  CYMIN_ = s.yMin;
  CYMAX_ = s.yMax;
  NNACHKOMMAANZAHL_ = s.decimals;
  LNACHKOMMAAUTO_ = s.decimalsAuto;
  LNACHKOMMAOPT_ = s.decimalsMax;
  LSEPARATORZIEL_ = s.targetBySeparator;
  CSEPARATORZIEL_ = s.targetSeparator;
  LDATEIERWEITERN_ = s.extendTarget;
  LNULLFUEHREND_ = s.leadingZeros;
  LQUELLUNDZIEL_ = s.sourceAndTarget;
  LSCHREIBEFEHLER_ = s.errorsIntoTarget;
  LTEXTUEBERNAHME_ = s.textTakeOver;
  LFILTERUEBERNAHME_ = s.filterTakeOver;
  LFELDUEBERNAHME_ = s.fieldTakeOver;
  LDEZIKOMMAZ_ = s.decimalCommaTarget;
  LKOORDVERTAUSCHTZ_ = s.swappedTarget;
  CSHAPEOBJEKT_ = s.shapeObject;
  CDKOM_ = s.comment;
}

// The order matters: SETLOGIC has to see the new members, so it runs after they are stored.
void DTAKOORDTRANS::setFileSettings(const FileSettings& s) {
  storeFileSettings(s);
  SETLOGIC();
}

}  // namespace vdm::mainwindow
