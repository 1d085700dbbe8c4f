// Phrases: the Chinese words that C-semantics conversion writes into remarks.
//
//   phrase(Phrase::DivisionByZero) == "除数为零", as code page 936 bytes
//
// The words are kept with each phrase's name in one table of Phrases.cpp, as
// UTF-8 (the comments below repeat them for the reader), and converted to code
// page 936 once, on first use, so that every Text the conversion produces is
// in code page 936 like its input. `phraseWith` appends a detail (a name, a
// token: already code page 936) after one space.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/Text.h"

namespace tavrin::csemantics {

enum class Phrase : std::uint8_t {
  CannotEvaluate,         // 无法计算
  Colon,                  // ：
  Semicolon,              // ；
  LeftQuote,              // “
  RightQuote,             // ”
  UndefinedName,          // 未定义的名称
  DivisionByZero,         // 除数为零
  UnknownType,            // 不认识的类型
  ShiftOutOfRange,        // 移位位数超出范围
  ExpansionLimit,         // 展开次数超出上限
  NestingTooDeep,         // 嵌套过深
  UnterminatedComment,    // 未结束的注释
  UnterminatedString,     // 未结束的字符串
  UnterminatedChar,       // 未结束的字符常量
  UnknownCharacter,       // 不认识的字符
  NotCodePage936,         // 含有不属于代码页 936 的字节
  ExpressionIncomplete,   // 表达式不完整
  UnexpectedToken,        // 表达式中不该有
  EmptyAfterExpansion,    // 展开后为空
  InvalidNumber,          // 不是有效的数值
  InvalidSuffix,          // 不认识的数值后缀
  NumberTooLarge,         // 数值超出范围
  UnterminatedArguments,  // 宏的参数没有结束
  WrongArgumentCount,     // 宏的参数个数不对
  BadPaste,               // ## 拼接的结果不是一个记号
  BadStringize,           // # 后面不是参数
  BadParameters,          // 参数表有误
  TextLineBreak,          // 文本含有换行
  TextControlCharacter,   // 文本含有控制字符
  TextNotInCodePage,      // 文本含有代码页 936 没有的字符
  TextRightQuote,         // 文本含有”
  TextDoubleQuote,        // 文本含有双引号 "
  TextOperand,            // 文本不能参与运算
  PointerOperand,         // 指针不能参与这种运算
  FloatingOperand,        // 浮点数不能参与这种运算
  FloatingOutOfRange,     // 浮点数超出整数类型的范围
  NotFinite,              // 结果不是有限的数
  CannotCastTo,           // 不能转换为类型
  UnknownSize,            // 不知道大小的类型
  EmptyCharConstant,      // 空的字符常量
  CharConstantTooLong,    // 字符常量太长
  CharConstantNotAscii,   // 字符常量含有非 ASCII 字符
  EscapeOutOfRange,       // 转义序列超出范围
  UnknownEscape,          // 不认识的转义序列
  BeyondDouble,           // 绝对值超过 2^53，双精度数不能准确保存
  SignedOverflow,         // 有符号整数溢出
  NotInConstant,          // 常量表达式中不能有
  UnknownAlignment,       // 不知道对齐的类型
  CompilersDiffer,        // 各编译器给出的值不同
  LineNumber,             // 第 (before a line's number)
  UnreadableCondition,    // 行的条件无法计算 (after a line's number)
  DependsOn,              // 取决于
  NotIntegerConstant,     // 不是整数常量
  CompilerCondition,      // 行的条件取决于编译器 (after a line's number)
  IncludedHeadersCondition,  // 行的条件取决于此前包含的头文件 (after a line's number)
  LibraryNotKnown,        // 不知道所在的 DLL
  kCount
};

// The phrase in code page 936.
[[nodiscard]] const Text& phrase(Phrase which);

// The phrase, one space, and `detail`.
[[nodiscard]] Text phraseWith(Phrase which, std::string_view detail);

}  // namespace tavrin::csemantics
