// Font choice and font strings: DLGFONTSEL asks the user for a font through the platform's font dialog, and
// FONTTOSTRING / STRINGTOFONT turn a font into the one-line string the viewers keep in the ini file under
// "TextFont" and back. Owns the FONT value type of the viewers; knows nothing of the viewers themselves.
#pragma once

#include <QFont>
#include <optional>
#include <string>

namespace vdm {

namespace gui {
class Window;
}

// A font as the viewers keep it: made from a point size, or from a dimension in logical units
// (height negative for the character height in pixels, positive for the cell height, 0 for the default).
struct FONT {
  std::string faceName;
  int pointSize = 0;  // > 0 for a font made from a point size
  int HEIGHT2 = 0;    // the dimension it was made from; both 0 for a point-size font
  int WIDTH2 = 0;
  bool italic = false;
  bool light = false;
  bool normal = true;
  bool bold = false;

  static FONT fromPointSize(const std::string& face, int points);
  static FONT fromDimension(const std::string& face, int width, int height);

  // Light for a weight of 300 or less, bold for 700 or more, normal between.
  void setWeightClass(int weight);
  // The dimension of the point size on the 96-dpi screen: {width 0, height -pixels}.
  std::pair<int, int> CONVPNTTODIM() const;
  // The font for the screen, its family mapped to an installed one.
  QFont toQFont() const;
};

// Weight (4 characters), height (4), width (4), "T"/"F" italic and the face name:
// "0700-0200000TArial". Numbers with leading zeros, a minus sign in front of them.
std::string FONTTOSTRING(const FONT* font);
inline std::string FONTTOSTRING(const FONT& font) { return FONTTOSTRING(&font); }

// A short or damaged string reads as far as it goes: missing numbers are 0, a missing face "".
// The size is the string's dimension, or the given one, or (0, 0) with `defaultSize`.
FONT STRINGTOFONT(const std::string& text);
FONT STRINGTOFONT(const std::string& text, int width, int height);
FONT STRINGTOFONT(const std::string& text, bool defaultSize);

// The start values of the font dialog and, after a confirmed choice, the chosen font, as the platform's
// logical font holds them.
struct LogicalFont {
  int height = 0;
  int width = 0;
  int weight = 400;
  bool italic = false;
  int pitchAndFamily = 0;  // 1 fixed pitch, 2 variable pitch
  std::string faceName;    // at most 31 bytes
};

class DLGFONTSEL {
 public:
  static constexpr unsigned kCfScreenFonts = 0x1;
  static constexpr unsigned kCfInitToLogFont = 0x40;
  static constexpr unsigned kCfScriptsOnly = 0x400;
  static constexpr unsigned kCfLimitSize = 0x2000;
  static constexpr unsigned kCfFixedPitchOnly = 0x4000;
  static constexpr unsigned kCfTrueTypeOnly = 0x40000;
  static constexpr int kMinPoints = 4;
  static constexpr int kMaxPoints = 22;

  // `font`: a font string (it starts with a digit), a face name, or nothing for "Times New Roman".
  // `style` (only without a font string): 10 added for italic; 1 light, 2 bold.
  DLGFONTSEL(gui::Window* owner, const std::string& font = {}, std::optional<int> style = std::nullopt);

  DLGFONTSEL& TRUETYPEFONTS();
  DLGFONTSEL& FIXEDPITCHFONTS();
  DLGFONTSEL& VARIABLEPITCHFONTS();

  // True when the user confirmed a font.
  bool SHOW();

  // The choice after a confirmed SHOW; otherwise 0, false or "".
  int HEIGHT() const { return result_ ? logFont_.height : 0; }
  int WIDTH() const { return result_ ? logFont_.width : 0; }
  int WEIGHT() const { return result_ ? logFont_.weight : 0; }
  bool ITALIC() const { return result_ && logFont_.italic; }
  std::string FONTNAME() const { return result_ ? logFont_.faceName : std::string(); }
  std::optional<vdm::FONT> FONT() const;
  std::string FONTTOSTRING() const;

  const LogicalFont& logicalFont() const { return logFont_; }
  unsigned flags() const { return flags_; }

 private:
  gui::Window* owner_;
  LogicalFont logFont_;
  unsigned flags_ = kCfScreenFonts | kCfInitToLogFont | kCfScriptsOnly | kCfLimitSize;
  bool result_ = false;
};

}  // namespace vdm
