#include "helpers/tokens.h"

#include "helpers/numbers.h"

#include <array>

namespace vdm {

namespace {

// Membership table of a character set, so that each byte is tested once.
class ByteSet {
public:
    explicit ByteSet(std::string_view members) {
        for (const char c : members) {
            in_[static_cast<unsigned char>(c)] = true;
        }
    }
    bool has(char c) const { return in_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> in_{};
};

// Calls add(token) for each token under the white rule until add returns false.
template <typename Add>
void eachWhiteToken(std::string_view text, const ByteSet& delimiters, Add add) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && delimiters.has(text[i])) {
            ++i;
        }
        if (i == text.size()) {
            return;
        }
        const std::size_t start = i;
        while (i < text.size() && !delimiters.has(text[i])) {
            ++i;
        }
        if (!add(text.substr(start, i - start))) {
            return;
        }
    }
}

// Calls add(field) for each field under the separator rule until add returns false.
template <typename Add>
void eachSepField(std::string_view text, const ByteSet& separators, Add add) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !separators.has(text[end])) {
            ++end;
        }
        if (!add(text.substr(start, end - start))) {
            return;
        }
        start = end + 1;
    }
}

// The items of a split, at most maxCount, each made by item(token).
template <typename Each, typename Item>
auto collect(Each each, std::size_t maxCount, Item item) {
    std::vector<decltype(item(std::string_view{}))> items;
    each([&](std::string_view token) {
        if (items.size() >= maxCount) {
            return false;
        }
        items.push_back(item(token));
        return true;
    });
    return items;
}

std::string textItem(std::string_view token) { return std::string(token); }

}  // namespace

std::vector<FieldValue> FASTTOKENWHITEARRAY(std::string_view text, std::string_view delimiters, std::size_t maxCount,
                                            bool numeric) {
    return collect([&](auto add) { eachWhiteToken(text, ByteSet(delimiters), add); }, maxCount,
                   [numeric](std::string_view token) {
                       return numeric ? FieldValue(textValue(token, DecimalMarks::PointOrComma))
                                      : FieldValue(std::string(token));
                   });
}

std::vector<std::string> FASTTOKENWHITEARRAY3(std::string_view text, std::string_view delimiters,
                                              std::size_t maxCount) {
    return collect([&](auto add) { eachWhiteToken(text, ByteSet(delimiters), add); }, maxCount, textItem);
}

std::vector<FieldValue> FASTTOKENSEPARRAY(std::string_view text, std::string_view separators, std::size_t maxCount,
                                          bool numeric) {
    return collect([&](auto add) { eachSepField(text, ByteSet(separators), add); }, maxCount,
                   [numeric](std::string_view field) {
                       return numeric && !field.empty() ? FieldValue(textValue(field, DecimalMarks::PointOrComma))
                                                        : FieldValue(std::string(field));
                   });
}

std::vector<std::string> FASTTOKENSEPARRAY3(std::string_view text, std::string_view separators, std::size_t maxCount) {
    return collect([&](auto add) { eachSepField(text, ByteSet(separators), add); }, maxCount, textItem);
}

std::string FASTTOKENWHITECOUNT3(std::string_view text, std::string_view delimiters, std::size_t n) {
    std::string result;
    std::size_t count = 0;
    eachWhiteToken(text, ByteSet(delimiters), [&](std::string_view token) {
        if (++count == n) {
            result = token;
            return false;
        }
        return true;
    });
    return result;
}

std::string FASTTOKENWHITEPOS(std::string_view text, std::string_view delimiters, std::size_t start, std::size_t& first,
                              std::size_t& last) {
    first = 0;
    last = 0;
    if (start == 0) {
        start = 1;
    }
    if (start > text.size()) {
        return {};
    }
    const ByteSet set(delimiters);
    std::size_t i = start - 1;
    while (i < text.size() && set.has(text[i])) {
        ++i;
    }
    if (i == text.size()) {
        return {};
    }
    const std::size_t begin = i;
    while (i < text.size() && !set.has(text[i])) {
        ++i;
    }
    first = begin + 1;
    last = i;
    return std::string(text.substr(begin, i - begin));
}

std::size_t FASTAT(std::string_view search, std::string_view text, std::size_t n) {
    if (search.empty() || n == 0 || text.size() < search.size()) {
        return 0;
    }
    std::size_t count = 0;
    for (std::size_t pos = text.find(search); pos != std::string_view::npos; pos = text.find(search, pos + 1)) {
        if (++count == n) {
            return pos + 1;
        }
    }
    return 0;
}

bool FASTISVAL(std::string_view text) {
    bool point = false;
    bool sign = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            return true;
        }
        if (c == '.' && !point) {
            point = true;
        } else if ((c == '-' || c == '+') && !point && !sign) {
            sign = true;
        } else if (c == ' ' && !point && !sign) {
            // blanks in front of the number
        } else {
            return false;
        }
    }
    return false;
}

std::string FASTCHARREPLACE(std::string_view text, std::string_view from, std::string_view to) {
    from = from.substr(0, to.size());
    std::array<int, 256> map{};
    map.fill(-1);
    for (std::size_t i = from.size(); i-- > 0;) {
        map[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
    }
    std::string result(text);
    for (char& c : result) {
        if (const int r = map[static_cast<unsigned char>(c)]; r >= 0) {
            c = static_cast<char>(r);
        }
    }
    return result;
}

std::string& FASTREPLACE(std::string& target, std::size_t position, std::string_view source) {
    const std::size_t offset = position == 0 ? 0 : position - 1;
    if (offset <= target.size() && source.size() <= target.size() - offset) {
        target.replace(offset, source.size(), source);
    }
    return target;
}

std::string FASTALLTRIMCHAR(std::string_view text, std::string_view trimSet) {
    std::string members(trimSet);
    members += ' ';
    const auto first = text.find_first_not_of(members);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(members);
    return std::string(text.substr(first, last - first + 1));
}

std::string FASTMAKELINES(std::string_view text, std::size_t width, std::string_view indent) {
    std::string result;
    std::string line;  // every word followed by one blank
    eachWhiteToken(text, ByteSet(" \r\n"), [&](std::string_view word) {
        if (line.empty() || line.size() + 1 + word.size() <= width) {
            line += word;
            line += ' ';
            return true;
        }
        line.pop_back();
        result += line;
        result += "\r\n";
        line.assign(indent);
        line += word;
        line += ' ';
        return true;
    });
    if (!line.empty()) {
        line.pop_back();
        result += line;
    }
    return result;
}

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return lines;
}

}  // namespace vdm
