// The dBase viewers' working copy: the first records of a table copied into a temporary table
// beside it, under a name that no file holds yet, so that no file of the user is ever replaced.
// Owns no window; the viewed table is opened read-only and only for the copy.
#pragma once

#include <string>

namespace vdm::viewers {

inline constexpr long kShownRecords = 500;

// Creates an empty file beside `viewed` named `stem` plus the viewed file's extension, or `stem`
// followed by "_2", "_3" ... when that name is taken, and returns its path; "" when none could be
// created (the folder cannot be written).
std::string reserveTempTable(const std::string& viewed, const std::string& stem);

// Copies the first `limit` records of `viewed` with all its fields into `temp` (replacing it).
// `recordCount` becomes the viewed table's last record number. False with `error` when the viewed
// table cannot be read or the copy cannot be written.
bool copyFirstRecords(const std::string& viewed, const std::string& temp, long limit, long& recordCount,
                      std::string* error = nullptr);

}  // namespace vdm::viewers
