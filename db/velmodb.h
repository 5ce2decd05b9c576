// The object interface of the terminal's database library (velmodb).
//
// The tool reaches both database files only through objects handed out by the
// library's exported factory CreateVelmoDB. The order of the virtual
// operations below is the order of the real library's table of operations;
// the unused slots keep that order and must not be removed or reordered. No
// virtual destructor is declared: it would add slots the real table lacks.
//
// Calling convention: the operations use the platform's default convention
// for member functions, which on 32-bit Windows is thiscall (the object in
// ECX, arguments on the stack, callee cleans up), as the objects of a DLL of
// that platform expect. The factory is a plain C function (cdecl).
//
// Text: every statement and every text read back is narrow, NUL-terminated
// GBK (code page 936).
#ifndef DB_VELMODB_H
#define DB_VELMODB_H

class RecordSet {
public:
    // Unused by the tool; in the stand-in they do nothing and return -1.
    virtual int Reserved0() = 0;
    virtual int Reserved1() = 0;
    // True when there is no current row. A new record set stands on its first
    // row, if any.
    virtual bool IsEof() = 0;
    // Signed 32-bit value of a 0-based column of the current row. A stored
    // real is truncated as SQLite's integer accessor does; NULL, a column out
    // of range or no current row give 0.
    virtual int GetInt(int column) = 0;
    // GBK text of a column of the current row. NULL gives a null pointer ("no
    // text"); a column out of range or no current row gives "". The text stays
    // valid until the next MoveNext or Release of this record set, so callers
    // copy it at once.
    virtual const char* GetString(int column) = 0;
    // Double value of a column; NULL, out of range or no current row give 0.0.
    virtual double GetDouble(int column) = 0;
    virtual int Reserved2() = 0;
    virtual void MoveNext() = 0;
    // Frees the record set; the pointer is dead afterwards.
    virtual void Release() = 0;

protected:
    ~RecordSet() = default;
};

class Database {
public:
    // Opens a database file. mode 2: an existing file, read-write; mode 6:
    // read-write, created when missing. 0 only when the file is open and is
    // a database the engine can read. May be called again after a failure.
    virtual int Open(const char* path, int flags, int mode) = 0;
    virtual int Reserved0() = 0;
    virtual int Reserved1() = 0;
    // Runs one statement; 0 on success.
    virtual int Execute(const char* sql) = 0;
    // Runs a select. 0 and a new record set in *out on success; nonzero and
    // *out left null on failure.
    virtual int Query(const char* sql, RecordSet** out) = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    virtual int Reserved4() = 0;
    virtual int Reserved5() = 0;
    // Ends the use of the object.
    virtual void Close() = 0;

protected:
    ~Database() = default;
};

extern "C" {
typedef Database* (*CreateVelmoDBFn)();
}

#endif
