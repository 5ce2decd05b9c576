// The whole upgrade, end to end: the built dbupgrade run on a sample pair of
// old terminal databases written by make_sample_dbs (main version 30, the
// arbitrage database before its first version record), then run again over
// what it left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/database_content.h"
#include "support/test_support.h"

namespace {

// Runs the upgrade once on a generated pair and lets most tests query the result beside the
// untouched original, through Before and After. Tests that run the tool again or need other
// contents work in a ScratchDir of their own, so the shared pair must stay read-only. Expectations
// come in two kinds: exact rows for hand-written sample data, and whole-table queries that count
// the rows breaking a rule, where "0" means that none does. QuerySql returns text with bars
// between columns and newlines between rows, and the small helpers turn that into lists, counts
// and dumps.
const std::string kNotice = "软件正在操作,请勿关闭!\n";
const char* kMain = "velmodb.dat";
const char* kArb = "NewArbitrage.dat";

// Splits at newlines: "a\nb" gives two lines and an empty text gives none. A closing newline would
// add an empty last line, so "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The emptiness test is needed because start 0 would pass "start <= size" for an empty text
    // and yield one empty line, which callers would take for a table or column without a name.
    while (!text.empty() && start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Sorted by name, so that two databases with the same tables give the same list whatever order
// they were created in.
std::vector<std::string> Tables(const std::string& file) {
    return Lines(
        QuerySql(file, "select name from sqlite_master where type='table' order by name;"));
}

// The order by cid gives the columns as the table declares them, which is what the layout test
// compares. The name is put between single quotes as it stands, so it must not contain one.
std::vector<std::string> ColumnNames(const std::string& file, const std::string& table) {
    return Lines(
        QuerySql(file, "select name from pragma_table_info('" + table + "') order by cid;"));
}

// Joins with commas and no blanks: "ID" and "name" become "ID,name". The result serves both as
// expected text and as the column list of a select.
std::string Joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts) all += (all.empty() ? "" : ",") + part;
    return all;
}

// The brackets let table names that are keywords or hold blanks through. atol reads the leading
// digits and yields 0 for text that has none.
long Count(const std::string& file, const std::string& table) {
    return std::atol(QuerySql(file, "select count(*) from [" + table + "];").c_str());
}

// Every table's rows, sorted on all columns, behind the schema.
std::string Dump(const std::string& file) {
    // The stored SQL belongs to the dump, so a changed default or column type shows up even when
    // all rows are equal.
    std::string dump =
        QuerySql(file, "select type,name,tbl_name,sql from sqlite_master order by name;");
    for (const std::string& table : Tables(file)) {
        // Builds a list of column positions, "1,2,3" for a table with three columns. Sorting on
        // every column makes the dump independent of the order in which the rows are stored.
        std::string order;
        for (size_t i = 1; i <= ColumnNames(file, table).size(); ++i)
            order += (i > 1 ? "," : "") + std::to_string(i);
        // The heading keeps tables apart, so a row that moved from one table to another cannot
        // produce the same dump.
        dump += "\n== " + table + "\n" +
                QuerySql(file, "select * from [" + table + "] order by " + order + ";");
    }
    return dump;
}

void ExpectIntact(const std::string& dir) {
    for (const char* name : {kMain, kArb})
        EXPECT_EQ(QuerySql(dir + "/" + name, "pragma integrity_check;"), "ok") << name;
}

// The exact texts also prove that each version table holds one row, since a second row would add a
// line. 187 and 36 are the ends of the main and arbitrage ladders.
void ExpectVersions(const std::string& dir) {
    EXPECT_EQ(QuerySql(dir + "/" + kMain, "select dbversion from verinfo;"), "187");
    EXPECT_EQ(QuerySql(dir + "/" + kArb, "select idx,ver from verInfo;"), "0|36");
}

// A sample pair at the default scale (hand-written rows plus generated bulk)
// and that pair after one upgrade run; made once per test process.
struct UpgradedSample {
    // Stays at version 30 for the life of the fixture and is the "before" side of each comparison.
    ScratchDir sample;
    // The folder the tool ran in. Tests read it but must not run the tool there or write to it,
    // because later tests rely on the same files.
    ScratchDir upgraded;
    ToolRun run;
    // Taken from the untouched sample, so that the expected version line does not depend on what
    // the upgrade wrote.
    std::string productVersion;

    // The order matters: the copy must be taken before the run, which changes the files in its
    // folder in place.
    UpgradedSample() {
        MakeSamplePair(sample.path(), "");
        CopyPair(sample.path(), upgraded.path());
        productVersion = QuerySql(sample.File(kMain), "select productver from verinfo;");
        // Without an argument the tool starts from the stored version, which is 30 in the sample.
        run = RunTool(upgraded.path(), {});
    }
    std::string Before(const char* name) const { return sample.File(name); }
    std::string After(const char* name) const { return upgraded.File(name); }
};

// The static is built at the first call and kept until the process ends, so whichever test comes
// first pays for the upgrade. The const reference hands out the results without letting tests
// replace them.
const UpgradedSample& Upgraded() {
    static UpgradedSample pair;
    return pair;
}

// ---------------------------------------------------------------------------

TEST(SampleUpgrade, PrintsOnlyTheFailuresTheLaddersMakeInevitable) {
    const UpgradedSample& s = Upgraded();
    // Failed statements do not change the exit code: the four failures below still end in 0.
    EXPECT_EQ(s.run.exitCode, 0);
    // The text is in the order printed: version line, notice, failures of the main ladder,
    // "Execute Finished!", then those of the arbitrage ladder. The wording varies between "Sql
    // fail" and "sql fail" and has to be kept as each step prints it.
    std::string expected = "dbversion: 30, product version: " + s.productVersion + kNotice +
                           // Step 40 adds Hedge to ArOrder a second time; step 32 did.
                           "\n Execute Sql fail: [ALTER TABLE ArOrder ADD Hedge VARCHAR(10) "
                           "Default '1';]"
                           // The terminal keeps its strategies in arset already, so
                           // step 116 cannot create it.
                           "\n Execute sql fail: [create table arset(ID integer,name "
                           "varchar(50),fomula varchar(100),firstinstrument "
                           "varchar(50),secondinstrument varchar(50),ratio varchar(20),ticknum "
                           "integer,mainleg integer,reorder integer,slip double,useslip integer);]"
                           "Execute Finished!"
                           // Arbitrage step 12 repeats the two additions of step 11.
                           "\n Execute Sql fail: [alter table ArOrder add trigertype integer "
                           "default -1;]"
                           "\n Execute Sql fail: [alter table ArOrder add trigerpricetype integer "
                           "default -1;]";
    // The whole output is compared, so one more failure, a missing one or a changed order breaks
    // the test.
    EXPECT_EQ(s.run.out, expected);
    EXPECT_TRUE(OnlyToolLines(s.run.err)) << s.run.err;
    ExpectVersions(s.upgraded.path());
    ExpectIntact(s.upgraded.path());
}

