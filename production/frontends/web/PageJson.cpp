// PageJson.cpp: JSON string quoting.
#include "PageJson.h"

#include <cstdio>

std::string JsonString(const std::string& Text) {
  std::string quoted = "\"";
  for (const char c : Text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}
