// What the words after the tool's name ask for.
#ifndef DRIVER_ARGUMENTS_H
#define DRIVER_ARGUMENTS_H

#include <string>

enum class Command { Upgrade, Check, Restore, Help, Version, BadArgument };

struct Arguments {
    Command command = Command::Upgrade;
    // Upgrade only: a starting version was given and read.
    bool hasStartVersion = false;
    int startVersion = 0;
    // Upgrade only: false with --no-restore-point.
    bool withRestorePoint = true;
    // Restore only: --force, going back also over what the terminal wrote
    // after the upgrade.
    bool force = false;
    // BadArgument only: the line for standard error, without "dbupgrade: ".
    std::string error;
};

// Reads a starting-version argument: a whole decimal integer in the signed
// 32-bit range, optionally signed, white space around it allowed.
bool ParseStartVersion(const std::string& text, int& version);

// No argument: an upgrade from the stored version. One number: an upgrade
// from it. An option (--check, --help, --version and their other spellings)
// stands alone: another word beside it is a bad argument, so that a check can
// never turn into an upgrade by one extra word. A word that looks like an
// option but is none is a bad argument wherever it stands. Two or more
// plain words are all ignored, as the terminal's tool always did.
// --force goes with --restore, and --no-restore-point with the words of an
// upgrade (which then count as they do without it), each before or after
// them.
Arguments ParseArguments(int argc, const char* const* argv);

#endif