TEST(SampleUpgrade, TablesEndInTheLayoutOfTheirLastStatement) {
    const UpgradedSample& s = Upgraded();
    // Shared by the two databases: the main table ends with exactly these columns, and the
    // arbitrage copy has five more behind them.
    const std::string combination =
        "CombInstrumentIdentify,InstrumentID,InstrumentName,ExchangeID,ProductID,InstrumentType,"
        "TradeContractCount,QuoteContractCount,PriceTick,PriceFormat,nVolumeMultiple,IsDeleted,"
        "MainLeg,cmbsource,defaultinsert,fomula,ticknum,reorder,slip,useslip,aboveslipmod,"
        "ensureaddtick,SendOrderType,DeviationType,StepLength,CloseType,MarketNumRatio,"
        "SingleLegMod,SingleLegModSummary,VisibleType";
    // The trade leg table must have the same layout in both databases, so one string serves both
    // rows.
    const std::string tradeLeg =
        "ID,ParentId,LegIndex,Rate,Direct,Priority,ordertype,pricetype,offset,hedge,tick";
    struct Layout {
        const char* file;
        const char* table;
        // Held as a string because some layouts are put together at run time. ArLegOrder and
        // ArOrder expect the sample's own columns followed by the added ones, which also checks
        // that the upgrade only appends there.
        std::string columns;
    } layouts[] = {
        // Rebuilt by step 143, then widened.
        {kMain, "ArbitrageInstrumentInfo", combination},
        {kMain, "INSTRUMENT",
         "ID,INSTRUMENTNAMEID,INSTRUMENTNAME,EXCHANGEID,PRODUCTID,MAXMARKETORDERVOLUME,"
         "MINMARKETORDERVOLUME,MAXLIMITORDERVOLUME,MINLIMITORDERVOLUME,VOLUMEMULTIPLE,PRICETICK,"
         "OPENDATE,ENDDATE,STARTDELIVDATE,ENDELIVEDATE,LIFEPHASE,ISTRADING,LONGMARGINRATION,"
         "SHORTMARGINRATION,productclass,UnderlyingInstrID,StrikePrice,OptionsType,undermul,"
         "DeliveMonth"},
        {kMain, "INSTRUMENTCOMMISSION",
         "INSTRUMENTID,BROKERID,INVESTORID,OPENRATIOBYMONEY,OPENRATIONBYVOLUME,CLOSERATIOBYVOLUME,"
         "CLOSERATIONBYMONEY,CLOSETODAYRATIOBYMONEY,CLOSETODAYRATIOBYVOLUME,UPDATETIME,"
         "StrickRateByMoney,StrickRateByVol"},
        {kMain, "INSTRUMENTLIST", "ID,INSTRUMENTID,GROUPID,type"},
        {kMain, "INSTRUMENTMARGIN",
         "INSTRUMENTID,BROKERID,INVESTORID,HEDGEFLAG,LONGMARGINRATIOBYVOLUME,"
         "LONGMARGINRATIONBYMONEY,SHORTMARGINRATIOBYVOLUME,SHORTMARGINRATIONBYMONEY,UPDATETIME,"
         "LongMarginRatioByMoneyAtNoon,LongMarginRatioByVolumeAtNoon,"
         "ShortMarginRatioByMoneyAtNoon,ShortMarginRatioByVolumeAtNoon,"
         "LongMarginRatioByMoneyAtNight,LongMarginRatioByVolumeAtNight,"
         "ShortMarginRatioByMoneyAtNight,ShortMarginRatioByVolumeAtNight,FixMargin,MinMargin,"
         "rate1,rate2,FloatRatio"},
        {kMain, "INSTRUMENTPRORITY", "IDX,INSTRUMENTID,PRODUCTID"},
        {kMain, "PARKEDORDER",
         "IDX,BROKERID,INVESTORID,INSTRUMENTID,DIRECTION,VOLUME,PRICE,OFFSETFLAG,HEDGEFLAG,"
         "EXCHANGEID,SELECTEDSTATUS,DELETEFLAG,ParkedTriggerType,GroupName,IsSwapOrder,"
         "TimeCondition,VolumeCondition,IsOpenSend,Status,FrontID,SessionID,IsCancelOrder,"
         "OrderSysID,tradingday,IsGrid"},
        {kMain, "TriggerOrder",
         "ID,status,ValidDate,INSTRUMENTNAMEID,DIRECTION,OpenFlag,TriggerPriceTYPE,Compare,"
         "TriggerPrice,ExecPriceType,addtick,execprice,VOLUME,accountid,strValidDate,Ensure,"
         "TriggerOrderType,strValTime,hedge,contype,uptime,AddTimeCondition,GroupName,FrontID,"
         "SessionID,nSwapOrder"},
        {kMain, "lossprofitorder",
         "id,type,validdate,instrumentnameid,direction,positiontype,volume,triggerprice,"
         "orderprice,exchangeid,tradeid,pricetype,pricetick,accountid,dynamicstartprice,"
         "prelastprice,innerprice,strValidDate,strValTime,ensure,hedge,breakprice,status,"
         "GroupName,FrontID,SessionID,triggerPriceType"},
        // Rebuilt by steps 149, 175 and 176.
        {kMain, "BatchOrderDefaultData",
         "GeneralOrderEffective,GeneralOrderRate,CommonOrderEffective,CommonOrderRate"},
        {kMain, "BatchOrderGroupDetail",
         "GroupId,BrokerId,InvestorId,GeneralOrderEffective,GeneralOrderRate,"
         "CommonOrderEffective,CommonOrderRate,SubIndex"},
        {kMain, "CombInstrumentList", "GroupID,ID,ShowIndex"},
        {kMain, "INSTRUMENTGROUP", "ID,GROUPNAME,KEYCODE"},
        // Widened only.
        {kMain, "TradeContract", tradeLeg},
        {kMain, "arset",
         "ID,name,fomula,firstinstrument,secondinstrument,ratio,ticknum,mainleg,reorder,slip,"
         "useslip,aboveslipmod,ensureaddtick,SendOrderType"},
        {kMain, "LISTS",
         "ID,BKCOLOR,SELCOLOR,NAME,STYLE,LEFTPOS,WIDTH,HEIGHT,TEXTCOLOR,HEADCOLOR,FONTNAME,"
         "FONTHEIGHT,SHOWGRID,ITALIC,weight,UPCOLOR,DOWNCOLOR,EQUALCOLOR,HEADTEXTCOLOR,"
         "HEADBKCOLOR,HEADFONTNAME,HEADFONTHEIGHT,RESERVED,RowHeight"},
        // Arbitrage: rebuilt by step 28, created and widened by steps 23 to 33.
        {kArb, "GridStrategyOrder",
         "StrategyOrderId,CircleNum,BuyVolue,SellVolue,LossVolue,Offset,PriceType,Instrument,"
         "ArSetName,bContinuous,TriggerType,nMaxNum,bOpen,bLossClosePos,bBeforeClose,bParker"},
        {kArb, "GridStrategyOrderInfo",
         "StrategyOrderId,Id,ArSetName,AccountId,Instrument,OrderOffset,OrderHedge,Status,"
         "OrderPrice,OrderVolume,CircleNum,TradeVolume,fComission,fProfit,InsetOrderDate,Offset,"
         "BuyVolue,SellVolue,PriceType,LossVolue,MsgDetail,ValidDate,IsSwapOrder"},
        {kArb, "ArbitrageInstrumentInfo",
         combination + ",UseWaitGFD,WaitGFDTick,LastOrderUseGFD,GFDOrderType,EnsureTiems"},
        {kArb, "TradeContract", tradeLeg},
        {kArb, "QuoteContract", "ID,ParentId,LegIndex,Rate,Direct"},
        {kArb, "ArOrderLegInfo",
         "ArID,OrderID,leg,Offset,hedge,direct,investorid,ValidData,IsCheck,OrderRef,FrontID,"
         "SessionID,batchId,bBatchFinish,VolTotalOrignal,PriceType,ContractTick,Rate,OrderType"},
        {kArb, "ArLegOrder",
         Joined(ColumnNames(s.Before(kArb), "ArLegOrder")) +
             ",ValidDate,cancelpos,TotalPirce,TotalVolume"},
        {kArb, "ArOrder",
         Joined(ColumnNames(s.Before(kArb), "ArOrder")) +
             ",Hedge,Hedge1,detail,TradeSpread,fixvol,UpdateTime,trigertype,trigerpricetype,"
             "GroupName,insertDate,UpdateDate,AutoOffset,OldVolume,investor2,InsertDateGL,"
             "UpdateDateGL,Offset1,OrderStatus,SingleLegMod,SingleLegModSummary,OrderRef,FrontID,"
             "Session,SendOrderType,MainLeg,cmbsource,reorder,slip,useslip,InstrumentType,fomula,"
             "aboveslipmod,ensureaddtick,UseWaitGFD,WaitGFDTick,LastOrderUseGFD,GFDOrderType,"
             "EnsureTiems,OverheadInfo"},
    };
    // The joined lists are compared as text, so the order of columns counts as well as their
    // presence. Rebuilt tables could otherwise be refilled with values under the wrong names.
    for (const Layout& layout : layouts)
        EXPECT_EQ(Joined(ColumnNames(s.After(layout.file), layout.table)), layout.columns)
            << layout.file << " " << layout.table;
    // Steps 145's first two stages take these defaults from the stored settings:
    // the add-tick of ensure batch 1 (3) and system setting 58 (2).
    EXPECT_EQ(QuerySql(s.After(kMain),
                       "select name,dflt_value from "
                       "pragma_table_info('ArbitrageInstrumentInfo') where name "
                       "in ('ticknum','slip') order by cid;"),
              "ticknum|3\nslip|2");
}

