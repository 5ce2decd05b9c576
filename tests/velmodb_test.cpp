// The stand-in database library: opening, statements, and reads that never
// crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "data/combination_layouts.h"
#include "support/test_support.h"

namespace {

const int kExisting = 2;
const int kCreate = 6;

// One object serves for every open, so the test also shows that it can be opened again after a
// Close and after failed opens.
TEST(StandInOpen, ModesAndFilesThatAreNoDatabase) {
    ScratchDir dir;
    Database* db = CreateVelmoDB();
    // Missing file: mode 2 fails, mode 6 creates it.
    EXPECT_NE(db->Open(dir.File("new.dat").c_str(), 1, kExisting), 0);
    EXPECT_EQ(db->Open(dir.File("new.dat").c_str(), 1, kCreate), 0);
    EXPECT_EQ(db->Execute("create table t(a);"), 0);
    db->Close();
    // Mode 2 now succeeds on the file that mode 6 created.
    EXPECT_EQ(db->Open(dir.File("new.dat").c_str(), 1, kExisting), 0);
    db->Close();

    mkdir(dir.File("folder").c_str(), 0755);
    std::ofstream(dir.File("text.dat")) << "this is not a database file, only some text....";
    std::ofstream(dir.File("empty.dat")).close();
    for (const char* name : {"folder", "text.dat"}) {
        EXPECT_NE(db->Open(dir.File(name).c_str(), 1, kExisting), 0) << name;
        EXPECT_NE(db->Open(dir.File(name).c_str(), 1, kCreate), 0) << name;
        // The object had a database open earlier; after a failed Open a statement must fail and
        // not reach that one.
        EXPECT_NE(db->Execute("select 1;"), 0) << name;
        // Neither null nor a real object, so the null expected below can only have been stored by
        // the failing Query.
        RecordSet* rows = reinterpret_cast<RecordSet*>(1);
        EXPECT_NE(db->Query("select 1;", &rows), 0) << name;
        EXPECT_EQ(rows, nullptr);
    }
    // A zero-byte file is an empty database to the engine.
    EXPECT_EQ(db->Open(dir.File("empty.dat").c_str(), 1, kExisting), 0);
    db->Close();
}

TEST(StandInReads, ValuesNullsAndPositionsOutOfRange) {
    ScratchDir dir;
    Database* db = OpenDatabase(dir.File("t.dat"));
    ASSERT_EQ(db->Execute("create table t(i, r, s, n);"), 0);
    ASSERT_EQ(db->Execute("insert into t values(7, 2.9, 'ab''c', NULL);"), 0);
    ASSERT_EQ(db->Execute("insert into t values(-3, -0.5, '12x', NULL);"), 0);
    RecordSet* rows = nullptr;
    ASSERT_EQ(db->Query("select i, r, s, n from t order by rowid;", &rows), 0);
    ASSERT_NE(rows, nullptr);
    ASSERT_FALSE(rows->IsEof());
    EXPECT_EQ(rows->GetInt(0), 7);
    EXPECT_EQ(rows->GetInt(1), 2);  // reals truncate
    EXPECT_DOUBLE_EQ(rows->GetDouble(1), 2.9);
    EXPECT_STREQ(rows->GetString(2), "ab'c");
    EXPECT_EQ(rows->GetString(3), nullptr);
    // A NULL reads as zero through the number accessors; only GetString tells it from a stored
    // zero, by returning a null pointer.
    EXPECT_EQ(rows->GetInt(3), 0);
    EXPECT_EQ(rows->GetDouble(3), 0.0);
    // The row has columns 0 to 3. A position outside them gives an empty string, unlike the null
    // pointer of a NULL.
    EXPECT_STREQ(rows->GetString(4), "");
    EXPECT_STREQ(rows->GetString(-1), "");
    EXPECT_EQ(rows->GetInt(99), 0);
    rows->MoveNext();
    ASSERT_FALSE(rows->IsEof());
    // -0.5 truncates toward zero, so it gives 0 and not -1.
    EXPECT_EQ(rows->GetInt(1), 0);
    // Text gives the number it begins with: '12x' reads as 12.
    EXPECT_EQ(rows->GetInt(2), 12);
    rows->MoveNext();
    EXPECT_TRUE(rows->IsEof());
    // At the end, columns that do exist read like positions out of range.
    EXPECT_EQ(rows->GetInt(0), 0);
    EXPECT_STREQ(rows->GetString(2), "");
    rows->MoveNext();  // past the end stays at the end
    EXPECT_TRUE(rows->IsEof());
    rows->Release();

    // A query that matches no row still succeeds and gives a record set, already at its end, which
    // must be released as well.
    ASSERT_EQ(db->Query("select i from t where i > 100;", &rows), 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->IsEof());
    rows->Release();

    // The pointer still holds the set released above, so the null expected next shows that a
    // failed Query clears it.
    EXPECT_NE(db->Query("select nothing from nowhere;", &rows), 0);
    EXPECT_EQ(rows, nullptr);
    EXPECT_NE(db->Execute("alter table nowhere add x;"), 0);
    db->Close();
}

TEST(StandInSlots, UnusedOperationsReportFailure) {
    ScratchDir dir;
    Database* db = OpenDatabase(dir.File("t.dat"));
    EXPECT_NE(db->Reserved0(), 0);
    EXPECT_NE(db->Reserved1(), 0);
    EXPECT_NE(db->Reserved2(), 0);
    EXPECT_NE(db->Reserved5(), 0);
    RecordSet* rows = nullptr;
    // The record set's own reserved calls need a live object, which this query provides.
    ASSERT_EQ(db->Query("select 1;", &rows), 0);
    EXPECT_NE(rows->Reserved0(), 0);
    EXPECT_NE(rows->Reserved2(), 0);
    rows->Release();
    db->Close();
}

TEST(StandInFiles, KeepTheDefaultJournal) {
    ScratchDir dir;
    Database* db = OpenDatabase(dir.File("t.dat"));
    ASSERT_EQ(db->Execute("create table t(a);"), 0);
    db->Close();
    // Read through SQLite on a connection of its own. A write-ahead journal is recorded in the
    // file and would show here; "delete" is the engine's default.
    EXPECT_EQ(QuerySql(dir.File("t.dat"), "pragma journal_mode;"), "delete");
}

TEST(StandInTrace, OneEscapedLinePerStatement) {
    ScratchDir dir;
    // Only velmodb.dat is prepared, at version 190; the test makes no NewArbitrage.dat.
    ExecSql(dir.File("velmodb.dat"),
            "create table verinfo(dbversion integer, productver text);"
            "insert into verinfo values(190,'X');" +
                std::string(kCombinationSourceTables));
    std::string trace = dir.File("trace.txt");
    ToolRun run = RunTool(dir.path(), {}, {"VELMODB_TRACE=" + trace});
    ASSERT_EQ(run.exitCode, 0);
    std::string lines = ReadFile(trace);
    // The check before writing comes first, then the version read.
    EXPECT_EQ(lines.rfind("velmodb.dat\tE\t0\tPRAGMA locking_mode=EXCLUSIVE;\n", 0), 0u)
        << lines.substr(0, 200);
    EXPECT_NE(lines.find("velmodb.dat\tQ\t0\tselect dbversion,productver from verinfo;\n"),
              std::string::npos);
    // The third field is the result of the call. This query fails with 1, SQLite's general error,
    // so failed statements are traced as well.
    EXPECT_NE(lines.find("NewArbitrage.dat\tQ\t1\tselect ver from verInfo where idx=0;\n"),
              std::string::npos);
}

}  // namespace
