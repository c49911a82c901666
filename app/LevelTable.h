#pragma once

#include <iosfwd>

// What --list-levels prints: a line for each level of the level table, its fields separated
// by tabs (number, name, scene class, second scene class or "-", loading screen number or 0,
// the level it opens, its walkthroughs separated by spaces, the first the one --autoplay
// plays), after one line starting with "#" that names them.
void printLevelTable(std::ostream& out);
