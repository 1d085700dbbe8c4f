/*
 * Keeps each Phrase's Chinese words as UTF-8 in one table ordered like the enumeration, checks
 * that order at compile time, and converts every entry to code page 936 together on the first call
 * to phrase. phraseWith starts from a copy of that converted text, so the shared texts are never
 * changed.
 */
#include "csemantics/Phrases.h"

#include <array>

#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// Each phrase with its words, UTF-8 as this file is, in the order of Phrase
// (checked below, so that a phrase added out of place cannot take another's
// words).
struct Entry {
  Phrase which;
  std::string_view utf8;
};
constexpr std::array<Entry, static_cast<std::size_t>(Phrase::kCount)> kPhrases = {{
    {Phrase::CannotEvaluate, "无法计算"},
    {Phrase::Colon, "："},
    {Phrase::Semicolon, "；"},
    {Phrase::LeftQuote, "“"},
    {Phrase::RightQuote, "”"},
    {Phrase::UndefinedName, "未定义的名称"},
    {Phrase::DivisionByZero, "除数为零"},
    {Phrase::UnknownType, "不认识的类型"},
    {Phrase::ShiftOutOfRange, "移位位数超出范围"},
    {Phrase::ExpansionLimit, "展开次数超出上限"},
    {Phrase::NestingTooDeep, "嵌套过深"},
    {Phrase::UnterminatedComment, "未结束的注释"},
    {Phrase::UnterminatedString, "未结束的字符串"},
    {Phrase::UnterminatedChar, "未结束的字符常量"},
    {Phrase::UnknownCharacter, "不认识的字符"},
    {Phrase::NotCodePage936, "含有不属于代码页 936 的字节"},
    {Phrase::ExpressionIncomplete, "表达式不完整"},
    {Phrase::UnexpectedToken, "表达式中不该有"},
    {Phrase::EmptyAfterExpansion, "展开后为空"},
    {Phrase::InvalidNumber, "不是有效的数值"},
    {Phrase::InvalidSuffix, "不认识的数值后缀"},
    {Phrase::NumberTooLarge, "数值超出范围"},
    {Phrase::UnterminatedArguments, "宏的参数没有结束"},
    {Phrase::WrongArgumentCount, "宏的参数个数不对"},
    {Phrase::BadPaste, "## 拼接的结果不是一个记号"},
    {Phrase::BadStringize, "# 后面不是参数"},
    {Phrase::BadParameters, "参数表有误"},
    {Phrase::TextLineBreak, "文本含有换行"},
    {Phrase::TextControlCharacter, "文本含有控制字符"},
    {Phrase::TextNotInCodePage, "文本含有代码页 936 没有的字符"},
    {Phrase::TextRightQuote, "文本含有”"},
    {Phrase::TextDoubleQuote, "文本含有双引号 \""},
    {Phrase::TextOperand, "文本不能参与运算"},
    {Phrase::PointerOperand, "指针不能参与这种运算"},
    {Phrase::FloatingOperand, "浮点数不能参与这种运算"},
    {Phrase::FloatingOutOfRange, "浮点数超出整数类型的范围"},
    {Phrase::NotFinite, "结果不是有限的数"},
    {Phrase::CannotCastTo, "不能转换为类型"},
    {Phrase::UnknownSize, "不知道大小的类型"},
    {Phrase::EmptyCharConstant, "空的字符常量"},
    {Phrase::CharConstantTooLong, "字符常量太长"},
    {Phrase::CharConstantNotAscii, "字符常量含有非 ASCII 字符"},
    {Phrase::EscapeOutOfRange, "转义序列超出范围"},
    {Phrase::UnknownEscape, "不认识的转义序列"},
    {Phrase::BeyondDouble, "绝对值超过 2^53，双精度数不能准确保存"},
    {Phrase::SignedOverflow, "有符号整数溢出"},
    {Phrase::NotInConstant, "常量表达式中不能有"},
    {Phrase::UnknownAlignment, "不知道对齐的类型"},
    {Phrase::CompilersDiffer, "各编译器给出的值不同"},
    {Phrase::LineNumber, "第"},
    {Phrase::UnreadableCondition, "行的条件无法计算"},
    {Phrase::DependsOn, "取决于"},
    {Phrase::NotIntegerConstant, "不是整数常量"},
    {Phrase::CompilerCondition, "行的条件取决于编译器"},
    {Phrase::IncludedHeadersCondition, "行的条件取决于此前包含的头文件"},
    {Phrase::LibraryNotKnown, "不知道所在的 DLL"},
}};

// Fails on the first entry whose phrase differs from its index or whose words are empty. For
// example, swapping the Colon and Semicolon rows puts Semicolon (value 2) at index 1, so the
// static_assert below stops the build.
constexpr bool inOrderOfPhrase() {
  for (std::size_t i = 0; i < kPhrases.size(); ++i) {
    if (kPhrases[i].which != static_cast<Phrase>(i) || kPhrases[i].utf8.empty()) return false;
  }
  return true;
}
static_assert(inOrderOfPhrase(), "kPhrases must list every Phrase once, in the enumeration's order");

struct Converted {
  // Holds one converted text per table entry, at the same index, so a Phrase value indexes it
  // directly.
  std::array<Text, kPhrases.size()> texts;
  Converted() {
    for (std::size_t i = 0; i < kPhrases.size(); ++i) texts[i] = fromUtf8(kPhrases[i].utf8);
  }
};

}  // namespace

const Text& phrase(Phrase which) {
  // As a function-local static, it is built on the first call only, converting every entry at
  // once. Later calls return references into it that stay valid until the program exits.
  static const Converted converted;
  // `which` must be a real phrase below kCount; kCount itself would index past the array.
  return converted.texts[static_cast<std::size_t>(which)];
}

Text phraseWith(Phrase which, std::string_view detail) {
  // This is a copy: the reference points to the shared converted text, which must not be appended
  // to.
  Text text = phrase(which);
  text += ' ';
  // `detail` is appended unchanged, not passed through fromUtf8, so its bytes must already be code
  // page 936.
  text.append(detail);
  return text;
}

}  // namespace tavrin::csemantics
