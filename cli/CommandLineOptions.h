// Reading a command line against a table of the options a program takes,
// the way compilers read theirs:
//
//   --name                 a long option without a value
//   --name=VALUE           a long option with its value (the value may be
//                          empty; the program decides what it accepts)
//   -x   -name             a short option without a value (one or more
//                          letters after one dash, like -imacros)
//   -xVALUE  -x VALUE      a short option with its value, joined or as the
//                          next argument, whatever that argument holds
//   -  and anything not starting with a dash: an operand (a file)
//   --                     every later argument is an operand
//
// A program lists its options once:
//
//   constexpr OptionRule kOptions[] = {
//       {"--utf8"}, {"--values", OptionValue::required},
//       {"-D", OptionValue::required}, {"-imacros", OptionValue::required}};
//   const CommandLine line = readCommandLine(args, kOptions);
//   if (!line.errors.empty()) ... each is one line, for exit status 2 ...
//   for (const ReadOption& option : line.options) ... option.name, option.value ...
//
// Options are given back in the order written, repeats included, each by the
// name of its entry in the table. Every argument that matches no entry, or
// that is missing its value or has one it does not take, gives one error;
// the reading goes on after it, so that all of them are reported at once.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::cli {

enum class OptionValue {
  none,      // a flag: "--quiet", "-h"
  required,  // "--values=c"; "-DNAME" or "-D NAME"
};

struct OptionRule {
  // With its dashes: "--values", "-D", "-imacros". A long name ("--") takes
  // its value after "="; a short name takes it joined or separate.
  std::string_view name;
  OptionValue value = OptionValue::none;
};

struct ReadOption {
  std::string_view name;  // the table's own name, e.g. "-D" for "-DX=1"
  std::string value;      // empty for a flag
};

struct CommandLine {
  std::vector<ReadOption> options;
  std::vector<std::string> operands;
  // One line each, without a newline: "unknown option '--bogus'".
  std::vector<std::string> errors;
};

// Reads `args` (the arguments after the program's name) against `rules`.
// Among short names, the longest one that starts the argument is taken, so a
// table with "-i" and "-imacros" reads "-imacrosFILE" as -imacros with FILE.
[[nodiscard]] CommandLine readCommandLine(const std::vector<std::string>& args,
                                          std::span<const OptionRule> rules);

}  // namespace tavrin::cli
