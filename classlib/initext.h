#pragma once

#include <string>
#include <utility>
#include <vector>

struct TIniValue {
  std::string Section, Key, Value;
};

// The keys and values of one section, in file order, as the profile API reads
// them: names and values without their surrounding blanks, one pair of
// enclosing quotes taken off the value.
using TIniPairs = std::vector<std::pair<std::string, std::string>>;

// A private-profile file's text in memory, read and edited the way the
// profile API reads and writes it, so a large file costs one read and one
// write however many values change. Edits touch only the lines of their keys
// (and add lines for new keys and sections); every other byte stays as it was.
class TIniText {
 public:
  explicit TIniText(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

  // The first section of that name, as the profile API looks no further;
  // empty when there is none.
  TIniPairs Section(const std::string& name) const;
  // Each value on the first line of its key in the first section of its
  // name, in that line's spelling of the key; a new key after the section's
  // last line, a new section at the end of the text, in "\r\n" lines.
  void SetValues(const std::vector<TIniValue>& values);
  // Whether the text reads back every value exactly.
  bool Holds(const std::vector<TIniValue>& values) const;

 private:
  std::string text_;
};

// Whether two names are the same for the profile API (letter case aside).
bool IniText_SameName(const std::string& a, const std::string& b);