// Every row of the sample survives with its own values, rebuilt tables
// included; only the layout and settings tables are edited row by row on
// purpose (checked below).
TEST(SampleUpgrade, CarriesEveryStoredRowOver) {
    const UpgradedSample& s = Upgraded();
    // The names are compared with their exact case, so an entry has to be spelled as the sample's
    // schema spells it.
    const std::vector<std::string> editedOnPurpose = {
        "LISTS",           "LISTCOLUMNS",   "PANESCONFIG", "SYSTEMCONFIGS", "CONFIGITEMS",
        "TABLEUPDATETIME", "FOCUSROWSTYLE", "COOKIEDATA",  "verinfo"};
    // Collects the tables really compared, in both files, for the check at the end.
    std::set<std::string> compared;
    for (const char* name : {kMain, kArb}) {
        // Walks the sample's tables, not the upgraded ones, so tables that the upgrade creates are
        // not looked at, while one it lost makes the later query differ.
        for (const std::string& table : Tables(s.Before(name))) {
            bool edited = false;
            for (const std::string& e : editedOnPurpose) edited = edited || e == table;
            if (edited) continue;
            // Naming the old columns keeps the comparison valid when the upgrade has added columns
            // or moved them: both sides return the same columns in the same order.
            std::string columns = Joined(ColumnNames(s.Before(name), table));
            std::string order;
            // Orders by the position of every selected column, because a rebuilt table may store
            // its rows in another order.
            for (size_t i = 1; i <= ColumnNames(s.Before(name), table).size(); ++i)
                order += (i > 1 ? "," : "") + std::to_string(i);
            std::string select = "select " + columns + " from [" + table + "] order by " + order;
            std::string before = QuerySql(s.Before(name), select);
            // Two empty results would be equal and prove nothing, so each compared table needs
            // rows in the sample.
            EXPECT_FALSE(before.empty()) << table << " has no sample rows";
            EXPECT_EQ(QuerySql(s.After(name), select), before) << name << " " << table;
            compared.insert(table);
        }
    }
    // Guards the loop above: a rebuilt table that the sample lacks, or that slipped into the
    // exception list, would be skipped without a word. The set knows exact case only, hence
    // LOSSPROFITORDER here although the layout test asks for lossprofitorder.
    for (const char* rebuilt :
         {"ArbitrageInstrumentInfo", "INSTRUMENT", "INSTRUMENTCOMMISSION", "INSTRUMENTLIST",
          "INSTRUMENTMARGIN", "INSTRUMENTPRORITY", "PARKEDORDER", "TriggerOrder", "LOSSPROFITORDER",
          "BatchOrderDefaultData", "BatchOrderGroupDetail", "CombInstrumentList",
          "INSTRUMENTGROUP"})
        EXPECT_EQ(compared.count(rebuilt), 1u) << rebuilt;
}

