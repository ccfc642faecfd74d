/*
 * Tells whether a setup program's whole argument string, after spaces and tabs are trimmed at both
 * ends, equals one switch name, exactly or ignoring letter case.
 */
#include "setupswitchutil.h"

#include <windows.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

bool SetupSwitch_Is(const std::string& arguments, const char* name, bool anyCase)
{
    size_t first = 0;
    size_t end = arguments.size();
    while (first < end && IsBlank(arguments[first]))
        ++first;
    while (end > first && IsBlank(arguments[end - 1]))
        --end;
    const std::string word = arguments.substr(first, end - first);
    // Arguments of blanks alone are never a switch, even for an empty name.
    if (word.empty())
        return false;
    return anyCase ? lstrcmpiA(word.c_str(), name) == 0 : word == name;
}
