// Main ladder steps 31 to 80.
// Each table holds the rows of one step in their order: database, statement
// (exact text, LISTCOLUMNS column row, or conversion), message.
// clang-format off
#include "maindb/steps.h"
#include "maindb/conversions.h"

namespace {

// Describes schema and settings changes as plain data; the rows built here are executed elsewhere.
// MainSteps031To080 hands the table to MainStepsInRunOrder, which places it ahead of the two later
// ranges. PendingUnits then drops the entries numbered below the start version, and RunMainLadder
// passes the remaining ones on unit by unit, together with the version to store after each. A
// start version of 61 therefore skips steps 31 to 60 and begins with 61 itself. Later entries rely
// on column titles that earlier ones added or renamed, so the order of steps and the order of rows
// inside a step both matter.
constexpr Target kMain = Target::Main;
// The target is chosen per row, not per step, because one step may change both databases: step 32
// adds two list columns through kMain and the Hedge column of ArOrder through kArb. Rows with this
// target occur in steps 32, 33 and 40, and kLastMainStepOnArbitrage in maindb/ladder.h holds that
// last number, so giving a later step such a row means raising the constant too. The ladder stamps
// its progress in the main database, so that version also decides whether these rows are still
// pending. Step 40 sends the same Hedge addition as step 32.
constexpr Target kArb = Target::Arbitrage;

// Keep the numbers ascending: the version stored with a step is the number of the next unit. With
// 43 placed before 42, a run stopped after 41 would resume at 43 and miss 42. Rows that delete a
// title before adding it keep a repeated step from leaving two columns of that name. Step 44 finds
// columns by title, so it needs 投机 and 套保 from step 34. Step 80 must shift list 114 before adding
// "C/S" at position 0: 投保 from step 78 moves from 15 to 16, whereas the reverse order would push
// "C/S" itself to 1.
const Step kSteps[] = {
    {31, {
        Sql(kMain, "ALTER TABLE QUICKINSERTORDER ADD AccountType INTEGER DEFAULT 0;", Message::M2),
        Sql(kMain, "ALTER TABLE QUICKINSERTORDER ADD AccountId VARCHAR(32) DEFAULT \"\";", Message::M2),
    }},
    {32, {
        Lc(kMain, 102, "投保", 3289650, 13099747, "黑体", 20, 46, 13, 1, 0, 0, 0, Message::M2),
        Lc(kMain, 117, "投保", 3289650, 6579300, "Arial", 20, 46, 16, 1, 0, 0, 0, Message::M2),
        Sql(kArb, "ALTER TABLE ArOrder ADD Hedge VARCHAR(10) Default '1';", Message::M2),
    }},
    {33, {
        Sql(kArb, "ALTER TABLE ArOrder ADD Hedge1 VARCHAR(10) Default '1';", Message::M2),
        Lc(kMain, 117, "投保2", 3289650, 6579300, "Arial", 20, 46, 17, 1, 0, 0, 0, Message::M2),
    }},
    {34, {
        Sql(kMain, "delete from Listcolumns where listid = 101 and name = '投保';", Message::M2),
        Lc(kMain, 101, "投机", 3289650, 6579300, "Arial", 20, 46, 13, 1, 0, 0, 0, Message::M2),
        Lc(kMain, 101, "套保", 3289650, 6579300, "Arial", 20, 46, 14, 1, 0, 0, 0, Message::M2),
    }},
    {35, {
        Lc(kMain, 109, "开盘自动发送", 3289650, 13099747, "黑体", 20, 100, 10, 1, 0, 0, 0, Message::M2),
    }},
    {36, {
        Sql(kMain, "insert into systemconfigs values(50,1,'改单提示')", Message::M6),
    }},
    {37, {
        Sql(kMain, "update listcolumns set name='账号' where name='资金账号';", Message::M6),
    }},
    {38, {
        Sql(kMain, "delete from listcolumns where listid=101 and name='保证金:动态权益';", Message::M2),
        Lc(kMain, 101, "保证金:动态权益", 3289650, 6579300, "黑体", 20, 70, 15, 1, 0, 0, 0, Message::M2),
    }},
    {39, {
        Sql(kMain, "insert into configitems values(12, '下单版设置');", Message::M2),
    }},
    {40, {
        Sql(kArb, "ALTER TABLE ArOrder ADD Hedge VARCHAR(10) Default '1';", Message::M2),
    }},
    {41, {
        Sql(kMain, "delete from listcolumns where listid=119 and name='持仓比例';", Message::M2),
        Lc(kMain, 119, "持仓比例", 3289650, 6579300, "黑体", 20, 70, 20, 1, 0, 0, 0, Message::M2),
    }},
    {42, {
        Sql(kMain, "delete from listcolumns where listid=114;", Message::M3),
        Lc(kMain, 114, "账号", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "合约", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "买卖", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "开平", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "数量", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "触发条件", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "执行价格", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "超价", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "报单编号", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "报单状态", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
        Lc(kMain, 114, "有效期", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    }},
    {43, {
        Sql(kMain, "delete from  listcolumns where listid=117 and name='委托类型';", Message::M3),
        Lc(kMain, 117, "委托类型", 3289650, 6579300, "Arial", 20, 44, 18, 1, 0, 400, 0, Message::M3),
    }},
    {44, {
        Sql(kMain, "update listcolumns set idx=0 where listid=101 and name='合约';", Message::M3),
        Sql(kMain, "update listcolumns set idx=1 where listid=101 and name='总持仓';", Message::M3),
        Sql(kMain, "update listcolumns set idx=2 where listid=101 and name='昨仓';", Message::M3),
        Sql(kMain, "update listcolumns set idx=3 where listid=101 and name='买卖';", Message::M3),
        Sql(kMain, "update listcolumns set idx=4 where listid=101 and name='可平量';", Message::M3),
        Sql(kMain, "update listcolumns set idx=5 where listid=101 and name='今仓';", Message::M3),
        Sql(kMain, "update listcolumns set idx=6 where listid=101 and name='持仓盈亏';", Message::M3),
        Sql(kMain, "update listcolumns set idx=7 where listid=101 and name='持仓均价';", Message::M3),
        Sql(kMain, "update listcolumns set idx=8 where listid=101 and name='占用保证金';", Message::M3),
        Sql(kMain, "update listcolumns set idx=9 where listid=101 and name='交易所';", Message::M3),
        Sql(kMain, "update listcolumns set idx=10 where listid=101 and name='开仓均价';", Message::M3),
        Sql(kMain, "update listcolumns set idx=11 where listid=101 and name='逐笔盈亏';", Message::M3),
        Sql(kMain, "update listcolumns set idx=12 where listid=101 and name='账号';", Message::M3),
        Sql(kMain, "update listcolumns set idx=13 where listid=101 and name='投机';", Message::M3),
        Sql(kMain, "update listcolumns set idx=14 where listid=101 and name='套保';", Message::M3),
        Sql(kMain, "update listcolumns set idx=15 where listid=101 and name='保证金:动态权益';", Message::M3),
    }},
    {45, {
        Sql(kMain, "delete from listcolumns where listid=117 and name='详细状态';", Message::M2),
        Lc(kMain, 117, "详细状态", 3289650, 6579300, "Arial", 20, 96, 15, 1, 0, 400, 0, Message::M2),
    }},
    {46, {
        Sql(kMain, "delete from listcolumns where listid=117 and name='单腿量';", Message::M2),
        Lc(kMain, 117, "单腿量", 3289650, 6579300, "Arial", 20, 96, 16, 1, 0, 400, 0, Message::M2),
    }},
    {47, {
        Sql(kMain, "delete from systemconfigs where id=59;", Message::M2),
        Sql(kMain, "insert into systemconfigs values(59,0,'');", Message::M2),
    }},
    {48, {
        Sql(kMain, "alter table LOSSPROFITORDER add strValidDate varchar(50) default '-';", Message::M2),
        Sql(kMain, "alter table LOSSPROFITORDER add strValTime varchar(20) default '-';", Message::M2),
        Sql(kMain, "alter table LOSSPROFITORDER add ensure integer default 0;", Message::M2),
        Lc(kMain, 110, "有效时间", 3289650, 6579300, "Arial", 20, 36, 13, 1, 0, 0, 0, Message::M2),
    }},
    {49, {
        Lc(kMain, 114, "有效时间", 3289650, 6579300, "Arial", 20, 96, 11, 1, 0, 400, 0, Message::M2),
    }},
    {50, {
        Sql(kMain, "ALTER TABLE TriggerOrder ADD strValidDate varchar(50)", Message::M2),
    }},
    {51, {
        Sql(kMain, "ALTER TABLE TriggerOrder ADD Ensure integer default 0", Message::M2),
        Lc(kMain, 114, "追单", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M2),
        Sql(kMain, "CREATE TABLE trigerrisk(accountid varchar(30) default '',ordersysid varchar(50),orderref varchar(20),frontid integer,sessionid integer,losstick double,profittick double,losspricetype integer,profitpricetype integer,lossprice double,profitprice double,trigerid integer,tradingday integer,vol integer,riskpricetype integer)", Message::M2),
        Lc(kMain, 114, "止盈", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M2),
        Lc(kMain, 114, "止损", 3289650, 6579300, "黑体", 20, 64, 14, 1, 1, 1, 0, Message::M2),
    }},
    {52, {
        Sql(kMain, "alter table TriggerOrder add TriggerOrderType default -1;", Message::M4),
    }},
    {53, {
        Sql(kMain, "alter table TriggerOrder add strValTime varchar(20) default '-';", Message::M4),
    }},
    {54, {
        Sql(kMain, "delete from listcolumns where listid=1000 and name='报单来源';", Message::M4),
        Lc(kMain, 1000, "报单来源", 3289650, 6579300, "黑体", 20, 50, 15, 1, 0, 0, 0, Message::M4),
        Sql(kMain, "create table OrderSource(AccountID varchar(50),ordersysid varchar(50),TradingDay int,OrderSource default -1)", Message::M4),
    }},
    {55, {
        Sql(kMain, "update listcolumns set name='委托价' where name='执行价格' and listid=110;", Message::M4),
        Sql(kMain, "update listcolumns set name='委托超价' where name='执行超价' and listid=110;", Message::M4),
        Sql(kMain, "update listcolumns set name='委托价' where name='执行价格' and listid=114;", Message::M4),
        Sql(kMain, "update listcolumns set name='委托超价' where name='超价' and listid=114;", Message::M4),
    }},
    {56, {
        Sql(kMain, "delete from FOCUSROWSTYLE where ID=118;", Message::M4),
        Sql(kMain, "insert into FOCUSROWSTYLE values(118, 2, 16360713);", Message::M4),
    }},
    {57, {
        Sql(kMain, "delete from listcolumns where name='成交价差' and listid=117;", Message::M4),
        Lc(kMain, 117, "成交价差", 3289650, 6579300, "黑体", 20, 64, 21, 1, 0, 0, 0, Message::M4),
    }},
    {58, {
        Sql(kMain, "alter table LISTS add RowHeight integer default 0;", Message::M4),
    }},
    {59, {
        Sql(kMain, "insert into lists values(120, 13823727, 13099747, '持仓统计', 0, 260, 1366, 440, 16777215, 0, 'Arial', -21, 1, 0, 400, 9868950, 9868950, 9868950, 0, 0, 'Arial', 0, 0, 0);", Message::M2),
        Lc(kMain, 120, "合约", 3289650, 6579300, "黑体", 20, 100, 0, 1, 0, 0, 0, Message::M4),
        Lc(kMain, 120, "方向", 3289650, 6579300, "黑体", 20, 64, 1, 1, 0, 0, 0, Message::M4),
        Lc(kMain, 120, "数量", 3289650, 6579300, "黑体", 20, 64, 2, 1, 0, 0, 0, Message::M4),
    }},
    {60, {
        Sql(kMain, "delete from listcolumns where listid=119 and name='开户人';", Message::M2),
        Lc(kMain, 119, "开户人", 3289650, 6579300, "黑体", 20, 70, 21, 1, 0, 0, 0, Message::M2),
    }},
    {61, {
        Sql(kMain, "delete from configitems where ID=13 and name='V2下单板设置';", Message::M2),
        Sql(kMain, "insert into configitems values(13,'V2下单板设置')", Message::M10),
        Sql(kMain, "delete from panesconfig where ID=22 and name='V1下单板';", Message::M2),
        Sql(kMain, "insert into panesconfig values(22,'V1下单板',0,0,0,' ');", Message::M2),
        Sql(kMain, "delete from panesconfig where ID=23 and name='V2下单板';", Message::M2),
        Sql(kMain, "insert into panesconfig values(23,'V2下单板',0,0,0,' ');", Message::M2),
    }},
    {62, {
        Sql(kMain, "update LISTS set weight = 400 where ID = 101 and name = '持仓';", Message::M2),
    }},
    {63, {
        Sql(kMain, "create table instrumentKey(key INTEGER PRIMARY KEY,instrument varchar(100));", Message::M4),
    }},
    {64, {
        Sql(kMain, "insert into COOKIEDATA values(NULL,'1',3,'','')", Message::M4),
    }},
    {65, {
        Sql(kMain, "CREATE TABLE TriggeredLossProfitOrder(AccountID varchar(20),TradingDay integer,TradingDate varchar(20),Message varchar(512));", Message::M4),
    }},
    {66, {
        Sql(kMain, "delete from listcolumns where listid=110 and name='追单';", Message::M2),
        Lc(kMain, 110, "追单", 3289650, 6579300, "黑体", 20, 70, 14, 1, 0, 0, 0, Message::M2),
    }},
    {67, {
        Sql(kMain, "update LISTS set NAME = '条件单' where ID = 114;", Message::M2),
        Sql(kMain, "update PANESCONFIG set NAME = '条件单' where ID = 14;", Message::M2),
    }},
    {68, {
        Sql(kMain, "delete from listcolumns where listid=100 and name='5';", Message::M2),
        Sql(kMain, "delete from listcolumns where listid=100 and name='15';", Message::M2),
        Sql(kMain, "delete from listcolumns where listid=100 and name='30';", Message::M2),
        Sql(kMain, "delete from listcolumns where listid=100 and name='60';", Message::M2),
        Lc(kMain, 100, "5", 3289650, 6579300, "黑体", 20, 100, 29, 1, 0, 0, 0, Message::M2),
        Lc(kMain, 100, "15", 3289650, 6579300, "黑体", 20, 100, 30, 1, 0, 0, 0, Message::M2),
        Lc(kMain, 100, "30", 3289650, 6579300, "黑体", 20, 100, 31, 1, 0, 0, 0, Message::M2),
        Lc(kMain, 100, "60", 3289650, 6579300, "黑体", 20, 100, 32, 1, 0, 0, 0, Message::M2),
    }},
    {69, {
        Sql(kMain, "update listcolumns set NAME = '5分钟' where listid = 100 and name = '5';", Message::M2),
        Sql(kMain, "update listcolumns set NAME = '15分钟' where listid = 100 and name = '15';", Message::M2),
        Sql(kMain, "update listcolumns set NAME = '30分钟' where listid = 100 and name = '30';", Message::M2),
        Sql(kMain, "update listcolumns set NAME = '60分钟' where listid = 100 and name = '60';", Message::M2),
    }},
    {70, {
        Sql(kMain, "delete from listcolumns where listid=119 and name='快捷键使用';", Message::M2),
        Lc(kMain, 119, "快捷键使用", 3289650, 6579300, "黑体", 20, 96, 22, 0, 0, 0, 0, Message::M2),
        Sql(kMain, "alter table BatchOrderGroupList add GroupKeyActive integer default 0;", Message::M2),
        Sql(kMain, "alter table MultiAccount add GroupKeyActive integer default 0;", Message::M2),
    }},
    {71, {
        Sql(kMain, "alter table LOSSPROFITORDER add hedge integer default 49;", Message::M2),
    }},
    {72, {
        Sql(kMain, "delete from listcolumns where listid=110 and name='投保';", Message::M2),
        Lc(kMain, 110, "投保", 3289650, 6579300, "黑体", 20, 96, 15, 0, 0, 0, 0, Message::M2),
    }},
    {73, {
        Sql(kMain, "delete from listcolumns where listid=109 and name='触发条件';", Message::M2),
        Lc(kMain, 109, "触发条件", 3289650, 6579300, "黑体", 20, 96, 12, 0, 0, 0, 0, Message::M2),
        Sql(kMain, "alter table parkedorder add ParkedTriggerType integer default 0;", Message::M2),
    }},
    {74, {
        Sql(kMain, "alter table LOSSPROFITORDER add breakprice double default 0.0;", Message::M2),
        Sql(kMain, "alter table LOSSPROFITCONFIG add breakprice double default 0.0;", Message::M2),
    }},
    {75, {
        Sql(kMain, "insert into lists values(122, 13823727, 13099747, '组合持仓', 0, 260, 1366, 440, 16777215, 0, 'Arial', -21, 1, 0, 400, 9868950, 9868950, 9868950, 0, 0, 'Arial', 0, 0, 0);", Message::M2),
        Lc(kMain, 122, "账户", 3289650, 6579300, "黑体", 20, 100, 0, 1, 1, 700, 0, Message::M5),
        Lc(kMain, 122, "合约", 3289650, 6579300, "黑体", 20, 200, 1, 1, 1, 700, 0, Message::M5),
        Lc(kMain, 122, "买卖", 3289650, 6579300, "黑体", 20, 100, 2, 1, 1, 700, 0, Message::M5),
        Lc(kMain, 122, "数量", 3289650, 6579300, "黑体", 20, 100, 3, 1, 1, 700, 0, Message::M5),
        Lc(kMain, 122, "价格", 3289650, 6579300, "黑体", 20, 100, 4, 1, 1, 700, 0, Message::M5),
        Lc(kMain, 122, "浮盈", 3289650, 6579300, "黑体", 20, 100, 5, 1, 1, 700, 0, Message::M5),
    }},
    {76, {
        Lc(kMain, 117, "本地报单编号", 3289650, 6579300, "黑体", 20, 108, 22, 1, 0, 400, 0, Message::M1),
        Lc(kMain, 117, "最后更新时间", 3289650, 6579300, "黑体", 20, 108, 23, 1, 0, 400, 0, Message::M1),
    }},
    {77, {
        Sql(kMain, "delete from listcolumns where listid=1000 and name='成交均价';", Message::M1),
        Lc(kMain, 1000, "成交均价", 3289650, 6579300, "黑体", 20, 100, 16, 1, 0, 0, 0, Message::M1),
    }},
    {78, {
        Sql(kMain, "alter table TriggerOrder add hedge integer default 49;", Message::M1),
        Lc(kMain, 114, "投保", 3289650, 13099747, "黑体", 20, 46, 15, 1, 0, 0, 0, Message::M2),
    }},
    {79, {
        Lc(kMain, 101, "市值", 3289650, 6579300, "黑体", 20, 100, 16, 1, 0, 0, 0, Message::M1),
    }},
    {80, {
        Sql(kMain, "update listcolumns SET IDX = IDX+1 where listid = 114", Message::M6),
        Lc(kMain, 114, "C/S", 3289650, 6579300, "黑体", 20, 100, 0, 1, 0, 0, 0, Message::M6),
    }},
};

}  // namespace

// MainStepsInRunOrder reads the range's pointer and count and collects the addresses of the
// entries, not copies, and the pending units carry those same pointers through the whole run. The
// table must therefore outlive the ladder, which its namespace scope ensures; a table local to
// this function without static storage would leave them dangling. The caller appends this range
// first and does not sort by number, so these steps come before those of MainSteps081To140 purely
// by position. An entry added at the end of the table is followed directly by the first entry of
// that next range.
StepRange MainSteps031To080() { return MakeRange(kSteps); }
// clang-format on