TEST(SampleUpgrade, EditsTheDisplayLayoutRowByRow) {
    const UpgradedSample& s = Upgraded();
    // The two trigger columns take 10 and 11, so what stood at 10 moves to 12 and the pair sharing
    // 16 moves to 18. That pair still shares its idx, and the sort by name as second key makes the
    // order of the two lines definite.
    const std::string main = s.After(kMain);
    // List 117 held idx 0 to 24 without a gap when step 92 moved its two
    // trigger columns in front of "委托价格" (then at 10); later steps append
    // from 27 on. "投保" and "单腿量" share 16 before step 92 (steps 32 and 46).
    EXPECT_EQ(QuerySql(main,
                       "select idx,name,isvisible from listcolumns where listid=117 "
                       "order by idx,name;"),
              "0|本地编号|1\n1|账号|1\n2|组合合约|1\n3|买卖|1\n4|开平|1\n5|委托数量|1\n"
              "6|成交数量|1\n7|状态|1\n8|合约1|1\n9|合约2|1\n10|触发类型|1\n11|触发条件|1\n"
              "12|委托价格|1\n13|委托时间|1\n14|价差|1\n15|触发价|1\n16|超价|1\n17|详细状态|1\n"
              "18|单腿量|1\n18|投保|1\n19|投保2|1\n20|委托类型|1\n21|成交均价|1\n22|撤单次数|1\n"
              "23|成交价差|1\n24|本地报单编号|1\n25|最后更新时间|1\n26|报单数量模式|1\n"
              "27|展开|1\n28|有效期|1\n29|主动腿平仓量|0\n30|合约3|1\n31|账户别名|1\n"
              "32|策略名称|1\n33|C/S|1");
    // Step 44 re-seats list 101 in its own order; "资金账号" is "账号" since 37.
    EXPECT_EQ(QuerySql(main,
                       "select group_concat(name,',') from (select name from listcolumns "
                       "where listid=101 and idx<16 order by idx);"),
              "合约,总持仓,昨仓,买卖,可平量,今仓,持仓盈亏,持仓均价,占用保证金,交易所,开仓均价,"
              "逐笔盈亏,账号,投机,套保,保证金:动态权益");
    // Step 130 leaves list 114 with its 15 columns; 137 and 152 add two.
    EXPECT_EQ(QuerySql(main,
                       "select count(*),min(idx),max(idx),count(distinct idx) from "
                       "listcolumns where listid=114;"),
              "17|0|16|17");
    // Asked over all lists, not just 101: no column anywhere may keep the caption from before step
    // 37.
    EXPECT_EQ(QuerySql(main, "select count(*) from listcolumns where name='资金账号';"), "0");
    // List 135 has weight 0 and a row height of 24, while the two older lists keep weight 400 and
    // get a RowHeight of 0.
    EXPECT_EQ(QuerySql(main,
                       "select ID,NAME,weight,RowHeight from LISTS where ID in "
                       "(101,114,135) order by ID;"),
              "101|持仓|400|0\n114|条件单|400|0\n135|组合报单|0|24");
    // The list is complete, so a removed pane that came back or an id used twice would show as an
    // additional line. The gaps between the ids are expected.
    EXPECT_EQ(QuerySql(main, "select ID,NAME from PANESCONFIG order by ID;"),
              "1|行情\n2|下单板\n3|持仓\n4|委托\n5|成交\n6|资金\n14|条件单\n24|期权行情\n"
              "25|盈亏曲线\n26|组合报单\n27|DELTA参数\n30|策略面板\n31|指令面板\n32|篮子行情\n"
              "33|篮子下单信息\n34|网格策略\n35|网格下单信息\n36|算法列表");
    // Setting 58 is the default slippage that step 145 multiplies with the price ticks, so its
    // value 2 carries the sums checked in the next test. Entry 59 has an empty memo, hence the bar
    // at the end of its line.
    EXPECT_EQ(QuerySql(main, "select ID,VALUE,MEMO from SYSTEMCONFIGS order by ID;"),
              "1|1|自动登录\n2|0|声音提示\n50|1|改单提示\n58|2|套利默认滑点\n59|0|");
    // Five of the rows are those left by the steps that delete and insert update times. An insert
    // without its delete would show up here as a repeated id.
    EXPECT_EQ(QuerySql(main, "select id,updatedate from TABLEUPDATETIME order by id;"),
              "1|20180101\n2|20180315\n6|20190101\n7|20200101\n8|20200101\n9|20200101");
}

