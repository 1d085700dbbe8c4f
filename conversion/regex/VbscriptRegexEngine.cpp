/*
 * Puts the RegexEngine interfaces over the VBScript.RegExp automation object. Each wrapper holds a
 * LateBoundObject over an IDispatch and turns every interface call into a property get, put or
 * method call by name. Control runs from createExpression to an expression, whose Execute gives a
 * match collection, whose Item gives a match, whose SubMatches gives the groups. Subjects go to
 * the object as wide strings made by toWide, and the texts that come back are turned into Text by
 * fromWide. A failed call gives null or nullopt and nothing else.
 */
#include "regex/VbscriptRegexEngine.h"

#include "text/CodePage936.h"
#include "com/LateBoundObject.h"

namespace tavrin {
namespace {

// Reads a property, with arguments when given, and takes its object; an empty pointer when the get
// fails.
ComPtr<IDispatch> objectResult(const LateBoundObject& object, const wchar_t* name,
                               std::initializer_list<VARIANT> args = {}) {
  ScopedVariant result;
  if (!object.get(name, result, args)) return {};
  return variantToObject(*result.get());
}

std::optional<double> numberResult(const LateBoundObject& object, const wchar_t* name) {
  ScopedVariant result;
  if (!object.get(name, result)) return std::nullopt;
  return variantToNumber(*result.get());
}

std::optional<std::wstring> stringResult(const LateBoundObject& object, const wchar_t* name,
                                         std::initializer_list<VARIANT> args = {}) {
  ScopedVariant result;
  if (!object.get(name, result, args)) return std::nullopt;
  return variantToString(*result.get());
}

// The string comes back wide and goes through fromWide, so the Text is in code page 936.
std::optional<Text> textResult(const LateBoundObject& object, const wchar_t* name,
                               std::initializer_list<VARIANT> args = {}) {
  const std::optional<std::wstring> wide = stringResult(object, name, args);
  if (!wide) return std::nullopt;
  return fromWide(*wide);
}

class VbscriptSubMatches final : public RegexSubMatches {
 public:
  explicit VbscriptSubMatches(ComPtr<IDispatch> object) : object_(std::move(object)) {}
  std::optional<double> count() const override { return numberResult(object_, L"Count"); }
  // RegexMatcher passes groupIndex - 1, so group 1 is asked for as Item(0).
  std::optional<Text> item(long index) const override {
    return textResult(object_, L"Item", {longArgument(index)});
  }

 private:
  LateBoundObject object_;
};

class VbscriptMatch final : public RegexMatch {
 public:
  explicit VbscriptMatch(ComPtr<IDispatch> object) : object_(std::move(object)) {}
  std::optional<Text> value() const override { return textResult(object_, L"Value"); }
  std::optional<double> firstIndex() const override {
    return numberResult(object_, L"FirstIndex");
  }
  // SubMatches is read anew on each call; null when the get fails or gives no object.
  std::unique_ptr<RegexSubMatches> subMatches() const override {
    ComPtr<IDispatch> collection = objectResult(object_, L"SubMatches");
    if (!collection) return nullptr;
    return std::make_unique<VbscriptSubMatches>(std::move(collection));
  }

 private:
  LateBoundObject object_;
};

class VbscriptMatchCollection final : public RegexMatchCollection {
 public:
  explicit VbscriptMatchCollection(ComPtr<IDispatch> object) : object_(std::move(object)) {}
  std::optional<double> count() const override { return numberResult(object_, L"Count"); }
  // The index goes as a double; RegexMatcher's match 1 arrives here as 0.
  std::unique_ptr<RegexMatch> item(double index) const override {
    ComPtr<IDispatch> match = objectResult(object_, L"Item", {doubleArgument(index)});
    if (!match) return nullptr;
    return std::make_unique<VbscriptMatch>(std::move(match));
  }

 private:
  LateBoundObject object_;
};

class VbscriptExpression final : public RegexExpression {
 public:
  explicit VbscriptExpression(ComPtr<IDispatch> object) : object_(std::move(object)) {}

  bool setIgnoreCase(bool value) override { return object_.put(L"IgnoreCase", boolArgument(value)); }
  // Read through its string form: any string but "0" counts as true, and a failed get or
  // conversion gives nullopt.
  std::optional<bool> ignoreCase() const override {
    ScopedVariant result;
    if (!object_.get(L"IgnoreCase", result)) return std::nullopt;
    const std::optional<std::wstring> text = variantToString(*result.get());
    if (!text) return std::nullopt;
    return *text != L"0";
  }
  bool setMultiline(bool value) override { return object_.put(L"Multiline", boolArgument(value)); }
  // RegexMatcher always writes true here and ignores the result, so a failed put changes nothing.
  bool setSingleline(bool value) override {
    return object_.put(L"Singleline", boolArgument(value));
  }
  bool setGlobal(bool value) override { return object_.put(L"Global", boolArgument(value)); }
  // The BSTR is held in a local so that it lives through the put.
  bool setPattern(std::wstring_view pattern) override {
    const UniqueBstr text(pattern);
    return object_.put(L"Pattern", stringArgument(text));
  }
  std::optional<std::wstring> pattern() const override { return stringResult(object_, L"Pattern"); }

  // The subject is converted to wide first, so FirstIndex counts wide units; a failed call or a
  // result without an object gives null.
  std::shared_ptr<RegexMatchCollection> execute(std::string_view subject) override {
    const UniqueBstr text(toWide(subject));
    ScopedVariant result;
    if (!object_.call(L"Execute", result, {stringArgument(text)})) return nullptr;
    ComPtr<IDispatch> collection = variantToObject(*result.get());
    if (!collection) return nullptr;
    return std::make_shared<VbscriptMatchCollection>(std::move(collection));
  }

  std::optional<std::wstring> replace(std::string_view subject,
                                      std::wstring_view replacement) override {
    const UniqueBstr subjectText(toWide(subject));
    const UniqueBstr replacementText(replacement);
    ScopedVariant result;
    if (!object_.call(L"Replace", result,
                      {stringArgument(subjectText), stringArgument(replacementText)})) {
      return std::nullopt;
    }
    return variantToString(*result.get());
  }

 private:
  LateBoundObject object_;
};

}  // namespace

// The ProgID is resolved on every call and a new in-process object is made each time; either
// failure gives null, and the thread must already have COM initialised.
std::shared_ptr<RegexExpression> VbscriptRegexEngine::createExpression() const {
  CLSID classId;
  if (FAILED(CLSIDFromProgID(L"VBScript.RegExp", &classId))) return nullptr;
  ComPtr<IDispatch> object;
  if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(object.put())))) {
    return nullptr;
  }
  return std::make_shared<VbscriptExpression>(std::move(object));
}

}  // namespace tavrin
