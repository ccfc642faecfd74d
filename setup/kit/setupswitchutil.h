#pragma once

#include <string>

// Whether a setup program's arguments are the switch. Blanks around it do not
// count (cmd passes "/silent " for "Install.exe /silent & next"); anything
// else beside it makes it no switch. anyCase: the letters may differ in case.
bool SetupSwitch_Is(const std::string& arguments, const char* name, bool anyCase);
