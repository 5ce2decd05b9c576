// The combination table ArbitrageInstrumentInfo in each layout it has had,
// written once for every program that builds old databases: the sample
// builder, the conversions fuzz target and the tests. The texts are compiled
// in (not read from files) so that those programs run from any folder; they
// are pure ASCII, so the GBK and the UTF-8 builds hold the same bytes.
//
// The layouts that later steps reach by adding columns are written as those
// additions, the way the ladder gets there.
#ifndef TESTS_DATA_COMBINATION_LAYOUTS_H
#define TESTS_DATA_COMBINATION_LAYOUTS_H

#include <string>

// Main database, version 30: as an old release leaves it. The sample pair
// stores this text, so its bytes are part of the sample files.
inline constexpr char kCombinationsAt30[] =
    R"SQL(create table ArbitrageInstrumentInfo(CombInstrumentIdentify INTEGER NOT NULL PRIMARY KEY,
  InstrumentID VARCHAR(64) NULL, InstrumentName VARCHAR(64) NULL, ExchangeID VARCHAR(9) NULL,
  ProductID VARCHAR(31) NULL, InstrumentType INTEGER NULL, TradeContractCount INTEGER NULL,
  QuoteContractCount INTEGER NULL, PriceTick FLOAT NULL, PriceFormat VARCHAR(8) NULL,
  nVolumeMultiple INTEGER NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL);)SQL";

// Main database before step 143: version 30 and the three columns that
// steps up to 140 add.
inline const std::string kCombinationsAt141 =
    std::string(kCombinationsAt30) +
    "alter table ArbitrageInstrumentInfo add MainLeg integer default 0;"
    "alter table ArbitrageInstrumentInfo add cmbsource integer default 0;"
    "alter table ArbitrageInstrumentInfo add defaultinsert integer default 0;";

// Main database after step 143's rebuild with wider texts, before step 145
// adds the strategy settings.
inline constexpr char kCombinationsRebuilt[] =
    "CREATE TABLE ArbitrageInstrumentInfo ( CombInstrumentIdentify INTEGER  NOT NULL PRIMARY KEY, "
    "InstrumentID VARCHAR(128)  NULL,InstrumentName VARCHAR(128)  NULL, ExchangeID VARCHAR(9)  "
    "NULL, ProductID VARCHAR(31)  NULL, InstrumentType INTEGER  NULL,TradeContractCount INTEGER  "
    "NULL, QuoteContractCount INTEGER  NULL, PriceTick FLOAT  NULL, PriceFormat VARCHAR(8)  "
    "NULL,nVolumeMultiple INTEGER  NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL, MainLeg integer "
    "default 0, cmbsource integer default 0, defaultinsert integer default 0);";

// Main database after step 145's columns: the strategy settings, the tick
// count and the slip with the fixed defaults they fall back to.
inline const std::string kCombinationsWithSettings =
    std::string(kCombinationsRebuilt) +
    "alter table ArbitrageInstrumentInfo add fomula varchar(1024) default 'A-B';"
    "alter table ArbitrageInstrumentInfo add ticknum integer default 1;"
    "alter table ArbitrageInstrumentInfo add reorder integer default 1;"
    "alter table ArbitrageInstrumentInfo add slip double default 3.0;"
    "alter table ArbitrageInstrumentInfo add useslip integer default 1;"
    "alter table ArbitrageInstrumentInfo add aboveslipmod integer default 0;"
    "alter table ArbitrageInstrumentInfo add ensureaddtick integer default 0;"
    "alter table ArbitrageInstrumentInfo add SendOrderType integer default 0;";

// The arbitrage database's copy as its step 32 creates it; the main database
// at version 187 has the same columns.
inline constexpr char kCombinationsOfArbitrageStep32[] =
    "CREATE TABLE ArbitrageInstrumentInfo (CombInstrumentIdentify INTEGER  NOT NULL PRIMARY KEY, "
    "InstrumentID VARCHAR(128)  NULL,InstrumentName VARCHAR(128)  NULL, ExchangeID VARCHAR(9)  "
    "NULL, ProductID VARCHAR(31)  NULL, InstrumentType INTEGER  NULL,TradeContractCount INTEGER  "
    "NULL, QuoteContractCount INTEGER  NULL, PriceTick FLOAT  NULL, PriceFormat VARCHAR(8)  "
    "NULL,nVolumeMultiple INTEGER  NULL, IsDeleted INTEGER DEFAULT 0 NOT NULL, MainLeg integer "
    "default 0, cmbsource integer default 0, defaultinsert integer default 0, fomula "
    "varchar(1024) default '', ticknum integer default 0, reorder integer default 0, slip double "
    "default 0.0, useslip integer default 0, aboveslipmod integer default 0, ensureaddtick "
    "integer default 0, SendOrderType integer default 0, DeviationType integer default 1, "
    "StepLength double default 1.0, CloseType integer default 0, MarketNumRatio double default "
    "0.5, SingleLegMod integer default 0, SingleLegModSummary integer default 0, VisibleType "
    "integer default 1);";

// The three combination tables of a main database at version 187, empty: the
// source of arbitrage step 32 when there is nothing to copy.
inline const std::string kCombinationTablesAt187 =
    std::string(kCombinationsOfArbitrageStep32) +
    "create table TradeContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct,Priority,"
    "ordertype,pricetype,offset,hedge,tick);"
    "create table QuoteContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct);";

// Only the columns that arbitrage step 32 reads from a main database past
// step 145, for tests whose point is not the combinations: the main steps
// after 145 only add columns, none of which these tables already hold.
inline constexpr char kCombinationSourceTables[] =
    "create table ArbitrageInstrumentInfo(CombInstrumentIdentify INTEGER NOT NULL PRIMARY KEY,"
    "SendOrderType,MainLeg,reorder,slip,useslip,aboveslipmod,ensureaddtick,cmbsource,"
    "defaultinsert,fomula);"
    "create table TradeContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,ordertype,pricetype,"
    "tick);"
    "create table QuoteContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct);";

// The combination tables of a main database before step 143, empty, for
// tests that run the main ladder from below it.
inline const std::string kCombinationTablesAt141 =
    kCombinationsAt141 +
    "create table TradeContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct,Priority);"
    "create table QuoteContract(ID INTEGER NOT NULL,ParentId,LegIndex,Rate,Direct);";

#endif
