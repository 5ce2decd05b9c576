// What a power cut leaves on the disk, rebuilt from the record that the
// stand-in keeps of a run under VELMODB_POWER_LOG (every write, truncation
// and sync of the database files and journals, every delete, every folder
// sync; see support/power_loss_vfs.cpp).
#ifndef TESTS_SUPPORT_POWER_CUT_H
#define TESTS_SUPPORT_POWER_CUT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PowerLogEntry {
    char kind = 0;         // X O W T S R D, as in the record; K N from the tool's own work
    std::string file;      // the last part of the path, or the path inside the base folder
    std::string to;        // N: the new name
    long long offset = 0;  // W: where the bytes go; T: the new size
    std::string bytes;     // W: the bytes written
    long execute = 0;      // the Execute started last before this entry (X: its own)
    long fileOp = 0;       // the tool's own sync, rename or delete started last (K: its own)
};

// Reads a whole record; false, with the reason, when it is cut short or holds
// an entry it does not know. With a `base` folder, files are named by their
// path inside it ("dbupgrade-restore/velmodb.dat"), and a folder's sync (R)
// makes lasting the names in that folder only; without one, by the last part
// of their path, all in one folder. Besides the stand-in's entries it reads
// those of tests/shim/file_ops_shim.cpp: "K <n>" and a rename, "N <from>"
// with the new path on the next line.
bool ReadPowerLog(const std::string& path, std::vector<PowerLogEntry>& entries, std::string& error,
                  const std::string& base = "");

enum class PowerCut {
    // What a killed process leaves: everything the system was given.
    kNothingLost,
    // Each file keeps the writes up to its last sync and loses every later
    // one; the folder holds the files it held at its last sync.
    kSyncedOnly,
    // Each 512-byte sector written since the file's last sync holds, at
    // random, what it held at that sync or what any later write left in it,
    // as a disk that writes sectors back in any order; a file created or
    // deleted since the folder's last sync is there or not, at random.
    kSectorsAtRandom,
};

// File name -> content of the files in the folder.
using FolderFiles = std::map<std::string, std::string>;

// The files of one folder as the disk holds them while a run goes on.
class PowerCutDisk {
public:
    // The folder before the run, all of it on the disk.
    explicit PowerCutDisk(const FolderFiles& before);

    // Plays one entry of the record; the reason when it does not fit what
    // came before (a write to a file never opened), else "".
    std::string Apply(const PowerLogEntry& entry);

    // The folder after a power cut now; `seed` picks the sectors and files
    // of kSectorsAtRandom, the same seed the same ones.
    FolderFiles After(PowerCut cut, std::uint32_t seed) const;

private:
    struct Change {
        bool truncation = false;
        long long offset = 0;  // a truncation: the new size
        std::string bytes;
    };
    struct File {
        std::string synced;           // on the disk since the last sync
        std::vector<Change> pending;  // given to the system after it
    };

    static void Play(const Change& change, std::string& content);
    static std::string Now(const File& file);

    std::vector<File> files_;
    std::map<std::string, int> named_;    // the folder as the system shows it
    std::map<std::string, int> lasting_;  // the folder as of its last sync
    std::map<std::string, int> opened_;   // the file last opened under a name
};

#endif
