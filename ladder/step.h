// The step-table form that both ladders are written in.
//
// A step is a number and an ordered table of rows. A row is one statement for
// the statement runner (fixed text, a LISTCOLUMNS column row, or a text built
// at run time) with its database and failure message, or one data conversion.
#ifndef LADDER_STEP_H
#define LADDER_STEP_H

#include <cstddef>
#include <string>

#include "db/velmodb.h"
#include "ladder/messages.h"

// The process-wide database handles. The driver owns the struct and may point
// `arbitrage` at another object between the ladders; rows look the handle up
// each time they run.
struct DatabaseHandles {
    Database* main = nullptr;
    Database* arbitrage = nullptr;
};

enum class Target { Main, Arbitrage };

// One LISTCOLUMNS row: the twelve values after the leading NULL id. Only
// listId, name, idx and visible have a known meaning to the ladder.
struct ColumnRow {
    int listId;
    const char* name;
    int value3;
    int value4;
    const char* font;
    int value6;
    int value7;
    int idx;
    int visible;
    int value10;
    int value11;
    int value12;
};

using StatementBuilder = std::string (*)();
using Conversion = void (*)(const DatabaseHandles&);

enum class RowKind { Statement, Column, Built, Conversion };

struct Row {
    RowKind kind;
    Target target;
    const char* statement;
    ColumnRow column;
    StatementBuilder build;
    Conversion convert;
    Message onFailure;
};

constexpr Row Sql(Target target, const char* statement, Message onFailure) {
    return Row{RowKind::Statement, target, statement, {}, nullptr, nullptr, onFailure};
}

// LC(...): an insert of one LISTCOLUMNS row.
constexpr Row Lc(Target target, int listId, const char* name, int value3, int value4,
                 const char* font, int value6, int value7, int idx, int visible, int value10,
                 int value11, int value12, Message onFailure) {
    return Row{RowKind::Column,
               target,
               nullptr,
               {listId, name, value3, value4, font, value6, value7, idx, visible, value10, value11,
                value12},
               nullptr,
               nullptr,
               onFailure};
}

constexpr Row Built(Target target, StatementBuilder build, Message onFailure) {
    return Row{RowKind::Built, target, nullptr, {}, build, nullptr, onFailure};
}

constexpr Row Convert(Target target, Conversion convert) {
    return Row{RowKind::Conversion, target, nullptr, {}, nullptr, convert, Message::None};
}

struct Step {
    int number;
    const Row* rows;
    std::size_t count;
};

template <std::size_t N>
constexpr Step MakeStep(int number, const Row (&rows)[N]) {
    return Step{number, rows, N};
}

struct StepRange {
    const Step* steps;
    std::size_t count;
};

template <std::size_t N>
constexpr StepRange MakeRange(const Step (&steps)[N]) {
    return StepRange{steps, N};
}

// The exact statement text of a statement row (the LISTCOLUMNS insert for a
// column row, the built text for a built row); empty for a conversion.
std::string RowStatement(const Row& row);

// Runs one row: a statement through the statement runner, a conversion by
// calling it. Returns false only when a statement was rejected.
bool RunRow(const Row& row, const DatabaseHandles& handles);

// Runs the rows of a step in order; returns false when any statement failed.
bool RunStep(const Step& step, const DatabaseHandles& handles);

#endif
