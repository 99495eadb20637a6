// Fields parted by the blank separator, where a run of blanks and tabs parts two fields once: the cut
// the text readers take a point's name and description by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vdm::filetrans {

// The line cut at the blank separator: each parting run outside a quoted field becomes one space,
// and the run in front of the first field is its edge and is left out (one that holds a space
// refuses the line before). A run parts two fields where it starts or ends the line or holds a
// space or a tab, or a no-break or thin space that blanksAsSpaces makes one; such spaces alone
// between two characters stay in their field, where they may group digits. A quote at a field's
// start opens a quoted field, which a quote closes at the line's end or in front of a parting run.
// `blanked` is `line` with its blanks made spaces and tabs byte for byte (blanksAsSpaces): `values`
// gets its cut, `texts` the same cut of `line` as written, and `written` for each byte of both,
// and their end, where it stands in `line`.
void cutAtBlankRuns(std::string_view line, std::string_view blanked, std::string& values, std::string& texts,
                    std::vector<std::size_t>& written);

}  // namespace vdm::filetrans
