// Databases and stored values that no terminal should leave behind, and that
// support staff meet all the same: files that are no database, broken
// version records, texts longer than a statement buffer, quotes, NULLs,
// bytes that are no GBK, numbers at the limits of their types. None of them
// may crash or hang the tool: each run is refused with nothing changed, or
// reports what the database rejected and says whether the upgrade is done.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/combination_layouts.h"
#include "support/parallel_tool_runs.h"
#include "support/test_support.h"

namespace {

const std::string kNotice = "软件正在操作,请勿关闭!\n";
const std::string kFinished = "Execute Finished!";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void ExpectFinished(const ToolRun& run, int exitCode = 0) {
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    EXPECT_TRUE(Contains(run.out, kFinished)) << run.out.substr(0, 300);
    EXPECT_TRUE(OnlyToolLines(run.err)) << run.err;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A text as an SQL expression, byte for byte, whatever it holds.
std::string TextLiteral(const std::string& text) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return "CAST(X'" + hex + "' AS TEXT)";
}

// Longer than the 1024-byte statement buffer, with quotes, printf
// directives, and bytes that are no GBK: lone lead bytes and 0x80, 0xFF.
std::string LongText(const std::string& tag, size_t length) {
    std::string text = tag + "'s \x81 \xFF\x80 '' %n%s ";
    while (text.size() < length) text += "委托价格-" + tag + "-";
    return text + "\x81";
}

// Cases for which the files themselves are wrong. Each job gets a
// directory; `check` looks at it after the run.
struct FileCase {
    const char* name;
    void (*prepare)(const std::string& dir, const std::string& sample);
    void (*check)(const std::string& dir, const ToolRun& run);
    // 3: a file that cannot be upgraded is refused before anything is
    // written. 4: the upgrade stopped and is not done.
    int exitCode = 0;
};

std::string Copy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

void Truncate(const std::string& path, double share) {
    std::filesystem::resize_file(path,
                                 static_cast<uintmax_t>(std::filesystem::file_size(path) * share));
}

const FileCase kFileCases[] = {
    {"text files",
     [](const std::string& dir, const std::string&) {
         std::string text;
         for (int i = 0; i < 200; ++i) text += "this is no database\n";
         WriteBytes(dir + "/velmodb.dat", text);
         WriteBytes(dir + "/NewArbitrage.dat", text);
     },
     [](const std::string&, const ToolRun& run) {
         EXPECT_TRUE(Contains(run.err, "velmodb.dat: the file is not a database")) << run.err;
     },
     3},
    {"header of a database, then noise",
     [](const std::string& dir, const std::string&) {
         std::string bytes("SQLite format 3\0", 16);
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
         WriteBytes(dir + "/velmodb.dat", bytes);
         WriteBytes(dir + "/NewArbitrage.dat", bytes);
     },
     [](const std::string&, const ToolRun&) {}, 3},
    {"zero bytes and missing",
     [](const std::string& dir, const std::string&) { WriteBytes(dir + "/velmodb.dat", ""); },
     [](const std::string& dir, const ToolRun& run) {
         // A file of no bytes holds none of the terminal's data: refused
         // before anything is made, the arbitrage file included.
         EXPECT_TRUE(Contains(run.err,
                              "velmodb.dat is empty: it holds none of the terminal's "
                              "data; restore a copy"))
             << run.err;
         EXPECT_EQ(std::filesystem::file_size(dir + "/velmodb.dat"), 0u);
         EXPECT_FALSE(std::filesystem::exists(dir + "/NewArbitrage.dat"));
     },
     3},
    {"sample cut in half",
     [](const std::string& dir, const std::string& sample) {
         Truncate(Copy(sample + "/velmodb.dat", dir + "/velmodb.dat"), 0.5);
         Truncate(Copy(sample + "/NewArbitrage.dat", dir + "/NewArbitrage.dat"), 0.5);
     },
     [](const std::string&, const ToolRun&) {}, 3},
    {"sample with scribbled pages",
     [](const std::string& dir, const std::string& sample) {
         Scribble(Copy(sample + "/velmodb.dat", dir + "/velmodb.dat"), 4096 + 100, 9000);
         Scribble(Copy(sample + "/NewArbitrage.dat", dir + "/NewArbitrage.dat"), 4096 + 10, 3000);
     },
     [](const std::string& dir, const ToolRun& run) {
         EXPECT_TRUE(Contains(run.err, "velmodb.dat: the file is damaged")) << run.err;
         // Nothing was written: scribbling a fresh copy gives the same bytes.
         ScratchDir again;
         std::string copy = Copy(dir + "/../sample/velmodb.dat", again.File("velmodb.dat"));
         Scribble(copy, 4096 + 100, 9000);
         EXPECT_EQ(ReadFile(dir + "/velmodb.dat"), ReadFile(copy));
     },
     3},
    {"database without the terminal's tables",
     [](const std::string& dir, const std::string&) {
         for (const char* name : {"/velmodb.dat", "/NewArbitrage.dat"})
             ExecSql(dir + name,
                     "create table notes(id integer primary key, body text);"
                     "insert into notes values(1,'keep me'),(2,'and me');");
     },
     [](const std::string& dir, const ToolRun& run) {
         EXPECT_TRUE(Contains(run.out, "Save db version fail.Execute Finished!"));
         for (const char* name : {"/velmodb.dat", "/NewArbitrage.dat"})
             EXPECT_EQ(QuerySql(dir + name, "select * from notes;"), "1|keep me\n2|and me");
         // No version record to stamp: the first step is undone, and the
         // arbitrage ladder waits for the main one.
         EXPECT_EQ(QuerySql(dir + "/velmodb.dat", "select count(*) from sqlite_master;"), "1");
         EXPECT_EQ(QuerySql(dir + "/NewArbitrage.dat", "select count(*) from sqlite_master;"), "1");
     },
     4},
};

TEST(BadDatabaseFiles, AreRefusedOrStopCleanly) {
    ScratchDir work;
    std::string sample = work.File("sample");
    std::filesystem::create_directory(sample);
    MakeSamplePair(sample, "--small");
    std::vector<ToolJob> jobs;
    for (const FileCase& c : kFileCases) {
        std::string dir = work.File("case-" + std::to_string(jobs.size()));
        std::filesystem::create_directory(dir);
        c.prepare(dir, sample);
        jobs.push_back({dir, {}, {}});
    }
    std::vector<std::string> before;
    for (const ToolJob& job : jobs)
        before.push_back(ReadFile(job.dir + "/velmodb.dat") + "|" +
                         ReadFile(job.dir + "/NewArbitrage.dat"));
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(kFileCases[i].name);
        if (kFileCases[i].exitCode == 3) {
            // Refused before anything was written to either file.
            EXPECT_EQ(runs[i].exitCode, 3) << runs[i].err;
            EXPECT_EQ(runs[i].out, "");
            EXPECT_EQ(ReadFile(jobs[i].dir + "/velmodb.dat") + "|" +
                          ReadFile(jobs[i].dir + "/NewArbitrage.dat"),
                      before[i]);
        } else {
            ExpectFinished(runs[i], kFileCases[i].exitCode);
        }
        kFileCases[i].check(jobs[i].dir, runs[i]);
    }
}

