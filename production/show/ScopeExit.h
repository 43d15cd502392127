// ScopeExit: runs an action however the enclosing block ends (loading's
// cursor and archive, the show's release).
#pragma once

#include <utility>

template <typename Action>
class TScopeExit {
 public:
  explicit TScopeExit(Action leave) : Leave(std::move(leave)) {}
  ~TScopeExit() { Leave(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Action Leave;
};
