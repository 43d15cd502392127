// ArchiveCheck: a look at an archive before playing it. Lists every item
// the show reads (the texture table's 49 keys, the three post-process
// shaders, the three meshes) with found or missing, the item's kind and what
// it becomes (texture format, size and levels; shader compiled and its
// constants; mesh vertices and faces) or why it fails.
#pragma once

#include <cstdio>
#include <string>

// Writes the list to `out`; 0 when every item is good, 1 when any is
// missing or fails (or the file is no archive).
int RunArchiveCheck(const std::string& Path, std::FILE* out);
