// Main ladder steps 81 to 140 (the ladder runs step 120 before step 119).
// Each table holds the rows of one step in their order: database, statement
// (exact text, LISTCOLUMNS column row, built text or conversion), message.
// clang-format off
#include "maindb/steps.h"
#include "maindb/conversions.h"

namespace {

// Holds the schema and seed data changes of one stretch of a database upgrade ladder as constant
// tables and hands them out as a single range; nothing is executed here. Each step is an array of
// rows built by Sql, Lc or Convert, and MakeStep ties that array to its step number in kSteps. Row
// order carries meaning: a table is created before rows go into it, as in steps 85, 113 and 119.
// Steps also build on earlier ones, so list 117 gains columns with ninth argument 24 in step 87,
// 25 and 26 in step 92, 27 in step 102, 28 in step 105 and 29 in step 111.
constexpr Target kMain = Target::Main;
constexpr Target kArb = Target::Arbitrage;

// Step 81
const Row kStep81[] = {
    Sql(kMain, "insert into LISTS values(123,13823727,13099747,'买权',0,116,603,401,-16777216,65535,'Arial',-16,1,0,700,255,6723891,26367,32896,16777215,'Arial',0,0,0);", Message::M1),
    Sql(kMain, "insert into LISTS values(124,13823727,13099747,'卖权',0,116,603,401,-16777216,65535,'Arial',-16,1,0,700,255,6723891,26367,32896,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 123, "最低价", 3289650, 6579300, "黑体", 20, 61, 0, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "最高价", 3289650, 6579300, "黑体", 20, 61, 1, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "涨跌幅", 3289650, 6579300, "黑体", 20, 61, 2, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "理论价", 3289650, 6579300, "黑体", 20, 61, 3, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "涨跌", 3289650, 6579300, "黑体", 20, 61, 4, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "卖量", 3289650, 6579300, "黑体", 20, 61, 5, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "卖价", 3289650, 6579300, "黑体", 20, 61, 6, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "买量", 3289650, 6579300, "黑体", 20, 61, 7, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "买价", 3289650, 6579300, "黑体", 20, 61, 8, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "最新价", 3289650, 6579300, "黑体", 20, 61, 9, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "最低价", 3289650, 6579300, "黑体", 20, 61, 0, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "最高价", 3289650, 6579300, "黑体", 20, 61, 1, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "涨跌幅", 3289650, 6579300, "黑体", 20, 61, 2, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "理论价", 3289650, 6579300, "黑体", 20, 61, 3, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "涨跌", 3289650, 6579300, "黑体", 20, 61, 4, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "卖量", 3289650, 6579300, "黑体", 20, 61, 5, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "卖价", 3289650, 6579300, "黑体", 20, 61, 6, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "买量", 3289650, 6579300, "黑体", 20, 61, 7, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "买价", 3289650, 6579300, "黑体", 20, 61, 8, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 124, "最新价", 3289650, 6579300, "黑体", 20, 61, 9, 1, 1, 700, 0, Message::M1),
    Lc(kMain, 123, "成交量", 3289650, 6579300, "黑体", 20, 100, 10, 1, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "持仓量", 3289650, 6579300, "黑体", 20, 100, 11, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "昨结算", 3289650, 6579300, "黑体", 20, 100, 12, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "开盘价", 3289650, 6579300, "黑体", 20, 100, 13, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "昨收盘", 3289650, 6579300, "黑体", 20, 100, 14, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "成交量", 3289650, 6579300, "黑体", 20, 100, 10, 1, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "持仓量", 3289650, 6579300, "黑体", 20, 100, 11, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "昨结算", 3289650, 6579300, "黑体", 20, 100, 12, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "开盘价", 3289650, 6579300, "黑体", 20, 100, 13, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "昨收盘", 3289650, 6579300, "黑体", 20, 100, 14, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "涨停价", 3289650, 6579300, "黑体", 20, 100, 15, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 123, "跌停价", 3289650, 6579300, "黑体", 20, 100, 16, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "涨停价", 3289650, 6579300, "黑体", 20, 100, 15, 0, 1, 700, 0, Message::M5),
    Lc(kMain, 124, "跌停价", 3289650, 6579300, "黑体", 20, 100, 16, 0, 1, 700, 0, Message::M5),
    Sql(kMain, "insert into PANESCONFIG values(24,'期权行情',0,0,0,'')", Message::M5),
    Sql(kMain, "alter table INSTRUMENT add productclass integer default 49;", Message::M1),
    Sql(kMain, "alter table INSTRUMENT add UnderlyingInstrID varchar(40) default '';", Message::M1),
    Sql(kMain, "alter table INSTRUMENT add StrikePrice double default 0.0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENT add OptionsType integer default 0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENT add undermul double default 1.0", Message::M5),
};

// Step 82
const Row kStep82[] = {
    Sql(kMain, "alter table INSTRUMENTMARGIN add FixMargin double default 0.0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENTMARGIN add MinMargin double default 0.0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENTCOMMISSION add StrickRateByMoney double default 0.0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENTCOMMISSION add StrickRateByVol double default 0.0;", Message::M1),
    Sql(kMain, "alter table INSTRUMENT add DeliveMonth integer default 0;", Message::M1),
};

// Step 83
const Row kStep83[] = {
    Sql(kMain, "insert into PANESCONFIG values(25,'盈亏曲线',1,0,0,'')", Message::M1),
    Sql(kMain, "insert into PANESCONFIG values(26,'组合报单',1,0,0,'')", Message::M1),
    Sql(kMain, "insert into PANESCONFIG values(27,'DELTA参数',1,0,0,'')", Message::M1),
};

// Step 84
const Row kStep84[] = {
    Sql(kMain, "insert into lists values(127,13823727,13099747,'delta',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 127, "期货价格", 3289650, 6579300, "黑体", 20, 56, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 127, "Delta", 3289650, 6579300, "黑体", 20, 56, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 127, "Gamma", 3289650, 6579300, "黑体", 20, 56, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 127, "Theta", 3289650, 6579300, "黑体", 20, 56, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 127, "Vega", 3289650, 6579300, "黑体", 20, 56, 4, 1, 0, 0, 0, Message::M1),
};

// Step 85
const Row kStep85[] = {
    Sql(kMain, "CREATE TABLE Optionpricingmodel(ID INTEGER PRIMARY KEY,Start integer,ModelName varchar(30),Riskfreeinterestrate float,Yearnumbertype integer,Years integer,Targetpricetype integer,Optionpricetype integer)", Message::M2),
    Sql(kMain, "insert into Optionpricingmodel values(0,1,'Black-Scholes模型',5.0,0,365,0,0);", Message::M5),
};

// Step 86
const Row kStep86[] = {
    Sql(kMain, "insert into lists values(128,13823727,13099747,'未成交分组',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 128, "组名", 3289650, 6579300, "黑体", 20, 56, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "合约", 3289650, 6579300, "黑体", 20, 56, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "买卖", 3289650, 6579300, "黑体", 20, 56, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "开平", 3289650, 6579300, "黑体", 20, 56, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "投保", 3289650, 6579300, "黑体", 20, 56, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "未成交量", 3289650, 6579300, "黑体", 20, 56, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 128, "报单价格", 3289650, 6579300, "黑体", 20, 56, 6, 1, 0, 0, 0, Message::M1),
};

// Step 87
const Row kStep87[] = {
    Lc(kMain, 117, "报单数量模式", 3289650, 6579300, "黑体", 20, 108, 24, 1, 0, 400, 0, Message::M1),
};

// Step 88
const Row kStep88[] = {
    Sql(kMain, "insert into lists values(129,13823727,13099747,'持仓分组',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 129, "组名", 3289650, 6579300, "黑体", 20, 56, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 129, "合约", 3289650, 6579300, "黑体", 20, 56, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 129, "买卖", 3289650, 6579300, "黑体", 20, 56, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 129, "投保", 3289650, 6579300, "黑体", 20, 56, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 129, "数量", 3289650, 6579300, "黑体", 20, 56, 4, 1, 0, 0, 0, Message::M1),
};

// Step 89
const Row kStep89[] = {
    Lc(kMain, 101, "行权", 3289650, 6579300, "黑体", 20, 56, 17, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 118, "最新价", 3289650, 6579300, "黑体", 20, 35, 11, 1, 0, 400, 0, Message::M1),
};

// Step 90
const Row kStep90[] = {
    Sql(kMain, "create table TriggeredTriggerOrder(AccountID varchar(20),TradingDay integer,TradingDate varchar(20),Message varchar(512))", Message::M4),
};

// Step 91
const Row kStep91[] = {
    Sql(kMain, "create table SerTrigerDel(investor varchar(30),ordersysid varchar(50),tradingday varchar(10) )", Message::M4),
};

// Step 92
const Row kStep92[] = {
    Lc(kMain, 117, "触发类型", 3289650, 6579300, "黑体", 20, 100, 25, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 117, "触发条件", 3289650, 6579300, "黑体", 20, 100, 26, 1, 0, 0, 0, Message::M1),
    Convert(kMain, &InsertList117TriggerColumns),
};

// Step 93
const Row kStep93[] = {
    Lc(kMain, 119, "资金可使用比例", 3289650, 6579300, "黑体", 20, 35, 23, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 119, "资金当前使用比例", 3289650, 6579300, "黑体", 20, 35, 24, 1, 0, 400, 0, Message::M1),
};

// Step 94
const Row kStep94[] = {
    Sql(kMain, "insert into LISTS values(121,13823727,13099747,'账户分组',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 121, "展开", 3289650, 6579300, "黑体", 20, 35, 0, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "名称", 3289650, 6579300, "黑体", 20, 35, 1, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "选择", 3289650, 6579300, "黑体", 20, 35, 2, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "登陆状态", 3289650, 6579300, "黑体", 20, 35, 3, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "平盈", 3289650, 6579300, "黑体", 20, 35, 4, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "持盈", 3289650, 6579300, "黑体", 20, 35, 5, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "手续费", 3289650, 6579300, "黑体", 20, 35, 6, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "冻结手续费", 3289650, 6579300, "黑体", 20, 35, 7, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "冻结保证金", 3289650, 6579300, "黑体", 20, 35, 8, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "动态权益", 3289650, 6579300, "黑体", 20, 35, 9, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "静态权益", 3289650, 6579300, "黑体", 20, 35, 10, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "保证金", 3289650, 6579300, "黑体", 20, 35, 11, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "可用资金", 3289650, 6579300, "黑体", 20, 35, 12, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "上次质押金额", 3289650, 6579300, "黑体", 20, 35, 13, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "上次信用金额", 3289650, 6579300, "黑体", 20, 35, 14, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "质押金额", 3289650, 6579300, "黑体", 20, 35, 15, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "入金金额", 3289650, 6579300, "黑体", 20, 35, 16, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "出金金额", 3289650, 6579300, "黑体", 20, 35, 17, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "交割保证金", 3289650, 6579300, "黑体", 20, 35, 18, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "信用额度", 3289650, 6579300, "黑体", 20, 35, 19, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "可取资金", 3289650, 6579300, "黑体", 20, 35, 20, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "持仓比例", 3289650, 6579300, "黑体", 20, 35, 21, 0, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "开户人", 3289650, 6579300, "黑体", 20, 35, 22, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "快捷键使用", 3289650, 6579300, "黑体", 20, 35, 23, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "资金可使用比例", 3289650, 6579300, "黑体", 20, 35, 24, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "资金当前使用比例", 3289650, 6579300, "黑体", 20, 35, 25, 1, 0, 400, 0, Message::M1),
};

// Step 95
const Row kStep95[] = {
    Sql(kMain, "CREATE TABLE SuperPriceInfo(ID INTEGER PRIMARY KEY,ProductName varchar(31),BuySuperprice integer,SellSuperprice integer);", Message::M2),
};

// Step 96
const Row kStep96[] = {
    Sql(kMain, "alter table INSTRUMENTMARGIN add rate1 faloat default 1.0", Message::M1),
    Sql(kMain, "alter table INSTRUMENTMARGIN add rate2 faloat default 1.0", Message::M1),
};

// Step 97
const Row kStep97[] = {
    Sql(kMain, "alter table lossprofitorder add status integer default 0;", Message::M1),
    Lc(kMain, 110, "报单状态", 3289650, 6579300, "黑体", 20, 100, 16, 1, 0, 0, 0, Message::M1),
};

// Step 98
const Row kStep98[] = {
    Lc(kMain, 110, "C/S", 3289650, 6579300, "黑体", 20, 35, 17, 1, 0, 400, 0, Message::M1),
};

// Step 99
const Row kStep99[] = {
    Sql(kMain, "alter table TriggerOrder add contype integer default 0;", Message::M1),
    Sql(kMain, "alter table TriggerOrder add uptime integer default 0;", Message::M1),
    Sql(kMain, "alter table TriggerOrder add AddTimeCondition integer default 0;", Message::M1),
};

// Step 100
const Row kStep100[] = {
    Lc(kMain, 119, "选择", 3289650, 6579300, "黑体", 20, 35, 25, 1, 0, 400, 0, Message::M1),
};

// Step 101
const Row kStep101[] = {
    Sql(kMain, "insert into lists values(133,13823727,13099747,'本地套利分组',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 133, "展开", 3289650, 6579300, "黑体", 20, 56, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "分组", 3289650, 6579300, "黑体", 20, 56, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "合约1", 3289650, 6579300, "黑体", 20, 56, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "合约2", 3289650, 6579300, "黑体", 20, 56, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "买卖方向", 3289650, 6579300, "黑体", 20, 72, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "开平方向", 3289650, 6579300, "黑体", 20, 72, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托状态", 3289650, 6579300, "黑体", 20, 72, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "触发类型", 3289650, 6579300, "黑体", 20, 72, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "触发条件", 3289650, 6579300, "黑体", 20, 72, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托价格", 3289650, 6579300, "黑体", 20, 72, 9, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托数量1", 3289650, 6579300, "黑体", 20, 72, 10, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "触发数量1", 3289650, 6579300, "黑体", 20, 72, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "成交数量1", 3289650, 6579300, "黑体", 20, 72, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托数量2", 3289650, 6579300, "黑体", 20, 72, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "触发数量2", 3289650, 6579300, "黑体", 20, 72, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "成交数量2", 3289650, 6579300, "黑体", 20, 72, 15, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托时间", 3289650, 6579300, "黑体", 20, 72, 16, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "账号", 3289650, 6579300, "黑体", 20, 72, 17, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "详细状态", 3289650, 6579300, "黑体", 20, 72, 18, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "单腿量", 3289650, 6579300, "黑体", 20, 72, 19, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "投保", 3289650, 6579300, "黑体", 20, 72, 20, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "投保2", 3289650, 6579300, "黑体", 20, 72, 21, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "委托类型", 3289650, 6579300, "黑体", 20, 72, 22, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "成交价差", 3289650, 6579300, "黑体", 20, 72, 23, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "本地报单编号", 3289650, 6579300, "黑体", 20, 108, 24, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "最后更新时间", 3289650, 6579300, "黑体", 20, 108, 25, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 133, "报单数量模式", 3289650, 6579300, "黑体", 20, 108, 26, 1, 0, 0, 0, Message::M1),
};

// Step 102
const Row kStep102[] = {
    Lc(kMain, 117, "展开", 3289650, 6579300, "Arial", 20, 46, 27, 1, 0, 0, 0, Message::M2),
};

// Step 103
const Row kStep103[] = {
    Sql(kMain, "CREATE TABLE GroupUnTradeOrderInfo(Investor varchar(31),OrderRef varchar(31),FrontID integer,SessionID integer,OrderSysID varchar(31),GroupName varchar(31),TradingDay integer);", Message::M2),
    Sql(kMain, "alter table TriggerOrder add GroupName varchar(31) default '';", Message::M1),
    Sql(kMain, "alter table lossprofitorder add GroupName varchar(31) default '';", Message::M1),
};

// Step 104
const Row kStep104[] = {
    Lc(kMain, 109, "C/S", 3289650, 6579300, "黑体", 20, 35, 13, 1, 0, 400, 0, Message::M2),
};

// Step 105
const Row kStep105[] = {
    Lc(kMain, 117, "有效期", 3289650, 6579300, "Arial", 20, 46, 28, 1, 0, 0, 0, Message::M2),
};

// Step 106
const Row kStep106[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add MainLeg integer default 0;", Message::M1),
    Lc(kMain, 118, "主动腿", 3289650, 6579300, "黑体", 20, 100, 12, 1, 0, 400, 0, Message::M1),
};

// Step 107
const Row kStep107[] = {
    Lc(kMain, 129, "开仓均价", 3289650, 6579300, "黑体", 20, 100, 5, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 129, "持仓均价", 3289650, 6579300, "黑体", 20, 100, 6, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 129, "逐笔盈亏", 3289650, 6579300, "黑体", 20, 100, 7, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 129, "逐日盈亏", 3289650, 6579300, "黑体", 20, 100, 8, 1, 0, 400, 0, Message::M1),
};

// Step 108
const Row kStep108[] = {
    Lc(kMain, 121, "逐笔平盈", 3289650, 6579300, "黑体", 20, 35, 26, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 119, "逐笔平盈", 3289650, 6579300, "黑体", 20, 35, 26, 1, 0, 400, 0, Message::M1),
};

// Step 109
const Row kStep109[] = {
    Lc(kMain, 112, "逐笔平盈", 3289650, 13099747, "黑体", 20, 78, 10, 1, 0, 400, 0, Message::M1),
};

// Step 110
const Row kStep110[] = {
    Lc(kMain, 121, "权利金", 3289650, 6579300, "黑体", 20, 35, 27, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 119, "权利金", 3289650, 6579300, "黑体", 20, 35, 27, 1, 0, 400, 0, Message::M1),
};

// Step 111
const Row kStep111[] = {
    Lc(kMain, 117, "主动腿平仓量", 3289650, 6579300, "黑体", 20, 108, 29, 1, 0, 400, 0, Message::M1),
};

// Step 112
const Row kStep112[] = {
    Lc(kMain, 119, "备注", 3289650, 6579300, "黑体", 20, 50, 28, 1, 0, 400, 0, Message::M1),
    Sql(kMain, "AlTER TABLE MultiAccount ADD Remark varchar(100) default '';", Message::M1),
};

// Step 113
const Row kStep113[] = {
    Sql(kMain, "CREATE TABLE BigUnilateralTime(ID INTEGER PRIMARY KEY,ExchangeID varchar(31),Day integer,Month integer)", Message::M2),
    Sql(kMain, "insert into BigUnilateralTime values(0,'SHFE',5,0);", Message::M5),
    Sql(kMain, "insert into BigUnilateralTime values(1,'CFFEX',0,1);", Message::M5),
    Sql(kMain, "insert into TABLEUPDATETIME values(6,20190101,'');", Message::M5),
};

// Step 114
const Row kStep114[] = {
    Sql(kMain, "insert into lists values(134,13823727,13099747,'分组成交合计',0,427,977,762,16777215,0,'Arial',-14,1,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 134, "分组", 3289650, 13099747, "黑体", 20, 36, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "合约", 3289650, 13099747, "黑体", 20, 36, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "买卖", 3289650, 13099747, "黑体", 20, 36, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "开平", 3289650, 13099747, "黑体", 20, 36, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "数量", 3289650, 13099747, "黑体", 20, 36, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "投保", 3289650, 13099747, "黑体", 20, 36, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "手续费", 3289650, 13099747, "黑体", 20, 50, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 134, "成交均价", 3289650, 13099747, "黑体", 20, 66, 7, 1, 0, 0, 0, Message::M1),
};

// Step 115
const Row kStep115[] = {
    Sql(kMain, "AlTER TABLE PARKEDORDER ADD GroupName varchar(31) default '';", Message::M1),
};

// Step 116
const Row kStep116[] = {
    Sql(kMain, "delete from listcolumns where listid=118 and name='策略';", Message::M1),
    Sql(kMain, "delete from listcolumns where listid=118 and name='主动腿';", Message::M1),
    Sql(kMain, "delete from listcolumns where listid=118 and name='比例';", Message::M1),
    Sql(kMain, "delete from listcolumns where listid=118 and name='公式';", Message::M1),
    Lc(kMain, 118, "策略", 3289650, 13099747, "黑体", 20, 66, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 118, "主动腿", 3289650, 13099747, "黑体", 20, 66, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 118, "比例", 3289650, 13099747, "黑体", 20, 66, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 118, "公式", 3289650, 13099747, "黑体", 20, 66, 15, 1, 0, 0, 0, Message::M1),
    Sql(kMain, "create table arset(ID integer,name varchar(50),fomula varchar(100),firstinstrument varchar(50),secondinstrument varchar(50),ratio varchar(20),ticknum integer,mainleg integer,reorder integer,slip double,useslip integer);", Message::M1),
};

// Step 117
const Row kStep117[] = {
    Sql(kMain, "delete from listcolumns where name='内外盘' and listid=119;", Message::M1),
    Lc(kMain, 119, "内外盘", 3289650, 13099747, "黑体", 20, 66, 29, 1, 0, 0, 0, Message::M1),
    Sql(kMain, "alter table MultiAccount add gltype integer default 0", Message::M1),
};

// Step 118
const Row kStep118[] = {
    Sql(kMain, "delete from tableupdatetime where id=7;", Message::M1),
    Sql(kMain, "insert into tableupdatetime values(7,20200101,'')", Message::M1),
    Sql(kMain, "insert into LISTS VALUES(135,3812648,3483684,'组合报单',0,0,0,0,3812648,16762547,'微软雅黑',22,1,0,0,255,6723891,26367,16762547,3812648,'微软雅黑',18,0,24);", Message::M1),
    Lc(kMain, 135, "选中", 3289650, 3289650, "Microsoft YaHei", 10, 60, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "帐号", 3289650, 3289650, "Microsoft YaHei", 10, 60, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "行权价", 3289650, 3289650, "Microsoft YaHei", 10, 60, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "合约类别", 3289650, 3289650, "Microsoft YaHei", 10, 60, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "买卖", 3289650, 3289650, "Microsoft YaHei", 10, 60, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "开平", 3289650, 3289650, "Microsoft YaHei", 10, 60, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "价格类别", 3289650, 3289650, "Microsoft YaHei", 10, 60, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "价格", 3289650, 3289650, "Microsoft YaHei", 10, 60, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "数量", 3289650, 3289650, "Microsoft YaHei", 10, 60, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "持仓", 3289650, 3289650, "Microsoft YaHei", 10, 60, 9, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "可平量", 3289650, 3289650, "Microsoft YaHei", 10, 60, 10, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "隐波率", 3289650, 3289650, "Microsoft YaHei", 10, 60, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "Delta", 3289650, 3289650, "Microsoft YaHei", 10, 60, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "Gamma", 3289650, 3289650, "Microsoft YaHei", 10, 60, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "Theta", 3289650, 3289650, "Microsoft YaHei", 10, 60, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "Vega", 3289650, 3289650, "Microsoft YaHei", 10, 60, 15, 1, 0, 0, 0, Message::M1),
};

// Step 119
const Row kStep119[] = {
    Sql(kMain, "CREATE TABLE InsertViewBtn(ID INTEGER PRIMARY KEY,BtnID integer,IsShow integer)", Message::M2),
    Sql(kMain, "insert into InsertViewBtn values(1,1,0)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(2,2,1)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(3,3,1)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(4,4,1)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(5,5,0)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(6,6,0)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(7,7,0)", Message::M1),
    Sql(kMain, "delete from panesconfig where name='过滤';", Message::M2),
    Sql(kMain, "delete from panesconfig where ID=22 and name='V1下单板';", Message::M2),
    Sql(kMain, "delete from panesconfig where ID=23 and name='V2下单板';", Message::M2),
};

// Step 120
const Row kStep120[] = {
    Sql(kMain, "delete from tableupdatetime where id=8;", Message::M1),
    Sql(kMain, "insert into tableupdatetime values(8,20200101,'')", Message::M1),
};

// Step 121
const Row kStep121[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add cmbsource integer default 0", Message::M1),
};

// Step 122
const Row kStep122[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add defaultinsert integer default 0", Message::M1),
    Lc(kMain, 118, "默认委托类型", 3289650, 13099747, "黑体", 20, 66, 16, 1, 0, 0, 0, Message::M1),
};

// Step 123
const Row kStep123[] = {
    Sql(kMain, "insert into COOKIEDATA values(NULL,'0',4,'','');", Message::M1),
    Sql(kMain, "insert into COOKIEDATA values(NULL,'0',5,'','');", Message::M1),
    Sql(kMain, "insert into COOKIEDATA values(NULL,'0',6,'','');", Message::M1),
};

// Step 124
const Row kStep124[] = {
    Sql(kMain, "insert into LISTS VALUES(136,13823727,13099747,'账户管理',0,478,1920,1020,3286561,0,'微软雅黑',20,1,0,20,9868950,9868950,9868950,3286561,3286561,'微软雅黑',20,0,0);", Message::M1),
    Lc(kMain, 136, "账号", 3289650, 6579300, "黑体", 20, 94, 0, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "登陆状态", 3289650, 6579300, "黑体", 20, 62, 1, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "平盈", 3289650, 6579300, "黑体", 20, 34, 2, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "持盈", 3289650, 6579300, "黑体", 20, 34, 3, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "手续费", 3289650, 6579300, "黑体", 20, 48, 4, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "冻结手续费", 3289650, 6579300, "黑体", 20, 76, 5, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "冻结保证金", 3289650, 6579300, "黑体", 20, 76, 6, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "动态权益", 3289650, 6579300, "黑体", 20, 62, 7, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "静态权益", 3289650, 6579300, "黑体", 20, 76, 8, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "保证金", 3289650, 6579300, "黑体", 20, 48, 9, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "可用资金", 3289650, 6579300, "黑体", 20, 62, 10, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "上次质押金额", 3289650, 6579300, "黑体", 20, 110, 11, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "上次信用金额", 3289650, 6579300, "黑体", 20, 110, 12, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "质押金额", 3289650, 6579300, "黑体", 20, 76, 13, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "入金金额", 3289650, 6579300, "黑体", 20, 76, 14, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "出金金额", 3289650, 6579300, "黑体", 20, 76, 15, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "交割保证金", 3289650, 6579300, "黑体", 20, 93, 16, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "信用额度", 3289650, 6579300, "黑体", 20, 76, 17, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "可取资金", 3289650, 6579300, "黑体", 20, 76, 18, 0, 0, 400, 0, Message::M2),
    Lc(kMain, 136, "持仓比例", 3289650, 6579300, "黑体", 20, 76, 19, 0, 0, 0, 0, Message::M2),
    Lc(kMain, 136, "开户人", 3289650, 6579300, "黑体", 20, 48, 20, 1, 0, 0, 0, Message::M2),
    Lc(kMain, 136, "快捷键使用", 3289650, 6579300, "黑体", 20, 96, 21, 0, 0, 0, 0, Message::M2),
    Lc(kMain, 136, "资金可使用比例", 3289650, 6579300, "黑体", 20, 104, 22, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 136, "资金当前使用比例", 3289650, 6579300, "黑体", 20, 118, 23, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 136, "逐笔平盈", 3289650, 6579300, "黑体", 20, 62, 24, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 136, "权利金", 3289650, 6579300, "黑体", 20, 48, 25, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 136, "备注", 3289650, 6579300, "黑体", 20, 34, 26, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 136, "内外盘", 3289650, 13099747, "黑体", 20, 48, 27, 1, 0, 0, 0, Message::M1),
};

// Step 125
const Row kStep125[] = {
    // The INE row takes the next free key: key 0 is SHFE's since step 113.
    Sql(kMain, "insert into BigUnilateralTime values(NULL,'INE',5,0);", Message::M5),
};

// Step 126
const Row kStep126[] = {
    Sql(kMain, "insert into LISTS values(137,13823727,13099747,'策略面板',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Sql(kMain, "insert into PANESCONFIG values(30,'策略面板',1,0,0,'')", Message::M5),
    Lc(kMain, 137, "账户", 3289650, 6579300, "黑体", 20, 61, 0, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "指令编码", 3289650, 6579300, "黑体", 20, 61, 1, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "有效期至", 3289650, 6579300, "黑体", 20, 61, 2, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "指令名称", 3289650, 6579300, "黑体", 20, 61, 3, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "指令类型", 3289650, 6579300, "黑体", 20, 61, 4, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "所属策略", 3289650, 6579300, "黑体", 20, 61, 5, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "衍生品类型", 3289650, 6579300, "黑体", 20, 61, 6, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "机构名称", 3289650, 6579300, "黑体", 20, 61, 7, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "已执行手数", 3289650, 6579300, "黑体", 20, 61, 8, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "手数", 3289650, 6579300, "黑体", 20, 61, 9, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "品种", 3289650, 6579300, "黑体", 20, 61, 10, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "合约", 3289650, 6579300, "黑体", 20, 61, 11, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "买卖", 3289650, 6579300, "黑体", 20, 61, 12, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "开平", 3289650, 6579300, "黑体", 20, 61, 13, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "单位", 3289650, 6579300, "黑体", 20, 61, 14, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "成交价格", 3289650, 6579300, "黑体", 20, 61, 15, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "成交价差", 3289650, 6579300, "黑体", 20, 61, 16, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "币种", 3289650, 6579300, "黑体", 20, 61, 17, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "部门", 3289650, 6579300, "黑体", 20, 61, 18, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "下达人", 3289650, 6579300, "黑体", 20, 61, 19, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "交易员", 3289650, 6579300, "黑体", 20, 61, 20, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "下达时间", 3289650, 6579300, "黑体", 20, 61, 21, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 137, "备注", 3289650, 6579300, "黑体", 20, 61, 22, 1, 0, 700, 0, Message::M1),
};

// Step 127
const Row kStep127[] = {
    Sql(kMain, "insert into LISTS values(138,13823727,13099747,'指令面板',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Sql(kMain, "insert into PANESCONFIG values(31,'指令面板',1,0,0,'')", Message::M5),
    Lc(kMain, 138, "账户", 3289650, 6579300, "黑体", 20, 61, 0, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令编码", 3289650, 6579300, "黑体", 20, 61, 1, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "合约", 3289650, 6579300, "黑体", 20, 61, 2, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "买卖", 3289650, 6579300, "黑体", 20, 61, 3, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "开平", 3289650, 6579300, "黑体", 20, 61, 4, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "投机/套保", 3289650, 6579300, "黑体", 20, 61, 5, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "交易所", 3289650, 6579300, "黑体", 20, 61, 6, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令价格", 3289650, 6579300, "黑体", 20, 61, 7, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令数量", 3289650, 6579300, "黑体", 20, 61, 8, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令金额", 3289650, 6579300, "黑体", 20, 61, 9, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令状态", 3289650, 6579300, "黑体", 20, 61, 10, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "指令执行状态", 3289650, 6579300, "黑体", 20, 61, 11, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "委托成交状态", 3289650, 6579300, "黑体", 20, 61, 12, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "执行数量", 3289650, 6579300, "黑体", 20, 61, 13, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "成交均价", 3289650, 6579300, "黑体", 20, 61, 14, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "成交金额", 3289650, 6579300, "黑体", 20, 61, 15, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "交易员", 3289650, 6579300, "黑体", 20, 61, 16, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "起始时间", 3289650, 6579300, "黑体", 20, 61, 17, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "截止时间", 3289650, 6579300, "黑体", 20, 61, 18, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "下达时间", 3289650, 6579300, "黑体", 20, 61, 19, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "备注", 3289650, 6579300, "黑体", 20, 61, 20, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "撤销人", 3289650, 6579300, "黑体", 20, 61, 21, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "撤销日期", 3289650, 6579300, "黑体", 20, 61, 22, 1, 0, 700, 0, Message::M1),
    Lc(kMain, 138, "撤销时间", 3289650, 6579300, "黑体", 20, 61, 23, 1, 0, 700, 0, Message::M1),
};

// Step 129
const Row kStep129[] = {
    Sql(kMain, "update InsertViewBtn set IsShow=1 where ID=1;", Message::M3),
    Sql(kMain, "update InsertViewBtn set IsShow=1 where ID=6;", Message::M3),
};

// Step 130
const Row kStep130[] = {
    Sql(kMain, "delete from listcolumns where listid=114;", Message::M3),
    Lc(kMain, 114, "C/S", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "账号", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "合约", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "买卖", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "开平", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "数量", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "触发条件", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "委托价", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "委托超价", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "报单编号", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "报单状态", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "有效期", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "有效时间", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "追单", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 114, "投保", 3289650, 6579300, "黑体", 20, 64, 14, 1, 1, 1, 0, Message::M3),
};

// Step 131
const Row kStep131[] = {
    Sql(kMain, "alter table INSTRUMENTMARGIN add FloatRatio double default 0.0", Message::M1),
};

// Step 132
const Row kStep132[] = {
    Sql(kMain, "alter table parkedorder add IsSwapOrder varchar(31) default '0';", Message::M2),
    Sql(kMain, "alter table parkedorder add TimeCondition varchar(31) default '0';", Message::M2),
    Sql(kMain, "alter table parkedorder add VolumeCondition varchar(31) default '0';", Message::M2),
};

// Step 133
const Row kStep133[] = {
    Sql(kMain, "delete from tableupdatetime where id=9;", Message::M1),
    Sql(kMain, "insert into tableupdatetime values(9,20200101,'')", Message::M1),
};

// Step 134
const Row kStep134[] = {
    Sql(kMain, "delete from panesconfig where ID=28;", Message::M2),
    Sql(kMain, "insert into PANESCONFIG values(2,'下单板',1,0,0,'118')", Message::M1),
};

// Step 135
const Row kStep135[] = {
    Sql(kMain, "ALTER TABLE QUICKINSERTORDER ADD InstrumentType INTEGER DEFAULT 0;", Message::M2),
};

// Step 136
const Row kStep136[] = {
    Sql(kMain, "update InsertViewBtn set IsShow=0 where ID=6;", Message::M3),
};

// Step 137
const Row kStep137[] = {
    Lc(kMain, 101, "合约名", 3289650, 6579300, "黑体", 20, 100, 18, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 102, "合约名", 3289650, 6579300, "黑体", 20, 100, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 108, "合约名", 3289650, 6579300, "黑体", 20, 100, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 109, "合约名", 3289650, 6579300, "黑体", 20, 100, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 110, "合约名", 3289650, 6579300, "黑体", 20, 100, 18, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 111, "合约名", 3289650, 6579300, "黑体", 20, 100, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 112, "合约名", 3289650, 6579300, "黑体", 20, 100, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 114, "合约名", 3289650, 6579300, "黑体", 20, 100, 15, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 1000, "合约名", 3289650, 6579300, "黑体", 20, 100, 17, 1, 0, 0, 0, Message::M1),
};

// Step 138
const Row kStep138[] = {
    Sql(kMain, "ALTER TABLE QUICKINSERTORDER ADD ClientType INTEGER DEFAULT 1;", Message::M2),
};

// Step 139
const Row kStep139[] = {
    Sql(kMain, "create table InstrumentSelf(id integer primary key,instrument varchar(50),cycletype integer,mins integer);", Message::M1),
};

// Step 140
const Row kStep140[] = {
    Sql(kMain, "create table SynchroAccount(id integer primary key,AccountID varchar(50),synchroType integer,preSynchroMuit double default '-1.0');", Message::M1),
};

// The number is passed explicitly because it cannot be worked out from the position: 127 sits at
// index 46 and 129 follows at index 47, since 128 has no entry. Entries stand in numeric order,
// 119 ahead of 120, so this array alone does not show the run order given at the top. Later steps
// rely on what earlier ones left behind: step 119 inserts button row 6 with IsShow 0, step 129
// sets it to 1 and step 136 sets it back to 0. Step 116 likewise deletes the column step 106 added
// to list 118 under 12 and adds it again under 13.
const Step kSteps[] = {
    MakeStep(81, kStep81),
    MakeStep(82, kStep82),
    MakeStep(83, kStep83),
    MakeStep(84, kStep84),
    MakeStep(85, kStep85),
    MakeStep(86, kStep86),
    MakeStep(87, kStep87),
    MakeStep(88, kStep88),
    MakeStep(89, kStep89),
    MakeStep(90, kStep90),
    MakeStep(91, kStep91),
    MakeStep(92, kStep92),
    MakeStep(93, kStep93),
    MakeStep(94, kStep94),
    MakeStep(95, kStep95),
    MakeStep(96, kStep96),
    MakeStep(97, kStep97),
    MakeStep(98, kStep98),
    MakeStep(99, kStep99),
    MakeStep(100, kStep100),
    MakeStep(101, kStep101),
    MakeStep(102, kStep102),
    MakeStep(103, kStep103),
    MakeStep(104, kStep104),
    MakeStep(105, kStep105),
    MakeStep(106, kStep106),
    MakeStep(107, kStep107),
    MakeStep(108, kStep108),
    MakeStep(109, kStep109),
    MakeStep(110, kStep110),
    MakeStep(111, kStep111),
    MakeStep(112, kStep112),
    MakeStep(113, kStep113),
    MakeStep(114, kStep114),
    MakeStep(115, kStep115),
    MakeStep(116, kStep116),
    MakeStep(117, kStep117),
    MakeStep(118, kStep118),
    MakeStep(119, kStep119),
    MakeStep(120, kStep120),
    MakeStep(121, kStep121),
    MakeStep(122, kStep122),
    MakeStep(123, kStep123),
    MakeStep(124, kStep124),
    MakeStep(125, kStep125),
    MakeStep(126, kStep126),
    MakeStep(127, kStep127),
    MakeStep(129, kStep129),
    MakeStep(130, kStep130),
    MakeStep(131, kStep131),
    MakeStep(132, kStep132),
    MakeStep(133, kStep133),
    MakeStep(134, kStep134),
    MakeStep(135, kStep135),
    MakeStep(136, kStep136),
    MakeStep(137, kStep137),
    MakeStep(138, kStep138),
    MakeStep(139, kStep139),
    MakeStep(140, kStep140),
};

}  // namespace

// The only name here with external linkage; the tables and kSteps sit in the unnamed namespace, so
// other code gets at them through this call. A new step therefore needs both its row array and a
// MakeStep entry in kSteps, as an array without an entry is not part of the returned range. kSteps
// has static storage duration, so it stays in place after the call returns, and repeated calls are
// built from the same constant array.
StepRange MainSteps081To140() { return MakeRange(kSteps); }
// clang-format on
