// Placeholder bodies until the conversions land.
#include "maindb/conversions.h"
// Each body is empty and ignores its unnamed parameter, so a call returns at once and changes no
// data.
void InsertList117TriggerColumns(const DatabaseHandles&) {}
void AddTickNumColumn(const DatabaseHandles&) {}
void AddSlipColumn(const DatabaseHandles&) {}
void TransferArbitrageSettings(const DatabaseHandles&) {}
void RegroupCombinationList(const DatabaseHandles&) {}
