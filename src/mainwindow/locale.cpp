// The default continent and country of the user's locale: where a stored selection names none that
// the catalogue knows, a side starts in the country of the user's language and territory.
// The locale name comes from the environment unless a test or the shell supplies it.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "mainwindow/koordtrans.h"

namespace vdm::mainwindow {

namespace {

// A rule: language (ISO 639), territory (ISO 3166; "" for every territory), continent number and
// country index of that continent's catalogue.
struct LandRule {
  std::string_view language;
  std::string_view territory;
  int continent;
  int country;
};

// Rules naming a territory come first, so they win over the rule for their language alone.
constexpr std::array kLandRules = std::to_array<LandRule>({
    {"en", "ZA", 2, 5}, {"ar", "MA", 2, 4},  {"ar", "EG", 2, 1},  {"ar", "LY", 2, 1}, {"ar", "DZ", 2, 1},
    {"ar", "TN", 2, 1}, {"ar", "SA", 8, 2},  {"ar", "OM", 8, 2},  {"ar", "YE", 8, 2}, {"ar", "KW", 8, 2},
    {"ar", "AE", 8, 2}, {"ar", "BH", 8, 2},  {"ar", "QA", 8, 2},  {"en", "AU", 3, 2}, {"en", "NZ", 3, 11},
    {"en", "US", 5, 3}, {"en", "CA", 5, 55}, {"fr", "CA", 5, 55}, {"es", "MX", 6, 6}, {"es", "PR", 6, 4},
    {"en", "JM", 6, 1}, {"en", "BZ", 6, 1},  {"en", "TT", 6, 1},  {"en", "AG", 6, 1}, {"en", "BS", 6, 1},
    {"en", "BB", 6, 1}, {"en", "DM", 6, 1},  {"en", "GD", 6, 1},  {"en", "KN", 6, 1}, {"en", "LC", 6, 1},
    {"en", "VC", 6, 1}, {"es", "GT", 6, 1},  {"es", "CR", 6, 1},  {"es", "PA", 6, 1}, {"es", "DO", 6, 1},
    {"es", "SV", 6, 1}, {"es", "HN", 6, 1},  {"es", "NI", 6, 1},  {"pt", "BR", 7, 5}, {"es", "AR", 7, 4},
    {"es", "UY", 7, 3}, {"es", "VE", 7, 1},  {"es", "CO", 7, 1},  {"es", "PE", 7, 1}, {"es", "EC", 7, 1},
    {"es", "CL", 7, 1}, {"es", "PY", 7, 1},  {"es", "BO", 7, 1},  {"af", "", 2, 5},   {"ar", "", 1, 1},
    {"zh", "", 1, 1},   {"ko", "", 1, 1},    {"th", "", 1, 1},    {"ja", "", 1, 4},   {"vi", "", 1, 5},
    {"he", "", 8, 3},   {"iw", "", 8, 3},    {"id", "", 9, 1},    {"de", "", 4, 4},   {"en", "", 4, 6},
    {"fr", "", 4, 5},   {"pt", "", 4, 16},   {"es", "", 4, 17},   {"ca", "", 4, 17},  {"eu", "", 4, 17},
    {"it", "", 4, 11},  {"nl", "", 4, 8},    {"da", "", 4, 13},   {"nb", "", 4, 20},  {"nn", "", 4, 20},
    {"no", "", 4, 20},  {"sv", "", 4, 19},   {"fi", "", 4, 21},   {"pl", "", 4, 12},  {"cs", "", 4, 14},
    {"sk", "", 4, 22},  {"hu", "", 4, 18},   {"sl", "", 4, 24},   {"hr", "", 4, 36},  {"bs", "", 4, 36},
    {"sr", "", 4, 39},  {"sq", "", 4, 43},   {"ro", "", 4, 35},   {"bg", "", 4, 2},   {"el", "", 4, 23},
    {"ru", "", 4, 32},  {"et", "", 4, 25},   {"lv", "", 4, 27},   {"lt", "", 4, 26},
});

// Europe, its multinational entry: where no rule decides.
constexpr int kFallbackContinent = 4;
constexpr int kFallbackCountry = 1;

std::function<std::string()>& localeSource() {
  static std::function<std::string()> source;
  return source;
}

// Language and territory of "ll_TT.codeset@modifier" (or "ll-TT"); empty for "C" and "POSIX".
std::pair<std::string, std::string> splitLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t cut = locale.find_first_of("_-");
  std::string language(locale.substr(0, cut));
  std::string territory(cut == std::string_view::npos ? std::string_view() : locale.substr(cut + 1));
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (language == "c" || language == "posix") language.clear();
  return {language, territory};
}

std::string environmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The system's default locale, for a user who has none of their own.
std::string systemLocale() {
  for (const char* file : {"/etc/locale.conf", "/etc/default/locale"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("LANG=", 0) != 0) continue;
      std::string value = line.substr(5);
      value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
      return value;
    }
  }
  return {};
}

}  // namespace

void DTAKOORDTRANS::setUserLocaleSource(std::function<std::string()> source) { localeSource() = std::move(source); }

bool DTAKOORDTRANS::userLandOf(std::string_view locale, int& continent, int& country) {
  const auto [language, territory] = splitLocale(locale);
  if (language.empty()) return false;
  for (const LandRule& rule : kLandRules) {
    if (rule.language != language || (!rule.territory.empty() && rule.territory != territory)) continue;
    continent = rule.continent;
    country = rule.country;
    return true;
  }
  return false;
}

void DTAKOORDTRANS::GETUSERLAND(int& continent, int& country) const {
  std::string locale;
  if (localeSource()) {
    locale = localeSource()();
  } else {
    locale = environmentLocale();
    if (splitLocale(locale).first.empty()) locale = systemLocale();
  }
  if (!userLandOf(locale, continent, country)) {
    continent = kFallbackContinent;
    country = kFallbackCountry;
  }
}

}  // namespace vdm::mainwindow
