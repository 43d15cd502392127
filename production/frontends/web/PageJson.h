// PageJson: the few JSON texts the program hands the page, built by hand.
#pragma once

#include <string>

// Text as a JSON string, quotes included.
std::string JsonString(const std::string& Text);