// The version records as the tool reads them: what GetInt gives for the
// stored value decides the first step, and the line shows it.
TEST(BadVersionRecords, TextNullAndOutOfRangeVersions) {
    struct Case {
        const char* mainVersion;  // SQL value of verinfo.dbversion
        const char* product;      // SQL value of verinfo.productver
        const char* arbitrageVersion;
        const char* versionLine;
        const char* arbitrageAfter;
    } cases[] = {
        {"'abc'", "'X'", "'abc'", "dbversion: 0, product version: X", "36"},
        {"NULL", "NULL", "NULL", "dbversion: 0, product version: ", "36"},
        {"'186 and more'", "'%n%s%s''q'", "X'3336'", "dbversion: 186, product version: %n%s%s'q",
         "36"},
        {"-2147483648", "X'81FF'", "2147483647",
         "dbversion: -2147483648, product version: \x81\xFF", "2147483647"},
        {"1e300", "''", "-1e300", nullptr, nullptr},
        {"4294967446", "''", "9223372036854775807", nullptr, nullptr},
    };
    ScratchDir work;
    std::vector<ToolJob> jobs;
    for (const Case& c : cases) {
        std::string dir = work.File("case-" + std::to_string(jobs.size()));
        std::filesystem::create_directory(dir);
        ExecSql(dir + "/velmodb.dat", std::string("create table verinfo(dbversion integer, "
                                                  "productver text);"
                                                  "insert into verinfo values(") +
                                          c.mainVersion + "," + c.product + ");" +
                                          kCombinationSourceTables);
        ExecSql(dir + "/NewArbitrage.dat",
                std::string("create table verInfo(idx integer PRIMARY KEY,ver integer);"
                            "insert into verInfo values(0,") +
                    c.arbitrageVersion + ");");
        jobs.push_back({dir, {}, {}});
    }
    std::vector<ToolRun> runs = RunToolsTogether(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.mainVersion) + " / " + c.arbitrageVersion);
        ExpectFinished(runs[i]);
        EXPECT_EQ(runs[i].out.rfind("dbversion: ", 0), 0u);
        if (c.versionLine) {
            EXPECT_EQ(runs[i].out.rfind(c.versionLine + kNotice, 0), 0u)
                << runs[i].out.substr(0, 80);
        }
        if (c.arbitrageAfter) {
            EXPECT_EQ(QuerySql(jobs[i].dir + "/NewArbitrage.dat", "select ver from verInfo;"),
                      c.arbitrageAfter);
        }
    }
}

