// The viewer's program-wide find state, which outlives a view: the find string entered
// with the backslash key and whether lines are coloured and searched for it. The main
// loop clears FindActive at the start of every pass; F3 on the menu forgets the find
// string (forgetFindString, for menu::Hooks.forgetFindString); the documentation
// display sets the patterns and flags so that its marked lines are coloured.
#pragma once

#include "menu/Criteria.hpp"

namespace viewer {

extern menu::SearchPattern FindPattern;
extern bool FindActive;   // FindPattern is in use
extern bool ShowFind;     // lines are coloured and searched for FindPattern
extern bool ShowOriginal; // lines are coloured and searched for Pattern1 and Pattern2

// Empties FindPattern and turns FindActive and ShowFind off.
void forgetFindString();

} // namespace viewer
