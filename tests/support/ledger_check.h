// The check of a reader's word ledger: after a read to the source's end, every word of the source
// (cut as every reader cuts it) stands in exactly one noted stretch, and no number or notation was
// passed as text. The words are the source's own, cut and classified here from its bytes; what the
// reader found is only what it noted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filetrans/contract.h"
#include "filetrans/fileoptions.h"
#include "filetrans/textparts.h"
#include "filetrans/wordkinds.h"
#include "filetrans/wordledger.h"
#include "helpers/fieldseparator.h"

namespace vdm::test {

inline const char* fateName(filetrans::WordFate f) {
  switch (f) {
    case filetrans::WordFate::InPoint:
      return "in a point";
    case filetrans::WordFate::Refused:
      return "refused";
    case filetrans::WordFate::Text:
      return "passed as text";
    case filetrans::WordFate::Kept:
      return "kept with its record";
  }
  return "";
}

class LedgerCheck final : public filetrans::WordLedger {
 public:
  // `bytes`: the whole file; its text begins at `start` (behind a byte-order mark). `separator`
  // ends a word as the reader's cut does (empty where the reader cuts at blanks and line breaks
  // only), and so does a semicolon with `semicolonEnds` (notations found without a separator);
  // `rules` classify the words.
  LedgerCheck(std::string bytes, std::int64_t start, std::string separator, filetrans::WordRules rules,
              bool semicolonEnds = false)
      : bytes_(std::move(bytes)),
        start_(start),
        separator_(std::move(separator)),
        rules_(rules),
        semicolonEnds_(semicolonEnds && separator_.empty()) {}

  // The check of the file as `o` reads it: the separator and the decimal mark of the source, and
  // whether it holds compact notations (a word of their shape is one; a TK25 sheet's words are a
  // number and a name, each of its own kind).
  static LedgerCheck forOptions(std::string bytes, std::int64_t start, const filetrans::FileOptions& o) {
    std::string separator;
    const bool csv = o.source == filetrans::SourceFormat::Csv;
    if (o.bySeparator || csv) {
      separator = csv ? std::string(separatorCharacterOrDefault(o.sourceSeparator)) : o.sourceSeparator;
    }
    const bool compact = o.notationSource != 0 && o.sourceSelection.system != filetrans::kNotationWithBlanksSystem;
    return LedgerCheck(std::move(bytes), start, std::move(separator), {o.decimalCommaSource ? ',' : '.', compact},
                       o.notationSource != 0);
  }

  // The file's bytes, where they are known only once the reader has read it.
  void setSource(std::string bytes) { bytes_ = std::move(bytes); }

  void note(std::int64_t from, std::int64_t to, filetrans::WordFate fate) override {
    entries_.push_back({from, to, fate});
  }

  // Empty when the ledger holds every word once and no number or notation as text; else the first
  // fault, in words, with the stretches noted near it.
  std::string fault() const {
    std::int64_t at = -1;
    std::string f = firstFault(at);
    if (f.empty() || at < 0) return f;
    f += "; noted near it:";
    for (const Entry& e : entries_) {
      if (e.to < at - 120 || e.from > at + 120) continue;
      f += " [" + std::to_string(e.from) + "," + std::to_string(e.to) + ") " + fateName(e.fate) + " \"" +
           shown(text(e.from, std::min(e.to, e.from + 40))) + "\"";
    }
    return f;
  }

 private:
  // The first fault, and in `at` the byte of its word.
  std::string firstFault(std::int64_t& faultAt) const {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    for (const Entry& e : entries_) {
      if (e.from < start_ || e.to > size || e.from >= e.to) {
        return "a stretch noted outside the text: bytes " + std::to_string(e.from) + " to " + std::to_string(e.to);
      }
    }
    const std::vector<Word> all = words(start_, size);
    // Each byte's outcome (0: none yet), and which bytes belong to a word.
    std::vector<std::uint8_t> fate(bytes_.size(), 0);
    std::vector<bool> inWord(bytes_.size(), false);
    for (const Word& w : all) std::fill(inWord.begin() + w.from, inWord.begin() + w.to, true);
    for (const Entry& e : entries_) {
      for (std::int64_t k = e.from; k < e.to; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (fate[at] != 0 && inWord[at]) {
          faultAt = k;
          return "the word " + quoted(wordAround(all, k)) + " is noted twice, " +
                 fateName(static_cast<filetrans::WordFate>(fate[at] - 1)) + " and " + fateName(e.fate);
        }
        fate[at] = static_cast<std::uint8_t>(static_cast<int>(e.fate) + 1);
      }
    }
    for (const Word& w : all) {
      bool text = false;
      for (std::int64_t k = w.from; k < w.to; ++k) {
        const std::uint8_t f = fate[static_cast<std::size_t>(k)];
        if (f == 0) {
          faultAt = w.from;
          return "the word " + quoted(w) + " has no outcome";
        }
        text = text || f == static_cast<int>(filetrans::WordFate::Text) + 1;
      }
      if (!text) continue;
      // A number or a notation, whole or a part of it, passed as text.
      const filetrans::WordKind kind = filetrans::wordKind(this->text(w.from, w.to), rules_);
      if (kind == filetrans::WordKind::Number || kind == filetrans::WordKind::Notation ||
          kind == filetrans::WordKind::GluedNotation) {
        faultAt = w.from;
        return "the " + std::string(kind == filetrans::WordKind::Number ? "number " : "notation ") + quoted(w) +
               " was passed as text";
      }
    }
    return {};
  }

