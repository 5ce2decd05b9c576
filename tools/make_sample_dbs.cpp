// Writes a pair of terminal databases as an old terminal release leaves them:
// DIR/velmodb.dat at main version 30 and DIR/NewArbitrage.dat before its first
// version record. Both are what dbupgrade expects to find in a trader's folder,
// so a run over them walks the whole of both ladders.
//
//   make_sample_dbs [--force] [--small | --bench N] DIR [SCALE]
//
// The hand-written rows (layout, settings, a few instruments, combinations,
// stored and arbitrage orders) are always there and small enough to reason
// about row by row. SCALE (default 1) adds generated rows to the bulk tables;
// SCALE 0 or --small writes the hand-written rows only, --bench N the sizes
// that a busy trading desk reaches, times N. Combinations grow with the square
// root of the factor: a desk trades many more instruments than spreads.
//
// A folder that holds either database already is refused (it may be a
// trader's, upgraded or not): only --force replaces them.
//
// Every text goes into the files as GBK, the terminal's code page. The source
// is UTF-8; the build compiles this file with a GBK execution character set, so
// every narrow literal below already is GBK and nothing converts at run time.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/data/combination_layouts.h"

namespace {

// Counts of generated rows only; the hand-written rows are written whatever these say. All zeros
// therefore means the hand-written rows alone, which is why main uses a plain Sizes() for --small.
struct Sizes {
    int instruments = 0;   // INSTRUMENT, INSTRUMENTMARGIN, INSTRUMENTCOMMISSION
    int combinations = 0;  // arbitrage combinations beside their leg rows
    int storedOrders = 0;  // each of PARKEDORDER, TriggerOrder, LOSSPROFITORDER
    int arbOrders = 0;     // ArOrder, two ArLegOrder rows each
};

// Rounds up, so a factor of 1 gives 1, 2 gives 2 and 10 gives 4. Both callers pass a factor of at
// least 1, so the square root is defined and the result is never 0.
int RootCeil(int factor) { return static_cast<int>(std::ceil(std::sqrt(double(factor)))); }

Sizes ScaleSizes(int scale) {
    Sizes s;
    // Scale 0 returns the zero counts. Above that, scale 4 gives 2000 instruments, 40
    // combinations, 400 orders in each stored-order table and 4000 arbitrage orders.
    if (scale <= 0) return s;
    s.instruments = 500 * scale;
    s.combinations = 20 * RootCeil(scale);
    s.storedOrders = 100 * scale;
    s.arbOrders = 1000 * scale;
    return s;
}

// Has no case for 0, because main accepts --bench only with a count of 1 or more. ParseCount stops
// at 1000, so the largest product here is 25,000,000 arbitrage orders, which still fits a 32-bit
// int.
Sizes BenchSizes(int factor) {
    Sizes s;
    s.instruments = 20000 * factor;
    s.combinations = 200 * RootCeil(factor);
    s.storedOrders = 2000 * factor;
    s.arbOrders = 25000 * factor;
    return s;
}

// Shared by both databases and never cleared. Once it is set, Exec and Insert::Row do nothing
// more, so the fill functions need no checks of their own and WriteMain and WriteArbitrage test it
// once, at their end.
bool failed = false;

// Must be called straight after the SQLite call that failed, because sqlite3_errmsg describes the
// latest call on the connection. A null connection prints an empty reason.
void Fail(sqlite3* db, const char* what) {
    std::fprintf(stderr, "make_sample_dbs: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    failed = true;
}

// Runs all the statements in the text one after another and stops at the first that fails; this is
// how the schema and layout scripts go in as one string each.
void Exec(sqlite3* db, const char* sql) {
    if (failed) return;
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "make_sample_dbs: %s\n", error ? error : "SQL error");
        failed = true;
    }
    // The message is allocated by SQLite and belongs to the caller. On success the pointer is
    // still null, and sqlite3_free accepts that.
    sqlite3_free(error);
}

