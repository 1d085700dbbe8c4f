/*
 * Carries out late-bound automation calls. put, get and call each go through invoke, which looks
 * up the member's DISPID by name, reverses the arguments into a DISPPARAMS and calls
 * IDispatch::Invoke. The variantTo helpers convert a result with VariantChangeType into a
 * temporary that clears itself. The argument builders fill plain VARIANTs that are never cleared,
 * so a string argument only borrows the caller's BSTR.
 */
#include "com/LateBoundObject.h"

#include <algorithm>
#include <vector>

namespace tavrin {

bool LateBoundObject::invoke(const wchar_t* name, WORD flags, std::initializer_list<VARIANT> args,
                             VARIANT* result) const {
  if (!object_) return false;
  DISPID member = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member))) {
    return false;
  }
  // Automation takes its arguments last first.
  std::vector<VARIANT> reversed(args.begin(), args.end());
  // For example, get(L"Item", r, {x, y}) passes rgvarg = {y, x} with cArgs = 2.
  std::reverse(reversed.begin(), reversed.end());
  DISPID namedPut = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  // Automation requires a property write to name its single argument DISPID_PROPERTYPUT, and
  // Invoke rejects the put without that named argument.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &namedPut;
    params.cNamedArgs = 1;
  }
  return SUCCEEDED(object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                   nullptr, nullptr));
}

bool LateBoundObject::put(const wchar_t* name, const VARIANT& value) const {
  return invoke(name, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

bool LateBoundObject::get(const wchar_t* name, ScopedVariant& result,
                          std::initializer_list<VARIANT> args) const {
  // Clearing first frees any value left from an earlier use of `result` before Invoke writes over
  // it.
  VariantClear(result.get());
  // With both flags, one name works whether the object exposes it as a property or as a method.
  return invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, result.get());
}

bool LateBoundObject::call(const wchar_t* name, ScopedVariant& result,
                           std::initializer_list<VARIANT> args) const {
  VariantClear(result.get());
  return invoke(name, DISPATCH_METHOD, args, result.get());
}

std::optional<std::wstring> variantToString(const VARIANT& value) {
  ScopedVariant text;
  if (FAILED(VariantChangeType(text.get(), const_cast<VARIANT*>(&value), 0, VT_BSTR))) return std::nullopt;
  const BSTR bstr = text.get()->bstrVal;
  // A null BSTR reads as the empty string, since SysStringLen of null is 0; the explicit length
  // also keeps embedded zero characters.
  return std::wstring(bstr == nullptr ? L"" : bstr, SysStringLen(bstr));
}

std::optional<double> variantToNumber(const VARIANT& value) {
  ScopedVariant number;
  if (FAILED(VariantChangeType(number.get(), const_cast<VARIANT*>(&value), 0, VT_R8))) return std::nullopt;
  return number.get()->dblVal;
}

ComPtr<IDispatch> variantToObject(const VARIANT& value) {
  ComPtr<IDispatch> object;
  // Only objects are queried for IDispatch; any other variant, or a failed query, leaves the
  // returned pointer empty.
  if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr) {
    value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.put()));
  }
  return object;
}

namespace {

// An argument of the given type, its value set by `fill`.
template <typename Fill>
VARIANT argument(VARTYPE type, Fill fill) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  fill(v);
  return v;
}

}  // namespace

VARIANT boolArgument(bool value) {
  return argument(VT_BOOL, [&](VARIANT& v) { v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; });
}

VARIANT doubleArgument(double value) {
  return argument(VT_R8, [&](VARIANT& v) { v.dblVal = value; });
}

VARIANT longArgument(long value) {
  return argument(VT_I4, [&](VARIANT& v) { v.lVal = value; });
}

VARIANT stringArgument(const UniqueBstr& value) {
  return argument(VT_BSTR, [&](VARIANT& v) { v.bstrVal = value.get(); });
}

}  // namespace tavrin
