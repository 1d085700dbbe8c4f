#include "ConvertCommand.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "CommandLineOptions.h"
#include "ConstantConverter.h"
#include "csemantics/CSemanticsConverter.h"
#include "header/HeaderConverter.h"
#include "regex/RegexEngines.h"
#include "text/CodePage936.h"
#include "TavrinVersion.h"

namespace tavrin {
namespace {

constexpr const char* kProgram = "tavrin-convert";

constexpr const char* kUsage =
    "Usage: tavrin-convert [--utf8] [--values=hex|c] [--quiet]\n"
    "                      [--engine=auto|vbscript|portable]\n"
    "                      [-D NAME[=VALUE]] [-U NAME] [-imacros FILE] [-I DIR]\n"
    "                      [--emit=LIST] [--dll=NAME.dll]\n"
    "                      [FILE...]\n"
    "Converts C #define lines into Easy Language constant declarations and writes\n"
    "them to standard output. Reads each FILE in turn; standard input when no FILE\n"
    "is given, or for -.\n"
    "\n"
    "  --utf8           read and write UTF-8 (default: code page 936, as Easy\n"
    "                   Language source files use)\n"
    "  --values=hex     (default) exactly as the VC->E button of Tavrin does: every\n"
    "                   value is read as a hexadecimal number\n"
    "  --values=c       the value a C compiler for 32-bit Windows gives each\n"
    "                   definition, or a remark saying why it cannot be evaluated;\n"
    "                   a summary of each file goes to standard error\n"
    "  --quiet          no summary with --values=c\n"
    "  --engine=NAME    for --values=hex only: auto (default): VBScript.RegExp\n"
    "                   where it can be created, the portable engine otherwise;\n"
    "                   vbscript; portable\n"
    "  -D NAME[=VALUE]  for --values=c only: define NAME (as 1, or as VALUE)\n"
    "                   before each file, as a compiler's -D does; also -DNAME\n"
    "  -U NAME          for --values=c only: undefine NAME before each file, a\n"
    "                   name of the Windows SDK too\n"
    "  -imacros FILE    for --values=c only: read the definitions of FILE before\n"
    "                   each file, as an #include \"FILE\" would; FILE itself\n"
    "                   gives no line\n"
    "  -I DIR           for --values=c only: look for the headers that #include\n"
    "                   names in DIR, after the including file's own folder for\n"
    "                   #include \"x.h\"; also -IDIR, and in the order given. A\n"
    "                   header found is read for its definitions, and gives no\n"
    "                   line; one neither found nor in the Windows SDK is named in\n"
    "                   the summary\n"
    "                   (These apply in the order given. The Windows SDK's own\n"
    "                   names stay as a 32-bit ANSI program sees them: -DUNICODE\n"
    "                   changes what the files' own #ifdef UNICODE selects.)\n"
    "  --emit=LIST      for --values=c only: what to write, a comma-separated list\n"
    "                   of constants (the default), types (data types, from the\n"
    "                   structures and unions) and commands (DLL commands, from\n"
    "                   the functions); the groups come in that order, one empty\n"
    "                   line between two\n"
    "  --dll=NAME.dll   for --values=c only: the library of the functions that\n"
    "                   the Windows SDK does not export (default: left empty,\n"
    "                   with a remark)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when an input cannot be read or converted (then\n"
    "nothing is written), 2 for a usage error.\n";

struct Options {
  bool utf8 = false;
  bool cValues = false;
  bool quiet = false;
  std::string engine = "auto";
  // -D, -U and -imacros, in the order given: each is read before each file.
  std::vector<cli::ReadOption> predefined;
  std::vector<std::string> includeDirectories;  // -I, in the order given
  // --emit: the groups to write.
  bool constants = true;
  bool dataTypes = false;
  bool dllCommands = false;
  bool emitGiven = false;
  std::optional<std::string> library;  // --dll
  std::vector<std::string> files;
};

// A usage error: a line for each reason, then a hint.
int usageError(std::ostream& err, const std::vector<std::string>& reasons) {
  for (const std::string& reason : reasons) err << kProgram << ": " << reason << "\n";
  err << "Try 'tavrin-convert --help'.\n";
  return 2;
}

class InputError {
 public:
  InputError(std::string name, std::string reason)
      : message_(std::string(kProgram) + ": " + name + ": " + reason + "\n") {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string readFile(const std::string& name) {
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
#ifdef _WIN32
  std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
#else
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
  if (!file) throw InputError(name, std::strerror(errno));
  std::string bytes;
  std::error_code sizeUnknown;
  if (const auto size = std::filesystem::file_size(path, sizeUnknown); !sizeUnknown) {
    bytes.reserve(static_cast<size_t>(size));
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get())) throw InputError(name, std::strerror(errno));
  return bytes;
}

std::string readStream(std::istream& in) {
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw InputError("standard input", "cannot be read");
  return std::move(bytes).str();
}

// An input as a Text. A Text ends at its first zero byte, so an input that
// holds one is refused rather than converted in part. A UTF-8 input's
// byte-order mark is no character of the text. For C semantics, a character
// that code page 936 lacks is kept as its universal character name, which C
// reads as the character itself; the hexadecimal reading has no use for one.
Text toText(const std::string& name, std::string bytes, bool utf8, bool cSource, std::ostream& err) {
  if (const size_t zero = bytes.find('\0'); zero != std::string::npos) {
    throw InputError(name, "holds a NUL byte at offset " + std::to_string(zero) +
                               "; it is not a text file");
  }
  if (!utf8) return bytes;  // code page 936 already
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view utf8Text = bytes;
  if (utf8Text.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8Text.remove_prefix(kByteOrderMark.size());
  Utf8Loss loss;
  Text text = cSource ? fromUtf8AsCSource(utf8Text, &loss) : fromUtf8(utf8Text, &loss);
  if (loss.invalidInput) throw InputError(name, "is not valid UTF-8");
  if (loss.unmappable) {
    err << kProgram << ": " << name
        << ": warning: characters that code page 936 lacks were converted as ?\n";
  }
  return text;
}

// "1 constant", "2 constants".
std::string counted(std::size_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// What became of the file's #include lines that read nothing, for the
// summary: "; 2 headers not found: \"cfg.h\", <zlib.h>"; "" when all were
// read or the SDK's. Many headers are named up to a number, and counted.
std::string includesOf(const csemantics::ConversionSummary& summary) {
  constexpr std::size_t kMostNamed = 10;
  std::string text;
  const std::vector<std::string>& missing = summary.missingHeaders;
  if (!missing.empty()) {
    text += "; " + counted(missing.size(), "header", "headers") + " not found: ";
    for (std::size_t i = 0; i < missing.size() && i < kMostNamed; ++i) {
      if (i > 0) text += ", ";
      text += toUtf8(missing[i]);  // like the file names, in UTF-8
    }
    if (missing.size() > kMostNamed) text += " and " + std::to_string(missing.size() - kMostNamed) + " more";
  }
  if (summary.includesNotRead > 0) {
    text += "; " + counted(summary.includesNotRead, "#include line", "#include lines") + " not read";
  }
  return text;
}

// "; 3 data types written, 2 not written (1 layout not known, 1 ...)".
std::string declarationsOf(const csemantics::DeclarationsSummary& summary, const char* singular,
                           const char* plural) {
  std::string text = "; " + counted(summary.written, singular, plural) + " written, " +
                     std::to_string(summary.notWrittenCount()) + " not written";
  if (summary.notWritten.empty()) return text;
  text += " (";
  for (std::size_t i = 0; i < summary.notWritten.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(summary.notWritten[i].second) + " " + summary.notWritten[i].first;
  }
  return text + ")";
}

// What C semantics made of one file, in one line.
std::string summaryLine(const std::string& name, const Options& options, const header::HeaderConversion& conversion) {
  const csemantics::ConversionSummary& summary = conversion.constants.summary;
  std::string declarations;
  if (options.dataTypes) declarations += declarationsOf(conversion.dataTypesSummary, "data type", "data types");
  if (options.dllCommands) declarations += declarationsOf(conversion.dllCommandsSummary, "DLL command", "DLL commands");
  return std::string(kProgram) + ": " + name + ": " +
         counted(summary.written, "constant", "constants") + " written (" +
         counted(summary.enumerators, "enumerator", "enumerators") + ", " +
         counted(summary.constantObjects, "constant object", "constant objects") + "), " +
         std::to_string(summary.notEvaluated) + " could not be evaluated; " +
         counted(summary.functionLike + summary.empty, "definition", "definitions") + " skipped (" +
         std::to_string(summary.functionLike) + " function-like, " + std::to_string(summary.empty) +
         " empty); " + counted(summary.redefinitions, "redefinition", "redefinitions") + "; " +
         counted(summary.notTaken, "definition", "definitions") + " in groups not taken; " +
         counted(summary.undefined, "name", "names") + " removed by #undef; " +
         counted(summary.conditionalProblems, "conditional-directive problem", "conditional-directive problems") +
         "; " + counted(summary.skippedObjects, "constant object", "constant objects") + " without a line; " +
         counted(summary.declarationsReadPast, "declaration", "declarations") + " read past" + includesOf(summary) +
         declarations + "\n";
}

// The options tavrin-convert takes; each is read by readCommandLine.
constexpr cli::OptionRule kOptionRules[] = {
    {"--help"},  {"-h"},         {"--version"},
    {"--utf8"},  {"--quiet"},    {"--values", cli::OptionValue::required},
    {"--engine", cli::OptionValue::required},
    {"-D", cli::OptionValue::required},
    {"-U", cli::OptionValue::required},
    {"-imacros", cli::OptionValue::required},
    {"-I", cli::OptionValue::required},
    {"--emit", cli::OptionValue::required},
    {"--dll", cli::OptionValue::required},
};

// Whether `text` begins with a C identifier, and where it ends.
std::size_t identifierLength(std::string_view text) {
  const auto isStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  const auto isPart = [&](char c) { return isStart(c) || std::isdigit(static_cast<unsigned char>(c)); };
  if (text.empty() || !isStart(text[0])) return 0;
  std::size_t length = 1;
  while (length < text.size() && isPart(text[length])) ++length;
  return length;
}

// Why a -D or -U is malformed, or empty when it is not: -D takes NAME,
// NAME=VALUE or NAME(PARAMETERS)=BODY, -U a NAME alone.
std::string malformedMacroOption(const cli::ReadOption& option) {
  const std::string_view value = option.value;
  const std::size_t name = identifierLength(value);
  const std::string what = std::string(option.name) + " '" + option.value + "'";
  if (name == 0) return what + ": a macro name must begin it";
  if (option.name == "-U") return name == value.size() ? "" : what + ": -U takes a macro name alone";
  if (name == value.size() || value[name] == '=') return "";
  if (value[name] == '(' && value.find(')', name) != std::string_view::npos) {
    const std::size_t close = value.find(')', name);
    if (close + 1 == value.size() || value[close + 1] == '=') return "";
  }
  return what + ": expected NAME or NAME=VALUE";
}

// The directives that -D, -U and -imacros stand for, in their order, as a
// text that C semantics reads before each file (code page 936, as the files).
std::string preludeOf(const std::vector<cli::ReadOption>& options, bool utf8, std::ostream& err) {
  std::string prelude;
  for (const cli::ReadOption& option : options) {
    if (option.name == "-imacros") {
      // A file that cannot be read stops the conversion before anything is
      // written, as any input does.
      std::string bytes = readFile(option.value);
      // Read as a compiler reads it, as an #include "FILE" from the current
      // folder: its own includes look beside it, and its guard or #pragma
      // once holds for a file that includes it again. A name that an
      // #include line cannot spell is read in place.
      Utf8Loss loss;
      const Text name = fromUtf8(option.value, &loss);
      if (!loss.invalidInput && !loss.unmappable && name.find_first_of("\"\r\n") == std::string::npos &&
          toUtf8(name) == option.value) {
        prelude += "#include \"" + name + "\"\n";
      } else {
        prelude += toText(option.value, std::move(bytes), utf8, true, err);
        prelude += '\n';
      }
      continue;
    }
    // The command line is UTF-8; the reader reads code page 936.
    const Text value = fromUtf8AsCSource(option.value);
    if (option.name == "-U") {
      prelude += "#undef " + value + "\n";
      continue;
    }
    const std::size_t equals = value.find('=');
    prelude += "#define ";
    prelude += equals == std::string::npos ? value + " 1" : value.substr(0, equals) + " " + value.substr(equals + 1);
    prelude += '\n';
  }
  return prelude;
}

// Reads the headers that #include names from the disk, as the files to
// convert are read: a path where there is no file is no header; one that is
// there but cannot be read, or is no text, stops the conversion.
csemantics::HeaderSearch::FileReader diskFiles(bool utf8, std::ostream& err) {
  return [utf8, &err](const std::string& path) -> std::optional<Text> {
    std::error_code notThere;
    if (!std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), notThere)) {
      return std::nullopt;
    }
    return toText(path, readFile(path), utf8, true, err);
  };
}

// The options, or nullopt with `status` set when there is nothing to convert:
// help or the version was asked for (0), or the command line is wrong (2,
// every error reported).
std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, int& status) {
  const cli::CommandLine line = cli::readCommandLine(args, kOptionRules);
  std::vector<std::string> errors = line.errors;
  Options options;
  bool help = false;
  bool version = false;
  for (const cli::ReadOption& option : line.options) {
    if (option.name == "--help" || option.name == "-h") {
      help = true;
    } else if (option.name == "--version") {
      version = true;
    } else if (option.name == "--utf8") {
      options.utf8 = true;
    } else if (option.name == "--quiet") {
      options.quiet = true;
    } else if (option.name == "--values") {
      if (option.value != "hex" && option.value != "c") {
        errors.push_back("unknown value reading '" + option.value + "'");
      }
      options.cValues = option.value == "c";
    } else if (option.name == "-D" || option.name == "-U" || option.name == "-imacros") {
      if (option.name != "-imacros") {
        if (std::string malformed = malformedMacroOption(option); !malformed.empty()) {
          errors.push_back(std::move(malformed));
        }
      }
      options.predefined.push_back(option);
    } else if (option.name == "-I") {
      if (option.value.empty()) errors.push_back("-I '': a folder must follow -I");
      options.includeDirectories.push_back(option.value);
    } else if (option.name == "--emit") {
      options.emitGiven = true;
      options.constants = options.dataTypes = options.dllCommands = false;
      std::string_view list = option.value;
      while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view group = list.substr(0, comma);
        if (group == "constants") {
          options.constants = true;
        } else if (group == "types") {
          options.dataTypes = true;
        } else if (group == "commands") {
          options.dllCommands = true;
        } else {
          errors.push_back("--emit '" + option.value + "': expected constants, types or commands, separated by commas");
          break;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
    } else if (option.name == "--dll") {
      if (option.value.empty() || option.value.find_first_of("\"\r\n") != std::string::npos) {
        errors.push_back("--dll '" + option.value + "': a library's file name must follow --dll");
      }
      options.library = option.value;
    } else if (option.name == "--engine") {
      if (option.value != "auto" && option.value != "vbscript" && option.value != "portable") {
        errors.push_back("unknown engine '" + option.value + "'");
      }
      options.engine = option.value;
    }
  }
  if (!options.cValues && !help && !version) {
    if (!options.predefined.empty()) errors.push_back(std::string(options.predefined.front().name) + " needs --values=c");
    if (!options.includeDirectories.empty()) errors.push_back("-I needs --values=c");
    if (options.emitGiven) errors.push_back("--emit needs --values=c");
    if (options.library) errors.push_back("--dll needs --values=c");
  }
  if (!errors.empty()) {
    status = usageError(err, errors);
    return std::nullopt;
  }
  if (help || version) {
    out << (help ? std::string(kUsage) : std::string(kProgram) + " " + kTavrinVersion + "\n");
    status = 0;
    return std::nullopt;
  }
  options.files = line.operands;
  if (options.files.empty()) options.files.push_back("-");
  return options;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  int status = 0;
  const std::optional<Options> options = parse(args, out, err, status);
  if (!options) return status;

  const RegexEngine* engine = &defaultRegexEngine();
  if (options->cValues) {
    // C semantics matches no pattern: the engine plays no part.
  } else if (options->engine == "portable") {
    engine = &portableRegexEngine();
  } else if (options->engine == "vbscript") {
    engine = vbscriptRegexEngine();
    if (engine == nullptr) return usageError(err, {"this build has no VBScript.RegExp engine"});
    if (!engine->createExpression()) {
      err << kProgram << ": VBScript.RegExp cannot be created on this system\n";
      return 1;
    }
  }

  try {
    // Everything is converted before anything is written, so that a bad input
    // leaves standard output empty.
    std::vector<std::string> results;
    std::vector<std::string> summaries;
    const std::string prelude = preludeOf(options->predefined, options->utf8, err);
    const csemantics::HeaderSearch headers(options->includeDirectories, diskFiles(options->utf8, err));
    header::HeaderGroups groups;
    groups.dataTypes = options->dataTypes;
    groups.dllCommands = options->dllCommands;
    if (options->library) groups.library = fromUtf8(*options->library);
    for (const std::string& name : options->files) {
      const bool standardInput = name == "-";
      const std::string shownName = standardInput ? "standard input" : name;
      std::string bytes = standardInput ? readStream(in) : readFile(name);
      const Text text = toText(shownName, std::move(bytes), options->utf8, options->cValues, err);
      Text converted;
      if (options->cValues) {
        // #include "x.h" on standard input looks in the current folder.
        header::HeaderConversion conversion = header::convertHeader(
            text, groups, prelude, &headers, standardInput ? std::string() : name);
        summaries.push_back(summaryLine(shownName, *options, conversion));
        converted = header::joinGroups(std::move(conversion), options->constants);
      } else {
        converted = convertVcToE(text, *engine);
      }
      results.push_back(options->utf8 ? toUtf8(converted) : std::move(converted));
    }
    for (const std::string& result : results) {
      out.write(result.data(), static_cast<std::streamsize>(result.size()));
    }
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write standard output\n";
      return 1;
    }
    if (!options->quiet) {
      for (const std::string& summary : summaries) err << summary;
    }
  } catch (const InputError& error) {
    err << error.message();
    return 1;
  } catch (const std::bad_alloc&) {
    err << kProgram << ": out of memory\n";
    return 1;
  }
  return 0;
}

}  // namespace tavrin