TEST(SampleUpgrade, Step145GivesEachCombinationItsSettingsAndLegSlippage) {
    const UpgradedSample& s = Upgraded();
    const std::string main = s.After(kMain);
    // Leg slippage before stage 4 is the leg's own strategy's, else setting 58
    // (2); the price tick counts as the real number it is.
    struct Case {
        // A leg's rate and direction play no part in the slippage. Combination 4 has the formula
        // A-2*B and a rate of 2 on its second leg, yet its slip is 2*10 + 2*10 = 40, not 60.
        int id;
        // Without a strategy of its own a combination gets A-B, the add-tick 3 and reorder 1, as
        // rows 6 and 101 show. cmbsource is 1 for exactly two trade legs, so combination 6 with
        // three legs has 0.
        const char* row;  // fomula|ticknum|reorder|slip|useslip|cmbsource|SendOrderType
    } cases[] = {
        {1, "A-B|2|0|4.000000|1|1|0"},      // rb legs, tick 1: 2*1 + 2*1
        {2, "A-B|4|1|1.750000|0|1|0"},      // i2405 own strategy 1.5: 1.5*0.5 + 2*0.5
        {3, "A-B|1|1|0.800000|1|1|0"},      // 2*0.2 + 2*0.2
        {4, "A-2*B|5|0|40.000000|1|1|0"},   // cu legs, tick 10
        {5, "A-B+'0'|7|0|0.000000|0|1|0"},  // quoted name and formula; no legs saved
        {6, "A-B|3|1|3.750000|1|0|0"},      // no strategy, three legs: 2*1 + 1.5*0.5 + 2*0.5
        {101, "A-B|3|1|0.000000|1|0|0"},    // a leg: no legs of its own
        {103, "A|6|0|0.000000|1|0|0"},      // the leg with a strategy of its own
    };
    // slip is printed with six decimals so that a computed real number can be compared as text.
    for (const Case& c : cases)
        EXPECT_EQ(QuerySql(main,
                           "select fomula,ticknum,reorder,printf('%.6f',slip),useslip,"
                           "cmbsource,SendOrderType from ArbitrageInstrumentInfo where "
                           "CombInstrumentIdentify=" +
                               std::to_string(c.id) + ";"),
                  c.row)
            << "combination " << c.id;

    // The same rules over every row, generated ones included.
    EXPECT_EQ(
        QuerySql(main,
                 "select count(*) from ArbitrageInstrumentInfo c left join arset s on "
                 "s.rowid=(select max(rowid) from arset where name=c.InstrumentName) where "
                 "case when s.rowid is null then not (c.fomula='A-B' and c.ticknum=(select "
                 "AddTick from EnsureOrderStrategy where BatchIndex=1) and c.reorder=1 and "
                 "c.useslip=1) else not (c.fomula=s.fomula and c.ticknum=s.ticknum and "
                 "c.reorder=s.reorder and c.useslip=s.useslip and "
                 "c.aboveslipmod=s.aboveslipmod and c.ensureaddtick=s.ensureaddtick) end "
                 "or c.SendOrderType<>c.defaultinsert or c.cmbsource<>(c.TradeContractCount=2);"),
        "0");
    // Works out each slip anew from the trade legs, which are themselves rows of
    // ArbitrageInstrumentInfo found by id. If several strategies share a leg's name, the one with
    // the highest rowid counts; a combination without legs must have 0. The small tolerance allows
    // for sums of binary fractions such as 0.2.
    EXPECT_EQ(QuerySql(main,
                       "select count(*) from ArbitrageInstrumentInfo c where abs(c.slip - "
                       "coalesce((select sum(coalesce((select slip from arset where "
                       "name=l.InstrumentName order by rowid desc limit 1),(select VALUE from "
                       "SYSTEMCONFIGS where ID=58)) * l.PriceTick) from TradeContract t join "
                       "ArbitrageInstrumentInfo l on l.CombInstrumentIdentify=t.ID where "
                       "t.ParentId=c.CombInstrumentIdentify),0)) > 1e-6;"),
              "0");
    // Step 175 puts every entry of the old list into group 0, in its order.
    std::string entries = "select ID,ShowIndex from CombInstrumentList order by rowid;";
    // Grouping returns one line for each different GroupID, so the single "0" proves that no entry
    // landed in another group.
    EXPECT_EQ(QuerySql(main, "select GroupID from CombInstrumentList group by GroupID;"), "0");
    // Sorting by rowid compares the order of insertion, so the refill has to read the old list in
    // its own order, not by ID or ShowIndex.
    EXPECT_EQ(QuerySql(main, entries), QuerySql(s.Before(kMain), entries));
}

