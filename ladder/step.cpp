#include "ladder/step.h"

#include "ladder/runner.h"
#include "ladder/sql_text.h"

namespace {

std::string ColumnInsert(const ColumnRow& c) {
    return FormatSql(
        "insert into LISTCOLUMNS values(NULL,%d,'%s',%d,%d,'%s',%d,%d,%d,%d,%d,%d,%d);", c.listId,
        c.name, c.value3, c.value4, c.font, c.value6, c.value7, c.idx, c.visible, c.value10,
        c.value11, c.value12);
}

Database* TargetDatabase(Target target, const DatabaseHandles& handles) {
    return target == Target::Main ? handles.main : handles.arbitrage;
}

}  // namespace

std::string RowStatement(const Row& row) {
    switch (row.kind) {
        case RowKind::Statement: return row.statement;
        case RowKind::Column: return ColumnInsert(row.column);
        case RowKind::Built: return row.build();
        case RowKind::Conversion: return std::string();
    }
    return std::string();
}

bool RunRow(const Row& row, const DatabaseHandles& handles) {
    Database* database = TargetDatabase(row.target, handles);
    switch (row.kind) {
        case RowKind::Statement: return RunStatement(database, row.statement, row.onFailure);
        case RowKind::Column:
        case RowKind::Built: return RunStatement(database, RowStatement(row), row.onFailure);
        case RowKind::Conversion: row.convert(handles); return true;
    }
    return true;
}

bool RunStep(const Step& step, const DatabaseHandles& handles) {
    bool allSucceeded = true;
    for (std::size_t i = 0; i < step.count; ++i)
        if (!RunRow(step.rows[i], handles)) allSucceeded = false;
    return allSucceeded;
}
