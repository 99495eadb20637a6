#include "helpers/csv.h"

#include "helpers/fieldseparator.h"
#include "helpers/numbers.h"
#include "platform/system/numberfield.h"

namespace vdm {

namespace {

// The separator is one character, which in UTF-8 may take several bytes ("¦", "§"): the first
// character of the setting, compared whole, so that no byte of it parts a field alone.
class Separator {
public:
    explicit Separator(std::string_view s) : text_(separatorCharacterOrDefault(s)) {}
    bool at(std::string_view line, std::size_t pos) const {
        return line[pos] == text_[0] && (text_.size() == 1 || line.compare(pos, text_.size(), text_) == 0);
    }
    std::size_t size() const { return text_.size(); }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

char quoteByte(std::string_view s) { return s.empty() ? '"' : s.front(); }

// Where the blanks and tabs behind a quote at `pos` end, when a separator or the line's end
// follows them: the quote then closes its field, and the blanks between belong to no field. npos
// when something else follows. A blank that is the separator or the quote is no blank here.
std::size_t closingEnd(std::string_view line, std::size_t pos, const Separator& sep, char quote) {
    std::size_t k = pos + 1;
    while (k < line.size() && !sep.at(line, k) && line[k] != quote && (line[k] == ' ' || line[k] == '\t')) ++k;
    return k == line.size() || sep.at(line, k) ? k : std::string_view::npos;
}

struct CsvField {
    std::size_t number = 0;  // from 1
    std::size_t start = 0;   // position of the separator in front, 0 for the first field
    std::size_t end = 0;     // position + 1 of the separator behind, 0 at the end of the line
    std::size_t length = 0;  // content bytes
    bool quoted = false;
    bool lastOfLine = false;  // a separator ends the line behind this field
};

// Reads the line field by field and calls visit(field, content) until it returns false. Content is
// collected only for fields where collect(number) holds. A separator that ends the line yields no
// further field; callers that count one there add it themselves.
//
// Quoting: a quote opens a quoted stretch only as a field's first byte. Inside, a doubled quote is one
// quote byte, a quote before a separator or at the line's end (blanks and tabs may stand between)
// closes, and any other quote is content.
// Reading a doubled quote before the closing one first keeps fields like a";b intact, so every
// line the writer makes reads back unchanged.
template <typename Collect, typename Visit>
void scanCsv(std::string_view line, const Separator& sep, char quote, Collect collect, Visit visit) {
    std::size_t pos = 0;
    std::string content;
    for (std::size_t number = 1; pos < line.size(); ++number) {
        CsvField field;
        field.number = number;
        field.start = number == 1 ? 0 : pos;  // the field's first byte, behind the separator just consumed
        const bool keep = collect(number);
        content.clear();
        auto add = [&](char c) {
            ++field.length;
            if (keep) {
                content += c;
            }
        };
        bool inQuote = line[pos] == quote;
        field.quoted = inQuote;
        if (inQuote) {
            ++pos;
        }
        while (pos < line.size()) {
            const char c = line[pos];
            if (!inQuote) {
                // Unquoted text up to the separator is content as it stands: taken in one piece,
                // not a byte at a time.
                const std::size_t from = pos;
                while (pos < line.size() && !sep.at(line, pos)) ++pos;
                field.length += pos - from;
                if (keep) {
                    content.append(line, from, pos - from);
                }
                break;
            }
            if (c != quote) {
                add(c);
                ++pos;
            } else if (const std::size_t closed = closingEnd(line, pos, sep, quote); closed != std::string_view::npos) {
                inQuote = false;
                pos = closed;
            } else if (line[pos + 1] == quote) {
                add(quote);
                pos += 2;
            } else {
                add(quote);
                ++pos;
            }
        }
        if (pos < line.size()) {
            field.end = pos + 1;
            pos += sep.size();
            field.lastOfLine = pos == line.size();
        }
        if (!visit(field, content)) {
            return;
        }
    }
}

template <typename Item>
const std::string* textOf(const Item& item) {
    if constexpr (std::is_same_v<Item, std::string>) {
        return &item;
    } else {
        return std::get_if<std::string>(&item);
    }
}

template <typename Items>
std::string writeCsv(const Items& fields, std::string_view separator, std::string_view quote, bool alwaysQuote) {
    const Separator sep(separator);
    const char q = quoteByte(quote);
    std::string line;
    bool first = true;
    for (const auto& item : fields) {
        if (!first) {
            line += sep.text();
        }
        first = false;
        const std::string* text = textOf(item);
        const std::string_view value = text != nullptr ? std::string_view(*text) : std::string_view{};
        // A line break inside a field is kept in quotes, so that the field reads back as one.
        const char breaks[] = {q, '\r', '\n'};
        const bool special = value.find_first_of(std::string_view(breaks, 3)) != std::string_view::npos ||
                             value.find(sep.text()) != std::string_view::npos;
        if (!alwaysQuote && !special) {
            line += value;
            continue;
        }
        line += q;
        for (const char c : value) {
            if (c == q) {
                line += q;
            }
            line += c;
        }
        line += q;
    }
    return line;
}

}  // namespace

bool FASTFIELDSEPLENCSV(std::string_view line, std::string_view separator, std::string_view quote, std::size_t n,
                        std::size_t& start, std::size_t& end, std::size_t& length) {
    if (line.empty()) {
        return false;
    }
    start = end = length = 0;
    if (n == 0) {
        n = 1;
    }
    bool found = false;
    scanCsv(
        line, Separator(separator), quoteByte(quote), [](std::size_t) { return false; },
        [&](const CsvField& field, const std::string&) {
            if (field.number < n) {
                return true;
            }
            start = field.start;
            end = field.end;
            length = field.length;
            found = true;
            return false;
        });
    return found;
}

bool csvQuoteOpen(std::string_view line, std::string_view separator, std::string_view quote) {
    const Separator sep(separator);
    const char q = quoteByte(quote);
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] != q) {
            pos = line.find(sep.text(), pos);
            if (pos == std::string_view::npos) return false;
            pos += sep.size();
            continue;
        }
        // The closing rules of the field reader: a quote before a separator or at the end closes,
        // a doubled quote is content.
        for (++pos;;) {
            if (pos >= line.size()) return true;
            if (line[pos] != q) {
                ++pos;
            } else if (const std::size_t closed = closingEnd(line, pos, sep, q); closed != std::string_view::npos) {
                if (closed == line.size()) return false;
                pos = closed + sep.size();
                break;
            } else {
                pos += line[pos + 1] == q ? 2 : 1;
            }
        }
    }
    return false;
}

