// Placeholder bodies until the conversions land.
#include "arbdb/conversions.h"
// Gives the five data conversions empty bodies, so that calling them reads no rows and changes no
// data.
void ConvertLegRecords(const DatabaseHandles&) {}
void ConvertOrderStatus(const DatabaseHandles&) {}
void ConvertGridStrategyOrders(const DatabaseHandles&) {}
void CopyCombinationTables(const DatabaseHandles&) {}
void ApplyCombinationSettingsToOrders(const DatabaseHandles&) {}
