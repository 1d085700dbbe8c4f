#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLineOptions.h"

namespace tavrin::cli {
namespace {

// A table like a compiler's: flags, long options with values, and short
// options with values, one of them of several letters beside a one-letter
// name that starts it.
constexpr OptionRule kRules[] = {
    {"--utf8"},
    {"--quiet"},
    {"-h"},
    {"--values", OptionValue::required},
    {"--emit", OptionValue::required},
    {"--dll", OptionValue::required},
    {"-D", OptionValue::required},
    {"-U", OptionValue::required},
    {"-I", OptionValue::required},
    {"-i", OptionValue::required},
    {"-imacros", OptionValue::required},
};

// What a reading gave, written out: "--values=c" for an option, "<a.h>" for
// an operand, "!message" for an error, each in its own list.
struct Reading {
  std::vector<std::string> options;
  std::vector<std::string> operands;
  std::vector<std::string> errors;
};

Reading read(const std::vector<std::string>& args) {
  const CommandLine line = readCommandLine(args, kRules);
  Reading reading;
  for (const ReadOption& option : line.options) {
    reading.options.push_back(std::string(option.name) + "=" + option.value);
  }
  reading.operands = line.operands;
  reading.errors = line.errors;
  return reading;
}

using Strings = std::vector<std::string>;

// Each case: the arguments, then what the reading gives: the options
// ("name=value"), the operands and the errors, in order.
const struct Case {
  const char* what;
  Strings args;
  Strings options;
  Strings operands;
  Strings errors = {};  // none, where a case leaves them out
} kCases[] = {
    {"nothing", {}, {}, {}, {}},
    {"flags and files in any order", {"a.h", "--utf8", "b.h", "--quiet"},
     {"--utf8=", "--quiet="}, {"a.h", "b.h"}},
    {"a long option's value after =", {"--values=c"}, {"--values=c"}, {}},
    {"an empty value is the program's to judge", {"--values="}, {"--values="}, {}},
    {"only the first = splits", {"--emit=a=b,c"}, {"--emit=a=b,c"}, {}},
    {"repeats are kept in order", {"--values=hex", "--values=c"},
     {"--values=hex", "--values=c"}, {}},
    {"a short option's value joined", {"-DNAME=1", "-UOLD", "-Iinc"},
     {"-D=NAME=1", "-U=OLD", "-I=inc"}, {}},
    {"a short option's value separate", {"-D", "NAME", "-I", "inc dir"},
     {"-D=NAME", "-I=inc dir"}, {}},
    // As compilers do: the argument after the option is its value,
    // whatever it looks like.
    {"a separate value may start with a dash", {"-D", "-x", "-U", "--"},
     {"-D=-x", "-U=--"}, {}},
    {"the longest short name wins", {"-imacros", "m.h", "-imacrosn.h", "-iq.h"},
     {"-imacros=m.h", "-imacros=n.h", "-i=q.h"}, {}},
    {"a short flag alone", {"-h"}, {"-h="}, {}},
    {"a lone dash is standard input", {"-", "--utf8"}, {"--utf8="}, {"-"}},
    {"an empty argument is an operand", {""}, {}, {""}},
    {"after -- everything is an operand", {"--utf8", "--", "--quiet", "-D", "-"},
     {"--utf8="}, {"--quiet", "-D", "-"}},
    {"a second -- is an operand", {"--", "--"}, {}, {"--"}},
    {"bytes 0x80 to 0xFF in values and operands", {"-D\xB3\xA3=1", "\xE5\xB8\xB8.h"},
     {"-D=\xB3\xA3=1"}, {"\xE5\xB8\xB8.h"}},
    {"a value holding a NUL byte", {std::string("--dll=a\0b", 9)},
     {std::string("--dll=a\0b", 9)}, {}},

    // Bad arguments: each gives one error, and the good ones beside it are
    // still read.
    {"an unknown long option", {"--bogus"}, {}, {}, {"unknown option '--bogus'"}},
    {"an unknown long option with a value", {"--bogus=1"}, {}, {},
     {"unknown option '--bogus'"}},
    {"an unknown short option", {"-x", "a.h"}, {}, {"a.h"}, {"unknown option '-x'"}},
    // A flag has no value to join, so "-hx" is not -h.
    {"a short flag with letters after it", {"-hx"}, {}, {}, {"unknown option '-hx'"}},
    // Long options take their value after = only; the next argument stays
    // an operand.
    {"a long option without its value", {"--values", "c"}, {}, {"c"},
     {"option '--values' needs a value: --values=VALUE"}},
    {"a long flag given a value", {"--utf8=yes"}, {}, {}, {"option '--utf8' takes no value"}},
    {"an empty value for a long flag", {"--quiet="}, {}, {}, {"option '--quiet' takes no value"}},
    {"a short option at the end without its value", {"-D"}, {}, {},
     {"option '-D' needs a value: -D VALUE"}},
    {"the same for a name of several letters", {"--utf8", "-imacros"}, {"--utf8="}, {},
     {"option '-imacros' needs a value: -imacros VALUE"}},
    // Long names are whole: no abbreviations.
    {"an abbreviated long option", {"--val=c"}, {}, {}, {"unknown option '--val'"}},
    {"a long name with one dash", {"-utf8"}, {}, {}, {"unknown option '-utf8'"}},
    {"a bare --=", {"--=x"}, {}, {}, {"unknown option '--'"}},
    {"every bad option, each once, in order", {"--a", "--values=c", "-z", "--utf8=1"},
     {"--values=c"}, {},
     {"unknown option '--a'", "unknown option '-z'", "option '--utf8' takes no value"}},
};

TEST(CommandLineOptionsTest, ReadsOptionsOperandsAndErrors) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Reading reading = read(c.args);
    EXPECT_EQ(reading.options, c.options);
    EXPECT_EQ(reading.operands, c.operands);
    EXPECT_EQ(reading.errors, c.errors);
  }
}

// Names come back as the table's own views, so a program may compare them
// with its table's entries.
TEST(CommandLineOptionsTest, NamesAreTheTablesOwn) {
  const CommandLine line = readCommandLine({"-DX", "--values=c"}, kRules);
  ASSERT_EQ(line.options.size(), 2u);
  EXPECT_EQ(line.options[0].name.data(), kRules[6].name.data());
  EXPECT_EQ(line.options[1].name.data(), kRules[3].name.data());
}

}  // namespace
}  // namespace tavrin::cli
