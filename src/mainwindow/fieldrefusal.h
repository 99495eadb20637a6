// What the main window and its dialogs say of a typed field that holds no number: the field by the
// name its label gives it, the text as typed, and why the number grammar refused it where it says
// more than "no number"; and of a pasted value cut short. Owns the words of such a message; knows
// nothing of the fields.
#pragma once

#include <string>

#include "helpers/language.h"
#include "platform/system/numberfield.h"

namespace vdm::mainwindow {

// The texts of the main window's fields in the current language (section "FIELD").
NumberedTexts fieldTexts();

// Numbers of those texts.
inline constexpr int kTextFieldNotANumber = 1;
inline constexpr int kTextBoundNotANumber = 2;
// The four bounds of the value window, in the order x min, x max, y min, y max.
inline constexpr int kTextBoundNames = 3;
// A paste whose first 60 characters end inside a value ("#" the part of it they hold).
inline constexpr int kTextPasteCut = 7;

// The reason the file runs give for a refusal of the grammar, in the current language; "" when it
// has none beyond "not a number".
std::string refusalReason(FieldRefusal why);

// `message` with its "#" replaced by `name` and its "%" by `text`, the reason appended.
std::string refusalMessage(const std::string& message, const std::string& name, const std::string& text,
                           FieldRefusal why);

}  // namespace vdm::mainwindow
