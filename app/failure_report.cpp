/*
 * Composes a failure's whole debug line in one local buffer first, so that the debug output gets a
 * single write.
 */
#include "app/failure_report.h"

namespace velmorastine {

void ReportFailure(DebugOutput& debug, const char* doing, const Failure& failure) {
  if (!failure.failed()) return;
  TextLine<160> line;
  line << "velmorastine: " << doing << ": ";
  AppendFailedCall(line, failure);
  line << " returned ";
  AppendFailedStatus(line, failure);
  line << "\n";
  debug.Write(line.text());
}

}  // namespace velmorastine
