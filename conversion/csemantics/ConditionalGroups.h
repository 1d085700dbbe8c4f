// ConditionalGroups: which lines of a text a compiler reads, as its
// conditional directives say.
//
//   ConditionalGroups groups;
//   groups.enterIf(false, line 1)   // #if 0: lines are skipped
//   groups.enterElse(line 3)        // #else: read
//   groups.leave(line 5)            // #endif
//
// A group is taken, skipped, or uncertain: its condition could not be read
// (a syntax error, a division by zero), where the compiler would have
// stopped. Lines in an uncertain group are read, and marked with the line of
// the condition that made them so: whatever they define has no trustworthy
// value. A later branch of a chain whose earlier condition could not be read
// is uncertain as well, unless its own condition is false.
//
// A chain of defaults is one whose `#ifndef NAME` is false only because
// another SDK header defined NAME: a program that did not include that
// header first takes the first group, and not the others. Its groups are
// taken or skipped as the table says, so that the table's names and types
// stand, but `defaultsLine` tells the reader where a definition would be
// another in another program: in the first group, directly (not in a group
// nested in it), and in every taken group of the chain.
//
// Conditions are asked for only where a compiler evaluates them: `wants`
// says so before `enterIf`, `enterElif` and `enterElse` (inside a skipped
// group, or after a branch already taken, nothing is evaluated, and errors
// there are no errors). A stray `#else`, `#elif` or `#endif`, a second
// `#else` and a group still open at the end are counted as problems; the
// reading goes on as if they were not there. The state is a stack without
// recursion: any depth of nesting costs memory in proportion, no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin::csemantics {

class ConditionalGroups {
 public:
  // A condition's value, or nullopt when it has none.
  using Condition = std::optional<bool>;
  // Why a condition has no value: it cannot be read (the compiler would
  // stop), or it tests which compiler reads it (`__GNUC__`, `_MSC_VER`),
  // where the compilers take different groups.
  enum class Uncertainty : std::uint8_t { Unreadable, CompilerDependent };
  struct Uncertain {
    std::size_t line;
    Uncertainty why;
  };

  // Whether the lines here are read (no skipped group encloses them).
  [[nodiscard]] bool reading() const { return skippedDepth_ == 0; }
  // The innermost condition without a value whose group encloses the lines
  // here, if any.
  [[nodiscard]] std::optional<Uncertain> uncertain() const {
    if (uncertain_.empty()) return std::nullopt;
    return uncertain_.back();
  }

  // Whether the condition of the next `#if` (`enterIf`) would be evaluated.
  [[nodiscard]] bool wantsIf() const { return reading(); }
  // Whether the condition of an `#elif` here would be evaluated.
  [[nodiscard]] bool wantsElif() const;

  // `#if`, `#ifdef`, `#ifndef`; the condition is ignored when !wantsIf().
  // `why` says why a condition of nullopt has no value.
  void enterIf(Condition condition, std::size_t line, Uncertainty why = Uncertainty::Unreadable);
  // An `#if` whose group is skipped, and opens a chain of defaults.
  void enterDefaults(std::size_t line);
  // The line of the condition that opens the innermost chain of defaults
  // that the lines here depend on, if any.
  [[nodiscard]] std::optional<std::size_t> defaultsLine() const;
  // Whether the lines here lie in a chain of defaults, at any depth: in its
  // first group, which is skipped, or in a taken group.
  [[nodiscard]] bool inDefaults() const { return !defaults_.empty(); }
  void enterElif(Condition condition, std::size_t line, Uncertainty why = Uncertainty::Unreadable);
  void enterElse(std::size_t line);
  void leave();

  // Closes what the text left open, counting each as a problem.
  void finish();

  [[nodiscard]] std::size_t problems() const { return problems_; }
  [[nodiscard]] std::size_t depth() const { return frames_.size(); }

 private:
  enum class State : std::uint8_t { Taken, Skipped, Uncertain };
  struct Frame {
    bool enclosingReads;     // the lines around the group are read
    bool branchTaken;        // an earlier branch of the chain was surely taken
    bool branchUncertain;    // an earlier branch's condition could not be read
    bool sawElse;
    bool defaults = false;       // the chain is one of defaults
    bool firstBranch = false;    // in its `#if` group still
    State state;
    std::uint32_t uncertainLine;  // the chain's first condition without a value
    Uncertainty why;
    std::uint32_t defaultsLine = 0;
  };

  void setState(Frame& frame, State state);
  // Whether `frame` has a place in defaults_.
  [[nodiscard]] static bool holdsDefaults(const Frame& frame) {
    return frame.defaults && (frame.state == State::Taken || (frame.state == State::Skipped && frame.firstBranch));
  }
  // The innermost chain, which an `#elif` or `#else` continues; null, with
  // the problem counted, when there is none or it had its `#else`.
  Frame* continuedChain();
  // Enters the next branch of the innermost chain with `condition`.
  void enterBranch(Condition condition, std::size_t line, Uncertainty why);

  std::vector<Frame> frames_;
  std::vector<Uncertain> uncertain_;  // one per uncertain frame, innermost last
  // The defaultsLine of each frame of a chain of defaults in its first group
  // or in a taken group, innermost last.
  std::vector<std::uint32_t> defaults_;
  std::size_t skippedDepth_ = 0;                // frames in state Skipped
  std::size_t problems_ = 0;
};

}  // namespace tavrin::csemantics
