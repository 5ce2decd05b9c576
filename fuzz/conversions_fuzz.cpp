// Fuzz target: every data conversion of both ladders over databases filled
// with whatever the input says.
//
// The input is text, one table row per line, fields separated by tabs. The
// first field names the table by a letter (see kTables); each further field
// is one value of that row, in the order of the columns the conversions
// read:
//   i<integer>   a 64-bit integer (out-of-range digits saturate)
//   d<number>    a double as strtod reads it: 1e308, inf, -inf, nan, 0x1p-1074
//   s<text>      a text; \xHH stands for any byte, \\ for a backslash
//   b<hex>       a blob
//   n or nothing NULL
// Missing fields are NULL, extra ones are ignored. Two more kinds of line
// shape the schema: "-X" leaves table X out, "#X N" gives it only its first N
// columns. Lines that mean nothing are skipped, so that every input is valid.
//
// The databases are in memory, reached through the stand-in library's own
// objects, as the tool reaches its files; the conversions then run in ladder
// order, with the column additions of the steps between them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arbdb/conversions.h"
#include "db/velmodb.h"
#include "maindb/conversions.h"
#include "tests/data/combination_layouts.h"

extern "C" Database* CreateVelmoDB();

namespace {

const size_t kMaxRowsPerTable = 64;

enum class Where { Main, Arbitrage };

struct TableShape {
    char letter;
    Where where;
    const char* name;
    // Columns in the order the input gives values; each with its declared
    // type, as the terminal's tables declare them.
    std::vector<const char*> columns;
    // Columns that follow, always present, that the conversions write.
    const char* trailing;
};

const std::vector<TableShape>& Tables() {
    static const std::vector<TableShape> tables = {
        {'L',
         Where::Main,
         "LISTCOLUMNS",
         {"name NVARCHAR(64)", "idx INTEGER"},
         "LISTID INTEGER DEFAULT 117, ISVISIBLE INTEGER DEFAULT 1"},
        {'E', Where::Main, "EnsureOrderStrategy", {"BatchIndex INTEGER", "AddTick INTEGER"}, ""},
        {'S',
         Where::Main,
         "SYSTEMCONFIGS",
         {"ID INTEGER", "VALUE INTEGER", "MEMO NVARCHAR(128)"},
         ""},
        {'A',
         Where::Main,
         "arset",
         {"name varchar(50)", "fomula varchar(100)", "ticknum integer", "reorder integer",
          "slip double", "useslip integer", "aboveslipmod integer", "ensureaddtick integer",
          "SendOrderType integer"},
         ""},
        {'I',
         Where::Main,
         "ArbitrageInstrumentInfo",
         {"CombInstrumentIdentify INTEGER",
          "InstrumentID VARCHAR(128)",
          "InstrumentName VARCHAR(128)",
          "ExchangeID VARCHAR(9)",
          "ProductID VARCHAR(31)",
          "InstrumentType INTEGER",
          "TradeContractCount INTEGER",
          "QuoteContractCount INTEGER",
          "PriceTick FLOAT",
          "PriceFormat VARCHAR(8)",
          "nVolumeMultiple INTEGER",
          "IsDeleted INTEGER",
          "MainLeg integer",
          "cmbsource integer",
          "defaultinsert integer",
          "fomula varchar(1024)",
          "ticknum integer",
          "reorder integer",
          "slip double",
          "useslip integer",
          "aboveslipmod integer",
          "ensureaddtick integer",
          "SendOrderType integer",
          "DeviationType integer",
          "StepLength double",
          "CloseType integer",
          "MarketNumRatio double",
          "SingleLegMod integer",
          "SingleLegModSummary integer",
          "VisibleType integer"},
         ""},
        {'T',
         Where::Main,
         "TradeContract",
         {"ID INTEGER", "ParentId INTEGER", "LegIndex INTEGER", "Rate FLOAT", "Direct INTEGER",
          "Priority INTEGER", "ordertype integer", "pricetype integer", "offset integer",
          "hedge integer", "tick integer"},
         ""},
        {'Q',
         Where::Main,
         "QuoteContract",
         {"ID INTEGER", "ParentId INTEGER", "LegIndex INTEGER", "Rate FLOAT", "Direct INTEGER"},
         ""},
        {'C',
         Where::Main,
         "_CombInstrumentList_old_20220127",
         {"ID INTEGER", "ShowIndex INTEGER"},
         ""},
        {'O',
         Where::Arbitrage,
         "ArOrder",
         {"ArId INTEGER", "id INTEGER", "Offset VARCHAR(10)", "LegNum INTEGER", "ValidDate INTEGER",
          "InvestorId VARCHAR(20)", "Hedge VARCHAR(10)", "Hedge1 VARCHAR(10)",
          "investor2 varchar(20)", "AutoOffset integer", "OrderStatusMsg VARCHAR(100)"},
         "OrderStatus int Default 0, SendOrderType integer default 0, MainLeg integer default 0, "
         "cmbsource integer default 0, reorder integer default 0, slip double default 0.0, "
         "useslip integer default 0, InstrumentType integer default 0, fomula varchar(1024) "
         "default '', aboveslipmod integer default 0, ensureaddtick integer default 0"},
        {'G',
         Where::Arbitrage,
         "_GridStrategyOrder_old_202101229",
         {"StrategyOrderId integer", "CircleNum integer", "BuyVolue integer", "SellVolue integer",
          "LossVolue integer", "Offset integer", "PriceType integer", "Instrument varchar(128)",
          "ArSetName varchar(200)", "bContinuous integer", "TriggerType integer"},
         ""},
    };
    return tables;
}

// The tables that the conversions write, as the steps create them.
const char* const kMainTargets =
    "CREATE TABLE CombInstrumentList(GroupID INTEGER,ID INTEGER,ShowIndex INTEGER);";
const char* const kArbitrageTargets[] = {
    "CREATE TABLE ArOrderLegInfo(ArID integer,OrderID integer,leg integer,Offset integer,hedge "
    "integer,direct integer,investorid varchar(64),ValidData integer);",
    "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum integer,BuyVolue "
    "integer,SellVolue integer,LossVolue integer,Offset integer,PriceType integer,Instrument "
    "varchar(128),ArSetName varchar(200),bContinuous integer,TriggerType integer,nMaxNum "
    "integer,bOpen integer,bLossClosePos integer,bBeforeClose integer,bParker integer)",
    kCombinationsOfArbitrageStep32,
    "CREATE TABLE TradeContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  "
    "NULL, Rate FLOAT  NULL, Direct INTEGER  NULL, Priority INTEGER  NULL, ordertype integer "
    "default 0, pricetype integer default 0, offset integer default 0, hedge integer default 49, "
    "tick integer default 0);",
    "CREATE TABLE QuoteContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  "
    "NULL, Rate FLOAT  NULL, Direct INTEGER  NULL);",
};
// Step 32's additions to the leg records, between the copy and the order
// settings.
const char* const kLegSettingColumns[] = {
    "alter table ArOrderLegInfo add PriceType integer default 0;",
    "alter table ArOrderLegInfo add ContractTick integer default 0;",
    "alter table ArOrderLegInfo add Rate FLOAT  NULL;",
    "alter table ArOrderLegInfo add OrderType integer default 0;",
};

struct TablePlan {
    bool create = true;
    size_t columnCount;
    std::vector<std::vector<std::string>> rows;  // SQL values, one per column
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string HexLiteral(const std::string& bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex = "X'";
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex + "'";
}

// One field of the input as an SQL value.
std::string SqlValue(const std::string& field) {
    if (field.empty() || field == "n") return "NULL";
    std::string rest = field.substr(1);
    switch (field[0]) {
        case 'i': {
            long long value = std::strtoll(rest.c_str(), nullptr, 10);
            return std::to_string(value);
        }
        case 'd': {
            double value = std::strtod(rest.c_str(), nullptr);
            if (std::isnan(value)) return "NULL";  // what SQLite makes of a NaN
            if (std::isinf(value)) return value > 0 ? "9e999" : "-9e999";
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", value);
            return text;
        }
        case 'b': {
            std::string bytes;
            for (size_t i = 0; i + 1 < rest.size(); i += 2) {
                int high = HexDigit(rest[i]);
                int low = HexDigit(rest[i + 1]);
                if (high < 0 || low < 0) break;
                bytes += static_cast<char>(high * 16 + low);
            }
            return HexLiteral(bytes);
        }
        case 's': return "CAST(" + HexLiteral(Unescape(rest)) + " AS TEXT)";
        default: return "CAST(" + HexLiteral(field) + " AS TEXT)";
    }
}

const TableShape* ShapeOf(char letter) {
    for (const TableShape& shape : Tables())
        if (shape.letter == letter) return &shape;
    return nullptr;
}

void Fill(Database* database, Where where, const std::vector<TablePlan>& plans) {
    const std::vector<TableShape>& tables = Tables();
    for (size_t t = 0; t < tables.size(); ++t) {
        const TableShape& shape = tables[t];
        const TablePlan& plan = plans[t];
        if (shape.where != where || !plan.create) continue;
        std::string create = std::string("create table ") + shape.name + "(";
        for (size_t c = 0; c < plan.columnCount; ++c)
            create += (c ? "," : "") + std::string(shape.columns[c]);
        if (*shape.trailing) create += std::string(plan.columnCount ? "," : "") + shape.trailing;
        if (plan.columnCount == 0 && !*shape.trailing) create += "unused";
        create += ");";
        database->Execute(create.c_str());
        if (plan.columnCount == 0) continue;
        for (const std::vector<std::string>& row : plan.rows) {
            // Only the first columns of a narrowed table take values.
            std::string names;
            std::string values;
            for (size_t c = 0; c < plan.columnCount; ++c) {
                std::string column = shape.columns[c];
                names += (c ? "," : "") + column.substr(0, column.find(' '));
                values += (c ? "," : "") + row[c];
            }
            std::string insert = std::string("insert into ") + shape.name + "(" + names +
                                 ") values(" + values + ");";
            database->Execute(insert.c_str());
        }
    }
}

Database* Fresh(Database*& database) {
    if (!database) database = CreateVelmoDB();
    // Open closes what the object had open before.
    if (database->Open(":memory:", 1, 6) != 0) std::abort();
    return database;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fallback column additions report their failure on stdout.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The two objects live for the whole process, like the tool's.
    static Database* mainDatabase = nullptr;
    static Database* arbitrageDatabase = nullptr;

    const std::vector<TableShape>& tables = Tables();
    std::vector<TablePlan> plans(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) plans[t].columnCount = tables[t].columns.size();

    std::string input(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : Split(input, '\n')) {
        if (line.size() < 1) continue;
        if (line[0] == '-' || line[0] == '#') {
            if (line.size() < 2) continue;
            const TableShape* shape = ShapeOf(line[1]);
            if (!shape) continue;
            TablePlan& plan = plans[shape - tables.data()];
            if (line[0] == '-') {
                plan.create = false;
            } else {
                size_t count = std::strtoul(line.c_str() + 2, nullptr, 10);
                plan.columnCount = count < shape->columns.size() ? count : shape->columns.size();
            }
            continue;
        }
        std::vector<std::string> fields = Split(line, '\t');
        if (fields[0].size() != 1) continue;
        const TableShape* shape = ShapeOf(fields[0][0]);
        if (!shape) continue;
        TablePlan& plan = plans[shape - tables.data()];
        if (plan.rows.size() >= kMaxRowsPerTable) continue;
        std::vector<std::string> row;
        for (size_t c = 0; c < shape->columns.size(); ++c)
            row.push_back(SqlValue(c + 1 < fields.size() ? fields[c + 1] : ""));
        plan.rows.push_back(row);
    }

    LadderRun handles;
    handles.main.handle = Fresh(mainDatabase);
    handles.arbitrage.handle = Fresh(arbitrageDatabase);
    Fill(handles.main.handle, Where::Main, plans);
    Fill(handles.arbitrage.handle, Where::Arbitrage, plans);
    handles.main.handle->Execute(kMainTargets);
    for (const char* create : kArbitrageTargets) handles.arbitrage.handle->Execute(create);

    // Main ladder: steps 92, 145 (its three rows) and 175.
    InsertList117TriggerColumns(handles);
    AddTickNumColumn(handles);
    AddSlipColumn(handles);
    TransferArbitrageSettings(handles);
    RegroupCombinationList(handles);

    // Arbitrage ladder: steps 23, 25, 28 and 32.
    ConvertLegRecords(handles);
    ConvertOrderStatus(handles);
    ConvertGridStrategyOrders(handles);
    CopyCombinationTables(handles);
    for (const char* alter : kLegSettingColumns) handles.arbitrage.handle->Execute(alter);
    ApplyCombinationSettingsToOrders(handles);
    return 0;
}
