#include "CommandLineOptions.h"

namespace tavrin::cli {
namespace {

bool isLong(std::string_view name) { return name.starts_with("--"); }

const OptionSpec* findLong(std::string_view name, std::span<const OptionSpec> specs) {
  for (const OptionSpec& spec : specs) {
    if (isLong(spec.name) && spec.name == name) return &spec;
  }
  return nullptr;
}

// The longest short name that starts `arg`; a flag only when it is the whole
// argument, since a flag has no value to join.
const OptionSpec* findShort(std::string_view arg, std::span<const OptionSpec> specs) {
  const OptionSpec* found = nullptr;
  for (const OptionSpec& spec : specs) {
    if (isLong(spec.name) || !arg.starts_with(spec.name)) continue;
    if (spec.value == OptionValue::none && arg.size() != spec.name.size()) continue;
    if (!found || spec.name.size() > found->name.size()) found = &spec;
  }
  return found;
}

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result.append(text).push_back('\'');
  return result;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args,
                            std::span<const OptionSpec> specs) {
  CommandLine line;
  bool onlyOperands = false;
  for (std::size_t index = 0; index < args.size(); ++index) {
    const std::string& arg = args[index];
    if (onlyOperands || arg == "-" || !arg.starts_with('-')) {
      line.operands.push_back(arg);
    } else if (arg == "--") {
      onlyOperands = true;
    } else if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      const std::string_view name = std::string_view(arg).substr(0, equals);
      const OptionSpec* spec = findLong(name, specs);
      if (!spec) {
        line.errors.push_back("unknown option " + quoted(name));
      } else if (spec->value == OptionValue::required && equals == std::string::npos) {
        line.errors.push_back("option " + quoted(name) + " needs a value: " +
                              std::string(name) + "=VALUE");
      } else if (spec->value == OptionValue::none && equals != std::string::npos) {
        line.errors.push_back("option " + quoted(name) + " takes no value");
      } else {
        line.options.push_back(
            {spec->name, equals == std::string::npos ? std::string() : arg.substr(equals + 1)});
      }
    } else {
      const OptionSpec* spec = findShort(arg, specs);
      if (!spec) {
        line.errors.push_back("unknown option " + quoted(arg));
      } else if (spec->value == OptionValue::none) {
        line.options.push_back({spec->name, {}});
      } else if (arg.size() > spec->name.size()) {
        line.options.push_back({spec->name, arg.substr(spec->name.size())});
      } else if (index + 1 < args.size()) {
        line.options.push_back({spec->name, args[++index]});
      } else {
        line.errors.push_back("option " + quoted(arg) + " needs a value: " + arg + " VALUE");
      }
    }
  }
  return line;
}

}  // namespace tavrin::cli