TEST(SampleUpgrade, ArbitrageOrdersGetLegRecordsStatusCodesAndSettings) {
    const UpgradedSample& s = Upgraded();
    // Every order yields two leg records. Leg 0 has direct 1 and the order's own investor, leg 1
    // has direct -1 and investor2. Order 6 belongs to combination 4, so its second leg shows rate
    // 2.0; order 8 names combination 99, which has no trade legs, so both its rates are NULL.
    const std::string arb = s.After(kArb);
    // Flags are stored as character codes: Offset "0" 48, "1" 49, "3" 51, "4"
    // 52, empty 0; Hedge and Hedge1 carry their default "1" (49); investor2
    // its default "-". Rate comes from the combination's trade leg.
    EXPECT_EQ(QuerySql(arb,
                       "select ArID,OrderID,leg,Offset,hedge,direct,investorid,ValidData,"
                       "Rate from ArOrderLegInfo where OrderID<=8 order by OrderID,leg;"),
              "1|1|0|48|49|1|8001|20240301|1.0\n1|1|1|48|49|-1|-|20240301|1.0\n"
              "1|2|0|49|49|1|8001|20240301|1.0\n1|2|1|49|49|-1|-|20240301|1.0\n"
              "2|3|0|51|49|1|8002|20240302|1.0\n2|3|1|51|49|-1|-|20240302|1.0\n"
              "2|4|0|48|49|1|O'Neil|20240302|1.0\n2|4|1|48|49|-1|-|20240302|1.0\n"
              "3|5|0|49|49|1|8001|20240304|1.0\n3|5|1|49|49|-1|-|20240304|1.0\n"
              "4|6|0|48|49|1|8003|20240305|1.0\n4|6|1|48|49|-1|-|20240305|2.0\n"
              "6|7|0|0|49|1|8001|20240306|1.0\n6|7|1|0|49|-1|-|20240306|1.0\n"
              "99|8|0|52|49|1|8002|20240307|NULL\n99|8|1|52|49|-1|-|20240307|NULL");
    // Status texts become codes; a blank after "全部触发" makes it another text.
    EXPECT_EQ(QuerySql(arb,
                       "select id,OrderStatus,reorder,printf('%.6f',slip),useslip,cmbsource,"
                       "InstrumentType,fomula,EnsureTiems from ArOrder where id<=8 order by id;"),
              "1|48|0|4.000000|1|1|0|A-B|20\n2|51|0|4.000000|1|1|0|A-B|20\n"
              "3|51|1|1.750000|0|1|0|A-B|20\n4|110|1|1.750000|0|1|0|A-B|20\n"
              "5|49|1|0.800000|1|1|0|A-B|20\n6|53|0|40.000000|1|1|0|A-2*B|20\n"
              "7|53|1|3.750000|1|0|0|A-B|20\n8|53|0|0.000000|0|0|0||20");

    // The same rules over every order, generated ones included.
    EXPECT_EQ(QuerySql(arb, "select count(*) from ArOrderLegInfo;"),
              std::to_string(2 * Count(arb, "ArOrder")));
    // The total alone could hide one order with three legs and another with one. Together with it,
    // exactly one leg 0 and one leg 1 for each order rules out doubles and strays.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArOrder o where (select count(*) from "
                       "ArOrderLegInfo l where l.ArID=o.ArId and l.OrderID=o.id and "
                       "l.leg=0)<>1 or (select count(*) from ArOrderLegInfo l where "
                       "l.ArID=o.ArId and l.OrderID=o.id and l.leg=1)<>1;"),
              "0");
    // unicode returns the code of the first character, so "3" gives 51. For an empty text it
    // returns null, which coalesce turns into the expected 0.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArOrderLegInfo l join ArOrder o on "
                       "l.ArID=o.ArId and l.OrderID=o.id where "
                       "l.Offset<>coalesce(unicode(o.Offset),0) or l.hedge<>49 or "
                       "l.direct<>(case l.leg when 0 then 1 else -1 end) or "
                       "l.investorid<>(case l.leg when 0 then o.InvestorId else o.investor2 "
                       "end) or l.ValidData<>o.ValidDate;"),
              "0");
    // Five texts have codes of their own, two of them sharing 51, and anything else becomes 53.
    // The comparison is exact, so a text with a blank behind it also falls to 53.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArOrder where OrderStatus<>case OrderStatusMsg "
                       "when '全部触发' then 48 when '已排队' then 51 when '非交易时间' then 51 "
                       "when '待审核' then 110 when '部分触发' then 49 else 53 end;"),
              "0");
    // An order takes its settings from its combination, or zeros and an empty formula if there is
    // none. Two fields are derived: defaultinsert 1 forces cmbsource 0 and InstrumentType 1;
    // otherwise SendOrderType 0, 1, 2, 3, 4 gives InstrumentType 0, 3, 6, 7, 8. A SendOrderType of
    // 3 thus expects 7. Slip may differ by less than 1e-5 because it is not carried over at full
    // precision.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArOrder o left join ArbitrageInstrumentInfo c on "
                       "c.CombInstrumentIdentify=o.ArId where case when c.rowid is null then not "
                       "(o.SendOrderType=0 and o.MainLeg=0 and o.reorder=0 and o.slip=0 and "
                       "o.useslip=0 and o.cmbsource=0 and o.InstrumentType=0 and o.fomula='') "
                       "else not (o.SendOrderType=c.SendOrderType and o.MainLeg=c.MainLeg and "
                       "o.reorder=c.reorder and abs(o.slip-c.slip)<1e-5 and o.useslip=c.useslip "
                       "and o.aboveslipmod=c.aboveslipmod and o.ensureaddtick=c.ensureaddtick and "
                       "o.fomula=c.fomula and o.cmbsource=(case when c.defaultinsert=1 then 0 "
                       "else c.cmbsource end) and o.InstrumentType=(case when c.defaultinsert=1 "
                       "then 1 when c.SendOrderType=0 then 0 when c.SendOrderType=1 then 3 when "
                       "c.SendOrderType=2 then 6 when c.SendOrderType=3 then 7 when "
                       "c.SendOrderType=4 then 8 else c.defaultinsert end)) end;"),
              "0");
    // A leg record finds its trade leg by combination id and leg number, not by order. Where there
    // is one, rate, price type, tick and order type must all come from it; where there is none,
    // Rate must stay null and not become 0.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArOrderLegInfo l left join TradeContract t on "
                       "t.ParentId=l.ArID and t.LegIndex=l.leg where case when t.rowid is "
                       "null then l.Rate is not null else not (l.Rate=t.Rate and "
                       "l.PriceType=t.pricetype and l.ContractTick=t.tick and "
                       "l.OrderType=t.ordertype) end;"),
              "0");

    // Step 32 copies the three combination tables of the main database; the
    // copy keeps slip to five decimals.
    const char* copies[] = {
        "select CombInstrumentIdentify,InstrumentID,InstrumentName,ExchangeID,ProductID,"
        "InstrumentType,TradeContractCount,QuoteContractCount,printf('%.6f',PriceTick),PriceFormat,"
        "nVolumeMultiple,IsDeleted,MainLeg,cmbsource,defaultinsert,fomula,ticknum,reorder,"
        "printf('%.5f',slip),useslip,aboveslipmod,ensureaddtick,SendOrderType,DeviationType,"
        "printf('%.6f',StepLength),CloseType,printf('%.6f',MarketNumRatio),SingleLegMod,"
        "SingleLegModSummary,VisibleType from ArbitrageInstrumentInfo order by 1;",
        "select ID,ParentId,LegIndex,printf('%.6f',Rate),Direct,Priority,ordertype,pricetype,"
        "offset,hedge,tick from TradeContract order by 2,3,1;",
        "select ID,ParentId,LegIndex,printf('%.6f',Rate),Direct from QuoteContract order by 2,3,1;",
    };
    // The same query runs on both databases, so each names its columns and sorts its rows. A plain
    // "select *" would differ by the five columns that only the arbitrage side has. Real numbers
    // are printed with fixed decimals to compare as text.
    for (const char* copy : copies) {
        std::string rows = QuerySql(s.After(kMain), copy);
        // An empty source would make an empty copy look right, so each table must have rows to
        // copy.
        EXPECT_FALSE(rows.empty()) << copy;
        EXPECT_EQ(QuerySql(arb, copy), rows) << copy;
    }
    // These five columns have no counterpart in the main database, so the copied rows must show
    // their defaults: 20 for EnsureTiems and 0 for the other four.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from ArbitrageInstrumentInfo where UseWaitGFD<>0 or "
                       "WaitGFDTick<>0 or LastOrderUseGFD<>0 or GFDOrderType<>0 or "
                       "EnsureTiems<>20;"),
              "0");
}

TEST(SampleUpgrade, SecondRunWithoutArgumentChangesNothing) {
    const UpgradedSample& s = Upgraded();
    ScratchDir dir;
    // The second run gets its own copy, since the shared pair has to stay as the first upgrade
    // left it even if this test fails.
    CopyPair(s.upgraded.path(), dir.path());
    // Both dumps are taken before the run and cover schema and rows. They compare contents, not
    // bytes, so rewriting a row with equal values would pass.
    std::string mainBefore = Dump(dir.File(kMain)), arbBefore = Dump(dir.File(kArb));
    ToolRun again = RunTool(dir.path(), {});
    EXPECT_EQ(again.exitCode, 0);
    // The stored version is now 187, so no step of the main ladder runs. Nothing follows "Execute
    // Finished!", which shows that the arbitrage ladder had nothing to report either.
    EXPECT_EQ(again.out, "dbversion: 187, product version: " + s.productVersion + kNotice +
                             "Execute Finished!");
    EXPECT_EQ(Dump(dir.File(kMain)), mainBefore);
    EXPECT_EQ(Dump(dir.File(kArb)), arbBefore);
    ExpectIntact(dir.path());
}

