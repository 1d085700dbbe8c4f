/*
 * Reads arguments left to right against a table of options. readCommandLine sorts each argument
 * into one of three kinds: an operand; a long option, found by findLong from the text before any
 * '='; or a short option, found by findShort as the longest matching prefix. Every problem becomes
 * one error line, and reading goes on after it. A short option that needs a value takes the rest
 * of its own argument, or else the next argument whatever it holds.
 */
#include "CommandLineOptions.h"

namespace tavrin::cli {
namespace {

bool isLong(std::string_view name) { return name.starts_with("--"); }

const OptionRule* findLong(std::string_view name, std::span<const OptionRule> rules) {
  for (const OptionRule& rule : rules) {
    // The isLong test keeps a short rule from ever matching here, and `name` already has any
    // "=VALUE" cut off.
    if (isLong(rule.name) && rule.name == name) return &rule;
  }
  return nullptr;
}

// The longest short name that starts `arg`; a flag only when it is the whole
// argument, since a flag has no value to join.
const OptionRule* findShort(std::string_view arg, std::span<const OptionRule> rules) {
  const OptionRule* found = nullptr;
  for (const OptionRule& rule : rules) {
    if (isLong(rule.name) || !arg.starts_with(rule.name)) continue;
    // So a table with the flag "-h" does not read "-hx" as -h.
    if (rule.value == OptionValue::none && arg.size() != rule.name.size()) continue;
    // The strict comparison keeps the earlier of two rules whose names are equally long.
    if (!found || rule.name.size() > found->name.size()) found = &rule;
  }
  return found;
}

std::string quoted(std::string_view text) {
  // No escaping is done: "--bogus" becomes '--bogus'.
  std::string result(1, '\'');
  result.append(text).push_back('\'');
  return result;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args,
                            std::span<const OptionRule> rules) {
  CommandLine line;
  bool onlyOperands = false;
  for (std::size_t index = 0; index < args.size(); ++index) {
    const std::string& arg = args[index];
    // A lone "-" and every argument after "--" are operands, even when they start with a dash.
    if (onlyOperands || arg == "-" || !arg.starts_with('-')) {
      line.operands.push_back(arg);
    } else if (arg == "--") {
      onlyOperands = true;
    } else if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      // With no '=', substr(0, npos) keeps the whole argument: "--utf8" stays "--utf8", and
      // "--values=c" gives "--values".
      const std::string_view name = std::string_view(arg).substr(0, equals);
      const OptionRule* rule = findLong(name, rules);
      if (!rule) {
        line.errors.push_back("unknown option " + quoted(name));
      } else if (rule->value == OptionValue::required && equals == std::string::npos) {
        line.errors.push_back("option " + quoted(name) + " needs a value: " +
                              std::string(name) + "=VALUE");
      } else if (rule->value == OptionValue::none && equals != std::string::npos) {
        line.errors.push_back("option " + quoted(name) + " takes no value");
      } else {
        // The value is everything after the first '=', so "--values=" gives an empty value and
        // "--dll=a=b" gives "a=b".
        line.options.push_back(
            {rule->name, equals == std::string::npos ? std::string() : arg.substr(equals + 1)});
      }
    } else {
      const OptionRule* rule = findShort(arg, rules);
      if (!rule) {
        line.errors.push_back("unknown option " + quoted(arg));
      } else if (rule->value == OptionValue::none) {
        line.options.push_back({rule->name, {}});
      } else if (arg.size() > rule->name.size()) {
        line.options.push_back({rule->name, arg.substr(rule->name.size())});
      } else if (index + 1 < args.size()) {
        // The next argument is consumed here, so "-D -x" reads "-x" as the value, not as an
        // option.
        line.options.push_back({rule->name, args[++index]});
      } else {
        line.errors.push_back("option " + quoted(arg) + " needs a value: " + arg + " VALUE");
      }
    }
  }
  return line;
}

}  // namespace tavrin::cli
