// The step-table form that both ladders are written in.
//
// A step is a number and an ordered table of rows. A row is one statement for
// the statement runner (fixed text or a LISTCOLUMNS column row) with its
// database and failure message, or one data conversion.
#ifndef LADDER_STEP_H
#define LADDER_STEP_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "ladder/run_state.h"
#include "text/messages.h"

enum class Target { Main, Arbitrage };

// One LISTCOLUMNS row: the twelve values after the leading NULL id. The
// values whose use the data shows are named; the others stay neutral.
struct ColumnRow {
    int listId;
    const char* name;
    int textColour;
    int backColour;
    const char* font;
    int fontSize;
    int width;
    int idx;
    int visible;
    int alignment;
    int fontWeight;
    int value12;
};

// A conversion works on the databases of the run; it reports what the
// databases refused through the run state and prints nothing.
using Conversion = void (*)(LadderRun& run);

enum class RowKind { Statement, Column, Conversion };

struct Row {
    RowKind kind;
    Target target;
    const char* statement;
    ColumnRow column;
    Conversion convert;
    Message onFailure;
};

constexpr Row Sql(Target target, const char* statement, Message onFailure) {
    return Row{RowKind::Statement, target, statement, {}, nullptr, onFailure};
}

// LC(...): an insert of one LISTCOLUMNS row.
constexpr Row Lc(Target target, int listId, const char* name, int textColour, int backColour,
                 const char* font, int fontSize, int width, int idx, int visible, int alignment,
                 int fontWeight, int value12, Message onFailure) {
    return Row{RowKind::Column,
               target,
               nullptr,
               {listId, name, textColour, backColour, font, fontSize, width, idx, visible,
                alignment, fontWeight, value12},
               nullptr,
               onFailure};
}

// A conversion sends its statements to the databases it names itself.
constexpr Row Convert(Conversion convert) {
    return Row{RowKind::Conversion, Target::Main, nullptr, {}, convert, Message::None};
}

// A step: its number next to its rows. The rows live as long as the static
// table of steps that holds them.
struct Step {
    int number;
    std::initializer_list<Row> rows;
};

// The steps of one file, in run order.
struct StepRange {
    const Step* steps;
    std::size_t count;
};

template <std::size_t N>
constexpr StepRange MakeRange(const Step (&steps)[N]) {
    return StepRange{steps, N};
}

// The exact statement text of a statement row (the LISTCOLUMNS insert for a
// column row); empty for a conversion.
std::string RowStatement(const Row& row);

// When a stop was requested from outside, stops `database` as an interrupt
// (once) and returns true; true also when it had stopped already.
bool StopIfRequested(LadderDatabase& database);

// The database that a statement row goes to.
LadderDatabase& TargetDatabase(Target target, LadderRun& run);

// Runs one row: a statement through the statement runner, a conversion by
// calling it. Returns false only when a statement was refused.
bool RunRow(const Row& row, LadderRun& run);

// The steps of a ladder (in run order) that a given starting version runs:
// how many, and the lowest and highest step number among them.
struct PendingSteps {
    int count = 0;
    int lowest = 0;
    int highest = 0;
};
PendingSteps StepsFrom(const std::vector<const Step*>& steps, int startVersion);

// Runs the rows of a step of `owner`'s ladder in order; returns false when
// any statement was refused. Stops at once when a database failed
// underneath a row, or before a row when a stop was requested (`owner` then
// stops as interrupted).
bool RunStep(const Step& step, LadderRun& run, LadderDatabase& owner);

#endif