// One prepared insert, bound column by column and stepped once per row.
class Insert {
public:
    // Preparing checks the SQL against the tables that exist now, so the schema has to be in place
    // before an Insert is built. If preparing fails, statement_ is null and the other methods skip
    // their work, so a chain of calls needs no test.
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail(db, sql);
    }
    // Statements have to be finalized before sqlite3_close, which otherwise refuses to close the
    // connection. Each Insert is local to a fill function, so it is gone by the time Finish runs.
    ~Insert() { sqlite3_finalize(statement_); }
    // A copy would hold the same statement, and the two destructors would finalize it twice.
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& Int(long long value) {
        // SQLite numbers parameters from 1, hence the increment before use. The values have no
        // names: the order of the calls in a chain must be the order of the question marks in the
        // SQL, and one call left out shifts every value after it.
        if (statement_) sqlite3_bind_int64(statement_, ++column_, value);
        return *this;
    }
    Insert& Real(double value) {
        if (statement_) sqlite3_bind_double(statement_, ++column_, value);
        return *this;
    }
    // The length is passed in bytes, so GBK text goes in as it stands. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the string need not outlive this call. Because the value is
    // bound and not pasted into the SQL, the quote in O'Neil needs no escaping.
    Insert& Text(const std::string& value) {
        if (statement_)
            sqlite3_bind_text(statement_, ++column_, value.c_str(), int(value.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }
    void Row() {
        if (!statement_ || failed) return;
        // An insert returns no rows, so SQLITE_DONE is the one good result. Fail comes before the
        // reset so that it reports the error of the step itself.
        if (sqlite3_step(statement_) != SQLITE_DONE) Fail(db_, "insert");
        // A statement that has been stepped must be reset before it takes new values. The reset
        // keeps the old bindings, so they are cleared separately: a column left unbound in the
        // next row then becomes NULL and does not repeat this row's value. Setting column_ to 0
        // makes the next call bind parameter 1 again.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        column_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int column_ = 0;
};

// Both numbers are always passed, and a format that uses only one simply ignores the second.
// Formats must use the lld conversions, since both arguments are long long. Results longer than
// 127 characters would be cut off.
std::string Format(const char* format, long long a, long long b = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// ---------------------------------------------------------------------------
// Main database, version 30
//
// Each table has the layout that the ladder's statements imply for version 30:
// the columns that a later step adds are absent, and a table that a step
// rebuilds has the columns its copy statement names minus those that earlier
// steps add. Tables that the ladder itself creates are absent, except arset
// (see below).

const char* kMainSchema = R"SQL(
create table verinfo(dbversion integer, productver text);

create table LISTS(ID INTEGER PRIMARY KEY, BKCOLOR INTEGER, SELCOLOR INTEGER, NAME NVARCHAR(64),
  STYLE INTEGER, LEFTPOS INTEGER, WIDTH INTEGER, HEIGHT INTEGER, TEXTCOLOR INTEGER,
  HEADCOLOR INTEGER, FONTNAME NVARCHAR(32), FONTHEIGHT INTEGER, SHOWGRID INTEGER,
  ITALIC INTEGER, weight INTEGER, UPCOLOR INTEGER, DOWNCOLOR INTEGER, EQUALCOLOR INTEGER,
  HEADTEXTCOLOR INTEGER, HEADBKCOLOR INTEGER, HEADFONTNAME NVARCHAR(32),
  HEADFONTHEIGHT INTEGER, RESERVED INTEGER);
create table LISTCOLUMNS(ID INTEGER PRIMARY KEY, LISTID INTEGER, NAME NVARCHAR(64),
  TEXTCOLOR INTEGER, BKCOLOR INTEGER, FONTNAME NVARCHAR(32), FONTSIZE INTEGER, WIDTH INTEGER,
  IDX INTEGER, ISVISIBLE INTEGER, ALIGN INTEGER, FONTWEIGHT INTEGER, RESERVED INTEGER);
create table PANESCONFIG(ID INTEGER PRIMARY KEY, NAME NVARCHAR(64), ISSHOW INTEGER,
  DOCKSTATE INTEGER, RESERVED INTEGER, PARAM VARCHAR(64));
create table SYSTEMCONFIGS(ID INTEGER PRIMARY KEY, VALUE INTEGER, MEMO NVARCHAR(128));
create table CONFIGITEMS(ID INTEGER PRIMARY KEY, name NVARCHAR(64));
create table TABLEUPDATETIME(id INTEGER PRIMARY KEY, updatedate INTEGER, memo VARCHAR(64));
create table FOCUSROWSTYLE(ID INTEGER PRIMARY KEY, STYLE INTEGER, COLOR INTEGER);
create table COOKIEDATA(ID INTEGER PRIMARY KEY, KEYNAME VARCHAR(16), VALUE INTEGER,
  DATA1 VARCHAR(256), DATA2 VARCHAR(256));

create table QUICKINSERTORDER(ID INTEGER PRIMARY KEY, HotKey VARCHAR(16), InstrumentID VARCHAR(31),
  Direction INTEGER, OffsetFlag INTEGER, Volume INTEGER, PriceType INTEGER, AddTick INTEGER);
create table MultiAccount(ID INTEGER PRIMARY KEY, BrokerID VARCHAR(11), AccountID VARCHAR(13),
  AccountName NVARCHAR(32), GroupID INTEGER, GroupKey INTEGER);
create table BatchOrderGroupList(GroupId INTEGER PRIMARY KEY, GroupName NVARCHAR(64),
  GroupKey INTEGER);
create table BatchOrderDefaultData(GeneralOrderEffective INTEGER DEFAULT 0,
  GeneralOrderRate DOUBLE DEFAULT 1.0, CommonOrderEffective INTEGER DEFAULT 0,
  CommonOrderRate DOUBLE DEFAULT 1.0);
create table BatchOrderGroupDetail(GroupId INTEGER, BrokerId VARCHAR(11), InvestorId VARCHAR(13),
  GeneralOrderEffective INTEGER DEFAULT 0, GeneralOrderRate DOUBLE DEFAULT 1.0,
  CommonOrderEffective INTEGER DEFAULT 0, CommonOrderRate DOUBLE DEFAULT 1.0, SubIndex INTEGER);
create table LOSSPROFITCONFIG(ID INTEGER PRIMARY KEY, InstrumentID VARCHAR(31), LossTick INTEGER,
  ProfitTick INTEGER, PriceType INTEGER, Enabled INTEGER);
create table EnsureOrderStrategy(BatchIndex INTEGER, WaitMillisecond INTEGER, AddTick INTEGER,
  MaxTimes INTEGER);

create table INSTRUMENT(ID INTEGER PRIMARY KEY, INSTRUMENTNAMEID NVARCHAR(31),
  INSTRUMENTNAME NVARCHAR(21), EXCHANGEID NVARCHAR(9), PRODUCTID NVARCHAR(31),
  MAXMARKETORDERVOLUME INTEGER, MINMARKETORDERVOLUME INTEGER, MAXLIMITORDERVOLUME INTEGER,
  MINLIMITORDERVOLUME INTEGER, VOLUMEMULTIPLE INTEGER, PRICETICK DOUBLE, OPENDATE INTEGER,
  ENDDATE INTEGER, STARTDELIVDATE INTEGER, ENDELIVEDATE INTEGER, LIFEPHASE INTEGER,
  ISTRADING INTEGER, LONGMARGINRATION DOUBLE, SHORTMARGINRATION DOUBLE);
create table INSTRUMENTMARGIN(INSTRUMENTID VARCHAR(31) NULL, BROKERID NVARCHAR(11) NULL,
  INVESTORID NVARCHAR(13) NULL, HEDGEFLAG VARCHAR(5) NULL, LONGMARGINRATIOBYVOLUME DOUBLE NULL,
  LONGMARGINRATIONBYMONEY DOUBLE NULL, SHORTMARGINRATIOBYVOLUME DOUBLE NULL,
  SHORTMARGINRATIONBYMONEY DOUBLE NULL, UPDATETIME INTEGER DEFAULT 0 NULL,
  LongMarginRatioByMoneyAtNoon DOUBLE NULL, LongMarginRatioByVolumeAtNoon DOUBLE NULL,
  ShortMarginRatioByMoneyAtNoon DOUBLE NULL, ShortMarginRatioByVolumeAtNoon DOUBLE NULL,
  LongMarginRatioByMoneyAtNight DOUBLE NULL, LongMarginRatioByVolumeAtNight DOUBLE NULL,
  ShortMarginRatioByMoneyAtNight DOUBLE NULL, ShortMarginRatioByVolumeAtNight DOUBLE NULL);
create table INSTRUMENTCOMMISSION(INSTRUMENTID VARCHAR(31) NULL, BROKERID NVARCHAR(11) NULL,
  INVESTORID NVARCHAR(13) NULL, OPENRATIOBYMONEY DOUBLE NULL, OPENRATIONBYVOLUME DOUBLE NULL,
  CLOSERATIOBYVOLUME DOUBLE NULL, CLOSERATIONBYMONEY DOUBLE NULL,
  CLOSETODAYRATIOBYMONEY DOUBLE NULL, CLOSETODAYRATIOBYVOLUME DOUBLE NULL,
  UPDATETIME INTEGER DEFAULT '0' NULL);
create table INSTRUMENTLIST(ID INTEGER PRIMARY KEY, INSTRUMENTID NVARCHAR(31), GROUPID INTEGER);
create table INSTRUMENTPRORITY(IDX INTEGER PRIMARY KEY, INSTRUMENTID VARCHAR(31),
  PRODUCTID VARCHAR(32));
create table INSTRUMENTGROUP(ID INTEGER PRIMARY KEY, GROUPNAME NVARCHAR(64), KEYCODE INTEGER);

create table PARKEDORDER(IDX INTEGER PRIMARY KEY NULL, BROKERID VARCHAR(11) NULL,
  INVESTORID VARCHAR(13) NULL, INSTRUMENTID VARCHAR(31) NULL, DIRECTION INTEGER NULL,
  VOLUME INTEGER NULL, PRICE FLOAT NULL, OFFSETFLAG INTEGER NULL, HEDGEFLAG INTEGER NULL,
  EXCHANGEID VARCHAR(10) NULL, SELECTEDSTATUS INTEGER NULL, DELETEFLAG INTEGER NULL);
create table TriggerOrder(ID INTEGER PRIMARY KEY, status INTEGER, ValidDate INTEGER,
  INSTRUMENTNAMEID NVARCHAR(31), DIRECTION INTEGER, OpenFlag INTEGER, TriggerPriceTYPE INTEGER,
  Compare integer, TriggerPrice double, ExecPriceType integer, addtick integer, execprice double,
  VOLUME INTEGER, accountid varchar(13) default '');
create table LOSSPROFITORDER(id integer primary key, type integer, validdate integer,
  instrumentnameid nvarchar(31), direction integer, positiontype integer, volume integer,
  triggerprice double, orderprice double, exchangeid nvarchar(9), tradeid nvarchar(22),
  pricetype integer, pricetick integer, accountid varchar(13), dynamicstartprice double,
  prelastprice double, innerprice double);

)SQL";

// The legs and the list of the combinations, written after the combination
// table itself (kCombinationsAt30).
const char* kCombinationLegSchema = R"SQL(
create table TradeContract(ID INTEGER NOT NULL, ParentId INTEGER NULL, LegIndex INTEGER NULL,
  Rate FLOAT NULL, Direct INTEGER NULL, Priority INTEGER NULL);
create table QuoteContract(ID INTEGER NOT NULL, ParentId INTEGER NULL, LegIndex INTEGER NULL,
  Rate FLOAT NULL, Direct INTEGER NULL);
create table CombInstrumentList(ID INTEGER, ShowIndex INTEGER);
)SQL";

// The terminal keeps its spread strategies in arset, in the layout that step 116
// would create; a desk that traded spreads before that release has the table
// already, and step 116's create is rejected. The strategies are what step 145
// carries over onto the combinations.
const char* kArsetSchema =
    "create table arset(ID integer,name varchar(50),fomula varchar(100),firstinstrument "
    "varchar(50),secondinstrument varchar(50),ratio varchar(20),ticknum integer,mainleg "
    "integer,reorder integer,slip double,useslip integer);";

// The inserts name no columns, so each row must give a value for every column in the order of
// kMainSchema. The LISTS ids are exactly the lists that FillListColumns gives columns to; a list
// added here needs its columns there. The rows also refer to each other: the batch group details
// use groups 1 and 2 and the accounts 8001 to 8003 entered above them, and the stored orders use
// the same three accounts.
const char* kLayoutRows = R"SQL(
insert into verinfo values(30,'5.1.3 期货套利版');

insert into LISTS values(100,13823727,13099747,'报价',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(101,13823727,13099747,'持仓',0,116,603,401,16777215,0,'Arial',-14,1,0,700,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(102,13823727,13099747,'委托',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(105,13823727,13099747,'行情明细',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(108,13823727,13099747,'成交',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(109,13823727,13099747,'预埋单',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(110,13823727,13099747,'止盈止损',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(111,13823727,13099747,'持仓汇总',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(112,13823727,13099747,'平仓明细',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(114,13823727,13099747,'条件',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(117,13823727,13099747,'本地套利',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(118,13823727,13099747,'套利行情',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(119,13823727,13099747,'资金',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);
insert into LISTS values(1000,13823727,13099747,'全部委托',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0);

insert into PANESCONFIG values(1,'行情',1,0,0,' ');
insert into PANESCONFIG values(3,'持仓',1,0,0,' ');
insert into PANESCONFIG values(4,'委托',1,0,0,' ');
insert into PANESCONFIG values(5,'成交',1,0,0,' ');
insert into PANESCONFIG values(6,'资金',1,0,0,' ');
insert into PANESCONFIG values(14,'条件',1,0,0,' ');
insert into PANESCONFIG values(22,'V1下单板',0,0,0,' ');
insert into PANESCONFIG values(23,'V2下单板',0,0,0,' ');
insert into PANESCONFIG values(28,'旧下单板',1,0,0,'118');
insert into PANESCONFIG values(29,'过滤',0,0,0,'');

insert into SYSTEMCONFIGS values(1,1,'自动登录');
insert into SYSTEMCONFIGS values(2,0,'声音提示');
insert into SYSTEMCONFIGS values(58,2,'套利默认滑点');
insert into SYSTEMCONFIGS values(59,1,'旧版撤单确认');
insert into CONFIGITEMS values(1,'常规设置');
insert into CONFIGITEMS values(2,'交易设置');
insert into CONFIGITEMS values(13,'V2下单板设置');
insert into TABLEUPDATETIME values(1,20180101,'');
insert into TABLEUPDATETIME values(2,20180315,'');
insert into TABLEUPDATETIME values(7,20190601,'');
insert into FOCUSROWSTYLE values(101,1,16777215);
insert into FOCUSROWSTYLE values(118,1,255);
insert into COOKIEDATA values(NULL,'1',1,'','');
insert into COOKIEDATA values(NULL,'1',2,'','');

insert into QUICKINSERTORDER values(1,'F1','rb2405',0,0,1,0,1);
insert into QUICKINSERTORDER values(2,'F2','rb2405',1,1,1,0,1);
insert into MultiAccount values(1,'9999','8001','张三',0,0);
insert into MultiAccount values(2,'9999','8002','李四',0,0);
insert into MultiAccount values(3,'8888','8003','王五',1,0);
insert into BatchOrderGroupList values(1,'黑色系',0);
insert into BatchOrderGroupList values(2,'股指',0);
insert into BatchOrderDefaultData values(1,0.5,0,1.0);
insert into BatchOrderGroupDetail values(1,'9999','8001',1,0.5,0,1.0,0);
insert into BatchOrderGroupDetail values(1,'9999','8002',1,0.5,0,1.0,1);
insert into BatchOrderGroupDetail values(2,'8888','8003',0,1.0,1,2.0,0);
insert into LOSSPROFITCONFIG values(1,'rb2405',5,10,0,1);
insert into LOSSPROFITCONFIG values(2,'IF2406',10,20,1,0);
insert into EnsureOrderStrategy values(1,500,3,5);
insert into EnsureOrderStrategy values(2,1000,5,3);
insert into EnsureOrderStrategy values(3,2000,8,1);
insert into INSTRUMENTGROUP values(1,'自选一',0);
insert into INSTRUMENTGROUP values(2,'黑色系',112);
)SQL";

// A column's title and its place in the list. The place is stored, not taken from the position in
// the vector, because some lists have gaps in their numbering.
struct Column {
    const char* title;
    int idx;
};

// Writes one LISTCOLUMNS row per column. Only the list, title and idx vary; colours, font, size 20
// and width 80 are the same everywhere, and every column is written as visible.
void AddListColumns(Insert& insert, int list, const std::vector<Column>& columns) {
    for (const Column& c : columns)
        insert.Int(list)
            .Text(c.title)
            .Int(3289650)
            .Int(6579300)
            .Text("黑体")
            .Int(20)
            .Int(80)
            .Int(c.idx)
            .Int(1)
            .Int(0)
            .Int(0)
            .Int(0)
            .Row();
}

// Numbers the titles from 0 without a gap, so three titles get idx 0, 1 and 2. Callers that need a
// gap append further columns with an explicit idx. Only the pointers are kept, which is enough
// because the titles are string literals.
std::vector<Column> InOrder(const std::vector<const char*>& titles) {
    std::vector<Column> columns;
    for (size_t i = 0; i < titles.size(); ++i) columns.push_back({titles[i], int(i)});
    return columns;
}

// Columns of the lists that the terminal shipped before version 30. Titles that
// later steps delete, rename or re-seat are among them, so those statements
// have rows to work on.
void FillListColumns(sqlite3* db) {
    // The NULL id lets SQLite number the rows. The table starts empty, so the ids follow the order
    // of the calls below: the ten columns of list 100 get 1 to 10, and list 101 goes on from 11.
    // Moving a call changes the ids of the rows after it.
    Insert insert(db, "insert into LISTCOLUMNS values(NULL,?,?,?,?,?,?,?,?,?,?,?,?);");
    AddListColumns(
        insert, 100,
        InOrder({"合约", "名称", "最新价", "涨跌", "买价", "卖价", "5", "15", "30", "60"}));
    // Step 44 re-seats these in its own order.
    AddListColumns(insert, 101,
                   InOrder({"合约", "买卖", "总持仓", "今仓", "昨仓", "可平量", "持仓均价",
                            "持仓盈亏", "开仓均价", "逐笔盈亏", "占用保证金", "交易所", "资金账号",
                            "投保", "保证金:动态权益"}));
    AddListColumns(insert, 102,
                   InOrder({"资金账号", "报单编号", "合约", "买卖", "开平", "报单价格", "报单手数",
                            "未成交", "成交手数", "详细状态", "报单时间", "交易所", "成交均价"}));
    AddListColumns(insert, 105, InOrder({"时间", "价格", "现手"}));
    AddListColumns(insert, 108,
                   InOrder({"资金账号", "成交编号", "合约", "买卖", "开平", "成交价格", "成交手数",
                            "成交时间", "报单编号", "交易所", "成交类型", "手续费"}));
    std::vector<Column> parked = InOrder({"资金账号", "合约", "买卖", "开平", "数量", "价格",
                                          "状态", "预埋时间", "交易所", "报单类型"});
    // The ten titles above hold idx 0 to 9; this one sits at 11, so 10 stays free.
    parked.push_back({"触发条件", 11});
    AddListColumns(insert, 109, parked);
    AddListColumns(insert, 110,
                   InOrder({"资金账号", "合约", "买卖", "开平", "数量", "触发条件", "执行价格",
                            "执行超价", "报单编号", "状态", "有效期", "追单", "投保"}));
    AddListColumns(insert, 111,
                   InOrder({"资金账号", "合约", "买卖", "总持仓", "可平量", "持仓均价", "持仓盈亏",
                            "交易所"}));
    AddListColumns(insert, 112,
                   InOrder({"资金账号", "合约", "买卖", "平仓量", "开仓价", "平仓价", "平仓盈亏",
                            "开仓日期", "平仓日期", "交易所"}));
    AddListColumns(insert, 114, InOrder({"资金账号", "合约", "买卖", "数量", "触发价"}));
    // List 117 reaches step 92 holding idx 0 to 24 without a gap: the steps
    // before it fill 16, 17 and 21 to 24 and renew 15 and 18.
    std::vector<Column> local =
        InOrder({"本地编号", "资金账号", "组合合约", "买卖", "开平", "委托数量", "成交数量", "状态",
                 "合约1", "合约2", "委托价格", "委托时间", "价差", "触发价", "超价", "详细状态"});
    // The sixteen titles above end at idx 15. These three take 18 to 20, which leaves 16 and 17
    // open for the steps named above.
    local.push_back({"委托类型", 18});
    local.push_back({"成交均价", 19});
    local.push_back({"撤单次数", 20});
    AddListColumns(insert, 117, local);
    AddListColumns(insert, 118,
                   InOrder({"合约", "名称", "买价", "买量", "卖价", "卖量", "涨跌", "成交量",
                            "持仓量", "昨结算", "今开"}));
    std::vector<Column> funds =
        InOrder({"资金账号",   "经纪公司",   "静态权益",   "动态权益",       "可用资金",
                 "占用保证金", "冻结保证金", "手续费",     "平仓盈亏",       "持仓盈亏",
                 "风险度",     "入金",       "出金",       "上次结算准备金", "信用额度",
                 "质押金额",   "交割保证金", "冻结手续费", "状态",           "登录时间"});
    // The twenty titles above hold idx 0 to 19, so 20 stays free in this list.
    funds.push_back({"开户人", 21});
    AddListColumns(insert, 119, funds);
    AddListColumns(insert, 1000,
                   InOrder({"资金账号", "报单编号", "合约", "买卖", "开平", "报单价格", "报单数量",
                            "成交数量", "报单状态", "报单时间", "交易所", "投保", "撤单时间",
                            "报单类型", "备注", "成交均价"}));
}

// ---------------------------------------------------------------------------
// Instruments and combinations

struct Product {
    // Serves as the product id in the rows and as the first part of each generated contract id, as
    // in rb3001.
    const char* code;
    const char* name;
    const char* exchange;
    double tick;
    int multiple;
};

// The order matters. GeneratedInstruments walks this table by index, so inserting or moving a
// product renames the generated contracts and changes which pairs become combinations. The codes
// must be unique, because HandInstruments takes the first match.
const Product kProducts[] = {
    {"rb", "螺纹钢", "SHFE", 1.0, 10},    {"cu", "沪铜", "SHFE", 10.0, 5},
    {"zn", "沪锌", "SHFE", 5.0, 5},       {"i", "铁矿石", "DCE", 0.5, 100},
    {"j", "焦炭", "DCE", 0.5, 100},       {"m", "豆粕", "DCE", 1.0, 10},
    {"SR", "白糖", "CZCE", 1.0, 10},      {"TA", "精对苯二甲酸", "CZCE", 2.0, 5},
    {"IF", "沪深300", "CFFEX", 0.2, 300}, {"IH", "上证50", "CFFEX", 0.2, 300},
    {"sc", "原油", "INE", 0.1, 1000},
};
const int kProductCount = sizeof kProducts / sizeof kProducts[0];

struct Instrument {
    std::string id;
    std::string name;
    // Points into kProducts, which lives as long as the program, so instruments can be copied
    // freely. Code that writes rows dereferences it without a test, so it must never be null.
    const Product* product;
};

// The hand-written instruments that the combinations below trade.
std::vector<Instrument> HandInstruments() {
    // Looks a product up by its code. A code that is not in the table yields the first product,
    // rb, so the pointer is never null, but a mistyped code would go unnoticed and carry rb's
    // exchange, tick and multiple.
    auto find = [](const char* code) {
        for (const Product& p : kProducts)
            if (std::strcmp(p.code, code) == 0) return &p;
        return &kProducts[0];
    };
    // The position in this list is used elsewhere. FillCombinations gives the rows ids 101 to 110
    // by position and picks first legs by index, and FillStoredOrders uses the first three. New
    // instruments belong at the end.
    return {{"rb2405", "螺纹钢2405", find("rb")},      {"rb2410", "螺纹钢2410", find("rb")},
            {"i2405", "铁矿石2405", find("i")},        {"j2405", "焦炭2405", find("j")},
            {"IF2406", "沪深300股指2406", find("IF")}, {"IH2406", "上证50股指2406", find("IH")},
            {"cu2405", "沪铜2405", find("cu")},        {"cu2406", "沪铜2406", find("cu")},
            {"zn2405", "沪锌2405", find("zn")},        {"zn2406", "沪锌2406", find("zn")}};
}

// The result depends on the count alone. WriteMain and WriteArbitrage each build their own list
// and rely on getting the same one, so nothing random or stateful may enter here.
std::vector<Instrument> GeneratedInstruments(int count) {
    std::vector<Instrument> all;
    for (int n = 0; n < count; ++n) {
        const Product& p = kProducts[n % kProductCount];
        // Counts full rounds through the product table, so each product gets its own run of
        // months. With 11 products, n = 0 is rb with serial 0, giving rb3001, and n = 13 is zn
        // with serial 1, giving zn3002.
        int serial = n / kProductCount;
        // Months 01 to 12 of years 30 to 99 (clear of the hand-written 24xx
        // contracts), then a running number.
        std::string code = Format("%lld%02lld", 30 + serial / 12, serial % 12 + 1);
        // Serial 839 is the last month, 9912. Serial 840 becomes 10840: five digits or more, so it
        // cannot repeat a four-digit month code. The first instrument to get there is n = 9240,
        // which --bench always passes and SCALE passes from 19 up.
        if (serial >= 12 * 70) code = Format("%lld", 10000 + serial);
        all.push_back({std::string(p.code) + code, std::string(p.name) + code, &p});
    }
    return all;
}

// Called once for the hand-written and once for the generated instruments. The counter n starts at
// 0 in each call, so the patterns built on it start again too. Every instrument gets a row in the
// first three tables; the last two take only some.
void FillInstruments(sqlite3* db, const std::vector<Instrument>& instruments) {
    Insert instrument(db,
                      "insert into INSTRUMENT values(NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    Insert margin(db, "insert into INSTRUMENTMARGIN values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    Insert commission(db, "insert into INSTRUMENTCOMMISSION values(?,?,?,?,?,?,?,?,?,?);");
    Insert listed(db, "insert into INSTRUMENTLIST values(NULL,?,?);");
    Insert priority(db, "insert into INSTRUMENTPRORITY values(NULL,?,?);");
    int n = 0;
    for (const Instrument& in : instruments) {
        const Product& p = *in.product;
        // Runs from 0.05 to 0.14 and repeats every ten instruments, so n = 7 gives 0.12. The same
        // figure goes into the INSTRUMENT row and the margin row.
        double ratio = 0.05 + 0.01 * (n % 10);
        instrument.Text(in.id)
            .Text(in.name)
            .Text(p.exchange)
            .Text(p.code)
            .Int(500)
            .Int(1)
            .Int(1000)
            .Int(1)
            .Int(p.multiple)
            .Real(p.tick)
            .Int(20230515)
            .Int(20240515)
            .Int(20240516)
            .Int(20240520)
            .Int(49)
            .Int(1)
            .Real(ratio)
            .Real(ratio)
            .Row();
        // The order of the zeros and ratios follows the table. The first four margin columns put
        // by-volume before by-money, while the noon and night columns put by-money first, so the
        // pattern turns round after the date. The ratio always lands in a by-money column.
        margin.Text(in.id)
            .Text("9999")
            .Text("8001")
            .Text("1")
            .Real(0)
            .Real(ratio)
            .Real(0)
            .Real(ratio)
            .Int(20240301)
            .Real(ratio)
            .Real(0)
            .Real(ratio)
            .Real(0)
            .Real(ratio)
            .Real(0)
            .Real(ratio)
            .Real(0)
            .Row();
        // The opening pair is by money and then by volume, the closing pair the other way round,
        // so 0.0001 and 3 appear in mirrored order. Closing on the same day is free in both forms.
        commission.Text(in.id)
            .Text("9999")
            .Text("8001")
            .Real(0.0001)
            .Real(3)
            .Real(3)
            .Real(0.0001)
            .Real(0)
            .Real(0)
            .Int(20240301)
            .Row();
        if (n % 10 == 0) listed.Text(in.id).Int(1 + n % 2).Row();
        // Every 25th instrument gets a priority row. Of the ten hand-written ones that is only the
        // first, rb2405.
        if (n % 25 == 0) priority.Text(in.id).Text(p.code).Row();
        ++n;
    }
}

// One row of arset without its id, in the order of the table's columns. Where a strategy belongs
// to a combination, its name is the very text that AddComboRow was given as the name, so the two
// have to be changed together.
struct Strategy {
    const char* name;
    const char* fomula;
    const char* first;
    const char* second;
    const char* ratio;
    int ticknum, mainleg, reorder;
    double slip;
    int useslip;
};

// Leg rows and combination rows share ArbitrageInstrumentInfo: a combination's
// TradeContract rows point (ID) at the rows of its legs (ParentId is the
// combination). Legs hold no TradeContract rows of their own.
void AddLegRow(Insert& info, int id, const Instrument& in) {
    // The instrument's id is used as both code and name. The three numbers after the product are
    // 0, 1 and 1 here, where a combination has 1 and its leg count twice; that is how the two
    // kinds of row in this table differ.
    info.Int(id)
        .Text(in.id)
        .Text(in.id)
        .Text(in.product->exchange)
        .Text(in.product->code)
        .Int(0)
        .Int(1)
        .Int(1)
        .Real(in.product->tick)
        .Text("%.1f")
        .Int(in.product->multiple)
        .Int(0)
        .Row();
}

// Exchange, product, tick and multiple are those of the first leg, even when the other legs belong
// to another product, as in i2405 with j2405. The leg count is written as given and is not
// compared with the leg rows saved.
void AddComboRow(Insert& info, int id, const std::string& code, const std::string& name,
                 const Instrument& first, int legs) {
    info.Int(id)
        .Text(code)
        .Text(name)
        .Text(first.product->exchange)
        .Text(first.product->code)
        .Int(1)
        .Int(legs)
        .Int(legs)
        .Real(first.product->tick)
        .Text("%.1f")
        .Int(first.product->multiple)
        .Int(0)
        .Row();
}

// Writes the hand-written combinations, then the generated ones. The id ranges must not meet,
// since legs and combinations share a table: hand combinations 1 to 6, hand legs 101 to 110,
// generated combinations from 1000, generated legs from 100000. At the largest --bench there are
// 6400 combinations, so their ids end at 7399.
void FillCombinations(sqlite3* db, const std::vector<Instrument>& hand,
                      const std::vector<Instrument>& generated, int generatedCombos) {
    Insert info(db, "insert into ArbitrageInstrumentInfo values(?,?,?,?,?,?,?,?,?,?,?,?);");
    Insert trade(db, "insert into TradeContract values(?,?,?,?,?,?);");
    Insert quote(db, "insert into QuoteContract values(?,?,?,?,?);");
    Insert listed(db, "insert into CombInstrumentList values(?,?);");
    Insert strategy(db, "insert into arset values(?,?,?,?,?,?,?,?,?,?,?);");
    // Joins one leg row to one combination in both contract tables. Index counts from 0 within the
    // combination, and the priority, index plus one, goes into TradeContract only. The calls below
    // pass direct as 1 for the first leg and -1 for the others.
    auto leg = [&](int id, int parent, int index, double rate, int direct) {
        trade.Int(id).Int(parent).Int(index).Real(rate).Int(direct).Int(index + 1).Row();
        quote.Int(id).Int(parent).Int(index).Real(rate).Int(direct).Row();
    };

    // Legs 101 to 110 are the hand instruments in order.
    for (size_t k = 0; k < hand.size(); ++k) AddLegRow(info, 101 + int(k), hand[k]);
    AddComboRow(info, 1, "SP rb2405&rb2410", "rb2405-rb2410", hand[0], 2);
    AddComboRow(info, 2, "SP i2405&j2405", "i2405-j2405", hand[2], 2);
    AddComboRow(info, 3, "SP IF2406&IH2406", "IF2406-IH2406", hand[4], 2);
    AddComboRow(info, 4, "SPD cu2405&cu2406", "沪铜跨期", hand[6], 2);
    // Declared with two legs, but its legs were never saved.
    AddComboRow(info, 5, "SP zn2405&zn2406", "O'Neil价差", hand[8], 2);
    // Has no leg rows of its own: it reuses 101, 103 and 104, which combinations 1 and 2 trade as
    // well. A leg row can thus have several parents.
    AddComboRow(info, 6, "SPC rb2405&i2405&j2405", "螺矿焦", hand[0], 3);
    leg(101, 1, 0, 1.0, 1);
    leg(102, 1, 1, 1.0, -1);
    leg(103, 2, 0, 1.0, 1);
    leg(104, 2, 1, 1.0, -1);
    leg(105, 3, 0, 1.0, 1);
    leg(106, 3, 1, 1.0, -1);
    leg(107, 4, 0, 1.0, 1);
    // The rate of 2 agrees with this combination's strategy below, which has the formula A-2*B and
    // the ratio 1:2.
    leg(108, 4, 1, 2.0, -1);
    leg(101, 6, 0, 1.0, 1);
    leg(103, 6, 1, 1.0, -1);
    leg(104, 6, 2, 1.0, -1);
    // Runs on into the generated combinations, so that no place is used twice: the five
    // hand-written entries take 0 to 4 and the first generated one takes 5.
    int shown = 0;
    // Combination 5, the one without legs, is left out of the list as well.
    for (int id : {1, 2, 3, 4, 6}) listed.Int(id).Int(shown++).Row();

    // Every row has a different ticknum, so after an upgrade it can be seen which strategy a value
    // came from. The quotes in O'Neil and in A-B+'0' test statements that handle text containing
    // quotes. The last row names contracts that no combination here uses.
    const Strategy strategies[] = {
        {"rb2405-rb2410", "A-B", "rb2405", "rb2410", "1:1", 2, 0, 0, 5.0, 1},
        {"i2405-j2405", "A-B", "i2405", "j2405", "1:1", 4, 1, 1, 2.5, 0},
        {"IF2406-IH2406", "A-B", "IF2406", "IH2406", "1:1", 1, 0, 1, 1.0, 1},
        {"沪铜跨期", "A-2*B", "cu2405", "cu2406", "1:2", 5, 0, 0, 8.0, 1},
        {"O'Neil价差", "A-B+'0'", "zn2405", "zn2406", "1:1", 7, 1, 0, 4.0, 0},
        // A single-instrument strategy: it sets the leg's own slippage, which
        // step 145 then counts into every combination that trades the leg.
        {"i2405", "A", "i2405", "", "1", 6, 0, 0, 1.5, 1},
        {"已删除组合", "A-B", "ru2405", "ru2409", "1:1", 9, 0, 0, 9.0, 1},
    };
    // Also numbers the generated strategies further down: the hand-written ones take 1 to 7, the
    // generated ones start at 8.
    int id = 1;
    for (const Strategy& s : strategies)
        strategy.Int(id++)
            .Text(s.name)
            .Text(s.fomula)
            .Text(s.first)
            .Text(s.second)
            .Text(s.ratio)
            .Int(s.ticknum)
            .Int(s.mainleg)
            .Int(s.reorder)
            .Real(s.slip)
            .Int(s.useslip)
            .Row();

    // A pair needs two instruments. With --small or SCALE 0 the list is empty and only the
    // hand-written rows are written.
    if (generated.size() < 2) return;
    // Generated combinations pair neighbouring generated instruments; the leg
    // rows are numbered from 100000, the combinations from 1000.
    int legRows = generatedCombos + 1;
    // Neighbouring pairs form a chain, so 20 combinations need 21 instruments. The cap keeps the
    // index inside the list if there are fewer. FillArbOrders repeats this calculation and must
    // stay in step with it.
    if (legRows > int(generated.size())) legRows = int(generated.size());
    for (int k = 0; k < legRows; ++k) AddLegRow(info, 100000 + k, generated[k]);
    for (int c = 0; c < generatedCombos; ++c) {
        // While the cap does not apply, this is simply c and c + 1: combination 1000 pairs
        // instruments 0 and 1, and 1001 pairs 1 and 2. Inner instruments are therefore the second
        // leg of one combination and the first leg of the next.
        int a = c % legRows, b = (c + 1) % legRows;
        const Instrument& first = generated[a];
        const Instrument& second = generated[b];
        std::string name = first.id + "-" + second.id;
        AddComboRow(info, 1000 + c, "SP " + first.id + "&" + second.id, name, first, 2);
        leg(100000 + a, 1000 + c, 0, 1.0, 1);
        // The second leg's rate goes through 1, 2 and 3 in turn, so that not every generated
        // combination is one to one.
        leg(100000 + b, 1000 + c, 1, double(1 + c % 3), -1);
        listed.Int(1000 + c).Int(shown++).Row();
        // Only every second combination gets a strategy, so both cases occur. SCALE 1 adds ten of
        // them, with ids 8 to 17.
        if (c % 2 == 0)
            strategy.Int(id++)
                .Text(name)
                .Text("A-B")
                .Text(first.id)
                .Text(second.id)
                .Text("1:1")
                .Int(1 + c % 5)
                .Int(c % 2)
                .Int(c % 3 == 0)
                .Real(1.0 + c % 4)
                .Int(1)
                .Row();
    }
}

// ---------------------------------------------------------------------------
// Stored orders

void FillStoredOrders(sqlite3* db, const std::vector<Instrument>& hand,
                      const std::vector<Instrument>& generated, int generatedCount) {
    // All three inserts start with a NULL id, so SQLite numbers the rows of each table in the
    // order they are added.
    Insert parked(db, "insert into PARKEDORDER values(NULL,?,?,?,?,?,?,?,?,?,?,?);");
    Insert trigger(db, "insert into TriggerOrder values(NULL,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    Insert lossProfit(db,
                      "insert into LOSSPROFITORDER values(NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    // Adds one row to each of the three tables for the same instrument. Every varying value comes
    // from n, so two runs with the same arguments give the same rows. For n = 4 the price is 3504,
    // the account 8002 and the parked volume 5.
    auto add = [&](const Instrument& in, int n) {
        double price = 3500 + n % 200;
        const char* account = n % 3 == 2 ? "8003" : (n % 3 == 1 ? "8002" : "8001");
        // Direction is written here as 48 or 49, while the two tables below take 0 or 1 for the
        // same n.
        parked.Text("9999")
            .Text(account)
            .Text(in.id)
            .Int(48 + n % 2)
            .Int(1 + n % 5)
            .Real(price)
            .Int(48 + n % 2)
            .Int(49)
            .Text(in.product->exchange)
            .Int(n % 2)
            .Int(0)
            .Row();
        // The date stays between 20240301 and 20240320, so adding to the number never leaves the
        // month. The execution price is one above the trigger price.
        trigger.Int(n % 3)
            .Int(20240301 + n % 20)
            .Text(in.id)
            .Int(n % 2)
            .Int(n % 2)
            .Int(n % 4)
            .Int(n % 2)
            .Real(price)
            .Int(0)
            .Int(1 + n % 3)
            .Real(price + 1)
            .Int(1 + n % 4)
            .Text(account)
            .Row();
        // The trigger and order prices lie 10 and 11 below the base price. The trade id is filled
        // with zeros to twelve digits, so n = 3 gives 000000100003, and it is unique because n is.
        lossProfit.Int(n % 2)
            .Int(20240301 + n % 20)
            .Text(in.id)
            .Int(n % 2)
            .Int(n % 3)
            .Int(1 + n % 5)
            .Real(price - 10)
            .Real(price - 11)
            .Text(in.product->exchange)
            .Text(Format("%012lld", 100000 + n))
            .Int(n % 2)
            .Int(1 + n % 4)
            .Text(account)
            .Real(price)
            .Real(price + 2)
            .Real(price - 2)
            .Row();
    };
    // Needs at least three hand-written instruments; these are rb2405, rb2410 and i2405.
    for (int n = 0; n < 3; ++n) add(hand[n], n);
    // Starts again at the first instrument when there are more orders than instruments. Passing n
    // + 3 continues the numbering after the hand-written rows, which keeps the trade ids distinct.
    // The caller passes a count of 0 when the list is empty, so the modulo never divides by zero.
    for (int n = 0; n < generatedCount; ++n) add(generated[n % generated.size()], n + 3);
}

// ---------------------------------------------------------------------------
// Arbitrage database, before its first version record
//
// The terminal creates ArOrder and ArLegOrder itself; the ladder only widens
// them, so neither holds a column that a step adds (Hedge and Hedge1 come from
// main steps 32 and 33). Everything else the arbitrage ladder creates,
// verInfo included, is absent.

const char* kArbSchema = R"SQL(
create table ArOrder(ArId INTEGER, id INTEGER, InvestorId VARCHAR(20), Instrument1 VARCHAR(30),
  Instrument2 VARCHAR(30), Direction INTEGER, Offset VARCHAR(10), LegNum INTEGER, Price DOUBLE,
  Volume INTEGER, TradeVolume INTEGER, OrderStatusMsg VARCHAR(100), ValidDate INTEGER,
  InsertTime VARCHAR(20));
create table ArLegOrder(ArId INTEGER, OrderId INTEGER, Leg INTEGER, InstrumentID VARCHAR(30),
  Direction INTEGER, Offset VARCHAR(10), Price DOUBLE, Volume INTEGER, TradeVolume INTEGER,
  OrderSysID VARCHAR(30), InvestorId VARCHAR(20));
)SQL";

// One ArOrder row in the order of the table's columns. The text fields are borrowed pointers, so
// the strings behind them must live until AddArbOrder has bound them.
struct ArbOrder {
    // arId is the id of the combination in the main database, and many orders may share it. id is
    // the order's own number and must be unique, because the leg orders' system ids are worked out
    // from it.
    int arId, id;
    const char* investor;
    const char* first;
    const char* second;
    int direction;
    const char* offset;
    int legNum;
    double price;
    int volume, traded;
    const char* status;
    int validDate;
    const char* time;
};

// Writes the order and then its leg orders, which repeat its ArId and id; those two values are the
// link between the tables.
void AddArbOrder(Insert& order, Insert& legOrder, const ArbOrder& o) {
    order.Int(o.arId)
        .Int(o.id)
        .Text(o.investor)
        .Text(o.first)
        .Text(o.second)
        .Int(o.direction)
        .Text(o.offset)
        .Int(o.legNum)
        .Real(o.price)
        .Int(o.volume)
        .Int(o.traded)
        .Text(o.status)
        .Int(o.validDate)
        .Text(o.time)
        .Row();
    // Always writes two legs, whatever legNum says, so order 7 declares three and has two. The
    // second leg takes the opposite direction, 1 - direction, which requires a direction of 0 or
    // 1. Price, volume and traded volume are copied from the order to both legs.
    for (int leg = 0; leg < 2; ++leg)
        legOrder.Int(o.arId)
            .Int(o.id)
            .Int(leg)
            .Text(leg ? o.second : o.first)
            .Int(leg ? 1 - o.direction : o.direction)
            .Text(o.offset)
            .Real(o.price)
            .Int(o.volume)
            .Int(o.traded)
            .Text(Format("%12lld", 700000 + 2 * o.id + leg))
            .Text(o.investor)
            .Row();
}

// Receives the same instrument list and combination count as FillCombinations. Only then does an
// ArId of 1000 + c stand for the combination that trades the two instruments named in the order.
void FillArbOrders(sqlite3* db, const std::vector<Instrument>& generated, int generatedCombos,
                   int generatedOrders) {
    Insert order(db, "insert into ArOrder values(?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    Insert legOrder(db, "insert into ArLegOrder values(?,?,?,?,?,?,?,?,?,?,?);");
    // ArIds 1 to 4 and 6 are hand-written combinations of the main database. The rows cover the
    // odd cases: a negative price, an investor with a quote in the name, an empty offset and an
    // empty status.
    const ArbOrder hand[] = {
        {1, 1, "8001", "rb2405", "rb2410", 0, "0", 2, 12.0, 5, 5, "全部触发", 20240301, "09:01:02"},
        {1, 2, "8001", "rb2405", "rb2410", 1, "1", 2, 15.0, 3, 0, "已排队", 20240301, "09:15:00"},
        {2, 3, "8002", "i2405", "j2405", 0, "3", 2, -40.5, 2, 0, "非交易时间", 20240302,
         "20:59:00"},
        {2, 4, "O'Neil", "i2405", "j2405", 1, "0", 2, -38.0, 1, 0, "待审核", 20240302, "21:00:05"},
        {3, 5, "8001", "IF2406", "IH2406", 0, "1", 2, 1210.2, 1, 1, "部分触发", 20240304,
         "10:00:00"},
        {4, 6, "8003", "cu2405", "cu2406", 1, "0", 2, -150.0, 2, 0, "已撤单", 20240305, "10:30:00"},
        // Three legs and no open/close flag.
        {6, 7, "8001", "rb2405", "i2405", 0, "", 3, 5.0, 1, 0, "", 20240306, "11:00:00"},
        // A combination since deleted; the status text has a trailing blank.
        {99, 8, "8002", "zn2405", "zn2406", 0, "4", 2, 0.0, 1, 0, "全部触发 ", 20240307,
         "13:30:00"},
    };
    for (const ArbOrder& o : hand) AddArbOrder(order, legOrder, o);
    // Without combinations the modulo in the loop below would divide by zero, and without two
    // instruments there is no pair to order.
    if (generatedCombos == 0 || generated.size() < 2) return;

    const char* statuses[] = {"全部触发", "已排队", "非交易时间", "待审核", "部分触发",
                              "已撤单",   ""};
    const char* offsets[] = {"0", "1", "3", "4"};
    const char* investors[] = {"8001", "8002", "8003"};
    // The same chain length as in FillCombinations; if the two differed, orders would name
    // instruments that their combination does not trade.
    int legRows = generatedCombos + 1;
    if (legRows > int(generated.size())) legRows = int(generated.size());
    for (int n = 0; n < generatedOrders; ++n) {
        // Deals the orders out to the combinations in turn. SCALE 1 has 1000 orders for 20
        // combinations, so each gets 50.
        int c = n % generatedCombos;
        // For n = 25 at SCALE 1, c is 5: ArId 1005, id 125, investor 8002, generated instruments 5
        // and 6, direction 1, price 0, volume 8 and date 20240326. Ids start at 100 to stay clear
        // of the hand-written 1 to 8, and the date never passes the 28th. The c_str pointers stay
        // valid because the list outlives the loop.
        ArbOrder o = {1000 + c,
                      100 + n,
                      investors[n % 3],
                      generated[c % legRows].id.c_str(),
                      generated[(c + 1) % legRows].id.c_str(),
                      n % 2,
                      offsets[n % 4],
                      2,
                      double(n % 50) - 25.0,
                      1 + n % 9,
                      n % 2,
                      statuses[n % 7],
                      20240301 + n % 28,
                      "14:00:00"};
        AddArbOrder(order, legOrder, o);
    }
}

// ---------------------------------------------------------------------------

sqlite3* Create(const std::string& path) {
    // Starts from an empty file, since the create statements would fail on tables that exist. A
    // file that is not there is the usual case, so the result is not checked.
    std::remove(path.c_str());
    // A journal left by an interrupted run carries the name of the new file, and SQLite could take
    // it for that file's own and roll it back into it.
    std::remove((path + "-journal").c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        Fail(db, path.c_str());
        // sqlite3_open usually hands back a connection even when it fails; its message is read
        // first and then it still has to be closed.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Ends the transaction and closes the connection, so db must not be used afterwards. The commit
// itself can fail, for example on a full disk, and then sets failed; callers must therefore read
// failed after this call, not before.
void Finish(sqlite3* db) {
    Exec(db, failed ? "rollback;" : "commit;");
    sqlite3_close(db);
}

bool WriteMain(const std::string& path, const Sizes& sizes) {
    sqlite3* db = Create(path);
    if (!db) return false;
    // One transaction around everything. Otherwise each insert would be a commit of its own with
    // its own wait for the disk, which would make the larger sizes very slow.
    Exec(db, "begin;");
    Exec(db, kMainSchema);
    // The combination tables and arset must exist before FillCombinations prepares its inserts,
    // and the layout rows need the tables of kMainSchema.
    Exec(db, kCombinationsAt30);
    Exec(db, kCombinationLegSchema);
    Exec(db, kArsetSchema);
    Exec(db, kLayoutRows);
    FillListColumns(db);
    std::vector<Instrument> hand = HandInstruments();
    std::vector<Instrument> generated = GeneratedInstruments(sizes.instruments);
    FillInstruments(db, hand);
    FillInstruments(db, generated);
    FillCombinations(db, hand, generated, sizes.combinations);
    // Passes 0 when nothing was generated, because FillStoredOrders takes the order number modulo
    // the size of that list.
    FillStoredOrders(db, hand, generated, generated.empty() ? 0 : sizes.storedOrders);
    Finish(db);
    return !failed;
}

// Works like WriteMain on its own file and connection. The two databases are tied together only by
// values: the instruments are generated anew from the same count, and the same number of
// combinations is passed.
bool WriteArbitrage(const std::string& path, const Sizes& sizes) {
    sqlite3* db = Create(path);
    if (!db) return false;
    Exec(db, "begin;");
    Exec(db, kArbSchema);
    FillArbOrders(db, GeneratedInstruments(sizes.instruments), sizes.combinations, sizes.arbOrders);
    Finish(db);
    return !failed;
}

// Accepts a whole decimal number from 0 to 1000 and leaves value untouched otherwise. Empty text
// and text with anything after the digits, such as 5x, are refused. A number too large for long
// comes back from strtol as its limit, so the range test refuses it too.
bool ParseCount(const char* text, int& value) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < 0 || n > 1000) return false;
    value = int(n);
    return true;
}

// Creates DIR with any missing parents, so that a fresh path can be given.
bool MakeOutputDir(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // create_directories returns false for a folder that is already there, so its result says
    // nothing about success; the error code and this second look decide.
    if (!error && std::filesystem::is_directory(dir, error)) return true;
    std::fprintf(stderr, "make_sample_dbs: cannot create the folder %s: %s\n", dir.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
}

// Returns the exit code 2, so that main can report wrong arguments in one statement. Other
// failures exit with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: make_sample_dbs [--force] [--small | --bench N] DIR [SCALE]\n"
                 "  writes DIR/velmodb.dat (main, version 30) and DIR/NewArbitrage.dat\n"
                 "  SCALE 0 or --small: hand-written rows only; default SCALE 1\n"
                 "  --force: replace the databases DIR holds already (else refused)\n");
    return 2;
}

// The first of the two databases that DIR holds already, of any kind (a
// link, a folder of that name); empty when neither is there.
std::string DatabaseThere(const std::string& dir) {
    for (const char* name : {"velmodb.dat", "NewArbitrage.dat"}) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // present. When both databases are there, only velmodb.dat is named.
        std::filesystem::file_status status =
            std::filesystem::symlink_status(dir + "/" + name, error);
        if (std::filesystem::exists(status)) return name;
    }
    return std::string();
}

}  // namespace

// Reads all arguments before touching the disk. Each branch is also closed by the flags of what
// came earlier, so a repeated option, or a SCALE together with --small or --bench, falls through
// to the usage text.
int main(int argc, char** argv) {
    std::string dir;
    Sizes sizes = ScaleSizes(1);
    bool haveDir = false, haveScale = false, haveMode = false, force = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        int n = 0;
        if (arg == "--force" && !force) {
            force = true;
        } else if (arg == "--small" && !haveMode && !haveScale) {
            // Replaces the default of SCALE 1 with zero counts.
            sizes = Sizes();
            haveMode = true;
        } else if (arg == "--bench" && !haveMode && !haveScale && i + 1 < argc &&
                   ParseCount(argv[i + 1], n) && n >= 1) {
            sizes = BenchSizes(n);
            haveMode = true;
            // Steps over the count, which the condition has already read from the next argument.
            ++i;
        } else if (!haveDir && !arg.empty() && arg[0] != '-') {
            // The first argument that does not start with a dash is the folder, even if it is a
            // number: with the arguments 5 2, the folder is 5 and the scale 2. SCALE is therefore
            // recognised only after DIR.
            dir = arg;
            haveDir = true;
        } else if (haveDir && !haveScale && !haveMode && ParseCount(arg.c_str(), n)) {
            sizes = ScaleSizes(n);
            haveScale = true;
        } else {
            return Usage();
        }
    }
    if (!haveDir) return Usage();
    // Comes before MakeOutputDir and both writers, so a refused run leaves the disk as it was.
    std::string there = DatabaseThere(dir);
    if (!there.empty() && !force) {
        std::fprintf(stderr,
                     "make_sample_dbs: %s already holds %s: nothing was written (give --force to "
                     "replace the databases there)\n",
                     dir.c_str(), there.c_str());
        return 1;
    }
    if (!MakeOutputDir(dir)) return 1;
    // The arbitrage database is written only once the main one has succeeded. If the second fails,
    // the first stays in the folder, and the next run needs --force.
    if (!WriteMain(dir + "/velmodb.dat", sizes) ||
        !WriteArbitrage(dir + "/NewArbitrage.dat", sizes))
        return 1;
    return 0;
}
