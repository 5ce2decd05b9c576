// Everything a run prints goes through here, so that the run's log sees the
// same text in the same order as the console.
#ifndef TEXT_OUTPUT_H
#define TEXT_OUTPUT_H

#include <string>

// Receives each piece of text as it is printed: `toStandardError` tells the
// stream; standard output carries GBK, standard error plain ASCII.
using OutputTap = void (*)(bool toStandardError, const std::string& text);

// Installs the tap (null: none).
void SetOutputTap(OutputTap tap);

// Standard output, exactly as given (GBK text, the terminal's conventions:
// no line break added), flushed at once.
void PrintOut(const std::string& text);

// One line of the tool's own on standard error; the line break is added.
// What standard output printed so far comes first.
void PrintErrorLine(const std::string& line);

// Notes whether standard output and standard error show on the same
// terminal or console; only then do stderr's lines make room for stdout's
// unterminated last line. Files and pipes get exactly the same bytes either
// way.
void NoteSharedScreen();

// The progress line on standard error, rewritten in place ("\r" first); it
// never overwrites stdout's text and is wiped before anything else is
// printed. Not copied to the log.
void ShowProgressLine(const std::string& text);
void ClearProgressLine();

// The tool's own text on standard output (--help, --check): as it stands,
// or, when it holds Chinese and standard output is a Windows console,
// through the console's own output. Not copied to the log.
void PrintToolText(const std::string& text);

#endif