  struct Entry {
    std::int64_t from;
    std::int64_t to;
    filetrans::WordFate fate;
  };
  struct Word {
    std::int64_t from;
    std::int64_t to;
  };

  std::string_view text(std::int64_t from, std::int64_t to) const {
    return std::string_view(bytes_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  // Control bytes shown as <hex>, so that a fault's text stays one line of readable text.
  static std::string shown(std::string_view t) {
    std::string out;
    for (const char c : t) {
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
        out += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += hex;
      }
    }
    return out;
  }
  std::string quoted(const Word& w) const {
    return "\"" + shown(text(w.from, std::min(w.to, w.from + 60))) + (w.to - w.from > 60 ? "…" : "") + "\" at byte " +
           std::to_string(w.from);
  }
  static Word wordAround(const std::vector<Word>& all, std::int64_t k) {
    const auto it =
        std::upper_bound(all.begin(), all.end(), k, [](std::int64_t v, const Word& w) { return v < w.from; });
    return it == all.begin() ? Word{k, k + 1} : *(it - 1);
  }

  bool separatorAt(std::string_view t, std::size_t at) const {
    return (!separator_.empty() && t.compare(at, separator_.size(), separator_) == 0) ||
           (semicolonEnds_ && t[at] == ';');
  }

  // The words of the bytes [from, to), cut as the readers cut them: at blanks, line breaks and the
  // separator, which belong to no word.
  std::vector<Word> words(std::int64_t from, std::int64_t to) const {
    const std::string_view t = text(0, to);
    std::vector<Word> out;
    auto at = static_cast<std::size_t>(from);
    while (at < t.size()) {
      if (const std::size_t n = filetrans::blankLength(t, at)) {
        at += n;
      } else if (filetrans::isLineBreakByte(t[at])) {
        ++at;
      } else if (separatorAt(t, at)) {
        at += separator_.empty() ? 1 : separator_.size();
      } else {
        const std::size_t end = filetrans::wordEndWhere(t, at, [&](std::size_t k) { return separatorAt(t, k); });
        out.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(end)});
        at = end;
      }
    }
    return out;
  }

  std::string bytes_;
  std::int64_t start_;
  std::string separator_;
  filetrans::WordRules rules_;
  bool semicolonEnds_;
  std::vector<Entry> entries_;
};

// What a fault of a ledger does: the tests and the fuzz targets end with it, naming the source's
// word, as any broken fact of the readers does.
inline void ledgerFault(const std::string& what, std::string_view readerName) {
  std::fprintf(stderr, "word ledger of the reader \"%.*s\": %s\n", static_cast<int>(readerName.size()),
               readerName.data(), what.c_str());
  std::abort();
}

// A reader read through this has its ledger checked once it has read to the source's end, where it
// keeps one.
class LedgerChecked {
 public:
  LedgerChecked(filetrans::PointReader& reader, LedgerCheck check, std::string name)
      : reader_(reader), check_(std::move(check)), name_(std::move(name)), kept_(reader.keepLedger(&check_)) {}
  LedgerChecked(const LedgerChecked&) = delete;
  LedgerChecked& operator=(const LedgerChecked&) = delete;
  ~LedgerChecked() { reader_.keepLedger(nullptr); }

  int read(filetrans::PointValues& point, std::string& errorLine, long counter) {
    const int code = reader_.read(point, errorLine, counter);
    if (code == filetrans::kSourceEnd && kept_) {
      kept_ = false;
      if (const std::string fault = check_.fault(); !fault.empty()) ledgerFault(fault, name_);
    }
    return code;
  }

 private:
  filetrans::PointReader& reader_;
  LedgerCheck check_;
  std::string name_;
  bool kept_;
};

}  // namespace vdm::test
