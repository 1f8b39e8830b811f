#include "dart/report.h"

#include <cstring>

namespace velmorastine {

InputReport DartToReport(const DartReport& dart, BoardState boardState) {
  InputReport report{};
  report.kind = InputReportKind::Dart;
  report.boardState = boardState;
  report.dart = dart;
  report.dart.mapSection = nullptr;
  report.dart.map = nullptr;
  report.dart.elevatedProgram = nullptr;
  report.hasSection = dart.mapSection != nullptr;
  if (report.hasSection) {
    std::strncpy(report.section, dart.mapSection, sizeof report.section - 1);
    report.section[sizeof report.section - 1] = '\0';
  }
  report.gameElevated = dart.elevatedProgram != nullptr;
  report.dart.program = nullptr;
  if (dart.program != nullptr) {
    std::strncpy(report.program, dart.program, sizeof report.program - 1);
    report.program[sizeof report.program - 1] = '\0';
  }
  return report;
}

InputReport BoardStateReport(BoardState boardState) {
  InputReport report{};
  report.kind = InputReportKind::BoardState;
  report.boardState = boardState;
  return report;
}

}  // namespace velmorastine
