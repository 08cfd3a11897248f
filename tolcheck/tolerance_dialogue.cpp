/*
 * Shows the current positional tolerance and asks whether to change it; on yes, it asks for the
 * constant and then the denominator. AskOneValue repeats each question until the range check given
 * to it accepts the entry's value. The entry is preset from the current tolerance.
 */
#include "tolcheck/tolerance_dialogue.hpp"

#include <string>

#include "common/free_form_record.hpp"
#include "tolcheck/layouts.hpp"

namespace korval::tolcheck {

namespace {

// Asks for the one value of `entry`, `member` of the tolerance (`current`'s
// the preset), until `acceptable` takes it.
double AskOneValue(Console& console, std::string_view prompt, const RecordLayout<Tolerance>& entry,
                   double Tolerance::*member, const Tolerance& current, bool (*acceptable)(double)) {
  // The check reads the member from the entry, not from the span, so it judges the value the entry
  // holds after the answer.
  FreeFormEntry<Tolerance> typed(entry, current);
  console.AskNumbers(
      {prompt}, typed.values(), [&](std::span<const double>) { return acceptable(typed.Value(member)); },
      typed.kinds());
  return typed.Value(member);
}

}  // namespace

Tolerance AskTolerance(Console& console, const Tolerance& current) {
  const std::string constant = kConstantLine.FormatLine(current.constant);
  const std::string proportional = kDialogueProportionalLine.FormatLine(current.denominator);
  const bool change = console.AskYesNo(
      {" POSITIONAL TOLERANCE VALUES ARE ", constant, proportional, " DO YOU WANT TO CHANGE THEM? <N>"});
  // A no answer returns the stored values unchanged; a yes asks again for both values, even if
  // only one is to change.
  if (!change) return current;
  // typed starts from the defaults, but both of its members are overwritten before it is returned.
  Tolerance typed;
  typed.constant = AskOneValue(console, " INPUT NEW CONSTANT VALUE IN METERS", kConstantEntry, &Tolerance::constant,
                               current, IsAcceptableConstant);
  typed.denominator = AskOneValue(console, " INPUT NEW DENOMINATOR (X IN 1/X) OF PROPORTIONAL VALUE",
                                  kDenominatorEntry, &Tolerance::denominator, current, IsAcceptableDenominator);
  return typed;
}

}  // namespace korval::tolcheck