// Stored values a conversion reads, at their worst, put into the sample pair
// before a full upgrade: texts longer than the statement buffer with quotes
// and bytes that are no GBK arrive unchanged wherever a conversion copies
// them; NULLs read as 0 and as the empty text; 32-bit limits pass through.
TEST(BadData, LongTextsQuotesNullsAndLimitsSurviveEveryConversion) {
    ScratchDir dir;
    MakeSamplePair(dir.path(), "--small");
    const std::string main = dir.File("velmodb.dat");
    const std::string arbitrage = dir.File("NewArbitrage.dat");
    const std::string title = LongText("title", 1500);
    const std::string formula = LongText("formula", 3000);
    const std::string name = LongText("name", 1100);
    const std::string investor = LongText("investor", 1200);
    const std::string instrument = LongText("instrument", 1300);
    ExecSql(main,
            // List 117 has "委托价格" at idx 10; these sit behind it.
            "insert into LISTCOLUMNS values(NULL,117," + TextLiteral(title) +
                ",0,0,'f',20,100,16,1,0,0,0);"
                "insert into LISTCOLUMNS values(NULL,117,NULL,NULL,NULL,NULL,NULL,NULL,17,NULL,"
                "NULL,NULL,NULL);"
                "update EnsureOrderStrategy set AddTick=NULL where BatchIndex=1;"
                "update SYSTEMCONFIGS set VALUE='abc' where ID=58;"
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,InstrumentName,"
                "PriceTick,TradeContractCount,IsDeleted) values(2147483647," +
                TextLiteral(name) +
                ",0.5,2,0),(-2147483648,'min',1,2,0),(77,'inftick',9e999,2,0);"
                "insert into ArbitrageInstrumentInfo(CombInstrumentIdentify,IsDeleted) "
                "values(78,0);"
                "insert into TradeContract values(-2147483648,2147483647,0,1,1,0),"
                "(0,NULL,NULL,NULL,NULL,NULL),(77,-2147483648,1,1,-1,0);"
                "insert into QuoteContract values(2147483647,2147483647,0,-1e308,1);"
                "insert into arset values(NULL," +
                TextLiteral(name) + "," + TextLiteral(formula) +
                ",NULL,NULL,NULL,2147483647,NULL,-2147483648,1e308,1);"
                "insert into arset values(NULL,'min','F-min',NULL,NULL,NULL,1,NULL,0,9e999,1);"
                "insert into arset values(NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"
                "insert into CombInstrumentList values(2147483647,-2147483648),(NULL,NULL);");
    ExecSql(arbitrage,
            "insert into ArOrder(ArId,id,InvestorId,Offset,OrderStatusMsg,ValidDate) values"
            "(2147483647,-2147483648," +
                TextLiteral(investor) + ",X'81'," + TextLiteral(LongText("status", 1100)) +
                ",2147483647);"
                "insert into ArOrder(ArId) values(NULL);"
                // Grid-strategy orders in the form that step 26 gives them.
                "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum "
                "integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,"
                "PriceType integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),"
                "ArSetName varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum "
                "integer);"
                "insert into GridStrategyOrder values(2147483647,-2147483648,NULL,1e308,-1e308,"
                "NULL,NULL,NULL,NULL," +
                TextLiteral(instrument) + "," + TextLiteral(formula) +
                ",NULL,NULL,NULL);"
                "insert into GridStrategyOrder(StrategyOrderId) values(-2147483648);");

    ToolRun run = RunTool(dir.path(), {});
    ExpectFinished(run);

    // Step 92: the long title moved behind the anchor like any other.
    EXPECT_EQ(QuerySql(main, "select idx from LISTCOLUMNS where listid=117 and name=" +
                                 TextLiteral(title) + ";"),
              "18");
    // Step 145: NULL add-tick and a text setting 58 give defaults of 0; the
    // long name finds its combination and carries the long formula; the
    // strategy whose slippage is infinite is formatted as "inf", which the
    // engine rejects, so that combination keeps its defaults.
    EXPECT_EQ(QuerySql(main, "select CombInstrumentIdentify,fomula=" + TextLiteral(formula) +
                                 ",ticknum,reorder,slip from ArbitrageInstrumentInfo where "
                                 "CombInstrumentIdentify in (2147483647,-2147483648,78) order "
                                 "by CombInstrumentIdentify;"),
              "-2147483648|0|0|1|0.0\n78|0|0|1|0.0\n2147483647|1|2147483647|-2147483648|0.0");
    // Step 175: the limits and the NULL entry.
    EXPECT_EQ(QuerySql(main, "select * from CombInstrumentList where ID in (2147483647,0);"),
              "0|2147483647|-2147483648\n0|0|0");

    // Step 23: the long investor text unchanged, the lone lead byte as its
    // signed code; the NULL order as zeros and an empty first investor (the
    // second is the column default of step 18).
    EXPECT_EQ(
        QuerySql(arbitrage, "select ArID,OrderID,leg,Offset,investorid=" + TextLiteral(investor) +
                                ",ValidData from ArOrderLegInfo where ArID=2147483647;"),
        "2147483647|-2147483648|0|-127|1|2147483647\n"
        "2147483647|-2147483648|1|-127|0|2147483647");
    EXPECT_EQ(QuerySql(arbitrage,
                       "select ArID,OrderID,leg,Offset,hedge,investorid from "
                       "ArOrderLegInfo where ArID=0;"),
              "0|0|0|0|49|\n0|0|1|0|49|-");
    // Step 25: a long message is no known status.
    EXPECT_EQ(QuerySql(arbitrage, "select OrderStatus from ArOrder where ArId=2147483647;"), "53");
    // Step 28: both grid-strategy orders, texts unchanged.
    EXPECT_EQ(QuerySql(arbitrage,
                       "select StrategyOrderId,CircleNum,Instrument=" + TextLiteral(instrument) +
                           ",ArSetName=" + TextLiteral(formula) +
                           " from GridStrategyOrder order by StrategyOrderId;"),
              "-2147483648|0|0|0\n2147483647|-2147483648|1|1");
    // Step 32: the combinations with their long texts; the one whose price
    // tick is infinite cannot be written ("inf" is no SQL number) and is
    // left out, the others are copied.
    EXPECT_EQ(QuerySql(arbitrage, "select CombInstrumentIdentify,InstrumentName=" +
                                      TextLiteral(name) + ",fomula=" + TextLiteral(formula) +
                                      " from ArbitrageInstrumentInfo where CombInstrumentIdentify "
                                      "in (2147483647,-2147483648,77,78) order by 1;"),
              "-2147483648|0|0\n78|0|0\n2147483647|1|1");
    EXPECT_EQ(QuerySql(arbitrage, "select fomula=" + TextLiteral(formula) +
                                      " from ArOrder where ArId=2147483647;"),
              "1");
    EXPECT_EQ(QuerySql(arbitrage, "select Rate from QuoteContract where ID=2147483647;"),
              "-1.0e+308");
}

