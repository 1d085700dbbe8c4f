// EasyName: names that Easy Language takes, for the declarations made of C's.
//
//   EasyNames names;
//   names.take("POINT")   -> {"POINT", renamed false}
//   names.take("_FOO")    -> {"FOO", renamed true}   (a name may not begin with _)
//   names.take("point")   -> {"point_2", renamed true} (names differ in more than case)
//   names.take("整数型")  -> {"整数型_2", renamed true} (a basic type's name)
//
// An Easy Language name begins with a letter (ASCII, or a character of code
// page 936) and goes on with letters, digits and underscores; names are
// compared without regard to ASCII case, and none may be a basic type's. A
// C name that breaks a rule keeps its place under a legal name made of it:
// the bytes no name may hold become `_`, the underscores and digits before
// the first letter are left out (`C` stands first where nothing is left), and
// `_2`, `_3`, ... follow a name already taken. The caller keeps the C name
// in the remark. Texts are in code page 936.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace tavrin::datatypes {

// Whether Easy Language takes `name` as a name, leaving clashes aside.
[[nodiscard]] bool isLegalEasyName(std::string_view name);

// The names of one scope: the data types of a text, or the members of one
// data type, or the parameters of one command.
class EasyNames {
 public:
  struct Taken {
    std::string name;
    bool renamed = false;  // it is not the C name
  };

  // A name for the C name `cName`, taken from now on.
  [[nodiscard]] Taken take(std::string_view cName);
  // Whether `name` is taken, or is a basic type's name.
  [[nodiscard]] bool isTaken(std::string_view name) const;

 private:
  std::unordered_set<std::string> taken_;  // ASCII letters folded to lower case
};

}  // namespace tavrin::datatypes
