// External processors: the ten configured programs, EDIT and Quick View.
#pragma once

namespace catalog {

// Runs processor n (0-9; 10 EDIT, 11 Quick View) on CurrentFilePath.
void launchProcessor(int number);
// The list screen; returns after a key.
void showProcessors();
// The Alt-P prompt of the menu.
void setUpProcessor();

} // namespace catalog
