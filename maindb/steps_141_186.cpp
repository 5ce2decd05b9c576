// Main ladder steps 141 to 186.
// Each table holds the rows of one step in their order: database, statement
// (exact text, LISTCOLUMNS column row, built text or conversion), message.
// clang-format off
#include "maindb/steps.h"
#include "maindb/conversions.h"

namespace {

// Supplies upgrade rows as constant data that alter tables, seed them and lay out list columns;
// running them is left to whoever receives the range from MainSteps141To186. The row arrays feed
// kSteps, which pairs each with its step number, and every row targets kMain. Order matters inside
// a step: where a table is rebuilt, it is renamed, created anew under its old name and then filled
// from the renamed copy, which stays behind. Those copies name no target columns, so the SELECT
// order must match the new CREATE. Conversions sit between the statements that prepare their
// tables and those that follow.
constexpr Target kMain = Target::Main;
constexpr Target kArb = Target::Arbitrage;

// Step 141
const Row kStep141[] = {
    Sql(kMain, "create table CounterAddress(ID integer primary key,BrokeID varchar(32),BrokeName varchar(32),TCPAddress varchar(401),MACode varchar(101),Code varchar(21),Name varchar(201),CounterType integer,Ver integer,OperationType integer,IsChoose integer);", Message::M1),
};

// Step 142
const Row kStep142[] = {
    Sql(kMain, "ALTER TABLE PARKEDORDER ADD IsOpenSend INTEGER DEFAULT 1;", Message::M2),
};

// Step 143
const Row kStep143[] = {
    Sql(kMain, "create table MainTradeInstrument(exchange varchar(10),product varchar(50),instrument varchar(50))", Message::M1),
    Sql(kMain, "alter table INSTRUMENTLIST add type default 0;", Message::M1),
    Sql(kMain, "alter table arset add aboveslipmod integer default 0", Message::M1),
    Sql(kMain, "alter table arset add ensureaddtick integer default 0", Message::M1),
    Sql(kMain, "alter table arset add SendOrderType integer default 0", Message::M1),
    Sql(kMain, "alter table TradeContract add ordertype integer default 0", Message::M1),
    Sql(kMain, "alter table TradeContract add pricetype integer default 0", Message::M1),
    Sql(kMain, "alter table TradeContract add offset integer default 0", Message::M1),
    Sql(kMain, "alter table TradeContract add hedge integer default 49", Message::M1),
    Sql(kMain, "alter table TradeContract add tick integer default 0", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(8,8,0)", Message::M1),
    Sql(kMain, "insert into InsertViewBtn values(9,9,0)", Message::M1),
    Lc(kMain, 101, "保证金:市值权益", 3289650, 6579300, "黑体", 20, 100, 19, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 108, "逐笔平盈", 3289650, 6579300, "黑体", 20, 64, 13, 1, 0, 0, 0, Message::M1),
    Sql(kMain, "update listcolumns set ISVISIBLE = 0 where listid = 117 and name='主动腿平仓量';", Message::M1),
    Lc(kMain, 119, "市值权益", 3289650, 6579300, "黑体", 20, 50, 30, 1, 0, 400, 0, Message::M1),
    Lc(kMain, 121, "市值权益", 3289650, 6579300, "黑体", 20, 50, 28, 1, 0, 400, 0, Message::M1),
    Sql(kMain, "ALTER TABLE ArbitrageInstrumentInfo RENAME TO _ArbitrageInstrumentInfo_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE ArbitrageInstrumentInfo ( CombInstrumentIdentify INTEGER  NOT NULL PRIMARY KEY, InstrumentID VARCHAR(128)  NULL,InstrumentName VARCHAR(128)  NULL, ExchangeID VARCHAR(9)  NULL, ProductID VARCHAR(31)  NULL, InstrumentType INTEGER  NULL,TradeContractCount INTEGER  NULL, QuoteContractCount INTEGER  NULL, PriceTick FLOAT  NULL, PriceFormat VARCHAR(8)  NULL,nVolumeMultiple INTEGER  NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL, MainLeg integer default 0, cmbsource integer default 0, defaultinsert integer default 0);", Message::M1),
    Sql(kMain, "INSERT INTO ArbitrageInstrumentInfo SELECT CombInstrumentIdentify, InstrumentID,InstrumentName, ExchangeID, ProductID, InstrumentType,TradeContractCount, QuoteContractCount, PriceTick, PriceFormat,nVolumeMultiple, IsDeleted, MainLeg, cmbsource, defaultinsert FROM _ArbitrageInstrumentInfo_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE INSTRUMENT RENAME TO _INSTRUMENT_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE INSTRUMENT(ID INTEGER PRIMARY KEY,INSTRUMENTNAMEID NVARCHAR(128),INSTRUMENTNAME NVARCHAR(128),EXCHANGEID NVARCHAR(31),PRODUCTID NVARCHAR(31),MAXMARKETORDERVOLUME INTEGER,MINMARKETORDERVOLUME INTEGER,MAXLIMITORDERVOLUME INTEGER,MINLIMITORDERVOLUME INTEGER,VOLUMEMULTIPLE INTEGER,PRICETICK DOUBLE,OPENDATE INTEGER,ENDDATE INTEGER,STARTDELIVDATE INTEGER,ENDELIVEDATE INTEGER,LIFEPHASE INTEGER,ISTRADING INTEGER,LONGMARGINRATION DOUBLE,SHORTMARGINRATION DOUBLE, productclass integer default 49, UnderlyingInstrID varchar(40) default '', StrikePrice double default 0.0, OptionsType integer default 0, undermul double default 1.0, DeliveMonth integer default 0);", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENT SELECT ID,INSTRUMENTNAMEID,INSTRUMENTNAME,EXCHANGEID,PRODUCTID,MAXMARKETORDERVOLUME,MINMARKETORDERVOLUME,MAXLIMITORDERVOLUME,MINLIMITORDERVOLUME,VOLUMEMULTIPLE,PRICETICK,OPENDATE,ENDDATE,STARTDELIVDATE,ENDELIVEDATE,LIFEPHASE,ISTRADING,LONGMARGINRATION,SHORTMARGINRATION, productclass, UnderlyingInstrID, StrikePrice, OptionsType, undermul,DeliveMonth FROM _INSTRUMENT_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE INSTRUMENTCOMMISSION RENAME TO _INSTRUMENTCOMMISSION_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE [INSTRUMENTCOMMISSION] ( \t\t\t[INSTRUMENTID] VARCHAR(128)  NULL, \t\t\t[BROKERID] NVARCHAR(11)  NULL,\t\t\t[INVESTORID] NVARCHAR(64)  NULL,\t\t\t[OPENRATIOBYMONEY] DOUBLE  NULL,\t\t\t[OPENRATIONBYVOLUME] DOUBLE  NULL,\t\t\t[CLOSERATIOBYVOLUME] DOUBLE  NULL,\t\t\t[CLOSERATIONBYMONEY] DOUBLE  NULL,\t\t\t[CLOSETODAYRATIOBYMONEY] DOUBLE  NULL,\t\t\t[CLOSETODAYRATIOBYVOLUME] DOUBLE  NULL,\t\t\t[UPDATETIME] INTEGER DEFAULT '0' NULL \t\t\t, StrickRateByMoney double default 0.0, StrickRateByVol double default 0.0);", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENTCOMMISSION SELECT INSTRUMENTID, BROKERID,INVESTORID, OPENRATIOBYMONEY, OPENRATIONBYVOLUME, CLOSERATIOBYVOLUME,CLOSERATIONBYMONEY, CLOSETODAYRATIOBYMONEY,CLOSETODAYRATIOBYVOLUME,UPDATETIME,StrickRateByMoney,StrickRateByVol  FROM _INSTRUMENTCOMMISSION_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE INSTRUMENTLIST RENAME TO _INSTRUMENTLIST_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE INSTRUMENTLIST(ID INTEGER PRIMARY KEY,INSTRUMENTID NVARCHAR(128),GROUPID INTEGER, type default 0);", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENTLIST SELECT ID, INSTRUMENTID,GROUPID, type FROM _INSTRUMENTLIST_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE INSTRUMENTMARGIN RENAME TO _INSTRUMENTMARGIN_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE [INSTRUMENTMARGIN] (\t\t\t[INSTRUMENTID] VARCHAR(128)  NULL,\t\t\t[BROKERID] NVARCHAR(11)  NULL,\t\t\t[INVESTORID] NVARCHAR(64)  NULL,\t\t\t[HEDGEFLAG] VARCHAR(5)  NULL,\t\t\t[LONGMARGINRATIOBYVOLUME] DOUBLE  NULL,\t\t\t[LONGMARGINRATIONBYMONEY] DOUBLE  NULL,\t\t\t[SHORTMARGINRATIOBYVOLUME] DOUBLE  NULL,\t\t\t[SHORTMARGINRATIONBYMONEY] DOUBLE  NULL,\t\t\t[UPDATETIME] INTEGER DEFAULT 0 NULL,\t\t\t[LongMarginRatioByMoneyAtNoon] DOUBLE  NULL,\t\t\t[LongMarginRatioByVolumeAtNoon] DOUBLE  NULL,\t\t\t[ShortMarginRatioByMoneyAtNoon] DOUBLE  NULL,\t\t\t[ShortMarginRatioByVolumeAtNoon] DOUBLE  NULL,\t\t\t[LongMarginRatioByMoneyAtNight] DOUBLE  NULL,\t\t\t[LongMarginRatioByVolumeAtNight] DOUBLE  NULL,\t\t\t[ShortMarginRatioByMoneyAtNight] DOUBLE  NULL,\t\t\t[ShortMarginRatioByVolumeAtNight] DOUBLE  NULL\t\t\t, FixMargin double default 0.0, MinMargin double default 0.0, rate1 faloat default 1.0, rate2 faloat default 1.0, FloatRatio double default 0.0);", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENTMARGIN SELECT INSTRUMENTID, BROKERID,INVESTORID, HEDGEFLAG,LONGMARGINRATIOBYVOLUME,LONGMARGINRATIONBYMONEY,SHORTMARGINRATIOBYVOLUME,SHORTMARGINRATIONBYMONEY,UPDATETIME,LongMarginRatioByMoneyAtNoon,LongMarginRatioByVolumeAtNoon,\t\t\t\tShortMarginRatioByMoneyAtNoon,ShortMarginRatioByVolumeAtNoon,LongMarginRatioByMoneyAtNight,LongMarginRatioByVolumeAtNight,ShortMarginRatioByMoneyAtNight,ShortMarginRatioByVolumeAtNight,FixMargin,MinMargin,rate1,rate2,FloatRatio\tFROM _INSTRUMENTMARGIN_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE INSTRUMENTPRORITY RENAME TO _INSTRUMENTPRORITY_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE INSTRUMENTPRORITY(IDX INTEGER PRIMARY KEY,INSTRUMENTID VARCHAR(128),PRODUCTID VARCHAR(32));", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENTPRORITY SELECT IDX, INSTRUMENTID,PRODUCTID FROM _INSTRUMENTPRORITY_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE PARKEDORDER RENAME TO _PARKEDORDER_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE [PARKEDORDER] (\t\t\t[IDX] INTEGER  PRIMARY KEY NULL,\t\t\t[BROKERID] VARCHAR(11)  NULL,\t\t\t[INVESTORID] VARCHAR(64)  NULL,\t\t\t[INSTRUMENTID] VARCHAR(128)  NULL,\t\t\t[DIRECTION] INTEGER  NULL,\t\t\t[VOLUME] INTEGER  NULL,\t\t\t[PRICE] FLOAT  NULL,\t\t\t[OFFSETFLAG] INTEGER  NULL,\t\t\t[HEDGEFLAG] INTEGER  NULL,\t\t\t[EXCHANGEID] VARCHAR(10)  NULL,\t\t\t[SELECTEDSTATUS] INTEGER  NULL,\t\t\t[DELETEFLAG] INTEGER  NULL\t\t\t, ParkedTriggerType integer default 0, GroupName varchar(31) default '', IsSwapOrder varchar(31) default '0', TimeCondition varchar(31) default '0', VolumeCondition varchar(31) default '0',IsOpenSend integer default 1);", Message::M1),
    Sql(kMain, "INSERT INTO PARKEDORDER SELECT IDX, BROKERID,INVESTORID,INSTRUMENTID,DIRECTION,VOLUME,PRICE,OFFSETFLAG,HEDGEFLAG,EXCHANGEID,SELECTEDSTATUS,DELETEFLAG,ParkedTriggerType,GroupName,IsSwapOrder,TimeCondition,VolumeCondition,IsOpenSend FROM _PARKEDORDER_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE TriggerOrder RENAME TO _TriggerOrder_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE TriggerOrder(ID INTEGER PRIMARY KEY,status INTEGER,ValidDate INTEGER,INSTRUMENTNAMEID NVARCHAR(128),DIRECTION INTEGER,OpenFlag INTEGER, TriggerPriceTYPE INTEGER,Compare integer, TriggerPrice double, ExecPriceType integer,addtick integer, execprice double, VOLUME INTEGER, accountid varchar(64) default '', strValidDate varchar(50), Ensure integer default 0, TriggerOrderType default -1, strValTime varchar(20) default '-', hedge integer default 49, contype integer default 0, uptime integer default 0, AddTimeCondition integer default 0, GroupName varchar(31) default '');", Message::M1),
    Sql(kMain, "INSERT INTO TriggerOrder SELECT ID, status,ValidDate,INSTRUMENTNAMEID,DIRECTION,OpenFlag,TriggerPriceTYPE,Compare,TriggerPrice,ExecPriceType,addtick,execprice,VOLUME,accountid,strValidDate,Ensure,TriggerOrderType,strValTime,hedge,contype,uptime,AddTimeCondition,GroupName FROM _TriggerOrder_old_20210222;", Message::M1),
    Sql(kMain, "ALTER TABLE lossprofitorder RENAME TO _lossprofitorder_old_20210222;", Message::M1),
    Sql(kMain, "CREATE TABLE lossprofitorder(id integer primary key,type integer,validdate integer,instrumentnameid nvarchar(128),direction integer,positiontype integer,volume integer,triggerprice double,orderprice double,exchangeid nvarchar(31),tradeid nvarchar(22),pricetype integer,pricetick integer,accountid varchar(64), dynamicstartprice double, prelastprice double, innerprice double, strValidDate varchar(50) default '-', strValTime varchar(20) default '-', ensure integer default 0, hedge integer default 49, breakprice double default 0.0, status integer default 0, GroupName varchar(31) default '');", Message::M1),
    Sql(kMain, "INSERT INTO lossprofitorder SELECT id, type,validdate,instrumentnameid,direction,positiontype,volume,triggerprice,orderprice,exchangeid,tradeid,pricetype,pricetick,accountid,dynamicstartprice,prelastprice,innerprice,strValidDate, strValTime, ensure, hedge, breakprice, status , GroupName FROM _lossprofitorder_old_20210222;", Message::M1),
};

// Step 144
const Row kStep144[] = {
    Sql(kMain, "insert into LISTS values(139,13823727,13099747,'篮子行情',0,116,603,401,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 139, "策略名称", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "最新价值", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "均价", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "买一价值", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "买量", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "卖一价值", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "卖量", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "差值", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "偏离值(%)", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 139, "公式", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Sql(kMain, "insert into lists values(140,13823727,13099747,'篮子下单信息',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 140, "本地报单编号", 3289650, 6579300, "黑体", 20, 72, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "买卖方向", 3289650, 6579300, "黑体", 20, 72, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "开平方向", 3289650, 6579300, "黑体", 20, 72, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "委托状态", 3289650, 6579300, "黑体", 20, 72, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "触发类型", 3289650, 6579300, "黑体", 20, 72, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "触发条件", 3289650, 6579300, "黑体", 20, 72, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "委托价值", 3289650, 6579300, "黑体", 20, 72, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "实际成交价值", 3289650, 6579300, "黑体", 20, 72, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "委托数量", 3289650, 6579300, "黑体", 20, 72, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "触发数量", 3289650, 6579300, "黑体", 20, 72, 9, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "成交数量", 3289650, 6579300, "黑体", 20, 72, 10, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "投保", 3289650, 6579300, "黑体", 20, 72, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "委托份数", 3289650, 6579300, "黑体", 20, 72, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "触发份数", 3289650, 6579300, "黑体", 20, 72, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "成交份数", 3289650, 6579300, "黑体", 20, 72, 14, 1, 0, 0, 0, Message::M1),
    Sql(kMain, "insert into lists values(141,13823727,13099747,'篮子下单信息分组',0,458,0,456,16777215,0,'Arial',-14,1,0,400,9868950,9868950,9868950,0,16777215,'Arial',0,0,0);", Message::M1),
    Lc(kMain, 141, "分组名", 3289650, 6579300, "黑体", 20, 72, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "本地报单编号", 3289650, 6579300, "黑体", 20, 72, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "买卖方向", 3289650, 6579300, "黑体", 20, 72, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "开平方向", 3289650, 6579300, "黑体", 20, 72, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "委托状态", 3289650, 6579300, "黑体", 20, 72, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "触发类型", 3289650, 6579300, "黑体", 20, 72, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "触发条件", 3289650, 6579300, "黑体", 20, 72, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "委托价值", 3289650, 6579300, "黑体", 20, 72, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "实际成交价值", 3289650, 6579300, "黑体", 20, 72, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "委托数量", 3289650, 6579300, "黑体", 20, 72, 9, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "触发数量", 3289650, 6579300, "黑体", 20, 72, 10, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "成交数量", 3289650, 6579300, "黑体", 20, 72, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "投保", 3289650, 6579300, "黑体", 20, 72, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "委托份数", 3289650, 6579300, "黑体", 20, 72, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "触发份数", 3289650, 6579300, "黑体", 20, 72, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 141, "成交份数", 3289650, 6579300, "黑体", 20, 72, 15, 1, 0, 0, 0, Message::M1),
};

// Step 145
const Row kStep145[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add fomula varchar(1024) default 'A-B';", Message::M1),
    Convert(kMain, &AddTickNumColumn),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add reorder integer default 1;", Message::M1),
    Convert(kMain, &AddSlipColumn),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add useslip integer default 1;", Message::M1),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add aboveslipmod integer default 0;", Message::M1),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add ensureaddtick integer default 0;", Message::M1),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add SendOrderType integer default 0;", Message::M1),
    Convert(kMain, &TransferArbitrageSettings),
    Sql(kMain, "update ArbitrageInstrumentInfo set cmbsource = 1 where TradeContractCount = 2;", Message::M2),
    Sql(kMain, "insert into panesconfig values(32,'篮子行情',0,0,0,' ');", Message::M2),
    Sql(kMain, "insert into panesconfig values(33,'篮子下单信息',0,0,0,' ');", Message::M2),
};

// Step 146
const Row kStep146[] = {
    Lc(kMain, 136, "市值权益", 3289650, 13099747, "黑体", 20, 50, 28, 1, 0, 0, 0, Message::M1),
};

// Step 147
const Row kStep147[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add DeviationType integer default 1;", Message::M1),
};

// Step 148
const Row kStep148[] = {
    Lc(kMain, 140, "账户", 3289650, 6579300, "黑体", 20, 72, 15, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 140, "策略名称", 3289650, 6579300, "黑体", 20, 72, 16, 1, 0, 0, 0, Message::M1),
};

// Step 149
const Row kStep149[] = {
    Sql(kMain, "ALTER TABLE BatchOrderDefaultData RENAME TO _BatchOrderDefaultData_old_20210531;", Message::M1),
    Sql(kMain, "CREATE TABLE [BatchOrderDefaultData] (\t\t\t\t\t\t\t   [GeneralOrderEffective] INTEGER  NULL,\t\t\t\t\t\t\t   [GeneralOrderRate] DOUBLE  NULL,\t\t\t\t\t\t\t   [CommonOrderEffective] INTEGER  NULL,\t\t\t\t\t\t\t   [CommonOrderRate] DOUBLE  NULL);", Message::M1),
    Sql(kMain, "INSERT INTO BatchOrderDefaultData SELECT GeneralOrderEffective, GeneralOrderRate,CommonOrderEffective,CommonOrderRate FROM _BatchOrderDefaultData_old_20210531;", Message::M1),
    Sql(kMain, "ALTER TABLE BatchOrderGroupDetail RENAME TO _BatchOrderGroupDetail_old_20210531;", Message::M1),
    Sql(kMain, "CREATE TABLE [BatchOrderGroupDetail] (\t\t\t\t\t\t\t\t [GroupId] INTEGER  NULL,\t\t\t\t\t\t\t\t [BrokerId] VARCHAR(11)  NULL,\t\t\t\t\t\t\t\t [InvestorId] VARCHAR(64)  NULL,\t\t\t\t\t\t\t\t [GeneralOrderEffective] INTEGER  NULL,\t\t\t\t\t\t\t\t [GeneralOrderRate] DOUBLE  NULL,\t\t\t\t\t\t\t\t [CommonOrderEffective] INTEGER  NULL,\t\t\t\t\t\t\t\t [CommonOrderRate] DOUBLE  NULL,\t\t\t\t\t\t\t\t [SubIndex] INTEGER  NULL);", Message::M1),
    Sql(kMain, "INSERT INTO BatchOrderGroupDetail SELECT GroupId, BrokerId,InvestorId,GeneralOrderEffective,GeneralOrderRate,CommonOrderEffective,CommonOrderRate,SubIndex FROM _BatchOrderGroupDetail_old_20210531;", Message::M1),
};

// Step 150
const Row kStep150[] = {
    Lc(kMain, 117, "合约3", 3289650, 6579300, "黑体", 20, 72, 30, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 118, "第三腿", 3289650, 6579300, "黑体", 20, 72, 17, 1, 0, 0, 0, Message::M1),
};

// Step 151
const Row kStep151[] = {
    Sql(kMain, "AlTER TABLE MultiAccount ADD AnOtherName varchar(128) default '';", Message::M1),
};

// Step 152
const Row kStep152[] = {
    Sql(kMain, "delete from listcolumns where listid=119 and name='账户别名';", Message::M2),
    Lc(kMain, 119, "账户别名", 3289650, 6579300, "黑体", 20, 70, 31, 1, 0, 400, 0, Message::M2),
    Sql(kMain, "delete from listcolumns where listid= 136 and name='账户别名';", Message::M2),
    Lc(kMain, 136, "账户别名", 3289650, 6579300, "黑体", 20, 70, 29, 1, 0, 400, 0, Message::M2),
    Sql(kMain, "delete from listcolumns where listid=1000 and name='账户别名';", Message::M4),
    Lc(kMain, 1000, "账户别名", 3289650, 6579300, "黑体", 20, 70, 18, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=101 and name='账户别名';", Message::M4),
    Lc(kMain, 101, "账户别名", 3289650, 6579300, "黑体", 20, 70, 20, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=102 and name='账户别名';", Message::M4),
    Lc(kMain, 102, "账户别名", 3289650, 6579300, "黑体", 20, 70, 15, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=110 and name='账户别名';", Message::M4),
    Lc(kMain, 110, "账户别名", 3289650, 6579300, "黑体", 20, 70, 19, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=117 and name='账户别名';", Message::M4),
    Lc(kMain, 117, "账户别名", 3289650, 6579300, "黑体", 20, 70, 31, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=112 and name='账户别名';", Message::M4),
    Lc(kMain, 112, "账户别名", 3289650, 6579300, "黑体", 20, 70, 12, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=109 and name='账户别名';", Message::M4),
    Lc(kMain, 109, "账户别名", 3289650, 6579300, "黑体", 20, 70, 15, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=108 and name='账户别名';", Message::M4),
    Lc(kMain, 108, "账户别名", 3289650, 6579300, "黑体", 20, 70, 14, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=111 and name='账户别名';", Message::M4),
    Lc(kMain, 111, "账户别名", 3289650, 6579300, "黑体", 20, 70, 9, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=114 and name='账户别名';", Message::M4),
    Lc(kMain, 114, "账户别名", 3289650, 6579300, "黑体", 20, 70, 16, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=122 and name='账户别名';", Message::M4),
    Lc(kMain, 122, "账户别名", 3289650, 6579300, "黑体", 20, 70, 6, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=137 and name='账户别名';", Message::M4),
    Lc(kMain, 137, "账户别名", 3289650, 6579300, "黑体", 20, 70, 23, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=138 and name='账户别名';", Message::M4),
    Lc(kMain, 138, "账户别名", 3289650, 6579300, "黑体", 20, 70, 24, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "delete from listcolumns where listid=140 and name='账户别名';", Message::M4),
    Lc(kMain, 140, "账户别名", 3289650, 6579300, "黑体", 20, 70, 17, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 133, "合约3", 3289650, 6579300, "黑体", 20, 72, 27, 1, 0, 0, 0, Message::M1),
};

// Step 153
const Row kStep153[] = {
    Sql(kMain, "insert into lists values(142,13823727,13099747,'分组委托',0,427,977,762,16777215,0,'Arial',-14,1,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 142, "分组", 3289650, 13099747, "黑体", 20, 36, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "合约", 3289650, 13099747, "黑体", 20, 36, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "买卖", 3289650, 13099747, "黑体", 20, 36, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "开平", 3289650, 13099747, "黑体", 20, 36, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "委托量", 3289650, 13099747, "黑体", 20, 36, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "投保", 3289650, 13099747, "黑体", 20, 36, 5, 1, 0, 0, 0, Message::M1),
};

// Step 154
const Row kStep154[] = {
    Sql(kMain, "insert into lists values(143,13823727,13099747,'分组条件单',0,427,977,762,16777215,0,'Arial',-14,1,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 143, "分组", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "C/S", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "合约", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "买卖", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "开平", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "数量", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "投保", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "触发条件", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "委托价", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "委托超价", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "报单状态", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "有效期", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "有效时间", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 143, "追单", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M3),
};

// Step 155
const Row kStep155[] = {
    Sql(kMain, "insert into lists values(144,13823727,13099747,'分组预埋单',0,427,977,762,16777215,0,'Arial',-14,1,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 144, "分组", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "有效", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "C/S", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "合约", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "方向", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "开平", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "投保", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "价格", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "数量", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "发送状态", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "开盘自动发送", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "触发条件", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M3),
};

// Step 156
const Row kStep156[] = {
    Sql(kMain, "insert into lists values(145,13823727,13099747,'分组止盈止损单',0,427,977,762,16777215,0,'Arial',-14,1,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 145, "分组", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "报单类型", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "C/S", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "合约", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "多空", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "仓位类型", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "投保", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "触发价格", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "数量", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "委托价", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "委托超价", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "有效期", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "有效时间", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "追单", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 145, "报单状态", 3289650, 6579300, "黑体", 20, 64, 14, 1, 1, 1, 0, Message::M3),
};

// Step 157
const Row kStep157[] = {
    Lc(kMain, 117, "策略名称", 3289650, 6579300, "黑体", 20, 70, 32, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 133, "策略名称", 3289650, 6579300, "黑体", 20, 70, 28, 1, 0, 400, 0, Message::M4),
};

// Step 158
const Row kStep158[] = {
    Sql(kMain, "create table SingleAccount(AccountID varchar(50),AnOtherName varchar(128))", Message::M4),
};

// Step 159
const Row kStep159[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add StepLength double default 1.0;", Message::M1),
};

// Step 160
const Row kStep160[] = {
    Lc(kMain, 142, "报单价格", 3289650, 13099747, "黑体", 20, 80, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "未成交量", 3289650, 13099747, "黑体", 20, 80, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "成交量", 3289650, 13099747, "黑体", 20, 80, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 142, "报单状态", 3289650, 13099747, "黑体", 20, 80, 9, 1, 0, 0, 0, Message::M1),
};

// Step 161
const Row kStep161[] = {
    Sql(kMain, "update LISTCOLUMNS set ISVISIBLE = 0 where LISTID = 119 and NAME = '选择'", Message::M2),
};

// Step 162
const Row kStep162[] = {
    Sql(kMain, "create table SyncRelationship(id integer primary key,BenchmarkAccount varchar(50),SyncAccount varchar(512))", Message::M4),
};

// Step 163
const Row kStep163[] = {
    Lc(kMain, 128, "锁定", 3289650, 6579300, "黑体", 20, 34, 7, 1, 0, 0, 0, Message::M1),
};

// Step 164
const Row kStep164[] = {
    Lc(kMain, 135, "最新价", 3289650, 3289650, "Microsoft YaHei", 10, 80, 16, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "买价", 3289650, 3289650, "Microsoft YaHei", 10, 60, 17, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "买量", 3289650, 3289650, "Microsoft YaHei", 10, 60, 18, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "卖价", 3289650, 3289650, "Microsoft YaHei", 10, 60, 19, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 135, "卖量", 3289650, 3289650, "Microsoft YaHei", 10, 60, 20, 1, 0, 0, 0, Message::M1),
};

// Step 165
const Row kStep165[] = {
    Lc(kMain, 102, "报单状态", 3289650, 3289650, "Microsoft YaHei", 20, 80, 16, 0, 0, 0, 0, Message::M1),
};

// Step 166
const Row kStep166[] = {
    Lc(kMain, 140, "下单时间", 3289650, 6579300, "黑体", 20, 72, 18, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 140, "最后更新时间", 3289650, 6579300, "黑体", 20, 108, 19, 1, 0, 400, 0, Message::M4),
};

// Step 167
const Row kStep167[] = {
    Lc(kMain, 136, "保证金:市值权益", 3289650, 6579300, "黑体", 20, 94, 30, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 119, "保证金:市值权益", 3289650, 6579300, "黑体", 20, 94, 32, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 1000, "交易日", 3289650, 6579300, "黑体", 20, 50, 19, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 108, "交易日", 3289650, 6579300, "黑体", 20, 50, 15, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 121, "保证金:市值权益", 3289650, 6579300, "黑体", 20, 50, 29, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 100, "保证金率", 3289650, 6579300, "黑体", 20, 50, 33, 0, 0, 400, 0, Message::M4),
    Lc(kMain, 100, "手续费率", 3289650, 6579300, "黑体", 20, 50, 34, 0, 0, 400, 0, Message::M4),
};

// Step 168
const Row kStep168[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add CloseType integer default 0;", Message::M1),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add MarketNumRatio double default 0.5;", Message::M1),
};

// Step 169
const Row kStep169[] = {
    Sql(kMain, "insert into lists values(146,13823727,13099747,'网格策略',0,427,977,762,16777215,0,'Arial',-14,0,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 146, "网格策略编号", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "网格开关", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "策略名称", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "合约", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "合约名", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "账户", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "账户别名", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "交易所", 3289650, 6579300, "黑体", 20, 64, 7, 0, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "开平", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "投保", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "多单参数", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "空单参数", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "循环次数", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "触发类型", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "止损参数", 3289650, 6579300, "黑体", 20, 64, 14, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 146, "详细状态", 3289650, 6579300, "黑体", 20, 64, 15, 1, 1, 1, 0, Message::M3),
};

// Step 170
const Row kStep170[] = {
    Sql(kMain, "insert into panesconfig values(34,'网格策略',0,0,0,' ');", Message::M2),
};

// Step 171
const Row kStep171[] = {
    Sql(kMain, "alter table parkedorder add Status integer default 0;", Message::M2),
    Sql(kMain, "alter table parkedorder add FrontID integer default 0;", Message::M2),
    Sql(kMain, "alter table parkedorder add SessionID integer default 0;", Message::M2),
    Sql(kMain, "alter table TriggerOrder add FrontID integer default 0;", Message::M1),
    Sql(kMain, "alter table TriggerOrder add SessionID integer default 0;", Message::M1),
    Sql(kMain, "alter table LOSSPROFITORDER add FrontID integer default 0;", Message::M2),
    Sql(kMain, "alter table LOSSPROFITORDER add SessionID integer default 0;", Message::M2),
};

// Step 172
const Row kStep172[] = {
    Sql(kMain, "insert into lists values(147,13823727,13099747,'网格下单信息',0,427,977,762,16777215,0,'Arial',-14,0,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 147, "明细", 3289650, 6579300, "黑体", 20, 64, 0, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "网格策略编号", 3289650, 6579300, "黑体", 20, 64, 1, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "策略名称", 3289650, 6579300, "黑体", 20, 64, 2, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "账户", 3289650, 6579300, "黑体", 20, 64, 3, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "账户别名", 3289650, 6579300, "黑体", 20, 64, 4, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "合约", 3289650, 6579300, "黑体", 20, 64, 5, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "合约名", 3289650, 6579300, "黑体", 20, 64, 6, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "下单开平", 3289650, 6579300, "黑体", 20, 64, 7, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "投保", 3289650, 6579300, "黑体", 20, 64, 8, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "运行状态", 3289650, 6579300, "黑体", 20, 64, 9, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "委托价格", 3289650, 6579300, "黑体", 20, 64, 10, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "下单数量", 3289650, 6579300, "黑体", 20, 64, 11, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "循环次数", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "成交数量", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "总手续费", 3289650, 6579300, "黑体", 20, 64, 14, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "总策略盈亏", 3289650, 6579300, "黑体", 20, 64, 15, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "委托时间", 3289650, 6579300, "黑体", 20, 64, 16, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "详细状态", 3289650, 6579300, "黑体", 20, 64, 17, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "网格策略开平", 3289650, 6579300, "黑体", 20, 64, 18, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "多单参数", 3289650, 6579300, "黑体", 20, 64, 19, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "空单参数", 3289650, 6579300, "黑体", 20, 64, 20, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "触发类型", 3289650, 6579300, "黑体", 20, 64, 21, 1, 1, 1, 0, Message::M1),
    Lc(kMain, 147, "止损参数", 3289650, 6579300, "黑体", 20, 64, 22, 1, 1, 1, 0, Message::M1),
};

// Step 173
const Row kStep173[] = {
    Sql(kMain, "insert into panesconfig values(35,'网格下单信息',0,0,0,' ');", Message::M2),
};

// Step 174
const Row kStep174[] = {
    Lc(kMain, 109, "操作类型", 3289650, 6579300, "黑体", 20, 70, 16, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 109, "报单编号", 3289650, 6579300, "黑体", 20, 70, 17, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 144, "操作类型", 3289650, 6579300, "黑体", 20, 64, 12, 1, 1, 1, 0, Message::M3),
    Lc(kMain, 144, "报单编号", 3289650, 6579300, "黑体", 20, 64, 13, 1, 1, 1, 0, Message::M3),
    Sql(kMain, "AlTER TABLE PARKEDORDER ADD IsCancelOrder integer default 0;", Message::M2),
    Sql(kMain, "AlTER TABLE PARKEDORDER ADD OrderSysID varchar(31) default '';", Message::M1),
    Sql(kMain, "AlTER TABLE PARKEDORDER ADD tradingday integer default 0;", Message::M1),
};

// Step 175
const Row kStep175[] = {
    Sql(kMain, "ALTER TABLE CombInstrumentList RENAME TO _CombInstrumentList_old_20220127;", Message::M1),
    Sql(kMain, "CREATE TABLE CombInstrumentList(GroupID INTEGER,ID INTEGER,ShowIndex INTEGER);", Message::M2),
    Convert(kMain, &RegroupCombinationList),
    Sql(kMain, "CREATE TABLE ARINSTRUMENTGROUP(ID INTEGER PRIMARY KEY,GROUPNAME NVARCHAR(256),KEYCODE INTEGER);", Message::M2),
    Sql(kMain, "insert into ARINSTRUMENTGROUP values(0,'默认',0);", Message::M2),
};

// Step 176
const Row kStep176[] = {
    Sql(kMain, "ALTER TABLE INSTRUMENTGROUP RENAME TO _INSTRUMENTGROUP_old_20220221;", Message::M1),
    Sql(kMain, "CREATE TABLE INSTRUMENTGROUP(ID INTEGER PRIMARY KEY,GROUPNAME NVARCHAR(256),KEYCODE INTEGER);", Message::M1),
    Sql(kMain, "INSERT INTO INSTRUMENTGROUP SELECT ID, GROUPNAME,KEYCODE FROM _INSTRUMENTGROUP_old_20220221;", Message::M1),
};

// Step 177
const Row kStep177[] = {
    Sql(kMain, "ALTER TABLE TriggerOrder ADD nSwapOrder integer default 0", Message::M2),
    Lc(kMain, 122, "逐笔盈亏", 3289650, 13099747, "黑体", 20, 100, 7, 1, 0, 700, 0, Message::M2),
};

// Step 178
const Row kStep178[] = {
    Sql(kMain, "CREATE TABLE AlgorithmSetData(TwOrUw INTEGER,UpNum INTEGER,DownNum INTEGER,TWAPtype INTEGER,TimeLength INTEGER,TimeInterval INTEGER,OrderNum INTEGER,MarketAddNum INTEGER,VWAPOrderNum INTEGER,VWAPEnsureTick INTEGER,VWAPEnsureNum INTEGER,CanCleAfterTimeOver INTEGER);", Message::M1),
    Sql(kMain, "insert into AlgorithmSetData values(0,1,1,0,1,1,1,1,1,1,20,1);", Message::M1),
    Sql(kMain, "insert into lists values(151,13823727,13099747,'算法列表',0,427,977,762,16777215,0,'Arial',-14,0,0,400,255,65280,65535,0,16777215,'',0,0,0);", Message::M1),
    Lc(kMain, 151, "运行状态", 3289650, 6579300, "黑体", 10, 70, 0, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "算法类型", 3289650, 6579300, "黑体", 10, 60, 1, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "算法编号", 3289650, 6579300, "黑体", 10, 70, 2, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "账户", 3289650, 6579300, "黑体", 10, 70, 3, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "账户别名", 3289650, 6579300, "黑体", 10, 70, 4, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "合约", 3289650, 6579300, "黑体", 10, 60, 5, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "合约名", 3289650, 6579300, "黑体", 10, 70, 6, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "买卖", 3289650, 6579300, "黑体", 10, 70, 7, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "开平", 3289650, 6579300, "黑体", 10, 60, 8, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "投保", 3289650, 6579300, "黑体", 10, 60, 9, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "委托价格", 3289650, 6579300, "黑体", 10, 60, 10, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "委托数量", 3289650, 6579300, "黑体", 10, 60, 11, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "成交均价", 3289650, 6579300, "黑体", 10, 60, 12, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "触发数量", 3289650, 6579300, "黑体", 10, 60, 13, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "成交数量", 3289650, 6579300, "黑体", 10, 60, 14, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "已撤单量", 3289650, 6579300, "黑体", 10, 60, 15, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "执行进度", 3289650, 6579300, "黑体", 10, 60, 16, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "算法参数", 3289650, 6579300, "黑体", 10, 60, 17, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "委托时间", 3289650, 6579300, "黑体", 10, 60, 18, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "终止时间", 3289650, 6579300, "黑体", 10, 60, 19, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "详细状态", 3289650, 6579300, "黑体", 10, 60, 20, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "最后更新时间", 3289650, 6579300, "黑体", 10, 70, 21, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "总手续费", 3289650, 6579300, "黑体", 10, 60, 22, 1, 0, 0, 0, Message::M1),
    Lc(kMain, 151, "触发类型", 3289650, 6579300, "黑体", 10, 60, 23, 1, 0, 0, 0, Message::M1),
    Sql(kMain, "insert into panesconfig values(36,'算法列表',0,0,0,' ');", Message::M2),
};

// Step 179
const Row kStep179[] = {
    Lc(kMain, 111, "平盈", 3289650, 13099747, "黑体", 20, 100, 10, 1, 0, 400, 0, Message::M2),
    Sql(kMain, "ALTER TABLE BatchOrderGroupList ADD Type INTEGER DEFAULT 0;", Message::M2),
};

// Step 180
const Row kStep180[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add SingleLegMod integer default 0;", Message::M1),
    Sql(kMain, "alter table ArbitrageInstrumentInfo add SingleLegModSummary integer default 0;", Message::M1),
};

// Step 181
const Row kStep181[] = {
    Sql(kMain, "alter table ArbitrageInstrumentInfo add VisibleType integer default 1;", Message::M1),
};

// Step 182
const Row kStep182[] = {
    Sql(kMain, "CREATE TABLE CloudAccountData(ID INTEGER PRIMARY KEY,AccountID varchar(256),PassWard varchar(256));", Message::M1),
    Sql(kMain, "CREATE TABLE CloudServerAddress(ID INTEGER PRIMARY KEY,IpAddress varchar(256),Type integer,Ver integer,OperationType integer,CounterType integer);", Message::M1),
};

// Step 183
const Row kStep183[] = {
    Sql(kMain, "alter table CounterAddress add CTPOrderServerAddress varchar(401);", Message::M1),
    Lc(kMain, 119, "策略服务器状态", 3289650, 6579300, "黑体", 20, 50, 33, 0, 0, 200, 0, Message::M1),
    Lc(kMain, 136, "策略服务器状态", 3289650, 6579300, "黑体", 20, 50, 31, 0, 0, 200, 0, Message::M1),
    Lc(kMain, 111, "逐笔平盈", 3289650, 13099747, "黑体", 20, 100, 11, 1, 0, 400, 0, Message::M2),
    Lc(kMain, 122, "开仓均价", 3289650, 6579300, "黑体", 20, 100, 8, 1, 1, 700, 0, Message::M5),
};

// Step 184
const Row kStep184[] = {
    Lc(kMain, 117, "C/S", 3289650, 6579300, "黑体", 20, 70, 33, 1, 0, 400, 0, Message::M4),
    Lc(kMain, 133, "C/S", 3289650, 6579300, "黑体", 20, 70, 29, 1, 0, 400, 0, Message::M4),
    Sql(kMain, "alter table LOSSPROFITORDER add triggerPriceType integer default 0;", Message::M2),
};

// Step 185
const Row kStep185[] = {
    Sql(kMain, "alter table parkedorder add IsGrid integer default 1;", Message::M2),
};

// Step 186
const Row kStep186[] = {
    Sql(kMain, "CREATE TABLE GradientSweepSetData(GSQuantity INTEGER,GSGear INTEGER,GSIncrement INTEGER,GSIsOppositeOverpriced INTEGER,GSOppositeOverpriced INTEGER);", Message::M1),
    Sql(kMain, "insert into GradientSweepSetData values(3,3,0,0,0);", Message::M1),
};

// The entries run from 141 to 186 without gaps, and later steps rely on the schema left by earlier
// ones. Step 142 adds IsOpenSend to PARKEDORDER, and the rebuild in step 143 selects that column,
// so swapping the two would make the copy fail. Column positions build up the same way: list 140
// gets 0 to 14 in step 144, 15 and 16 in step 148, 17 in step 152, then 18 and 19 in step 166. A
// new row array has no effect until it is entered here, and the number must be given by hand to
// match it.
const Step kSteps[] = {
    MakeStep(141, kStep141),
    MakeStep(142, kStep142),
    MakeStep(143, kStep143),
    MakeStep(144, kStep144),
    MakeStep(145, kStep145),
    MakeStep(146, kStep146),
    MakeStep(147, kStep147),
    MakeStep(148, kStep148),
    MakeStep(149, kStep149),
    MakeStep(150, kStep150),
    MakeStep(151, kStep151),
    MakeStep(152, kStep152),
    MakeStep(153, kStep153),
    MakeStep(154, kStep154),
    MakeStep(155, kStep155),
    MakeStep(156, kStep156),
    MakeStep(157, kStep157),
    MakeStep(158, kStep158),
    MakeStep(159, kStep159),
    MakeStep(160, kStep160),
    MakeStep(161, kStep161),
    MakeStep(162, kStep162),
    MakeStep(163, kStep163),
    MakeStep(164, kStep164),
    MakeStep(165, kStep165),
    MakeStep(166, kStep166),
    MakeStep(167, kStep167),
    MakeStep(168, kStep168),
    MakeStep(169, kStep169),
    MakeStep(170, kStep170),
    MakeStep(171, kStep171),
    MakeStep(172, kStep172),
    MakeStep(173, kStep173),
    MakeStep(174, kStep174),
    MakeStep(175, kStep175),
    MakeStep(176, kStep176),
    MakeStep(177, kStep177),
    MakeStep(178, kStep178),
    MakeStep(179, kStep179),
    MakeStep(180, kStep180),
    MakeStep(181, kStep181),
    MakeStep(182, kStep182),
    MakeStep(183, kStep183),
    MakeStep(184, kStep184),
    MakeStep(185, kStep185),
    MakeStep(186, kStep186),
};

}  // namespace

// The arrays have internal linkage, so this function is the way other files reach them. kSteps and
// the row arrays have static storage duration, so pointers into them stay valid after the return.
// MakeRange is given the array itself, not a count, so adding an entry to kSteps needs no edit
// here, though the span in the function name would then no longer match.
StepRange MainSteps141To186() { return MakeRange(kSteps); }
// clang-format on
