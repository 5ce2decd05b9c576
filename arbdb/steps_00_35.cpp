// Arbitrage ladder steps 0 to 35; step 32 creates and fills the combination tables.
// Each table holds the rows of one step in their order: database, statement
// (exact text, LISTCOLUMNS column row, built text or conversion), message.
// clang-format off
#include "arbdb/steps.h"
#include "arbdb/conversions.h"

namespace {

constexpr Target kMain = Target::Main;
constexpr Target kArb = Target::Arbitrage;

// Step 0
const Row kStep0[] = {
    Sql(kArb, "create table arpos(objid integer,instrument1 varchar(30),instrument2 varchar(30),buyvol1 integer,sellvol1 integer,buyvol2 integer,sellvol2 integer,avgprice1 float,avgprice2 float);", Message::M8),
};

// Step 1
const Row kStep1[] = {
    Sql(kArb, "alter table arpos add date integer;", Message::M7),
};

// Step 2
const Row kStep2[] = {
    Sql(kArb, "alter table arpos add orderid integer;", Message::M7),
};

// Step 3
const Row kStep3[] = {
    Sql(kArb, "alter table arpos add direction integer;", Message::M7),
};

// Step 4
const Row kStep4[] = {
    Sql(kArb, "ALTER TABLE ArLegOrder ADD  ValidDate INTEGER DEFAULT 0;", Message::M2),
};

// Step 5
const Row kStep5[] = {
    Sql(kArb, "alter table arorder add detail varchar(500) default '-';", Message::M2),
};

// Step 6
const Row kStep6[] = {
    Sql(kArb, "alter table ArLegOrder add cancelpos integer default 0;", Message::M2),
};

// Step 7
const Row kStep7[] = {
    Sql(kArb, "alter table ArLegOrder add TotalPirce double default 0.00;", Message::M2),
    Sql(kArb, "alter table ArLegOrder add TotalVolume integer default 0;", Message::M2),
    Sql(kArb, "alter table ArOrder add TradeSpread double default 0.00;", Message::M2),
};

// Step 8
const Row kStep8[] = {
    Sql(kArb, "alter table arorder add fixvol integer default 0;", Message::M2),
};

// Step 9
const Row kStep9[] = {
    Sql(kArb, "CREATE TABLE ArPosdetail(ArID integer,OrderID integer,leg integer,Instrument varchar(40),Direction integer,Vol integer,OrderSysID varchar(30),TraderID varchar(30),price float,hedge integer,OpenDate integer,investorid varchar(20));", Message::M2),
    Sql(kArb, "CREATE TABLE legorders(arid integer,orderid integer,nLeg integer,ordersysid varchar(30),frontid integer,sessionid integer,orderref varchar(13),date integer,investorid varchar(20), source integer default 0);", Message::M2),
};

// Step 10
const Row kStep10[] = {
    Sql(kArb, "alter table ArOrder add UpdateTime varchar(20) default '-';", Message::M2),
};

// Step 11
const Row kStep11[] = {
    Sql(kArb, "alter table ArOrder add trigertype integer default -1;", Message::M2),
    Sql(kArb, "alter table ArOrder add trigerpricetype integer default -1;", Message::M2),
};

// Step 12
const Row kStep12[] = {
    Sql(kArb, "alter table ArOrder add trigertype integer default -1;", Message::M2),
    Sql(kArb, "alter table ArOrder add trigerpricetype integer default -1;", Message::M2),
};

// Step 13
const Row kStep13[] = {
    Sql(kArb, "alter table ArOrder add GroupName varchar(31) default '';", Message::M2),
};

// Step 14
const Row kStep14[] = {
    Sql(kArb, "alter table ArOrder add insertDate integer default 0;", Message::M2),
    Sql(kArb, "alter table ArOrder add UpdateDate integer default 0;", Message::M2),
};

// Step 15
const Row kStep15[] = {
    Sql(kArb, "alter table ArOrder add AutoOffset integer default 0;", Message::M1),
};

// Step 16
const Row kStep16[] = {
    Sql(kArb, "alter table legorders add status integer default 0", Message::M2),
    Sql(kArb, "alter table legorders add action integer default -1;", Message::M2),
};

// Step 17
const Row kStep17[] = {
    Sql(kArb, "alter table ArOrder add OldVolume integer default 0;", Message::M2),
};

// Step 18
const Row kStep18[] = {
    Sql(kArb, "alter table ArOrder add investor2 varchar(20) default '-'", Message::M2),
};

// Step 19
const Row kStep19[] = {
    Sql(kArb, "alter table ArOrder add InsertDateGL integer default 0", Message::M2),
    Sql(kArb, "alter table ArOrder add UpdateDateGL integer default 0", Message::M2),
};

// Step 20
const Row kStep20[] = {
    Sql(kArb, "alter table legorders add inserttime varchar(10) default '00:00:00' ", Message::M2),
};

// Step 21
const Row kStep21[] = {
    Sql(kArb, "CREATE INDEX legorderIndex ON legorders (arid,orderid,nLeg,frontid,sessionid,orderref,InvestorId)", Message::M2),
    Sql(kArb, "CREATE INDEX ArOrderIndex ON ArOrder (id,ArId,InvestorId,investor2)", Message::M2),
};

// Step 22
const Row kStep22[] = {
    Sql(kArb, "ALTER TABLE ArOrder ADD Offset1 VARCHAR(10) Default '0';", Message::M2),
};

// Step 23
const Row kStep23[] = {
    Sql(kArb, "CREATE TABLE ArOrderLegInfo(ArID integer,OrderID integer,leg integer,Offset integer,hedge integer,direct integer,investorid varchar(64),ValidData integer);", Message::M2),
    Sql(kArb, "CREATE INDEX ArOrderLegInfoIndex ON ArOrderLegInfo (ArID,OrderID,leg,investorid)", Message::M2),
    Convert(kArb, &ConvertLegRecords),
};

// Step 24
const Row kStep24[] = {
    Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD IsCheck int Default 0;", Message::M2),
    Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD OrderRef VARCHAR(14) Default '0';", Message::M2),
    Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD FrontID int Default 0;", Message::M2),
    Sql(kArb, "ALTER TABLE ArOrderLegInfo ADD SessionID int Default 0;", Message::M2),
};

// Step 25
const Row kStep25[] = {
    Sql(kArb, "ALTER TABLE ArOrder ADD OrderStatus int Default 0;", Message::M2),
    Convert(kArb, &ConvertOrderStatus),
};

// Step 26
const Row kStep26[] = {
    Sql(kArb, "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,PriceType integer,Hedge integer,AccountId varchar(100),Instrument varchar(128),ArSetName varchar(200),MsgDetail varchar(256),bContinuous integer,nMaxNum integer)", Message::M2),
    Sql(kArb, "CREATE TABLE GridStrategyOrderInfo(StrategyOrderId integer,Id integer,CircleNum integer,BuyVolue integer,SellVolue integer,Offset integer,PriceType integer,Hedge integer,bStop integer,AccountId varchar(100),Instrument varchar(128),ArSetName varchar(200),MsgDetail varchar(256),ValidDate integer,bContinuous integer,nMaxNum integer)", Message::M2),
    Sql(kArb, "CREATE TABLE GridStrategyOrderDetail(StrategyOrderId integer,Id integer,ref varchar(32),front integer,sessionId integet,ordersysId varchar(32),countId integer,instrumentId varchar(128),ValidDate integer)", Message::M2),
    Sql(kArb, "CREATE TABLE GridStrategyTradeDetail(StrategyOrderId integer,tradeid varchar(32),Id integer,ref varchar(32),front integer,sessionId integet,instrumentId varchar(128),countId integer,ValidDate integer)", Message::M2),
    Sql(kArb, "CREATE INDEX GridStrategyOrderInfoIndex ON GridStrategyOrderInfo (StrategyOrderId,Id)", Message::M2),
    Sql(kArb, "CREATE INDEX GridStrategyOrderDetailIndex ON GridStrategyOrderDetail (StrategyOrderId,Id)", Message::M2),
    Sql(kArb, "CREATE INDEX GridStrategyTradeDetailIndex ON GridStrategyTradeDetail (StrategyOrderId,Id)", Message::M2),
};

// Step 27
const Row kStep27[] = {
    Sql(kArb, "alter table GridStrategyOrder add TriggerType integer default 0", Message::M2),
};

// Step 28
const Row kStep28[] = {
    Sql(kArb, "ALTER TABLE GridStrategyOrder RENAME TO _GridStrategyOrder_old_202101229;", Message::M1),
    Sql(kArb, "CREATE TABLE GridStrategyOrder(StrategyOrderId integer PRIMARY KEY,CircleNum integer,BuyVolue integer,SellVolue integer,LossVolue integer,Offset integer,PriceType integer,Instrument varchar(128),ArSetName varchar(200),bContinuous integer,TriggerType integer,nMaxNum integer,bOpen integer,bLossClosePos integer,bBeforeClose integer,bParker integer)", Message::M2),
    Convert(kArb, &ConvertGridStrategyOrders),
    Sql(kArb, "ALTER TABLE GridStrategyOrderInfo RENAME TO _GridStrategyOrderInfo_old_202101229;", Message::M1),
    Sql(kArb, "CREATE TABLE GridStrategyOrderInfo(StrategyOrderId integer,Id integer,ArSetName varchar(200),AccountId varchar(100),Instrument varchar(128),OrderOffset integer,OrderHedge integer,Status integer,OrderPrice double,OrderVolume integer,CircleNum integer,TradeVolume integer,fComission double,fProfit double,InsetOrderDate integer,Offset integer,BuyVolue integer,SellVolue integer,PriceType integer,LossVolue integer,MsgDetail varchar(256),ValidDate integer)", Message::M2),
    Sql(kArb, "CREATE TABLE GridStrategyOrderPosData(StrategyOrderId integer,Id integer,AllTradeNum integer,Tradenum integer,BuyTradeNum integer,SellTradeNum integer,BuyAvgPrice double,SellAvgPrice double,BuyOpenNum integer,SellOpenNum integer,BuyCloseNum integer,SellCloseNum integer,fComission double,fProfit double,ValidDate integer)", Message::M2),
    Sql(kArb, "CREATE TABLE GridStrategyArOrderDetail(StrategyOrderId integer,Id integer,ArID integer,ArOrderId integer,ValidDate integer)", Message::M2),
    Sql(kArb, "delete from GridStrategyOrderInfo;", Message::M2),
    Sql(kArb, "delete from GridStrategyOrderDetail;", Message::M2),
    Sql(kArb, "delete from GridStrategyTradeDetail;", Message::M2),
    Sql(kArb, "ALTER TABLE GridStrategyTradeDetail ADD tradeidTwo varchar(32) Default '';", Message::M2),
    Sql(kArb, "ALTER TABLE GridStrategyTradeDetail ADD instrumentIdTwo varchar(128) Default '';", Message::M2),
};

// Step 29
const Row kStep29[] = {
    Sql(kArb, "CREATE TABLE AlgorithmOrderSetData(ID INTEGER,AccountId varchar(100),TwOrUw INTEGER,UpNum INTEGER,DownNum INTEGER,TWAPtype INTEGER,TimeLength INTEGER,TimeInterval INTEGER,OrderNum INTEGER,MarketAddNum INTEGER,VWAPOrderNum INTEGER,VWAPEnsureTick INTEGER,VWAPEnsureNum INTEGER,CanCleAfterTimeOver INTEGER,ValidDate integer);", Message::M1),
    Sql(kArb, "CREATE TABLE AlgorithmOrderField(ID INTEGER,AccountId varchar(100),AlgotithmType INTEGER,FrontID INTEGER,SessionID INTEGER,OrderRef varchar(30),OrderSysID varchar(30),nEnsureID integer,IsChangeOrder integer,ValidDate integer);", Message::M1),
    Sql(kArb, "CREATE TABLE AlgorithmOrder(ID INTEGER,AccountId varchar(100),Instrument varchar(128),direct INTEGER,Offset INTEGER,priceType INTEGER,price double,ordernum integer,AlgotithmType INTEGER,RunStatus INTEGER,SurplusTime INTEGER,SurplusOrderNum INTEGER,LastMarkNum INTEGER,VWAPAlreadyInsetNum integer,CurcleSurplusTime integer,InsertTime varchar(128),ValidDate integer);", Message::M1),
};

// Step 30
const Row kStep30[] = {
    Sql(kArb, "ALTER TABLE AlgorithmOrder ADD StopTime varchar(128) Default '';", Message::M2),
    Sql(kArb, "ALTER TABLE AlgorithmOrder ADD StatusMsgType INTEGER Default 0;", Message::M2),
};

// Step 31
const Row kStep31[] = {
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
};

// Step 32
const Row kStep32[] = {
    Sql(kArb, "CREATE TABLE ArbitrageInstrumentInfo (CombInstrumentIdentify INTEGER  NOT NULL PRIMARY KEY, InstrumentID VARCHAR(128)  NULL,InstrumentName VARCHAR(128)  NULL, ExchangeID VARCHAR(9)  NULL, ProductID VARCHAR(31)  NULL, InstrumentType INTEGER  NULL,TradeContractCount INTEGER  NULL, QuoteContractCount INTEGER  NULL, PriceTick FLOAT  NULL, PriceFormat VARCHAR(8)  NULL,nVolumeMultiple INTEGER  NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL, MainLeg integer default 0, cmbsource integer default 0, defaultinsert integer default 0, fomula varchar(1024) default '', ticknum integer default 0, reorder integer default 0, slip double default 0.0, useslip integer default 0, aboveslipmod integer default 0, ensureaddtick integer default 0, SendOrderType integer default 0, DeviationType integer default 1, StepLength double default 1.0, CloseType integer default 0, MarketNumRatio double default 0.5, SingleLegMod integer default 0, SingleLegModSummary integer default 0, VisibleType integer default 1);", Message::M2),
    Sql(kArb, "CREATE TABLE TradeContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  NULL, Rate FLOAT  NULL, Direct INTEGER  NULL, Priority INTEGER  NULL, ordertype integer default 0, pricetype integer default 0, offset integer default 0, hedge integer default 49, tick integer default 0);", Message::M1),
    Sql(kArb, "CREATE TABLE QuoteContract ( ID INTEGER  NOT NULL, ParentId INTEGER  NULL, LegIndex INTEGER  NULL, Rate FLOAT  NULL, Direct INTEGER  NULL);", Message::M1),
    Convert(kArb, &CopyCombinationTables),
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
    Convert(kArb, &ApplyCombinationSettingsToOrders),
};

// Step 33
const Row kStep33[] = {
    Sql(kArb, "ALTER TABLE AlgorithmOrder ADD IsSwapOrder INTEGER Default 0;", Message::M2),
    Sql(kArb, "ALTER TABLE GridStrategyOrderInfo ADD IsSwapOrder INTEGER Default 0;", Message::M2),
};

// Step 34
const Row kStep34[] = {
    Sql(kArb, "ALTER TABLE AlgorithmOrderField ADD IsEnLast INTEGER Default 0;", Message::M2),
};

// Step 35
const Row kStep35[] = {
    Sql(kArb, "alter table ArOrder add OverheadInfo varchar(256) default '';", Message::M1),
};

const Step kSteps[] = {
    MakeStep(0, kStep0),
    MakeStep(1, kStep1),
    MakeStep(2, kStep2),
    MakeStep(3, kStep3),
    MakeStep(4, kStep4),
    MakeStep(5, kStep5),
    MakeStep(6, kStep6),
    MakeStep(7, kStep7),
    MakeStep(8, kStep8),
    MakeStep(9, kStep9),
    MakeStep(10, kStep10),
    MakeStep(11, kStep11),
    MakeStep(12, kStep12),
    MakeStep(13, kStep13),
    MakeStep(14, kStep14),
    MakeStep(15, kStep15),
    MakeStep(16, kStep16),
    MakeStep(17, kStep17),
    MakeStep(18, kStep18),
    MakeStep(19, kStep19),
    MakeStep(20, kStep20),
    MakeStep(21, kStep21),
    MakeStep(22, kStep22),
    MakeStep(23, kStep23),
    MakeStep(24, kStep24),
    MakeStep(25, kStep25),
    MakeStep(26, kStep26),
    MakeStep(27, kStep27),
    MakeStep(28, kStep28),
    MakeStep(29, kStep29),
    MakeStep(30, kStep30),
    MakeStep(31, kStep31),
    MakeStep(32, kStep32),
    MakeStep(33, kStep33),
    MakeStep(34, kStep34),
    MakeStep(35, kStep35),
};

}  // namespace

StepRange ArbitrageSteps() { return MakeRange(kSteps); }
// clang-format on