// Steps 100 to 186 again over a database that has them: what cannot apply twice
// is reported, the rest goes through, and no table loses a row. The deletes in
// these steps (list 114 at 130, list 118's strategy columns at 116, "内外盘" at
// 117, the panes of 119 and 134, the update-time rows, the alias columns of
// 152) each come with the insert that renews their rows, and the panes are
// gone already, so no count drops.
TEST(SampleUpgrade, LowerStartOverTheUpgradedPairReportsRepeatsAndKeepsRows) {
    const UpgradedSample& s = Upgraded();
    ScratchDir dir;
    CopyPair(s.upgraded.path(), dir.path());
    // The key is the file name, a blank and the table name, for example "velmodb.dat arset",
    // because a table such as TradeContract exists in both files.
    std::map<std::string, long> before;
    for (const char* name : {kMain, kArb})
        for (const std::string& table : Tables(dir.File(name)))
            before[std::string(name) + " " + table] = Count(dir.File(name), table);

    // The argument overrides the stored 187, so the main ladder starts again at 100. The arbitrage
    // ladder still goes by its own record, which stands at 36.
    ToolRun rerun = RunTool(dir.path(), {"100"});
    EXPECT_EQ(rerun.exitCode, 0);
    // With a start version given there is no version line, so the notice is the very first output.
    EXPECT_EQ(rerun.out.rfind(kNotice, 0), 0u) << rerun.out.substr(0, 200);
    const std::string finished = "Execute Finished!";
    // If the output were shorter than the closing text, the subtraction below would wrap round to
    // a huge position and substr would throw. The ASSERT ends the test before that.
    ASSERT_GE(rerun.out.size(), finished.size());
    // The closing text comes last this time: the arbitrage database is at its final version and
    // adds no failures after it.
    EXPECT_EQ(rerun.out.substr(rerun.out.size() - finished.size()), finished);
    // A selection of the failures, one group for each cause. They are searched one by one, so
    // other messages may stand between them and their order is not checked.
    const char* repeats[] = {
        // A table that exists.
        "\n Execute Sql fail: [CREATE TABLE GroupUnTradeOrderInfo(Investor varchar(31),OrderRef "
        "varchar(31),FrontID integer,SessionID integer,OrderSysID varchar(31),GroupName "
        "varchar(31),TradingDay integer);]",
        "\n Execute sql fail: [create table MainTradeInstrument(exchange varchar(10),product "
        "varchar(50),instrument varchar(50))]",
        // A column that exists.
        "\n Execute sql fail: [alter table ArbitrageInstrumentInfo add MainLeg integer default 0;]",
        "\n Execute Sql fail: [ALTER TABLE PARKEDORDER ADD IsOpenSend INTEGER DEFAULT 1;]",
        "\n Execute sql fail: [alter table ArbitrageInstrumentInfo add fomula varchar(1024) "
        "default 'A-B';]",
        // A key that exists.
        "\n Execute sql fail: [insert into lists values(133,13823727,13099747,'本地套利分组',0,458,"
        "0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);]",
        "Execute Sql fail -[insert into BigUnilateralTime values(0,'SHFE',5,0);].\n",
        "\n Execute sql fail: [insert into PANESCONFIG values(2,'下单板',1,0,0,'118')]",
        // A rename onto a moved-aside copy that exists, and its refill, whose
        // target has grown since.
        "\n Execute sql fail: [ALTER TABLE PARKEDORDER RENAME TO _PARKEDORDER_old_20210222;]",
        "\n Execute sql fail: [ALTER TABLE CombInstrumentList RENAME TO "
        "_CombInstrumentList_old_20220127;]",
        "\n Execute sql fail: [CREATE TABLE GradientSweepSetData(GSQuantity INTEGER,GSGear "
        "INTEGER,GSIncrement INTEGER,GSIsOppositeOverpriced INTEGER,GSOppositeOverpriced "
        "INTEGER);]",
    };
    for (const char* line : repeats) EXPECT_NE(rerun.out.find(line), std::string::npos) << line;
    // Only the start of the refill statement is searched for. It fails because the rename before
    // it did, so the target is the present, wider table rather than a newly created one.
    EXPECT_NE(rerun.out.find("\n Execute sql fail: [INSERT INTO PARKEDORDER SELECT IDX,"),
              std::string::npos);

    for (const auto& [table, count] : before) {
        // Splits the key at its first blank. Neither file name contains one, so in "velmodb.dat
        // arset" the blank at position 11 ends the file name, and a blank inside a table name
        // would stay with the table.
        size_t blank = table.find(' ');
        // At least as many rows, not equally many, since a repeated insert without a unique key
        // goes through and adds a row.
        EXPECT_GE(Count(dir.path() + "/" + table.substr(0, blank), table.substr(blank + 1)), count)
            << table;
    }
    // Starting lower must not leave a lower stamp behind: the rerun has to end at 187 and 36
    // again.
    ExpectVersions(dir.path());
    ExpectIntact(dir.path());
}

