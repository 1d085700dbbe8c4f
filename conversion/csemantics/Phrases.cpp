#include "csemantics/Phrases.h"

#include <array>

#include "text/CodePage936.h"

namespace tavrin::csemantics {
namespace {

// In the order of Phrase; UTF-8, as this file is.
constexpr std::array<std::string_view, static_cast<std::size_t>(Phrase::kCount)> kUtf8 = {
    "无法计算",
    "：",
    "；",
    "“",
    "”",
    "未定义的名称",
    "除数为零",
    "不认识的类型",
    "移位位数超出范围",
    "展开次数超出上限",
    "嵌套过深",
    "未结束的注释",
    "未结束的字符串",
    "未结束的字符常量",
    "不认识的字符",
    "含有不属于代码页 936 的字节",
    "表达式不完整",
    "表达式中不该有",
    "展开后为空",
    "不是有效的数值",
    "不认识的数值后缀",
    "数值超出范围",
    "宏的参数没有结束",
    "宏的参数个数不对",
    "## 拼接的结果不是一个记号",
    "# 后面不是参数",
    "参数表有误",
    "文本含有换行",
    "文本含有控制字符",
    "文本含有代码页 936 没有的字符",
    "文本含有”",
    "文本含有双引号 \"",
    "文本不能参与运算",
    "指针不能参与这种运算",
    "浮点数不能参与这种运算",
    "浮点数超出整数类型的范围",
    "结果不是有限的数",
    "不能转换为类型",
    "不知道大小的类型",
    "空的字符常量",
    "字符常量太长",
    "字符常量含有非 ASCII 字符",
    "转义序列超出范围",
    "不认识的转义序列",
    "绝对值超过 2^53，双精度数不能准确保存",
    "有符号整数溢出",
    "另有定义给出不同的值",
    "常量表达式中不能有",
    "不知道对齐的类型",
    "各编译器给出的值不同",
};

struct Converted {
  std::array<Text, kUtf8.size()> texts;
  Converted() {
    for (std::size_t i = 0; i < kUtf8.size(); ++i) texts[i] = fromUtf8(kUtf8[i]);
  }
};

}  // namespace

const Text& phrase(Phrase which) {
  static const Converted converted;
  return converted.texts[static_cast<std::size_t>(which)];
}

Text phraseWith(Phrase which, std::string_view detail) {
  Text text = phrase(which);
  text += ' ';
  text.append(detail);
  return text;
}

}  // namespace tavrin::csemantics
