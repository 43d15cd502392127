// qorClasses: the base of the engine's objects. Creation steps record a
// failure instead of throwing; the caller looks at Ok afterwards.
#pragma once

#include <string>

class TqorObject {
 public:
  TqorObject() = default;
  virtual ~TqorObject() = default;
  TqorObject(const TqorObject&) = delete;
  TqorObject& operator=(const TqorObject&) = delete;

  // Ok becomes false and ErrorText keeps the text; a later success does not
  // clear either, so the first caller to look still sees the failure.
  void SetError(const std::string& text);

  bool Ok = true;
  std::string ErrorText;
};