// Grid-strategy orders only exist once step 26 has created their tables, so
// this pair starts the arbitrage ladder at 28 with those tables filled.
TEST(SampleUpgrade, Step28KeepsOneGridOrderPerInstrument) {
    // This test builds its own pair because it changes the arbitrage database by hand before the
    // upgrade.
    ScratchDir dir;
    MakeSamplePair(dir.path(), "--small");
    // The sample has no version record yet, so verInfo is created here and set to 28, which makes
    // the ladder skip the steps that would create the grid tables. Orders 1 and 2 share the
    // instrument rb2405 and so force a choice, while orders 3 and 4 are alone on theirs. The
    // doubled quotes store the name O'Neil, which the step has to carry over intact.
    ExecSql(dir.File(kArb),
            "create table verInfo(idx integer PRIMARY KEY,ver integer);"
            "insert into verInfo values(0,28);"
            "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum "
            "integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,PriceType "
            "integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),ArSetName "
            "varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum integer,"
            "TriggerType integer default 0);"
            "CREATE TABLE GridStrategyOrderInfo(StrategyOrderId integer,Id integer,CircleNum "
            "integer,BuyVolue integer,SellVolue integer,Offset integer,PriceType integer,Hedge "
            "integer,bStop integer,AccountId varchar(100),Instrument varchar(128),ArSetName "
            "varchar(200),MsgDetail varchar(256),ValidDate integer,bContinuous integer,nMaxNum "
            "integer);"
            "CREATE TABLE GridStrategyOrderDetail(StrategyOrderId integer,Id integer,ref "
            "varchar(32),front integer,sessionId integet,ordersysId varchar(32),countId "
            "integer,instrumentId varchar(128),ValidDate integer);"
            "CREATE TABLE GridStrategyTradeDetail(StrategyOrderId integer,tradeid varchar(32),Id "
            "integer,ref varchar(32),front integer,sessionId integet,instrumentId "
            "varchar(128),countId integer,ValidDate integer);"
            "insert into GridStrategyOrder values(1,3,2,2,1,48,0,49,'8001','rb2405',"
            "'rb2405-rb2410','运行中',1,10,0);"
            "insert into GridStrategyOrder values(2,5,1,1,0,49,1,49,'8001','rb2405',"
            "'rb2405-rb2410','',0,5,1);"
            "insert into GridStrategyOrder values(3,2,3,3,1,48,0,51,'8002','SP i2405&j2405',"
            "'i2405-j2405','已停止',1,8,2);"
            "insert into GridStrategyOrder values(4,1,1,1,1,48,2,49,'8003','O''Neil',"
            "'O''Neil价差','',0,3,1);"
            "insert into GridStrategyOrderInfo values(1,1,3,2,2,48,0,49,0,'8001','rb2405',"
            "'rb2405-rb2410','',20240301,1,10);"
            "insert into GridStrategyOrderInfo values(3,1,2,3,3,48,0,51,1,'8002',"
            "'SP i2405&j2405','i2405-j2405','',20240301,1,8);"
            "insert into GridStrategyOrderDetail values(1,1,'12',1,7,'  100001',1,'rb2405',"
            "20240301);"
            "insert into GridStrategyTradeDetail values(1,'  200001',1,'12',1,7,'rb2405',1,"
            "20240301);");
    // No argument is given, so the main database climbs from 30 as usual while the arbitrage
    // database starts from the 28 just written.
    ToolRun run = RunTool(dir.path(), {});
    EXPECT_EQ(run.exitCode, 0);
    const std::string arb = dir.File(kArb);
    EXPECT_EQ(QuerySql(arb, "select idx,ver from verInfo;"), "0|36");
    // One order per instrument, each the whole of one old order on it, with
    // nMaxNum and the four new switches 0.
    EXPECT_EQ(QuerySql(arb,
                       "select Instrument,count(*) from GridStrategyOrder group by "
                       "Instrument order by Instrument;"),
              "O'Neil|1\nSP i2405&j2405|1\nrb2405|1");
    // Each new order is paired with the old one of the same id in the moved-aside table. A count
    // of 3 means that every survivor agrees with one old order in all carried columns, so no row
    // mixes values of orders 1 and 2. The old nMaxNum values were 10, 5, 8 and 3, so the 0 is a
    // real reset.
    EXPECT_EQ(QuerySql(arb,
                       "select count(*) from GridStrategyOrder n join "
                       "_GridStrategyOrder_old_202101229 o using(StrategyOrderId) where "
                       "n.CircleNum=o.CircleNum and n.BuyVolue=o.BuyVolue and "
                       "n.SellVolue=o.SellVolue and n.LossVolue=o.LossVolue and "
                       "n.Offset=o.Offset and n.PriceType=o.PriceType and "
                       "n.Instrument=o.Instrument and n.ArSetName=o.ArSetName and "
                       "n.bContinuous=o.bContinuous and n.TriggerType=o.TriggerType and "
                       "n.nMaxNum=0 and n.bOpen=0 and n.bLossClosePos=0 and n.bBeforeClose=0 "
                       "and n.bParker=0;"),
              "3");
    // The survivor for rb2405 is left open, so exact values are checked just for orders 3 and 4,
    // which had no rival on their instruments.
    EXPECT_EQ(QuerySql(arb,
                       "select StrategyOrderId,ArSetName,TriggerType from GridStrategyOrder "
                       "where StrategyOrderId in (3,4) order by 1;"),
              "3|i2405-j2405|2\n4|O'Neil价差|1");
    // The cycles stay only in the moved-aside copy; order and trade details
    // are emptied.
    EXPECT_EQ(Count(arb, "GridStrategyOrderInfo"), 0);
    // Two cycles and four orders were inserted above, so the moved-aside tables must still hold
    // all of them, including the order that lost its place.
    EXPECT_EQ(Count(arb, "_GridStrategyOrderInfo_old_202101229"), 2);
    EXPECT_EQ(Count(arb, "_GridStrategyOrder_old_202101229"), 4);
    // One row was inserted into each detail table before the run, so the two zeros show that the
    // rows were removed and not that there never were any.
    EXPECT_EQ(Count(arb, "GridStrategyOrderDetail"), 0);
    EXPECT_EQ(Count(arb, "GridStrategyTradeDetail"), 0);
    ExpectIntact(dir.path());
}

TEST(SampleBuilder, CreatesAMissingFolderAndSaysWhenItCannot) {
    ScratchDir dir;
    // The second path lacks its parents as well, so the builder has to create every level and not
    // just the last one.
    for (const char* folder : {"new", "newer/and/deeper"}) {
        MakeSamplePair(dir.File(folder), "--small");
        EXPECT_EQ(QuerySql(dir.File(folder) + "/" + kMain, "select dbversion from verinfo;"), "30")
            << folder;
        // The main database is checked by its version, the arbitrage one merely by being there, as
        // it has no version record to ask for at this stage.
        EXPECT_TRUE(std::filesystem::exists(dir.File(folder) + "/" + kArb)) << folder;
    }
    // A file where the folder or one of its parents should be.
    ExecSql(dir.File("plain.dat"), "create table t(x);");
    // In the first case the path itself is a file, in the second a file stands where a parent
    // folder is needed. Both must fail, and neither may be taken for an existing folder.
    for (const char* folder : {"plain.dat", "plain.dat/below"}) {
        // The builder is started through the shell here so that its exit status and error text can
        // be examined. The quotes keep paths with blanks together, and each pass overwrites
        // err.txt, so the message read belongs to the current folder.
        std::string command = "'" + SampleBuilderPath() + "' --small '" + dir.File(folder) +
                              "' 2>'" + dir.File("err.txt") + "'";
        EXPECT_NE(std::system(command.c_str()), 0) << folder;
        EXPECT_NE(ReadFile(dir.File("err.txt")).find("cannot create the folder"), std::string::npos)
            << folder;
    }
}

}  // namespace
