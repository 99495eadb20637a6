// The text of a PDF file as pdftotext reads it. pdftotext is a test dependency (scripts/deps): a
// test that cannot read its printout fails, so a blank or missing page never passes unseen.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "required.h"

namespace vdm::test {

// The output of `pdftotext <options> <pdf> -`; nothing, and a failure of the running test that
// says why, when the reader is missing or fails.
inline std::optional<QString> pdfText(const std::string& pdf, const QStringList& options = {"-layout"}) {
  if (const auto reader = installed({"pdftotext"}, "poppler-utils"); !reader) {
    ADD_FAILURE() << reader.message();
    return std::nullopt;
  }
  QProcess process;
  process.start("pdftotext", QStringList(options) << QString::fromStdString(pdf) << "-");
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext could not read " << pdf << ": " << process.readAllStandardError().toStdString();
    return std::nullopt;
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page's text of the layout output; nothing when the file could not be read.
inline std::optional<QStringList> pdfPages(const std::string& pdf) {
  const std::optional<QString> text = pdfText(pdf);
  if (!text) return std::nullopt;
  return text->split('\f', Qt::SkipEmptyParts);
}

}  // namespace vdm::test
