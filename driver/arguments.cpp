/*
 * Turns the words after the tool's name into one Arguments value, or into a BadArgument with its
 * message. ParseArguments drops the tool's name and ParseWords tests the rest in a fixed order:
 * the two options that accompany others, then known options, then words that merely look like
 * options, and last a single starting version. That order makes a mistyped option an error before
 * plain words are counted. The table of spellings serves both exact lookup and the suggestion for
 * an unknown option.
 */
#include "driver/arguments.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "text/tool_text.h"

namespace {

struct OptionWord {
    const char* word;
    Command command;
};

// Every spelling of every option; the first spelling of each is the one
// the messages name.
const OptionWord kOptionWords[] = {
    {"--check", Command::Check},    {"/check", Command::Check},
    {"--help", Command::Help},      {"-h", Command::Help},
    {"/?", Command::Help},          {"--version", Command::Version},
    {"/version", Command::Version}, {"--restore", Command::Restore},
    {"/restore", Command::Restore},
};

bool IsWord(const std::string& word, const char* dashed, const char* slashed) {
    return word == dashed || word == slashed;
}

// The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const OptionWord* FindOption(const std::string& word) {
    for (const OptionWord& option : kOptionWords)
        if (word == option.word) return &option;
    return nullptr;
}

// A word that starts like an option and is no number ("-5" is a version).
bool LooksLikeOption(const std::string& word) {
    int ignored = 0;
    return !word.empty() && (word[0] == '-' || word[0] == '/') && !ParseStartVersion(word, ignored);
}

// Edits (insertions, deletions, substitutions) that turn `a` into `b`.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the usual distance table is kept: after round i, row[j] is the cost of turning
    // the first i letters of `a` into the first j of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            std::size_t above = row[j];
            std::size_t change = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            std::size_t best = std::min(change, std::min(above, row[j - 1]) + 1);
            row[j] = best;
            diagonal = above;
        }
    }
    return row[b.size()];
}

// An option word without its leading "-", "--" or "/", and that lead.
std::string Bare(const std::string& word) {
    std::size_t start = word.find_first_not_of("-/");
    return start == std::string::npos ? std::string() : word.substr(start);
}

// Bare returns a suffix, so the difference in length is the lead: "--check" has 7 letters, "check"
// 5, which leaves "--".
std::string Lead(const std::string& word) {
    return word.substr(0, word.size() - Bare(word).size());
}

// The option a typing error most likely meant: one the word begins, or one
// within two edits of a word of three letters or more; the same leading
// "-", "--" or "/" wins a tie.
const OptionWord* NearestOption(const std::string& word) {
    const std::string bare = Bare(word);
    // An empty text is a prefix of every name, so without this a lone "-" would match the first
    // option.
    if (bare.empty()) return nullptr;
    const OptionWord* nearest = nullptr;
    std::size_t nearestScore = 0;
    for (const OptionWord& option : kOptionWords) {
        const std::string name = Bare(option.word);
        std::size_t distance =
            name.compare(0, bare.size(), bare) == 0 ? 0 : EditDistance(bare, name);
        // One substitution turns any single letter into "h", so short words count only as
        // prefixes; otherwise "-x" would suggest "-h".
        if (distance > 2 || (distance > 0 && bare.size() < 3)) continue;
        bool sameLead = Lead(word) == Lead(option.word);
        // Doubling the distance lets the lead decide only between equal distances: for "/chek",
        // "/check" scores 2 and "--check" 3.
        std::size_t score = distance * 2 + (sameLead ? 0 : 1);
        if (!nearest || score < nearestScore) {
            nearest = &option;
            nearestScore = score;
        }
    }
    return nearest;
}

std::string UnknownOption(const std::string& word) {
    std::string line = Say(Msg::UnknownOption, {word});
    if (const OptionWord* nearest = NearestOption(word))
        line += Say(Msg::DidYouMean, {nearest->word});
    return line;
}

Arguments Bad(std::string error) {
    Arguments arguments;
    arguments.command = Command::BadArgument;
    arguments.error = std::move(error);
    return arguments;
}

}  // namespace

// Writes `version` only on success; a failed parse leaves the caller's value as it was.
bool ParseStartVersion(const std::string& text, int& version) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-')) ++digits;
    // Catches empty text, blanks alone and a sign without digits.
    if (digits == end) return false;
    // strtoll would stop quietly at the first stray character and read "5x" as 5, so every
    // character is checked first.
    for (size_t i = digits; i < end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    std::string number = text.substr(begin, end - begin);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    version = static_cast<int>(value);
    return true;
}

namespace {

bool IsNoRestorePoint(const std::string& word) {
    return IsWord(word, "--no-restore-point", "/no-restore-point");
}

bool IsForce(const std::string& word) { return IsWord(word, "--force", "/force"); }

// Takes the words by value, since it removes one from its own copy before calling itself.
Arguments ParseWords(std::vector<std::string> words) {
    // --no-restore-point belongs to an upgrade, before or after its version:
    // it is taken out wherever it stands, and the other words must make an
    // upgrade.
    auto noRestorePoint = std::find_if(words.begin(), words.end(), IsNoRestorePoint);
    if (noRestorePoint != words.end()) {
        // Copied because the erase below invalidates the iterator, and the message still needs the
        // spelling used.
        const std::string option = *noRestorePoint;
        const std::size_t at = static_cast<std::size_t>(noRestorePoint - words.begin());
        words.erase(noRestorePoint);
        // Each call removes one occurrence, so the recursion ends and a repeated
        // --no-restore-point is accepted.
        Arguments arguments = ParseWords(words);
        if (arguments.command == Command::BadArgument) return arguments;
        if (arguments.command != Command::Upgrade) {
            // The other words begin with the option they ask for.
            const std::string& other = words.front();
            return Bad(at == 0 ? Say(Msg::UnexpectedAfter, {other, option})
                               : Say(Msg::UnexpectedAfter, {option, other}));
        }
        arguments.withRestorePoint = false;
        return arguments;
    }
    // --force belongs to --restore, on either side of it.
    if (words.size() == 2 && (IsForce(words[0]) || IsForce(words[1]))) {
        const std::string& other = IsForce(words[0]) ? words[1] : words[0];
        if (IsWord(other, "--restore", "/restore")) {
            Arguments arguments;
            arguments.command = Command::Restore;
            arguments.force = true;
            return arguments;
        }
    }
    // A known option must stand alone. "--check 5" reports 5 as unexpected after --check, "5
    // --check" as unexpected before it.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const OptionWord* option = FindOption(words[i]);
        if (!option) continue;
        if (words.size() == 1) {
            Arguments arguments;
            arguments.command = option->command;
            return arguments;
        }
        const std::string& other = words[i == 0 ? 1 : 0];
        return Bad(Say(i == 0 ? Msg::UnexpectedAfter : Msg::UnexpectedBefore, {other, words[i]}));
    }
    for (const std::string& word : words)
        if (LooksLikeOption(word)) return Bad(UnknownOption(word));

    Arguments arguments;
    // No words, or several plain ones, give the default upgrade without a starting version.
    if (words.size() != 1) return arguments;
    if (!ParseStartVersion(words[0], arguments.startVersion))
        return Bad(Say(Msg::BadStartVersion,
                       {words[0], std::to_string(INT_MIN), std::to_string(INT_MAX)}));
    arguments.hasStartVersion = true;
    return arguments;
}

}  // namespace

Arguments ParseArguments(int argc, const char* const* argv) {
    // With argc 0 the end would lie before the start; using 1 makes the range empty.
    return ParseWords(std::vector<std::string>(argv + 1, argv + (argc > 1 ? argc : 1)));
}