std::string FASTTOKENCSVCOUNT(std::string_view line, std::string_view separator, std::string_view quote,
                              std::size_t n) {
    if (n == 0) {
        n = 1;
    }
    std::string result;
    scanCsv(
        line, Separator(separator), quoteByte(quote), [n](std::size_t number) { return number == n; },
        [&](const CsvField& field, const std::string& content) {
            if (field.number < n) {
                return true;
            }
            result = content;
            return false;
        });
    return result;
}

std::vector<FieldValue> FASTTOKENCSVARRAY(std::string_view line, std::string_view separator, std::string_view quote,
                                          bool numeric) {
    std::vector<FieldValue> items;
    auto item = [numeric](const std::string& content, bool quoted) {
        return numeric && !quoted ? FieldValue(textValue(content, DecimalMarks::PointOrComma)) : FieldValue(content);
    };
    scanCsv(
        line, Separator(separator), quoteByte(quote), [](std::size_t) { return true; },
        [&](const CsvField& field, const std::string& content) {
            items.push_back(item(content, field.quoted));
            if (field.lastOfLine) {
                items.push_back(item(std::string{}, false));
            }
            return true;
        });
    return items;
}

std::string FASTWRITECSVARRAY(const std::vector<FieldValue>& fields, std::string_view separator, std::string_view quote,
                              bool alwaysQuote) {
    return writeCsv(fields, separator, quote, alwaysQuote);
}

std::string FASTWRITECSVARRAY(const std::vector<std::string>& fields, std::string_view separator,
                              std::string_view quote, bool alwaysQuote) {
    return writeCsv(fields, separator, quote, alwaysQuote);
}

}  // namespace vdm
