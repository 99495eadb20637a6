// CSV lines of source and target files: locate, read and split one line into fields, and join fields
// into one line. The separator is the first character of its argument, whole however many bytes it
// takes in UTF-8 ("¦" is one), the quote its first byte (";" and "\"" when empty). Every line the
// writer produces is read back field for field. One line, no line ends, no files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/tokens.h"

namespace vdm {

// Where field n (from 1; 0 counts as 1) lies: start is the index of its first byte, behind the
// separator in front of it (0 for the first field), end the index + 1 of the separator's first byte
// behind it (0 when the field ends the line), length the count of its content bytes. False, with all three 0, when the
// line has fewer fields; false with the outputs untouched for an empty line. A separator ending the line starts no
// further field here.
bool FASTFIELDSEPLENCSV(std::string_view line, std::string_view separator, std::string_view quote, std::size_t n,
                        std::size_t& start, std::size_t& end, std::size_t& length);

// True when the line ends inside a quoted stretch that it opened and did not close: the field goes
// on in the next line.
bool csvQuoteOpen(std::string_view line, std::string_view separator, std::string_view quote);

// The content of field n, without the quoting; "" when the field is empty or missing.
std::string FASTTOKENCSVCOUNT(std::string_view line, std::string_view separator, std::string_view quote, std::size_t n);

// All fields of the line; a separator ending the line adds an empty last field. Numeric: unquoted
// fields become numbers (first "," read as "."; an empty one 0), quoted fields stay texts.
std::vector<FieldValue> FASTTOKENCSVARRAY(std::string_view line, std::string_view separator, std::string_view quote,
                                          bool numeric);

// One line from the fields: a field holding the separator or the quote, or every field with
// alwaysQuote, is quoted with its quotes doubled. A number item gives an empty field.
std::string FASTWRITECSVARRAY(const std::vector<FieldValue>& fields, std::string_view separator, std::string_view quote,
                              bool alwaysQuote);
std::string FASTWRITECSVARRAY(const std::vector<std::string>& fields, std::string_view separator,
                              std::string_view quote, bool alwaysQuote);

}  // namespace vdm
