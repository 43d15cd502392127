/*
 * Marks an object as failed and keeps the latest error text.
 */
#include "qorClasses.h"

void TqorObject::SetError(const std::string& text) {
  Ok = false;
  ErrorText = text;
}