// Positions of list 117 at the ends of the 32-bit range: the shift by two and
// the places after the anchor do not fit an int. The two new columns must
// still come directly in front of "委托价格", in their order.
TEST(BadData, List117PositionsAtTheIntegerLimits) {
    ScratchDir dir;
    ExecSql(dir.File("velmodb.dat"),
            "create table verinfo(dbversion integer, productver text);"
            "insert into verinfo values(92,'X');"
            "create table LISTCOLUMNS(id integer primary key,listid,name,c3,c4,font,c6,c7,idx,"
            "isvisible,c10,c11,c12);"
            "insert into LISTCOLUMNS values(NULL,117,'first',0,0,'f',20,100,-2147483648,1,0,0,0);"
            "insert into LISTCOLUMNS values(NULL,117,'委托价格',0,0,'f',20,100,2147483646,1,0,0,"
            "0);"
            "insert into LISTCOLUMNS values(NULL,117,'last',0,0,'f',20,100,2147483647,1,0,0,0);");
    ExecSql(dir.File("NewArbitrage.dat"),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(0,36);");
    ToolRun run = RunTool(dir.path(), {});
    ExpectFinished(run);
    EXPECT_EQ(QuerySql(dir.File("velmodb.dat"),
                       "select name from LISTCOLUMNS where listid=117 and name in ('first',"
                       "'触发类型','触发条件','委托价格','last') order by idx;"),
              "first\n触发类型\n触发条件\n委托价格\nlast");
}

}  // namespace
