// Arbitrage ladder steps 0 to 35; step 32 creates and fills the combination tables.
// Each table holds the rows of one step in their order: database, statement
// (exact text, LISTCOLUMNS column row, or conversion), message.
// clang-format off
#include "arbdb/steps.h"
#include "arbdb/conversions.h"

namespace {

// Upgrades the arbitrage database one version at a time from a static table, where an entry pairs
// a version number with the rows to run at that version. ArbitrageSteps gives the table to the
// ladder, which skips the entries below the stored version, runs steps 0 to 3 as one unit and the
// later ones singly, and moves the version record on. Rows are either SQL text or a conversion
// function. A conversion sits between statements because it needs the tables and columns made
// above it, and in places must run before the columns added below it.
constexpr Target kArb = Target::Arbitrage;

// Row order matters because the conversions insert without column lists. Step 23 writes eight
// values per leg record, matching the eight columns made there; step 24 adds more only afterwards.
// In step 32 the copy fills 30 columns before UseWaitGFD and four others are added, so these take
// their defaults, while the settings conversion comes last since it updates columns added just
// above it. Step 28 must rename the old grid table before creating its successor, as the
// conversion reads the renamed one. Step 23's index text must keep matching kLegRecordIndex, or
// the index is kept up row by row during the inserts.
const Step kSteps[] = {
    {0, {
        Sql(kArb, "create table arpos(objid integer,instrument1 varchar(30),instrument2 varchar(30),buyvol1 integer,sellvol1 integer,buyvol2 integer,sellvol2 integer,avgprice1 float,avgprice2 float);", Message::M8),
    }},
    {1, {
        Sql(kArb, "alter table arpos add date integer;", Message::M7),
    }},
    {2, {
        Sql(kArb, "alter table arpos add orderid integer;", Message::M7),
    }},
    {3, {
        Sql(kArb, "alter table arpos add direction integer;", Message::M7),
    }},
    {4, {
        Sql(kArb, "ALTER TABLE ArLegOrder ADD  ValidDate INTEGER DEFAULT 0;", Message::M2),
    }},
    {5, {
        Sql(kArb, "alter table arorder add detail varchar(500) default '-';", Message::M2),
    }},
    {6, {
        Sql(kArb, "alter table ArLegOrder add cancelpos integer default 0;", Message::M2),
    }},
    {7, {
        Sql(kArb, "alter table ArLegOrder add TotalPirce double default 0.00;", Message::M2),
        Sql(kArb, "alter table ArLegOrder add TotalVolume integer default 0;", Message::M2),
        Sql(kArb, "alter table ArOrder add TradeSpread double default 0.00;", Message::M2),
    }},
    {8, {
        Sql(kArb, "alter table arorder add fixvol integer default 0;", Message::M2),
    }},
    {9, {
        Sql(kArb, "CREATE TABLE ArPosdetail(ArID integer,OrderID integer,leg integer,Instrument varchar(40),Direction integer,Vol integer,OrderSysID varchar(30),TraderID varchar(30),price float,hedge integer,OpenDate integer,investorid varchar(20));", Message::M2),
        Sql(kArb, "CREATE TABLE legorders(arid integer,orderid integer,nLeg integer,ordersysid varchar(30),frontid integer,sessionid integer,orderref varchar(13),date integer,investorid varchar(20), source integer default 0);", Message::M2),
    }},
    {10, {
        Sql(kArb, "alter table ArOrder add UpdateTime varchar(20) default '-';", Message::M2),
    }},
    {11, {
        Sql(kArb, "alter table ArOrder add trigertype integer default -1;", Message::M2),
        Sql(kArb, "alter table ArOrder add trigerpricetype integer default -1;", Message::M2),
    }},
    {12, {
        Sql(kArb, "alter table ArOrder add trigertype integer default -1;", Message::M2),
        Sql(kArb, "alter table ArOrder add trigerpricetype integer default -1;", Message::M2),
    }},
    {13, {
        Sql(kArb, "alter table ArOrder add GroupName varchar(31) default '';", Message::M2),
    }},
    {14, {
        Sql(kArb, "alter table ArOrder add insertDate integer default 0;", Message::M2),
        Sql(kArb, "alter table ArOrder add UpdateDate integer default 0;", Message::M2),
    }},
    {15, {
        Sql(kArb, "alter table ArOrder add AutoOffset integer default 0;", Message::M1),
    }},
    {16, {
        Sql(kArb, "alter table legorders add status integer default 0", Message::M2),
        Sql(kArb, "alter table legorders add action integer default -1;", Message::M2),
    }},
    {17, {
        Sql(kArb, "alter table ArOrder add OldVolume integer default 0;", Message::M2),
    }},
    {18, {
        Sql(kArb, "alter table ArOrder add investor2 varchar(20) default '-'", Message::M2),
    }},
    {19, {
        Sql(kArb, "alter table ArOrder add InsertDateGL integer default 0", Message::M2),
        Sql(kArb, "alter table ArOrder add UpdateDateGL integer default 0", Message::M2),
    }},
    {20, {
        Sql(kArb, "alter table legorders add inserttime varchar(10) default '00:00:00' ", Message::M2),
    }},
    {21, {
        Sql(kArb, "CREATE INDEX legorderIndex ON legorders (arid,orderid,nLeg,frontid,sessionid,orderref,InvestorId)", Message::M2),
        Sql(kArb, "CREATE INDEX ArOrderIndex ON ArOrder (id,ArId,InvestorId,investor2)", Message::M2),
    }},
    {22, {
        Sql(kArb, "ALTER TABLE ArOrder ADD Offset1 VARCHAR(10) Default '0';", Message::M2),
    }},
    {23, {
        Sql(kArb, "CREATE TABLE ArOrderLegInfo(ArID integer,OrderID integer,leg integer,Offset integer,hedge integer,direct integer,investorid varchar(64),ValidData integer);", Message::M2),
        Sql(kArb, "CREATE INDEX ArOrderLegInfoIndex ON ArOrderLegInfo (ArID,OrderID,leg,investorid)", Message::M2),
        Convert(&ConvertLegRecords),
    }},
    {24, {
        Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD IsCheck int Default 0;", Message::M2),
        Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD OrderRef VARCHAR(14) Default '0';", Message::M2),
        Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD FrontID int Default 0;", Message::M2),
        Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD SessionID int Default 0;", Message::M2),
    }},
    {25, {
        Sql(kArb, "ALTER TABLE ArOrder ADD OrderStatus int Default 0;", Message::M2),
        Convert(&ConvertOrderStatus),
    }},
    {26, {
        Sql(kArb, "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,PriceType integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),ArSetName varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum integer)", Message::M2),
        Sql(kArb, "CREATE TABLE GridStrategyOrderInfo(StrategyOrderId integer,Id integer,CircleNum integer,BuyVolue integer,SellVolue integer,Offset integer,PriceType integer,Hedge integer,bStop integer,AccountId varchar(100),Instrument varchar(128),ArSetName varchar(200),MsgDetail varchar(256),ValidDate integer,bContinuous integer,nMaxNum integer)", Message::M2),
        Sql(kArb, "CREATE TABLE GridStrategyOrderDetail(StrategyOrderId integer,Id integer,ref varchar(32),front integer,sessionId integet,ordersysId varchar(32),countId integer,instrumentId varchar(128),ValidDate integer)", Message::M2),
        Sql(kArb, "CREATE TABLE GridStrategyTradeDetail(StrategyOrderId integer,tradeid varchar(32),Id integer,ref varchar(32),front integer,sessionId integet,instrumentId varchar(128),countId integer,ValidDate integer)", Message::M2),
        Sql(kArb, "CREATE INDEX GridStrategyOrderInfoIndex ON GridStrategyOrderInfo (StrategyOrderId,Id)", Message::M2),
        Sql(kArb, "CREATE INDEX GridStrategyOrderDetailIndex ON GridStrategyOrderDetail (StrategyOrderId,Id)", Message::M2),
        Sql(kArb, "CREATE INDEX GridStrategyTradeDetailIndex ON GridStrategyTradeDetail (StrategyOrderId,Id)", Message::M2),
    }},
    {27, {
        Sql(kArb, "alter table GridStrategyOrder add TriggerType integer default 0", Message::M2),
    }},
    {28, {
        Sql(kArb, "ALTER TABLE GridStrategyOrder RENAME TO _GridStrategyOrder_old_202101229;", Message::M1),
        Sql(kArb, "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,PriceType integer,Instrument varchar(128),ArSetName varchar(200),bContinuous integer,TriggerType integer,nMaxNum integer,bOpen integer,bLossClosePos integer,bBeforeClose integer,bParker integer)", Message::M2),
        Convert(&ConvertGridStrategyOrders),
        Sql(kArb, "ALTER TABLE GridStrategyOrderInfo RENAME TO _GridStrategyOrderInfo_old_202101229;", Message::M1),
        Sql(kArb, "CREATE TABLE GridStrategyOrderInfo(StrategyOrderId integer,Id integer,ArSetName varchar(200),AccountId varchar(100),Instrument varchar(128),OrderOffset integer,OrderHedge integer,Status integer,OrderPrice double,OrderVolume integer,CircleNum integer,TradeVolume integer,fComission double,fProfit double,InsetOrderDate integer,Offset integer,BuyVolue integer,SellVolue integer,PriceType integer,LossVolue integer,MsgDetail varchar(256),ValidDate integer)", Message::M2),
        Sql(kArb, "CREATE TABLE GridStrategyOrderPosData(StrategyOrderId integer,Id integer,AllTradeNum integer,Tradenum integer,BuyTradeNum integer,SellTradeNum integer,BuyAvgPrice double,SellAvgPrice double,BuyOpenNum integer,SellOpenNum integer,BuyCloseNum integer,SellCloseNum integer,fComission double,fProfit double,ValidDate integer)", Message::M2),
        Sql(kArb, "CREATE TABLE GridStrategyArOrderDetail(StrategyOrderId integer,Id integer,ArID integer,ArOrderId integer,ValidDate integer)", Message::M2),
        Sql(kArb, "delete from GridStrategyOrderInfo;", Message::M2),
        Sql(kArb, "delete from GridStrategyOrderDetail;", Message::M2),
        Sql(kArb, "delete from GridStrategyTradeDetail;", Message::M2),
        Sql(kArb, "ALTER TABLE GridStrategyTradeDetail ADD tradeidTwo varchar(32) Default '';", Message::M2),
        Sql(kArb, "ALTER TABLE GridStrategyTradeDetail ADD instrumentIdTwo varchar(128) Default '';", Message::M2),
    }},
    {29, {
        Sql(kArb, "CREATE TABLE AlgorithmOrderSetData(ID INTEGER,AccountId varchar(100),TwOrUw INTEGER,UpNum INTEGER,DownNum INTEGER,TWAPtype INTEGER,TimeLength INTEGER,TimeInterval INTEGER,OrderNum INTEGER,MarketAddNum INTEGER,VWAPOrderNum INTEGER,VWAPEnsureTick INTEGER,VWAPEnsureNum INTEGER,CanCleAfterTimeOver INTEGER,ValidDate integer);", Message::M1),
        Sql(kArb, "CREATE TABLE AlgorithmOrderField(ID INTEGER,AccountId varchar(100),AlgotithmType INTEGER,FrontID INTEGER,SessionID INTEGER,OrderRef varchar(30),OrderSysID varchar(30),nEnsureID integer,IsChangeOrder integer,ValidDate integer);", Message::M1),
        Sql(kArb, "CREATE TABLE AlgorithmOrder(ID INTEGER,AccountId varchar(100),Instrument varchar(128),direct INTEGER,Offset INTEGER,priceType INTEGER,price double,ordernum integer,AlgotithmType INTEGER,RunStatus INTEGER,SurplusTime INTEGER,SurplusOrderNum INTEGER,LastMarkNum INTEGER,VWAPAlreadyInsetNum integer,CurcleSurplusTime integer,InsertTime varchar(128),ValidDate integer);", Message::M1),
    }},
    {30, {
        Sql(kArb, "ALTER TABLE AlgorithmOrder ADD StopTime varchar(128) Default '';", Message::M2),
        Sql(kArb, "ALTER TABLE AlgorithmOrder ADD StatusMsgType INTEGER Default 0;", Message::M2),
    }},
    {31, {
        Sql(kArb, "alter table legorders add parentordersysid varchar(30) default '0';", Message::M2),
        Sql(kArb, "alter table legorders add parentorderref varchar(13) default '0';", Message::M2),
        Sql(kArb, "alter table legorders add parentfrontid integer default -1;", Message::M2),
        Sql(kArb, "alter table legorders add parentsessionid integer default -1;", Message::M2),
        Sql(kArb, "alter table legorders add batchId integer default 0;", Message::M2),
        Sql(kArb, "alter table ArOrderLegInfo add batchId integer default 0;", Message::M2),
        Sql(kArb, "alter table ArOrderLegInfo add bBatchFinish integer default 1;", Message::M2),
        Sql(kArb, "alter table ArOrderLegInfo add VolTotalOrignal integer default 0;", Message::M2),
        Sql(kArb, "alter table ArOrder add SingleLegMod integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add SingleLegModSummary integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add OrderRef varchar(15) default '';", Message::M1),
        Sql(kArb, "alter table ArOrder add FrontID integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add Session integer default 0;", Message::M1),
    }},
    {32, {
        Sql(kArb, "CREATE TABLE ArbitrageInstrumentInfo (CombInstrumentIdentify INTEGER  NOT NULL PRIMARY KEY, InstrumentID VARCHAR(128)  NULL,InstrumentName VARCHAR(128)  NULL, ExchangeID VARCHAR(9)  NULL, ProductID VARCHAR(31)  NULL, InstrumentType INTEGER  NULL,TradeContractCount INTEGER  NULL, QuoteContractCount INTEGER  NULL, PriceTick FLOAT  NULL, PriceFormat VARCHAR(8)  NULL,nVolumeMultiple INTEGER  NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL, MainLeg integer default 0, cmbsource integer default 0, defaultinsert integer default 0, fomula varchar(1024) default '', ticknum integer default 0, reorder integer default 0, slip double default 0.0, useslip integer default 0, aboveslipmod integer default 0, ensureaddtick integer default 0, SendOrderType integer default 0, DeviationType integer default 1, StepLength double default 1.0, CloseType integer default 0, MarketNumRatio double default 0.5, SingleLegMod integer default 0, SingleLegModSummary integer default 0, VisibleType integer default 1);", Message::M2),
        Sql(kArb, "CREATE TABLE TradeContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  NULL, Rate FLOAT  NULL, Direct INTEGER  NULL, Priority INTEGER  NULL, ordertype integer default 0, pricetype integer default 0, offset integer default 0, hedge integer default 49, tick integer default 0);", Message::M1),
        Sql(kArb, "CREATE TABLE QuoteContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  NULL, Rate FLOAT  NULL, Direct INTEGER  NULL);", Message::M1),
        Convert(&CopyCombinationTables),
        Sql(kArb, "alter table ArbitrageInstrumentInfo add UseWaitGFD integer default 0;", Message::M1),
        Sql(kArb, "alter table ArbitrageInstrumentInfo add WaitGFDTick integer default 0;", Message::M1),
        Sql(kArb, "alter table ArbitrageInstrumentInfo add LastOrderUseGFD integer default 0;", Message::M1),
        Sql(kArb, "alter table ArbitrageInstrumentInfo add GFDOrderType integer default 0;", Message::M1),
        Sql(kArb, "alter table ArbitrageInstrumentInfo add EnsureTiems integer default 20;", Message::M1),
        Sql(kArb, "alter table ArOrder add SendOrderType integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add MainLeg integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add cmbsource integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add reorder integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add slip double default 0.0;", Message::M1),
        Sql(kArb, "alter table ArOrder add useslip integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add InstrumentType integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add fomula varchar(1024) default '';", Message::M1),
        Sql(kArb, "alter table ArOrder add aboveslipmod integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add ensureaddtick integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add UseWaitGFD integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add WaitGFDTick integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add LastOrderUseGFD integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add GFDOrderType integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrder add EnsureTiems integer default 20;", Message::M1),
        Sql(kArb, "alter table ArOrderLegInfo add PriceType integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrderLegInfo add ContractTick integer default 0;", Message::M1),
        Sql(kArb, "alter table ArOrderLegInfo add Rate FLOAT  NULL;", Message::M1),
        Sql(kArb, "alter table ArOrderLegInfo add OrderType integer default 0;", Message::M1),
        Convert(&ApplyCombinationSettingsToOrders),
    }},
    {33, {
        Sql(kArb, "ALTER TABLE AlgorithmOrder ADD IsSwapOrder INTEGER Default 0;", Message::M2),
        Sql(kArb, "ALTER TABLE GridStrategyOrderInfo ADD IsSwapOrder INTEGER Default 0;", Message::M2),
    }},
    {34, {
        Sql(kArb, "ALTER TABLE AlgorithmOrderField ADD IsEnLast INTEGER Default 0;", Message::M2),
    }},
    {35, {
        Sql(kArb, "alter table ArOrder add OverheadInfo varchar(256) default '';", Message::M1),
    }},
};

}  // namespace

// The ladder keeps pointers to the entries, which stay valid because kSteps lives as long as the
// program. It also takes the version to move on to from the number of the next unit, so entries
// must stay in ascending order. With 30 stored, steps 0 to 29 are skipped, step 30 runs with 31 as
// its next version, and step 35 ends on kArbitrageTargetVersion, 36. With 2 stored, steps 2 and 3
// run together and lead to 4. A new last step needs the target raised too: a step 36 under target
// 36 would leave 36 stored and run again next time.
StepRange ArbitrageSteps() { return MakeRange(kSteps); }
// clang-format on
