/*
 * Each engine is a function-local static, built on first call and then shared; on Windows the
 * default is a FallbackRegexEngine over the VBScript and portable engines, elsewhere the portable
 * engine itself.
 */
#include "regex/RegexEngines.h"

#include "regex/FallbackRegexEngine.h"
#include "regex/PortableRegexEngine.h"
#ifdef _WIN32
#include "regex/VbscriptRegexEngine.h"
#endif

namespace tavrin {

const RegexEngine& portableRegexEngine() {
  static const PortableRegexEngine engine;
  return engine;
}

#ifdef _WIN32
const RegexEngine* vbscriptRegexEngine() {
  static const VbscriptRegexEngine engine;
  return &engine;
}

const RegexEngine& defaultRegexEngine() {
  static const FallbackRegexEngine engine(*vbscriptRegexEngine(), portableRegexEngine());
  return engine;
}
#else
const RegexEngine* vbscriptRegexEngine() { return nullptr; }

const RegexEngine& defaultRegexEngine() { return portableRegexEngine(); }
#endif

}  // namespace tavrin
