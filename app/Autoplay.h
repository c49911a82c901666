#pragma once

#include <string>

// The script --autoplay plays: the story from the title screen through every level, by the
// same touches a child would make.
std::string autoplayScript();
